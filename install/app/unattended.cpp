#include "install/app/unattended.h"

#include <filesystem>

#include <iostream>

#include "install/app/desktop_services.h"
#include "install/desktop_menu.h"
#include "install/registration_database.h"

namespace install {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool unattended = false;
    for (const std::string& argument : arguments)
        if (argument == "--unattended") unattended = true;
    if (!unattended) return line;

    line.mode = CommandLine::Mode::Unattended;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--unattended") continue;
        std::optional<std::string> value;
        if (argument == "--dir") {
            if (i + 1 == arguments.size()) {
                line.mode = CommandLine::Mode::UsageError;
                line.error = "--dir needs a directory";
                return line;
            }
            value = arguments[++i];
        } else if (argument.starts_with("--dir=")) {
            value = argument.substr(6);
        } else {
            line.mode = CommandLine::Mode::UsageError;
            line.error = "unknown argument: " + argument;
            return line;
        }
        if (line.directory) {
            line.mode = CommandLine::Mode::UsageError;
            line.error = "--dir given twice";
            return line;
        }
        // A folder typed on a command line means one relative to where the
        // command runs, not to the home folder as a typed destination does.
        if (!value->empty() && value->front() != '/') {
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(*value, error);
            if (!error) value = absolute.lexically_normal().string();
        }
        line.directory = std::move(value);
    }
    return line;
}

int UnattendedUi::options(OptionsPage& page) {
    std::vector<std::size_t> all;
    for (std::size_t row = 0; row < page.items().size(); ++row) all.push_back(row);
    return page.accept(all) ? IDC_CONTINUE : IDC_EXIT;
}

DestinationAnswer UnattendedUi::destination(const std::string& path) {
    // Asked again only after a drive or space problem, which nobody is
    // here to fix.
    if (destinationGiven_) return {IDC_EXIT, {}};
    destinationGiven_ = true;
    return {IDC_CONTINUE, directory_.value_or(path)};
}

int UnattendedUi::diskSpace(const std::string& needed, const std::string& available) {
    std::cerr << "Insufficient Disk Space: Setup has determined that you may not have enough disk "
                 "space to accomodate the application. Space Needed: "
              << needed << ", Space Available: " << available << '\n';
    return platform::IDCANCEL;
}

void UnattendedUi::failed() { std::cerr << "Setup Failed: The setup process is incomplete.\n"; }

void UnattendedUi::success() { std::cerr << "Setup Success: The setup process was successful!\n"; }

int runUnattended(const std::string& programPath, const std::optional<std::string>& directory) {
    CInstallApp app;
    app.programPath = programPath;
    // Interactively a missing script still leads through the dialogs; here
    // there would be nothing to do, which is almost surely a mistake.
    const std::string scriptPath = app.siblingPath("INF");
    std::string script;
    if (!readRegularFile(scriptPath, script, 0)) {
        std::cerr << "install: no installation script: " << scriptPath
                  << " is missing or not a regular file; nothing was installed\n";
        return 1;
    }
    UnattendedUi ui(directory);
    // Questions are answered No or Cancel, so an insert-disk prompt fails the copy.
    platform::StreamMessageBoxes boxes("install", false);
    DesktopMenu menu;
    RegistrationFile registry;
    NoOpener opener;
    DesktopSession session;  // never reached: the restart offers answer Continue
    InstallFlow flow(app, {ui, boxes, menu, registry, opener, session});
    return flow.run() ? 0 : 1;
}

}  // namespace install
