#pragma once
// Message boxes as QMessageBox dialogs: the MB_ style picks the buttons and
// the icon, the button pressed comes back as its ID code, and a box without
// a caption of its own gets the application title.

#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/message_box.h"

namespace platform {

class QtMessageBoxes final : public MessageBoxes {
public:
    // owner may be null (a box of its own) and may be set later, when the
    // main window exists.
    explicit QtMessageBoxes(std::string applicationTitle, QWidget* owner = nullptr);

    void setOwner(QWidget* owner) { owner_ = owner; }

    int show(std::string_view text, std::string_view caption, unsigned style) override;
    void beep(unsigned iconStyle) override;

private:
    std::string applicationTitle_;
    QPointer<QWidget> owner_;
};

}  // namespace platform
