#pragma once
// Scripted stand-ins for everything the installation flow talks to. Every
// call is written to one shared log, so that a test sees the order of the
// dialogs, the copy dialog, the registrations, the menu commands, the
// opener and the restart across all of them.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "install/install_flow.h"
#include "platform/scripted_message_boxes.h"

namespace install::testing {

using Log = std::vector<std::string>;

// One press in the option dialog: the result, and for Continue the rows
// selected at that moment.
struct OptionsPress {
    int result = IDC_CONTINUE;
    std::vector<std::size_t> rows;
};

class CopyWindowFake final : public CopyDialogWindow {
public:
    explicit CopyWindowFake(Log& log) : log_(log) {}
    void create(CCopyDlg& dialog) override {
        dialog_ = &dialog;
        log_.push_back("copy dialog");
    }
    void destroy() override { dialog_ = nullptr; }
    void showFileNames(std::string_view, std::string_view target) override {
        log_.push_back("copy " + std::string(target));
    }
    void setBarPosition(std::int16_t) override {}
    // Presses Cancel at the pump with this number (1 is the first).
    void pumpMessages() override {
        if (++pumps_ == cancelAtPump && dialog_ != nullptr) dialog_->cancel();
    }
    int cancelAtPump = 0;

private:
    Log& log_;
    CCopyDlg* dialog_ = nullptr;
    int pumps_ = 0;
};

// The dialogs, answered from queues. An empty queue answers Continue,
// except the destination dialog, which then answers Exit so that a loop
// that should have ended cannot run on.
class FlowUiFake final : public FlowUi {
public:
    explicit FlowUiFake(Log& log) : log_(log), copy_(log) {}

    std::deque<int> welcomeAnswers;
    std::deque<OptionsPress> optionsAnswers;
    std::deque<DestinationAnswer> destinationAnswers;
    std::deque<int> diskSpaceAnswers;
    std::deque<int> restartAnswers;

    std::string lastReadMeBody;

    void createBackground(const CInstallApp&) override { log_.push_back("background"); }
    void destroyBackground() override { log_.push_back("background gone"); }
    int welcome() override {
        log_.push_back("welcome");
        return take(welcomeAnswers, IDC_CONTINUE);
    }
    int options(OptionsPage& page) override {
        log_.push_back("options");
        for (;;) {
            OptionsPress press;
            const bool scripted = !optionsAnswers.empty();
            if (scripted) {
                press = optionsAnswers.front();
                optionsAnswers.pop_front();
            } else {
                for (std::size_t row = 0; row < page.items().size(); ++row)
                    if (page.initiallySelected(row)) press.rows.push_back(row);
            }
            if (press.result != IDC_CONTINUE) return press.result;
            if (page.accept(press.rows)) return IDC_CONTINUE;
            log_.push_back("options stay open");
            // Out of answers with nothing to continue with: leave rather than loop.
            if (!scripted) return IDC_EXIT;
        }
    }
    DestinationAnswer destination(const std::string& path) override {
        log_.push_back("destination " + path);
        if (destinationAnswers.empty()) return {IDC_EXIT, {}};
        DestinationAnswer answer = destinationAnswers.front();
        destinationAnswers.pop_front();
        return answer;
    }
    int diskSpace(const std::string& needed, const std::string& available) override {
        log_.push_back("disk space " + needed + " / " + available);
        return take(diskSpaceAnswers, platform::IDOK);
    }
    void readMe(const std::string& title, const std::string& body) override {
        log_.push_back("read me " + title);
        lastReadMeBody = body;
    }
    void failed() override { log_.push_back("Setup Failed"); }
    void success() override { log_.push_back("Setup Success"); }
    int restartWindows() override {
        log_.push_back("Restart Windows");
        return take(restartAnswers, platform::IDCANCEL);
    }
    int rebootSystem() override {
        log_.push_back("Reboot System");
        return take(restartAnswers, platform::IDCANCEL);
    }
    CopyDialogWindow& copyWindow() override { return copy_; }
    CopyWindowFake& copyFake() { return copy_; }

private:
    static int take(std::deque<int>& answers, int otherwise) {
        if (answers.empty()) return otherwise;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    Log& log_;
    CopyWindowFake copy_;
};

class ProgramManagerFake final : public ProgramManager {
public:
    explicit ProgramManagerFake(Log& log) : log_(log) {}
    bool start() override { return true; }
    bool execute(std::string_view command) override {
        log_.push_back("menu " + std::string(command));
        return true;
    }

private:
    Log& log_;
};

class RegistryFake final : public RegistrationDatabase {
public:
    explicit RegistryFake(Log& log) : log_(log) {}
    bool setValue(std::string_view key, std::string_view value) override {
        log_.push_back("reg " + std::string(key) + "=" + std::string(value));
        return true;
    }

private:
    Log& log_;
};

class OpenerFake final : public Opener {
public:
    explicit OpenerFake(Log& log) : log_(log) {}
    void open(const std::string& path, const std::string& workingDirectory) override {
        log_.push_back("open " + path + " in " + workingDirectory);
    }

private:
    Log& log_;
};

class SessionFake final : public SessionControl {
public:
    explicit SessionFake(Log& log) : log_(log) {}
    void restartDesktop() override { log_.push_back("desktop restarted"); }
    void restartMachine() override { log_.push_back("machine restarted"); }

private:
    Log& log_;
};

// Message boxes that go into the log as "box CAPTION: text" and are
// answered by a ScriptedMessageBoxes; onBox runs before each answer.
class LoggedBoxes final : public platform::MessageBoxes {
public:
    explicit LoggedBoxes(Log& log) : log_(log) {}
    int show(std::string_view text, std::string_view caption, unsigned style) override {
        log_.push_back("box " + std::string(caption) + ": " + std::string(text));
        if (onBox) onBox(text);
        return scripted.show(text, caption, style);
    }
    platform::ScriptedMessageBoxes scripted;
    std::function<void(std::string_view)> onBox;

private:
    Log& log_;
};

// Everything a flow needs, wired to one log.
struct FlowRig {
    Log log;
    FlowUiFake ui{log};
    LoggedBoxes boxes{log};
    ProgramManagerFake menu{log};
    RegistryFake registry{log};
    OpenerFake opener{log};
    SessionFake session{log};

    FlowServices services() { return {ui, boxes, menu, registry, opener, session}; }

    // The log entries that start with prefix, in order.
    std::vector<std::string> entries(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            if (entry.starts_with(prefix)) out.push_back(entry);
        return out;
    }
};

}  // namespace install::testing
