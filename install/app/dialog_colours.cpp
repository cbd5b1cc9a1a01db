#include "install/app/dialog_colours.h"

#include <QApplication>

namespace install {

QPalette dialogPalette(const QPalette& base) {
    QPalette colours = base;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Window, base.color(group, QPalette::Base));
    colours.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    return colours;
}

void setDialogColours() {
    // A class palette reaches every QDialog, QMessageBox among them, without
    // each box having to ask for it.
    QApplication::setPalette(dialogPalette(QApplication::palette()), "QDialog");
}

}  // namespace install
