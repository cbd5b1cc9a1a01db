#pragma once
// The plotter's shell without widgets: the program-wide state, the view's
// construction steps, the commands the shell itself handles, the menu
// update rules and the shut-down sequence. The Qt view owns one and forwards
// to it; the headless renderer runs the same construction.
//
// Nothing here shows a window: every message, question, file choice, wait
// cursor and help display goes through AppServices, so that tests run whole
// commands with scripted answers.

#include <optional>
#include <string>

#include "platform/file_chooser.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "plotter/chart/chart_view.h"
#include "plotter/chart/data_editor.h"
#include "plotter/chart/print_commands.h"
#include "plotter/chart/display_commands.h"
#include "plotter/chart/option_commands.h"
#include "plotter/core/data_file.h"
#include "plotter/core/record_store.h"
#include "plotter/core/settings_file.h"

namespace plotter::app {

// One instance each for the program's life.
struct ProgramState {
    RecordStore store;
    std::string dataFilePath;
    bool pathFromCommandLine = false;
    bool appearance3D = false;
    bool ctl3dUnavailable = false;
    // The notice on stale data has been shown (it is shown once).
    bool staleDataTold = false;
};

// The help viewer, opened at the help text's contents.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void showContents() = 0;
};

// A help viewer that shows nothing, for runs without a screen.
class NoHelpViewer final : public HelpViewer {
public:
    void showContents() override {}
};

struct AppServices {
    platform::MessageBoxes& boxes;
    platform::FileChooser& chooser;
    platform::WaitCursor& cursor;
    HelpViewer& help;
    // Records, Display and Print Options, Stagger Plot; null cancels them.
    DisplayCommandDialogs* displayDialogs = nullptr;
    // The Options menu's dialogs; null answers every one with Cancel.
    OptionDialogs* optionDialogs = nullptr;
    // The data file editor's window; without one (headless) Edit does nothing.
    DataEditorWindow* dataEditor = nullptr;
};

// What the session needs of the view's window beyond ChartHost.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    // The view window's present rectangle in screen coordinates (right and
    // bottom exclusive); nothing while the window does not exist.
    virtual std::optional<ScreenRect> viewScreenRect() const = 0;
};

// How a menu item looks when its menu opens.
struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

enum class StartupMode {
    Window,    // the program proper
    Headless,  // --render: the settings file is never written, no help opens
};

// "HLX20W.INI" in the user's configuration folder (the place the old program
// kept a file of that name); empty when there is no such folder.
std::string legacyIniPath();

class PlotterSession {
public:
    PlotterSession(ProgramState& state, const AppServices& services, ChartHost& host,
                   ShellWindow& window);
    PlotterSession(const PlotterSession&) = delete;
    PlotterSession& operator=(const PlotterSession&) = delete;

    // The view's construction after its members: settings (with the
    // command-line rule), stagger plot off, the 3D notice, the drawing
    // resources, the data file, and on a first run the notice and the help.
    void construct(StartupMode mode);

    // The state of a menu item by the update rules of menu 2.
    CommandState commandState(int id) const;

    // Runs a command the view handles. False when nothing handles the id
    // here (the frame's own commands, and those of later work).
    bool command(int id);

    // The WM_DESTROY steps: the save question when the data changed, the
    // store released, the settings written when AutosaveCfg is set, and the
    // legacy "HLX20W.INI" deleted. Runs once; later calls do nothing.
    // Returns false, having done nothing else, when the user asked for the
    // changed data to be saved and the save failed: closing then would lose
    // the very changes the user wanted kept, so the window stays open. With
    // mayStayOpen false (the frame is going whatever happens) it goes on.
    bool destroy(bool mayStayOpen = true);

    // The window came back to the front: when another program changed the
    // data file on disk meanwhile, the user is asked what to do (see
    // data_file_guard.h). Does nothing while a question of its own is open.
    void windowActivated();

    // "&Save Configuration Now": writeSettings with the view's rectangle;
    // the user is told when the file could not be written.
    bool saveConfigurationNow();
    // "&Load Default Configuration".
    void loadDefaultConfiguration();

    // The print dialog and preview the Print menu's commands use; without
    // one (no window) those commands do nothing.
    void setPrintUi(PrintUi* ui) { printUi_ = ui; }

    ChartView& chart() { return chart_; }
    const ChartView& chart() const { return chart_; }
    ProgramState& state() { return state_; }
    DataFileContext& dataFileContext() { return ctx_; }
    bool firstRun() const { return firstRun_; }
    bool destroyed() const { return destroyed_; }

private:
    bool writeSettingsTellingFailure();

    ProgramState& state_;
    AppServices services_;
    ChartHost& host_;
    ShellWindow& window_;
    ChartView chart_;
    DataFileContext ctx_;
    PrintUi* printUi_ = nullptr;
    CancelledOptionDialogs noOptionDialogs_;
    OptionCommands options_;
    bool firstRun_ = false;
    bool destroyed_ = false;
    bool checkingDisk_ = false;
};

}  // namespace plotter::app
