#pragma once
// What every installer dialog shares: a fixed client size and control
// places in dialog units of the 8-point dialog font, a caption with a close
// box, the program's icon, buttons that end the dialog with their own ids,
// and centring over the owner (or the screen) when first shown, kept inside
// the screen. Controls are named by their ids (objectName), so tests and
// accessibility tools find them.

#include <QDialog>
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;

namespace install {

// The program's icon (icon 2): a small sun, drawn once.
QPixmap programIcon();

// Dialog units to pixels for a font: x by a quarter of the average
// character width, y by an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect rect(int x, int y, int width, int height) const;
    QSize size(int width, int height) const;
    int x(int units) const { return (units * baseX_ + 2) / 4; }
    int y(int units) const { return (units * baseY_ + 4) / 8; }

private:
    int baseX_ = 6;
    int baseY_ = 13;
};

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
    bool centred_ = false;
};

}  // namespace install
