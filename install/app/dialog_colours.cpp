#include "install/app/dialog_colours.h"

#include <QApplication>

namespace install {

QPalette dialogPalette(const QPalette& base) {
    QPalette colours = base;
    // The window takes the base colour and, with it, the text colour the
    // palette pairs with it: black on white in a light theme, light on dark
    // in a dark one, never black on a dark base.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, base.color(group, QPalette::Base));
        colours.setColor(group, QPalette::WindowText, base.color(group, QPalette::Text));
    }
    return colours;
}

void setDialogColours() {
    // A class palette reaches every QDialog, QMessageBox among them, without
    // each box having to ask for it.
    QApplication::setPalette(dialogPalette(QApplication::palette()), "QDialog");
}

}  // namespace install
