#pragma once
// The installer without a window: the same flow with every dialog answered
// at once. Every part stays chosen, the destination is the one given or the
// script's, a space or drive problem and an insert-disk prompt end the run
// as failed, and the exit program and the restart offer are skipped. Every
// box and closing dialog is written to standard error as "CAPTION: text".
// Plain C++.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "install/install_flow.h"

namespace install {

// What the command line asks for. The interactive installation reads no
// command line, so anything without --unattended or --uninstall is an
// interactive run.
struct CommandLine {
    enum class Mode { Interactive, Unattended, Uninstall, UsageError };
    Mode mode = Mode::Interactive;
    std::optional<std::string> directory;  // --dir, or the folder of --uninstall (made absolute)
    bool unattended = false;               // --uninstall with --unattended: no questions
    std::string error;                     // for UsageError
};
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

inline constexpr const char* kUsage =
    "usage: install --unattended [--dir DIRECTORY]\n"
    "       install --uninstall DIRECTORY [--unattended]";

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

// Undoes the installation in directory from its manifest. Unless unattended,
// boxes first asks whether to go on (No touches nothing) and then shows the
// report; the report is always written to out. 0 when everything the
// manifest lists is gone, 1 otherwise (also for a folder without a manifest).
int runUninstall(const std::string& directory, bool unattended, platform::MessageBoxes& boxes,
                 std::ostream& out);

}  // namespace install
