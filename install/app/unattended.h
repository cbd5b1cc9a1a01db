#pragma once
// The installer without a window: the same flow with every dialog answered
// at once. Every part stays chosen, the destination is the one given or the
// script's, a space or drive problem and an insert-disk prompt end the run
// as failed, and the exit program and the restart offer are skipped. Every
// box and closing dialog is written to standard error as "CAPTION: text".
// Plain C++.

#include <optional>
#include <string>
#include <vector>

#include "install/install_flow.h"

namespace install {

// What the command line asks for. The interactive program reads no command
// line, so anything without --unattended is an interactive run.
struct CommandLine {
    enum class Mode { Interactive, Unattended, UsageError };
    Mode mode = Mode::Interactive;
    std::optional<std::string> directory;  // --dir
    std::string error;                     // for UsageError
};
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage = "usage: install --unattended [--dir DIRECTORY]";

// The dialogs' fixed answers, writing to standard error what they show.
class UnattendedUi final : public FlowUi {
public:
    explicit UnattendedUi(std::optional<std::string> directory) : directory_(std::move(directory)) {}

    void createBackground(const CInstallApp&) override {}
    void destroyBackground() override {}
    int welcome() override { return IDC_CONTINUE; }
    int options(OptionsPage& page) override;
    DestinationAnswer destination(const std::string& path) override;
    int diskSpace(const std::string& needed, const std::string& available) override;
    void readMe(const std::string&, const std::string&) override {}
    void failed() override;
    void success() override;
    int restartWindows() override { return platform::IDCANCEL; }
    int rebootSystem() override { return platform::IDCANCEL; }
    CopyDialogWindow& copyWindow() override { return copyWindow_; }

private:
    std::optional<std::string> directory_;
    bool destinationGiven_ = false;
    NoCopyDialogWindow copyWindow_;
};

// Runs the unattended installation for the program at programPath (its
// script and files beside it): 0 after "Setup Success", 1 after "Setup Failed".
int runUnattended(const std::string& programPath, const std::optional<std::string>& directory);

}  // namespace install
