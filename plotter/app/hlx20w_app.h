#pragma once
// The application object: the program-wide state and the start-up sequence
// (command line, 3D look, document, frame with its view), then the event
// loop and the end.

#include <QApplication>
#include <memory>
#include <optional>

#include "plotter/app/command_line.h"
#include "plotter/app/hlx20w_doc.h"
#include "plotter/app/plotter_session.h"

namespace plotter::app {

class CMainFrame;
struct QtServices;

// Start-up steps 1 and 2: the data file's path from the command line (else
// "GRAPH.DAT" in the current folder) and the 3D look. The 3D look is ours
// and always there, unless the environment sets HLX_NO_3D=1, which takes the
// path of a missing 3D library.
void initProgramState(ProgramState& state, const CommandLine& line);

class CHlx20wApp {
public:
    // Uses the running QApplication or makes one, with the program's own
    // message boxes, choosers, cursor and help window.
    CHlx20wApp(int& argc, char** argv);
    // Uses the running QApplication and the given services (tests).
    explicit CHlx20wApp(const AppServices& services);
    ~CHlx20wApp();
    CHlx20wApp(const CHlx20wApp&) = delete;
    CHlx20wApp& operator=(const CHlx20wApp&) = delete;

    // Start-up: the state, the document, the frame (placed from the settings)
    // with its view (settings, data file, first-run help), and the frame shown.
    bool initInstance(const CommandLine& line);
    // The event loop, then exitInstance; returns the exit code.
    int run();
    int exitInstance();

    CMainFrame* mainFrame() { return frame_.get(); }
    ProgramState& state() { return state_; }

private:
    std::unique_ptr<QApplication> ownApplication_;
    std::unique_ptr<QtServices> ownServices_;
    std::optional<AppServices> services_;
    ProgramState state_;
    CHlx20wDoc document_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace plotter::app
