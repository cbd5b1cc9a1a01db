/*
 * Drives the installer and its undoing from command-line arguments, with no window of its own.
 * parseCommandLine settles the mode first and then the folder, which it makes absolute.
 * runUnattended checks that a script is there before it hands InstallFlow an UnattendedUi, whose
 * fixed answers take the place of a user; that object remembers having given its destination, so
 * it serves one run. runUninstall confirms unless told not to, removes, then reports. Both run
 * functions return 0 for success and 1 otherwise.
 */
#include "install/app/unattended.h"

#include <filesystem>

#include <iostream>

#include "install/app/desktop_services.h"
#include "install/desktop_menu.h"
#include "install/registration_database.h"
#include "install/uninstaller.h"

namespace install {

namespace {

// A folder typed on a command line means one relative to where the command
// runs, not to the home folder as a typed destination does.
std::string absoluteFolder(const std::string& value) {
    // An empty value comes back unchanged, so the caller has to refuse it first. Run from /home/u,
    // "../apps/./x" becomes "/home/apps/x"; the ".." is resolved in the text alone, without
    // looking at links.
    if (value.empty() || value.front() == '/') return value;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(value, error);
    return error ? value : absolute.lexically_normal().string();
}

// Starts from a fresh CommandLine, so a folder or flag parsed before the mistake is not carried
// along with the error.
CommandLine usageError(std::string error) {
    CommandLine line;
    line.mode = CommandLine::Mode::UsageError;
    line.error = std::move(error);
    return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool unattended = false;
    bool uninstall = false;
    // The mode has to be known before any folder is read, because it decides which option may
    // carry one; hence a pass of its own, which lets --unattended stand anywhere.
    for (const std::string& argument : arguments) {
        if (argument == "--unattended") unattended = true;
        if (argument == "--uninstall" || argument.starts_with("--uninstall=")) uninstall = true;
    }
    if (!unattended && !uninstall) return line;

    line.mode = uninstall ? CommandLine::Mode::Uninstall : CommandLine::Mode::Unattended;
    line.unattended = unattended;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--unattended") continue;
        // Only the option of the chosen mode is accepted, so --dir together with --uninstall ends
        // as an unknown argument.
        const std::string option = uninstall ? "--uninstall" : "--dir";
        std::string value;
        if (argument == option) {
            if (i + 1 == arguments.size()) return usageError(option + " needs a directory");
            value = arguments[++i];
        } else if (argument.starts_with(option + "=")) {
            // Skips the option and its equals sign: "--dir=/opt/x" loses 6 characters and leaves
            // "/opt/x".
            value = argument.substr(option.size() + 1);
        } else {
            return usageError("unknown argument: " + argument);
        }
        if (line.directory) return usageError(option + " given twice");
        // An empty folder, as an unset variable gives, would be the home
        // folder itself, not a folder to install into or to clear.
        if (value.empty()) return usageError(option + " needs a directory");
        line.directory = absoluteFolder(value);
    }
    if (uninstall && !line.directory) return usageError("--uninstall needs a directory");
    return line;
}

// Passes every row index to the page, 0, 1 and 2 for three items; if the page does not accept
// them, the answer is Exit.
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
    // A folder from the command line wins over the path the flow proposes.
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
    // Tested before the flow is built, so this failure ends with 1 without a dialog or box being
    // answered.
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

int runUninstall(const std::string& directory, bool unattended, platform::MessageBoxes& boxes,
                 std::ostream& out) {
    constexpr const char* kCaption = "Uninstall";
    // The order of the test matters: an unattended run never opens the box. Any answer but Yes
    // stops here, before the uninstaller is called.
    if (!unattended &&
        boxes.show("Remove everything that was installed in " + directory + "?\n\nFiles changed since "
                   "the installation are kept.",
                   kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
        out << "Nothing was removed: the uninstall was not confirmed.\n";
        return 1;
    }
    DesktopMenu menu;
    RegistrationFile registry;
    const UninstallReport report = uninstall(directory, menu, registry);
    const std::string text = uninstallReportText(report);
    // Written before the closing box, so the report is already out while the box waits for an
    // answer.
    out << text;
    if (!unattended) {
        std::string shown;
        // A refusal is shown as the whole report, in place of the summary built from the kept and
        // left lists.
        if (!report.refused.empty()) {
            shown = text;
        } else {
            shown = report.complete() ? "Everything that was installed in " + directory + " has been removed."
                                      : "Some of what was installed in " + directory + " was kept:";
            for (const std::string& line : report.kept) shown += "\n" + line;
            // Kept apart from the completeness test above, so these entries are listed even under
            // the message that everything was removed.
            if (!report.left.empty()) shown += "\n\nLeft to other installations that still use them:";
            for (const std::string& line : report.left) shown += "\n" + line;
        }
        boxes.show(shown, kCaption, report.complete() ? platform::MB_ICONINFORMATION : platform::MB_ICONEXCLAMATION);
    }
    return report.complete() ? 0 : 1;
}

}  // namespace install
