/*
 * Shows the flow's questions and notices as modal Qt dialogs. A wizard step or message is built on
 * the stack over the background window, run with exec() and gone when the call returns, leaving
 * just its result code or the typed path. The copy dialog is different: it is kept between calls,
 * because the copy step drives it while it works. The background window is lent as a plain pointer
 * to the message boxes and the dialogs, so it is made first and destroyed last.
 */
#include "install/app/qt_flow_ui.h"

#include <QApplication>

#include "install/app/background_wnd.h"
#include "install/app/dialog_colours.h"
#include "install/app/setup_dialogs.h"

namespace install {

QtFlowUi::QtFlowUi(platform::QtMessageBoxes& boxes) : boxes_(boxes) {
    // Start-up's first step: the dialog colours, before any dialog exists.
    setDialogColours();
}

QtFlowUi::~QtFlowUi() { destroyBackground(); }

QWidget* QtFlowUi::background() const { return background_.get(); }

void QtFlowUi::createBackground(const CInstallApp& app) {
    background_ = std::make_unique<CBackgroundWnd>(app);
    boxes_.setOwner(background_.get());
    copyDialog_ = std::make_unique<CopyDialog>(background_.get());
}

// The copy dialog and the message boxes let go of the window before it is deleted. A second call
// does no harm, which matters because the destructor calls this too.
void QtFlowUi::destroyBackground() {
    copyDialog_.reset();
    boxes_.setOwner(nullptr);
    background_.reset();
}

int QtFlowUi::welcome() {
    CWelcomeDlg dialog(background());
    return dialog.exec();
}

int QtFlowUi::options(OptionsPage& page) {
    COptionsDlg dialog(background(), page);
    return dialog.exec();
}

DestinationAnswer QtFlowUi::destination(const std::string& path) {
    CDestinationDlg dialog(background(), path);
    const int result = dialog.exec();
    // Read after exec(), because Continue and Back store the edited text as they close the dialog.
    // After Exit this is still the path passed in.
    return {result, dialog.path()};
}

int QtFlowUi::diskSpace(const std::string& needed, const std::string& available) {
    CDiskSpaceDlg dialog(background(), needed, available);
    return dialog.exec();
}

void QtFlowUi::readMe(const std::string& title, const std::string& body) {
    CReadMeDlg dialog(background(), title, body);
    dialog.exec();
}

void QtFlowUi::failed() {
    CFailedDlg dialog(background());
    dialog.exec();
}

void QtFlowUi::success() {
    CSuccessDlg dialog(background());
    dialog.exec();
}

int QtFlowUi::restartWindows() {
    CRestartDlg dialog(background());
    return dialog.exec();
}

int QtFlowUi::rebootSystem() {
    CRebootDlg dialog(background());
    return dialog.exec();
}

CopyDialogWindow& QtFlowUi::copyWindow() {
    // Without a background window background() is null, and the copy dialog is made with no owner.
    if (!copyDialog_) copyDialog_ = std::make_unique<CopyDialog>(background());
    return *copyDialog_;
}

}  // namespace install
