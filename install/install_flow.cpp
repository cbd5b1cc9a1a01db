/*
 * Drives an installation from reading the script to the final restart offer, with all user contact
 * going through the FlowServices interfaces. The state shared between steps lives in app_: the
 * wizard writes the chosen flags and the destination there, and the installation reads them
 * afterwards. Parameters are read before the background is created, and sections before the wizard
 * starts, because those steps depend on them. The helpers in between turn sizes, paths and read-me
 * bytes into what the dialogs and the opener need.
 */
#include "install/install_flow.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "install/free_space.h"
#include "install/install_manifest.h"
#include "install/install_strings.h"
#include "platform/ansi_text.h"
#include "platform/ini_profile.h"

namespace install {

// ---------------------------------------------------------------------------
// Option selection

OptionsPage::OptionsPage(CInstallApp& app, platform::MessageBoxes& boxes) : app_(app), boxes_(boxes) {
    // items_ points into app_.sections, so that container must not be changed while the page
    // exists.
    for (SetupSection& section : app_.sections)
        if (section.optional) items_.push_back(&section);
}

bool OptionsPage::initiallySelected(std::size_t row) const {
    return row < items_.size() && items_[row]->chosen;
}

std::size_t OptionsPage::storeSelection(const std::vector<std::size_t>& selectedRows) {
    // Clearing comes first so that a part deselected after a Back does not keep its flag from the
    // earlier pass.
    for (SetupSection* section : items_) section->chosen = false;
    std::size_t count = 0;
    for (std::size_t row : selectedRows) {
        if (row >= items_.size()) continue;
        items_[row]->chosen = true;
        ++count;
    }
    return count;
}

// The selection is stored before it is judged, so a refused empty selection has already cleared
// every optional part.
bool OptionsPage::accept(const std::vector<std::size_t>& selectedRows) {
    if (storeSelection(selectedRows) >= 1) return true;
    boxes_.show(kStrSelectOneOption, app_.messageBoxTitle, platform::MB_ICONEXCLAMATION);
    return false;
}

std::string OptionsPage::sizeText(const SetupSection& section) {
    char text[32];
    // Integer division drops the remainder: 1999 bytes shows as "1 KB ".
    std::snprintf(text, sizeof text, "%ld KB ", static_cast<long>(section.totalBytes / 1000));
    return text;
}

OptionItemLayout optionItemLayout(int left, int top, int right, int bottom) {
    (void)right;
    // For a rectangle 0, 0, 200, 20 the height is 20 and d is 4, so the box spans 4 to 16 both
    // ways and the text starts at 20.
    const int h = bottom - top;
    const int d = h / 5;
    return {left + d, top + d, left + h - d, bottom - d, left + h};
}

// ---------------------------------------------------------------------------
// Text helpers

std::string kilobyteText(std::int32_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld KB", static_cast<long>(bytes / 1000));
    return text;
}

std::string readMeText(std::string_view fileBytes) {
    // The limit counts input bytes, before carriage returns are added, so the result can be longer
    // than kReadMeLimit.
    std::string_view shown = fileBytes.substr(0, std::min(fileBytes.size(), kReadMeLimit));
    if (const std::size_t nul = shown.find('\0'); nul != std::string_view::npos) shown = shown.substr(0, nul);
    std::string out;
    out.reserve(shown.size() + shown.size() / 16);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // "a\nb" becomes "a\r\nb", while an existing "\r\n" passes through unchanged.
        if (shown[i] == '\n' && (i == 0 || shown[i - 1] != '\r')) out += '\r';
        out += shown[i];
    }
    return out;
}

// Under Windows rules a drive colon also ends the folder part: "C:SETUP.EXE" gives "C:\". Keeping
// the separator makes a file directly under the Posix root give "/" and not an empty text.
std::string directoryPart(std::string_view path, PathRules rules) {
    const std::size_t slash =
        rules == PathRules::Windows ? path.find_last_of("\\/:") : path.rfind('/');
    if (slash == std::string_view::npos) return {};
    std::string dir{path.substr(0, slash + 1)};
    if (rules == PathRules::Windows && dir.back() == ':') dir += '\\';
    return dir;
}

// ---------------------------------------------------------------------------
// The run

bool InstallFlow::run() {
    const std::string scriptPath = app_.siblingPath("INF");
    // Read once; the background window takes its keys from the same document.
    const ScriptFile script = readScriptFile(scriptPath);
    // Only an oversized script stops the run here, before any window exists; other statuses go on
    // with the document that was returned.
    if (script.status == ScriptFile::Status::TooLarge) {
        s_.boxes.show(scriptTooLargeText(scriptPath), app_.messageBoxTitle, platform::MB_ICONSTOP);
        return false;
    }
    app_.script = script.document;
    app_.readParameters(*app_.script);
    s_.ui.createBackground(app_);
    app_.readSections(*app_.script);
    bool succeeded = false;
    if (runWizard() == IDC_CONTINUE) {
        succeeded = runInstallation();
    } else {
        // Leaving the wizard also ends in the failure dialog. runInstallation shows its own, so
        // the other branch must not show it again.
        s_.ui.failed();
    }
    s_.ui.destroyBackground();
    return succeeded;
}

