#include "install/app/progress_bar.h"

#include <QPainter>

CProgressBar::CProgressBar(QWidget* parent) : QWidget(parent) {
    // The paint covers every pixel, so nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CProgressBar::setPosition(int value) {
    if (value < 0 || value > 100) return;
    position_ = static_cast<std::int16_t>(value);
    repaint();
}

void CProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // A one-pixel pen draws the outline on the rectangle's last row and column.
    painter.drawRect(outer.adjusted(0, 0, -1, -1));

    const QRect inner = outer.adjusted(1, 1, -1, -1);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
                     QString::asprintf("%d%%", static_cast<int>(position_)));

    const int done = static_cast<int>(static_cast<std::int32_t>(inner.width()) * position_ / 100);
    if (done > 0) {
        // White by difference inverts what lies below: the done part turns
        // black and the text in it white.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(QRect(inner.left(), inner.top(), done, inner.height()), Qt::white);
    }
}
