#pragma once
// The installer's control flow: start-up, the three-step wizard, the
// installation sequence and the closing steps, as plain code over
// interfaces. Every dialog is a call on FlowUi that returns the dialog's
// result code; the windows implement it with real dialogs, tests with
// scripted answers, and the unattended mode with fixed ones.
//
// The flow reports nothing but through its dialogs and message boxes, and
// undoes nothing: after a failure, created directories and copied files stay.
// It does not read the command line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "install/copy_step.h"
#include "install/install_app.h"
#include "install/program_manager.h"
#include "install/registration_database.h"
#include "platform/message_box.h"

namespace install {

// The wizard buttons end their dialogs with their own control ids.
inline constexpr int IDC_BACK = 117;
inline constexpr int IDC_CONTINUE = 118;
inline constexpr int IDC_EXIT = 121;

// The read-me shows at most this many bytes of its file.
inline constexpr std::size_t kReadMeLimit = 30000;
// The destination edit control takes at most this many characters.
inline constexpr int kDestinationMaxChars = 144;

// The option selection without widgets: the optional parts in script order,
// the texts an item shows, and what Continue does with the rows the list
// has selected. The dialog forwards Continue here and stays open on false.
class OptionsPage {
public:
    OptionsPage(CInstallApp& app, platform::MessageBoxes& boxes);

    // The optional sections, in script order; row i of the list is items()[i].
    const std::vector<SetupSection*>& items() const { return items_; }
    // Whether row i starts selected (its section's chosen flag).
    bool initiallySelected(std::size_t row) const;

    // Continue: stores the selection and returns true when at least one row
    // is selected; otherwise shows "You must select at least one option to
    // continue." and returns false. Rows out of range are ignored.
    bool accept(const std::vector<std::size_t>& selectedRows);
    // Clears chosen in every optional section, sets it for the selected rows
    // and returns how many rows were selected. Mandatory parts stay chosen.
    std::size_t storeSelection(const std::vector<std::size_t>& selectedRows);

    // "%ld KB " with the section's size in thousands of bytes (the right-hand
    // text of an item; the blank is part of it).
    static std::string sizeText(const SetupSection& section);

private:
    CInstallApp& app_;
    platform::MessageBoxes& boxes_;
    std::vector<SetupSection*> items_;
};

// Where an option item puts its chosen box and its texts, for an item
// rectangle in pixels (right and bottom exclusive).
struct OptionItemLayout {
    int boxLeft, boxTop, boxRight, boxBottom;  // the square, shrunk by a fifth
    int textLeft;                              // texts run from here to the item's right
};
OptionItemLayout optionItemLayout(int left, int top, int right, int bottom);

// What the destination dialog gives back: its result and, for Continue and
// Back, the edit text (for Exit the text is not exchanged and is ignored).
struct DestinationAnswer {
    int result = IDC_EXIT;
    std::string path;
};

// The dialogs and windows of the run, each call modal unless said otherwise.
class FlowUi {
public:
    virtual ~FlowUi() = default;

    // The full-screen background window over the script's [Main Window]
    // keys and picture; it owns the dialogs until destroyed.
    virtual void createBackground(const CInstallApp& app) = 0;
    virtual void destroyBackground() = 0;

    // Welcome: IDC_CONTINUE or IDC_EXIT.
    virtual int welcome() = 0;
    // Option selection over page: IDC_CONTINUE once page.accept() agreed,
    // or IDC_EXIT (the selection is then not stored).
    virtual int options(OptionsPage& page) = 0;
    // Destination with path in its edit control: IDC_CONTINUE, IDC_BACK or IDC_EXIT.
    virtual DestinationAnswer destination(const std::string& path) = 0;
    // Insufficient space with the two "%ld KB" texts: IDOK (Ignore) or
    // IDCANCEL (Fix, Escape, close).
    virtual int diskSpace(const std::string& needed, const std::string& available) = 0;
    // The read-me with its caption and text; returns when OK closes it.
    virtual void readMe(const std::string& title, const std::string& body) = 0;
    virtual void failed() = 0;
    virtual void success() = 0;
    // The restart offers: IDOK restarts, IDCANCEL (Continue) does not.
    virtual int restartWindows() = 0;
    virtual int rebootSystem() = 0;

    // The window side of the copying dialog.
    virtual CopyDialogWindow& copyWindow() = 0;
};

// Opens a program or document with whatever the desktop associates with it.
// The result is never examined.
class Opener {
public:
    virtual ~Opener() = default;
    virtual void open(const std::string& path, const std::string& workingDirectory) = 0;
};

// Ending the desktop session and restarting the machine, the counterparts
// of restarting Windows and rebooting. Tests never reach the real ones.
class SessionControl {
public:
    virtual ~SessionControl() = default;
    virtual void restartDesktop() = 0;
    virtual void restartMachine() = 0;
};

// What the flow talks to; all must outlive it.
struct FlowServices {
    FlowUi& ui;
    platform::MessageBoxes& boxes;
    ProgramManager& programManager;
    RegistrationDatabase& registry;
    Opener& opener;
    SessionControl& session;
};

class InstallFlow {
public:
    InstallFlow(CInstallApp& app, FlowServices services) : app_(app), s_(services) {}

    // What the destination check asks for the free bytes (freeBytesOnDrive
    // unless replaced, as tests do to set the disk's size).
    using FreeSpaceProbe = std::function<std::int32_t(std::string_view destination)>;
    void setFreeSpaceProbe(FreeSpaceProbe probe) { freeSpace_ = std::move(probe); }

    // The whole run: reads the script beside the program, shows the
    // background, runs the wizard and the installation, and takes the
    // background down. True when "Setup Success" was shown.
    bool run();

    // IDC_CONTINUE when all three steps were passed, any other result when
    // the user left.
    int runWizard();
    // Skipped (IDC_CONTINUE) when at most one part is optional.
    int chooseOptions();
    // The destination loop with its drive and space checks; IDC_BACK keeps
    // the new destination, IDC_EXIT leaves it unchanged.
    int askDestination();
    // Copying, registration, menu, read-me, success, exit program, restart
    // offer; false after "Setup Failed".
    bool runInstallation();

    void showReadMe();
    void openExitRun();
    void offerRestart();

private:
    CInstallApp& app_;
    FlowServices s_;
    FreeSpaceProbe freeSpace_;
};

// The read-me's text from the file's bytes: at most kReadMeLimit of them, cut
// at the first NUL, with every bare line feed made a CR LF so that the text
// shows its line breaks whichever ending the file uses.
std::string readMeText(std::string_view fileBytes);

// "%ld KB" with bytes / 1000.
std::string kilobyteText(std::int32_t bytes);

// The folder part of a path, ending in a separator ("" when it has none).
std::string directoryPart(std::string_view path, PathRules rules);

}  // namespace install
