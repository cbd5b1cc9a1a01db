#include "install/app/setup_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>

#include "install/app/dialog_colours.h"
#include "install/app/fit_to_texts.h"
#include "platform/message_box.h"

namespace install {

// Drawn at the first call and kept for later ones. A QPixmap needs the application object, so the
// first call must come after that exists.
QPixmap programIcon() {
    static const QPixmap icon = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xC0, 0x60, 0x00), 2));
        // Eight rays, 45 degrees apart, run from radius 10 to 15 around the centre (16, 16). Ray 0
        // goes from (26, 16) to (31, 16); ray 2 points down, from (16, 26) to (16, 31), as y grows
        // downwards.
        for (int ray = 0; ray < 8; ++ray) {
            const double angle = ray * 3.14159265358979 / 4;
            p.drawLine(QPointF(16 + 10 * std::cos(angle), 16 + 10 * std::sin(angle)),
                       QPointF(16 + 15 * std::cos(angle), 16 + 15 * std::sin(angle)));
        }
        p.setBrush(QColor(0xFF, 0xC0, 0x20));
        p.drawEllipse(QPointF(16, 16), 8, 8);
        return pixmap;
    }();
    return icon;
}



CSetupDialog::CSetupDialog(QWidget* owner, const QString& caption, int width, int height)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      units_(font()) {
    // The desktop's font, whatever its size: the dialog units come from it,
    // so that a larger font makes larger dialogs rather than cut texts.
    setWindowTitle(caption);
    setWindowIcon(QIcon(programIcon()));
    setModal(true);
    setPalette(dialogPalette(palette()));
    setFixedSize(units_.size(width, height));
}

QLabel* CSetupDialog::addIcon(int x, int y) {
    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon());
    // The place scales with the dialog font, but the size stays at the pixmap's 32 pixels.
    icon->setGeometry(QRect(units_.x(x), units_.y(y), 32, 32));
    return icon;
}

QLabel* CSetupDialog::addStatic(int id, const QString& text, int x, int y, int width, int height,
                                Qt::Alignment alignment) {
    auto* label = new QLabel(text, this);
    if (id != 0) label->setObjectName(QString::number(id));
    // Left to itself a QLabel guesses the format, and text that looks like markup would be shown
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setGeometry(units_.rect(x, y, width, height));
    return label;
}

QPushButton* CSetupDialog::addButton(int id, const QString& text, int x, int y, int width, int height,
                                     bool isDefault, int result) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(id));
    button->setGeometry(units_.rect(x, y, width, height));
    button->setDefault(isDefault);
    // Every button is the default while it has the focus, so that Enter
    // presses the button the user tabbed to; the default one again when the
    // focus is elsewhere.
    button->setAutoDefault(true);
    const int code = result < 0 ? id : result;
    connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
    return button;
}

// QDialog's own reject would end with 0, not the Cancel code.
void CSetupDialog::reject() { done(platform::IDCANCEL); }

void CSetupDialog::centreOverOwner() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    // A hidden owner has no useful place on screen, so the screen area is used instead.
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : screenArea;
    QRect frame = frameGeometry();
    frame.moveCenter(over.center());
    // Right and bottom are corrected first, left and top last, so a dialog too large for the
    // screen keeps its top left corner in view. On a screen with columns 0 to 639, a 700 pixel
    // wide dialog is first moved to left -60, then back to 0.
    if (frame.right() > screenArea.right()) frame.moveRight(screenArea.right());
    if (frame.bottom() > screenArea.bottom()) frame.moveBottom(screenArea.bottom());
    if (frame.left() < screenArea.left()) frame.moveLeft(screenArea.left());
    if (frame.top() < screenArea.top()) frame.moveTop(screenArea.top());
    move(frame.topLeft());
}

void CSetupDialog::showEvent(QShowEvent* event) {
    if (!centred_) {
        centred_ = true;
        fitToTexts(*this);
        centreOverOwner();
    }
    QDialog::showEvent(event);
}

}  // namespace install
