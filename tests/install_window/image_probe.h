#pragma once
// Looking at rendered widgets: where pixels of some kind lie.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

namespace install::testing {

inline QImage renderOf(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(QColor(0xFF, 0x00, 0xFF));  // shows any pixel the widget left alone
    widget.render(&image);
    return image;
}

inline bool isDark(QRgb pixel) { return qGray(pixel) < 96; }
inline bool isLight(QRgb pixel) { return qGray(pixel) > 160; }

// The smallest rectangle holding every pixel of area that matches; null
// when none does.
inline QRect boundsOf(const QImage& image, const QRect& area,
                      const std::function<bool(QRgb)>& matches) {
    QRect found;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (matches(image.pixel(x, y))) found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

}  // namespace install::testing
