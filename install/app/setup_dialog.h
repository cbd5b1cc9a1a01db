#pragma once
// What every installer dialog shares: a fixed client size and control
// places in dialog units of the desktop's font, a caption with a close box,
// the program's icon, buttons that end the dialog with their own ids (and
// that Enter presses while they have the focus),
// and centring over the owner (or the screen) when first shown, kept inside
// the screen. Controls are named by their ids (objectName), so tests and
// accessibility tools find them.

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QString>

#include "platform/qt/dialog_units.h"

class QLabel;
class QPushButton;

namespace install {

// The program's icon (icon 2): a small sun, drawn once.
QPixmap programIcon();

using platform::DialogUnits;

class CSetupDialog : public QDialog {
public:
    // caption and client size in dialog units; owner is the background window or null.
    CSetupDialog(QWidget* owner, const QString& caption, int width, int height);

    const DialogUnits& units() const { return units_; }

    // Centres the dialog over its owner, or the screen without one, and
    // moves it back inside the screen.
    void centreOverOwner();

    // Escape and the close box: Cancel. The wizard steps answer Exit instead.
    void reject() override;

protected:
    // Controls at template places. An id of 0 leaves the control unnamed.
    QLabel* addIcon(int x, int y);
    QLabel* addStatic(int id, const QString& text, int x, int y, int width, int height,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    // A button that ends the dialog with result (its id unless given).
    QPushButton* addButton(int id, const QString& text, int x, int y, int width, int height,
                           bool isDefault, int result = -1);

    void showEvent(QShowEvent* event) override;

private:
    DialogUnits units_;
    bool centred_ = false;  // also: fitted to its texts
};

}  // namespace install
