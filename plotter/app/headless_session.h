#pragma once
// The program's start-up for the data without a window, shared by --render,
// --export and --print: the state and the session built as the window builds
// them, then the view's construction in its headless form, which reads the
// settings and the data file but never writes the settings file and opens no
// help. No window, chooser or wait cursor exists: repaints go nowhere and a
// chooser would be cancelled.

#include <memory>
#include <optional>
#include <string>

#include "platform/file_chooser.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "plotter/app/command_line.h"
#include "plotter/app/plotter_session.h"

namespace plotter::app {

// A client area with no window: repaints and the scroll bar go nowhere, the
// read-out has nothing to draw on. Its window colour is the one the view
// takes from its palette.
class NoWindowHost final : public ChartHost, public ShellWindow {
public:
    void invalidate(const platform::Rect&) override {}
    void invalidateAll() override {}
    void setScrollRange(int, int, bool) override {}
    void setScrollPos(int, bool) override {}
    platform::Color systemWindowColor() const override;
    std::unique_ptr<platform::Canvas> clientCanvas() override { return nullptr; }
    std::optional<ScreenRect> viewScreenRect() const override { return std::nullopt; }
};

// No chooser ever opens without a window; one that is always cancelled
// stands in.
class CancelledFileChooser final : public platform::FileChooser {
public:
    std::optional<std::string> chooseOpen(const platform::FileChooserOptions&) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseSave(const platform::FileChooserOptions&) override {
        return std::nullopt;
    }
};

// Constructing one runs the start-up; afterwards the store holds the data
// (empty when the data file could not be used). Every message goes to boxes,
// which must outlive this. Needs a running QGuiApplication.
class HeadlessSession {
public:
    HeadlessSession(const CommandLine& line, platform::MessageBoxes& boxes);
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    ProgramState& state() { return state_.state; }
    PlotterSession& session() { return session_; }
    const NoWindowHost& host() const { return host_; }

private:
    // The state is set from the command line before the session binds to it.
    struct InitialState {
        explicit InitialState(const CommandLine& line);
        ProgramState state;
    };

    InitialState state_;
    CancelledFileChooser chooser_;
    platform::NoWaitCursor cursor_;
    NoHelpViewer help_;
    NoWindowHost host_;
    PlotterSession session_;
};

}  // namespace plotter::app
