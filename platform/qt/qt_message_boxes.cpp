#include "platform/qt/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/qt/keyboard_cues.h"
#include "platform/qt/qt_text.h"

namespace platform {

namespace {

QString qText(std::string_view text) { return qTextFromAnsi(text); }

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int result;
};

// The buttons of each MB_ set, in their order on the box; the first is the
// default unless the style names another (MB_DEFBUTTON2, MB_DEFBUTTON3).
std::vector<ButtonSpec> buttonsFor(unsigned style) {
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconFor(unsigned style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// What closing the box without a button (Escape, the close box) means: Cancel
// where there is one, else the only button of an OK box, else nothing.
int escapeResult(const std::vector<ButtonSpec>& buttons) {
    for (const ButtonSpec& b : buttons)
        if (b.result == IDCANCEL) return IDCANCEL;
    if (buttons.size() == 1) return buttons.front().result;
    return 0;
}

}  // namespace

QtMessageBoxes::QtMessageBoxes(std::string applicationTitle, QWidget* owner)
    : applicationTitle_(std::move(applicationTitle)), owner_(owner) {}

int QtMessageBoxes::show(std::string_view text, std::string_view caption, unsigned style) {
    // A box belongs to the modal dialog in front, if any, as a box raised
    // from within a dialog should; else to the set owner.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr) owner = owner_.data();
    QMessageBox box(owner);
    box.setWindowTitle(qText(caption.empty() ? std::string_view(applicationTitle_) : caption));
    // A path may hold anything, "<b>" too: every message is plain text.
    box.setTextFormat(Qt::PlainText);
    box.setText(qText(text));
    box.setIcon(iconFor(style));
    const std::vector<ButtonSpec> buttons = buttonsFor(style);
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const ButtonSpec& spec : buttons) made.emplace_back(box.addButton(spec.button), spec.result);
    const int onEnter = defaultButtonResult(style);
    for (const auto& [button, result] : made)
        if (result == onEnter) box.setDefaultButton(static_cast<QPushButton*>(button));
    // The default button shows its focus mark from the start, as the
    // keyboard's user needs it (Qt draws it only after a Tab).
    keepKeyboardCues(box);
    const int onEscape = escapeResult(buttons);
    for (const auto& [button, result] : made)
        if (result == onEscape) box.setEscapeButton(button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [button, result] : made)
        if (button == clicked) return result;
    return onEscape != 0 ? onEscape : IDCANCEL;
}

void QtMessageBoxes::beep(unsigned iconStyle) {
    (void)iconStyle;  // the desktop has one alert sound
    QApplication::beep();
}

}  // namespace platform
