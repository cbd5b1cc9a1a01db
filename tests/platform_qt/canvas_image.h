#pragma once
// Helpers for drawing through a QtCanvas into an image and reading pixels.

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "platform/qt/qt_canvas.h"

namespace platform::test {

inline constexpr QRgb kWhite = 0xFFFFFFFFu;

inline QRgb qrgbOf(Color c) { return qRgb(int(redOf(c)), int(greenOf(c)), int(blueOf(c))); }

// A white RGB32 image of the given size, drawn on by draw.
inline QImage render(int width, int height, const std::function<void(QtCanvas&)>& draw,
                     QtCanvas::Path path = QtCanvas::Path::Automatic,
                     QRgb background = kWhite) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, image.size(), path);
        draw(canvas);
    }
    return image;
}

// The image as rows of characters: '.' for background, '#' for anything else.
inline std::string picture(const QImage& image, QRgb background = kWhite) {
    std::string out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) out += image.pixel(x, y) == background ? '.' : '#';
        out += '\n';
    }
    return out;
}

// Pixels that differ between two images of one size.
inline int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace platform::test
