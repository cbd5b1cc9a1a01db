#pragma once
// The copy step of the installation: makes every part's directory, copies the
// chosen parts' files (expanding compressed ones), asks for the disk when a
// source cannot be opened, reports write errors, and drives the copying
// dialog with the file names and a percentage bar that the user can cancel.
//
// Every failure has been shown to the user in a stop box (preceded by the
// stop beep) by the time a function returns false; nothing already made or
// copied is undone. The copy step does not read the script, check the free
// space or clean up after a failure.
//
// Paths follow the POSIX rules: the directory text is used as it stands (no
// backslash is appended after a drive colon and nothing is upper-cased), and
// only the last level of a directory is created.

#include <cstdint>
#include <string>
#include <string_view>

#include "install/install_app.h"
#include "install/install_recorder.h"
#include "platform/message_box.h"

namespace install {

class CCopyDlg;

// The window side of the copying dialog and the message pump, implemented by
// the installer's window code (a recorder in tests, nothing in headless runs).
class CopyDialogWindow {
public:
    virtual ~CopyDialogWindow() = default;

    // Creates the dialog over the background window, centres it, shows it and
    // paints it at once. Its Cancel button (and cancel command) calls
    // dialog.cancel() and leaves it open.
    virtual void create(CCopyDlg& dialog) = 0;
    // Destroys the dialog made by create().
    virtual void destroy() = 0;
    // Shows the two texts without prefix processing.
    virtual void showFileNames(std::string_view source, std::string_view target) = 0;
    // Hands a position to the percentage bar, which ignores any value
    // outside 0 to 100 and keeps its old position then.
    virtual void setBarPosition(std::int16_t position) = 0;
    // Dispatches every waiting window message and returns when none is left.
    virtual void pumpMessages() = 0;
};

// A window side that shows nothing and has no messages, for headless runs.
class NoCopyDialogWindow final : public CopyDialogWindow {
public:
    void create(CCopyDlg&) override {}
    void destroy() override {}
    void showFileNames(std::string_view, std::string_view) override {}
    void setBarPosition(std::int16_t) override {}
    void pumpMessages() override {}
};

// The copying dialog's state and arithmetic. Until create() has been called
// (and after destroy()), the name display and the bar do nothing, but the
// figures are still kept.
class CCopyDlg {
public:
    explicit CCopyDlg(CopyDialogWindow& window) : window_(window) {}
    ~CCopyDlg() { destroy(); }
    CCopyDlg(const CCopyDlg&) = delete;
    CCopyDlg& operator=(const CCopyDlg&) = delete;

    void create();
    void destroy();
    bool isCreated() const { return created_; }

    void setFileNames(std::string_view source, std::string_view target);
    // Sets totalToCopy, clears bytesDone and sets the bar to 0.
    void setTotal(std::int32_t total);
    // Sets bytesDone and hands the bar position: per = totalToCopy / 100 and
    // position = done / per (0 when per is 0), taken as a signed 16-bit number.
    void addProgress(std::int32_t done);
    // The Cancel button: clears continueFlag, once and for good.
    void cancel() { continueFlag_ = false; }

    std::int32_t totalToCopy() const { return totalToCopy_; }
    std::int32_t bytesDone() const { return bytesDone_; }
    bool continueFlag() const { return continueFlag_; }
    // The position computed by the last setTotal or addProgress, before the
    // bar's range check.
    std::int16_t computedPosition() const { return computedPosition_; }

    // The position for done bytes of total, as addProgress computes it.
    static std::int16_t positionFor(std::int32_t total, std::int32_t done);

private:
    CopyDialogWindow& window_;
    bool created_ = false;
    std::int32_t totalToCopy_ = 0;
    std::int32_t bytesDone_ = 0;
    bool continueFlag_ = true;
    std::int16_t computedPosition_ = 0;
};

class CopyStep {
public:
    // All three must outlive the step. The window is only used while
    // copyAllFiles runs.
    CopyStep(CInstallApp& app, platform::MessageBoxes& boxes, CopyDialogWindow& window)
        : app_(app), boxes_(boxes), window_(window) {}

    // Sets currentDisk to 1, then for every section in script order, chosen
    // or not, makes its expanded directory; for the chosen ones copies each
    // file in order, with the dialog shown when chosenTotal() > 0. Cancel is
    // seen only between files. False on the first failure or on Cancel.
    bool copyAllFiles();

    // Creates text as one directory when it does not exist ("Cannot create
    // directory %1!" when that fails, e.g. for an empty text or a missing
    // parent) and checks that it can be read and written ("Cannot access
    // directory %1!"). The access check is the system's: it passes for the
    // superuser except on a read-only file system.
    bool makeDirectory(std::string_view text);

    // Copies source to target, expanding an SZDD source. A source that cannot
    // be opened as a regular file (missing, unreadable, a directory) brings
    // "Insert disk %d." with currentDisk and OK and Cancel: OK tries again,
    // as often as asked; Cancel fails without a further message. The copy
    // goes to a temporary file beside the target, with the source's
    // permission bits, and is renamed over the target once written, so a
    // link at the target is replaced rather than written through. "Cannot
    // create %1!" when that cannot be done, when the target is the source
    // itself or a folder or device, or when a folder on the way inside the
    // destination is a link (those are never followed). A full disk gives
    // "Insufficient space to write %1!", any other copy error (a damaged
    // compressed file too) "Error writing %1!"; the partly written target
    // then stays. The recorder hears of the temporary file before it is
    // made and of the target (with its checksum) before it is renamed.
    bool copyOneFile(const std::string& source, const std::string& target);

    // Where to report each directory made and each file written (complete or
    // not); null, the default, reports nowhere.
    void setRecorder(InstallRecorder* recorder) { recorder_ = recorder; }

private:
    // Sounds the stop beep and shows text with the stop icon.
    int stopBox(const std::string& text, unsigned buttons = platform::MB_OK);

    CInstallApp& app_;
    platform::MessageBoxes& boxes_;
    CopyDialogWindow& window_;
    InstallRecorder* recorder_ = nullptr;
};

}  // namespace install