int InstallFlow::runWizard() {
    int step = 1;
    for (;;) {
        int result = IDC_EXIT;
        switch (step) {
            case 1: result = s_.ui.welcome(); break;
            case 2: result = chooseOptions(); break;
            default: result = askDestination(); break;
        }
        if (result == IDC_BACK) {
            if (step > 1) --step;
        } else if (result == IDC_CONTINUE) {
            if (step == 3) return IDC_CONTINUE;
            ++step;
        } else {
            return result;
        }
    }
}

int InstallFlow::chooseOptions() {
    OptionsPage page(app_, s_.boxes);
    if (page.items().size() <= 1) return IDC_CONTINUE;
    return s_.ui.options(page);
}

int InstallFlow::askDestination() {
    for (;;) {
        std::string path = app_.normaliseDirectory(app_.destination);
        if (app_.rules == PathRules::Windows && !path.empty() && path.back() == ':') path += '\\';

        const DestinationAnswer answer = s_.ui.destination(path);
        if (answer.result != IDC_CONTINUE && answer.result != IDC_BACK) return IDC_EXIT;

        // Stored before the checks, so a refused path comes back in the edit control for
        // correction and Back keeps what was typed.
        app_.destination = app_.normaliseDirectory(answer.path);
        const std::int32_t need = app_.chosenTotal();
        const std::int32_t free = freeSpace_ ? freeSpace_(app_.destination) : freeBytesOnDrive(app_.destination);
        if (answer.result == IDC_BACK) return IDC_BACK;

        if (app_.rules == PathRules::Posix && !platform::isValidUtf8(app_.destination)) {
            s_.boxes.show(kStrDestinationNotUtf8, kStrDestinationNotUtf8Caption, platform::MB_ICONEXCLAMATION);
            continue;
        }
        // Refuses a path that leads to a different folder once its ".." parts are removed
        // textually, as happens after a link. The manifest records such normalised paths, so they
        // must name the folder really used.
        if (app_.rules == PathRules::Posix && !namesItsOwnFolder(app_.destination)) {
            s_.boxes.show(kStrDestinationThroughLink, kStrDestinationNotUtf8Caption, platform::MB_ICONEXCLAMATION);
            continue;
        }
        // A negative figure means the space could not be determined for this destination, which is
        // not the same as a full disk.
        if (free < 0) {
            s_.boxes.show(kStrInvalidDriveText, kStrInvalidDriveCaption, platform::MB_ICONEXCLAMATION);
            continue;
        }
        if (free >= need) return IDC_CONTINUE;
        // Ignore accepts the shortage; any other answer returns to the destination dialog.
        if (s_.ui.diskSpace(kilobyteText(need), kilobyteText(free)) == platform::IDOK) return IDC_CONTINUE;
    }
}

bool InstallFlow::runInstallation() {
    app_.setStandardDirectories();
    {
        // Everything the installation makes goes into the manifest as it is
        // made, so that a failed or cancelled run can be undone as well.
        InstallManifest manifest(manifestPath(app_.destination));
        manifest.setNotice([this](const std::string& text) {
            s_.boxes.show(text, app_.messageBoxTitle, platform::MB_ICONEXCLAMATION);
        });
        // Declared after the manifest, so it is destroyed first: the registry and program manager,
        // which outlive this block, drop their recorder pointer before the manifest goes, on the
        // early return too.
        struct Recording {
            FlowServices& s;
            Recording(FlowServices& services, InstallRecorder* recorder) : s(services) {
                s.registry.setRecorder(recorder);
                s.programManager.setRecorder(recorder);
            }
            ~Recording() {
                s.registry.setRecorder(nullptr);
                s.programManager.setRecorder(nullptr);
            }
        } recording{s_, &manifest};
        CopyStep copy(app_, s_.boxes, s_.ui.copyWindow());
        copy.setRecorder(&manifest);
        if (!copy.copyAllFiles()) {
            s_.ui.failed();
            return false;
        }
        // One write of the registrations for all of them.
        s_.registry.beginBatch();
        registerFileTypes(app_, s_.registry);
        s_.registry.commit();
        updateProgramManager(app_, s_.programManager, s_.boxes);
    }
    // The block above has ended, so the manifest is flushed and closed before the read-me waits
    // for the user or a restart can happen.
    showReadMe();
    s_.ui.success();
    openExitRun();
    offerRestart();
    return true;
}

void InstallFlow::showReadMe() {
    std::string bytes;
    // An unreadable read-me is skipped silently and does not affect success.
    if (!readRegularFile(app_.siblingPath("TXT"), bytes, kReadMeLimit)) return;
    s_.ui.readMe(app_.readTitle, readMeText(bytes));
}

void InstallFlow::openExitRun() {
    const std::string program = app_.expandMacros(app_.exitRun);
    s_.opener.open(program, directoryPart(program, app_.rules));
}

void InstallFlow::offerRestart() {
    // Levels other than 1 and 2 offer nothing.
    if (app_.rebootLevel == 1) {
        if (s_.ui.restartWindows() == platform::IDOK) s_.session.restartDesktop();
    } else if (app_.rebootLevel == 2) {
        if (s_.ui.rebootSystem() == platform::IDOK) s_.session.restartMachine();
    }
}

}  // namespace install
