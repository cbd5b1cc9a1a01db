#include "install/app/qt_flow_ui.h"

#include <QApplication>
#include <QMessageBox>

#include "install/app/background_wnd.h"
#include "install/app/setup_dialogs.h"

namespace install {

namespace {

QMessageBox::Icon iconFor(unsigned style) {
    switch (style & platform::MB_ICONMASK) {
        case platform::MB_ICONSTOP: return QMessageBox::Critical;
        case platform::MB_ICONQUESTION: return QMessageBox::Question;
        case platform::MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case platform::MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

struct BoxButton {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<BoxButton> buttonsFor(unsigned style) {
    using B = QMessageBox;
    switch (style & platform::MB_TYPEMASK) {
        case platform::MB_OKCANCEL: return {{B::Ok, platform::IDOK}, {B::Cancel, platform::IDCANCEL}};
        case platform::MB_ABORTRETRYIGNORE:
            return {{B::Abort, platform::IDABORT}, {B::Retry, platform::IDRETRY}, {B::Ignore, platform::IDIGNORE}};
        case platform::MB_YESNOCANCEL:
            return {{B::Yes, platform::IDYES}, {B::No, platform::IDNO}, {B::Cancel, platform::IDCANCEL}};
        case platform::MB_YESNO: return {{B::Yes, platform::IDYES}, {B::No, platform::IDNO}};
        case platform::MB_RETRYCANCEL: return {{B::Retry, platform::IDRETRY}, {B::Cancel, platform::IDCANCEL}};
        default: return {{B::Ok, platform::IDOK}};
    }
}

}  // namespace

int QtMessageBoxes::show(std::string_view text, std::string_view caption, unsigned style) {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = owner_;
    const std::string title{caption.empty() ? std::string_view(applicationTitle_) : caption};
    QMessageBox box(iconFor(style), QString::fromStdString(title), QString::fromStdString(std::string(text)),
                    QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    const std::vector<BoxButton> buttons = buttonsFor(style);
    QMessageBox::StandardButtons set;
    for (const BoxButton& b : buttons) set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().button);
    const int pressed = box.exec();
    for (const BoxButton& b : buttons)
        if (pressed == b.button) return b.result;
    // Escape or the close box: Cancel where there is one, else the only button.
    for (const BoxButton& b : buttons)
        if (b.result == platform::IDCANCEL) return b.result;
    return buttons.size() == 1 ? buttons.front().result : platform::IDCANCEL;
}

void QtMessageBoxes::beep(unsigned) { QApplication::beep(); }

QtFlowUi::QtFlowUi(QtMessageBoxes& boxes) : boxes_(boxes) {}

QtFlowUi::~QtFlowUi() { destroyBackground(); }

QWidget* QtFlowUi::background() const { return background_.get(); }

void QtFlowUi::createBackground(const CInstallApp& app) {
    background_ = std::make_unique<CBackgroundWnd>(app);
    boxes_.setOwner(background_.get());
    copyDialog_ = std::make_unique<CopyDialog>(background_.get());
}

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
    if (!copyDialog_) copyDialog_ = std::make_unique<CopyDialog>(background());
    return *copyDialog_;
}

}  // namespace install
