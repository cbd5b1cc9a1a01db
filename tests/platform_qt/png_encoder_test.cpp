// The PNG encoder: what it writes decodes to the very pixels it was given.
// (That its files of real charts are no larger than Qt's writer makes is
// tested on the charts themselves, in tests/plotter_app.)

#include "platform/qt/png_encoder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace platform {
namespace {

QImage decoded(const QByteArray& png) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG"));
    return image;
}

// Pictures like the two charts: flat panes with one-pixel lines, text and a
// noisy series, drawn with or without smoothing.
QImage chartLike(int width, int height, bool smooth) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter.fillRect(QRect(10, 10, width - 20, height / 2 - 20), Qt::white);
    painter.fillRect(QRect(10, height / 2 + 10, width - 20, height / 2 - 40), Qt::black);
    painter.setPen(QColor(128, 128, 128));
    for (int x = 10; x < width - 10; x += 37) painter.drawLine(x, 10, x, height - 30);
    QPainterPath spots, flux;
    unsigned seed = 12345;
    for (int x = 10; x < width - 10; ++x) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 16) % 40);
        const double y = height / 4.0 + 60 * std::sin(x / 90.0) + noise;
        if (x == 10) {
            spots.moveTo(x, y);
            flux.moveTo(x, y + height / 2.0);
        } else {
            spots.lineTo(x, y);
            flux.lineTo(x, y + height / 2.0);
        }
    }
    painter.setPen(QPen(Qt::red, 1));
    painter.drawPath(spots);
    painter.setPen(QPen(Qt::cyan, smooth ? 1.5 : 1));
    painter.drawPath(flux);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(20, height - 12), QStringLiteral("Date 10/12/09   Sun spots 0   Solar flux 70.1"));
    return image;
}

TEST(PngEncoder, DecodesToThePixelsItWasGiven) {
    const struct {
        int width, height;
        bool smooth;
        PngContent content;
    } rows[] = {
        {640, 480, false, PngContent::FlatChart},
        {1280, 960, false, PngContent::FlatChart},
        {1600, 900, true, PngContent::SmoothChart},
        {1, 1, false, PngContent::FlatChart},
        {3, 700, true, PngContent::SmoothChart},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        const QImage image = chartLike(row.width, row.height, row.smooth);
        const QByteArray png = encodePng(image, row.content);
        ASSERT_FALSE(png.isEmpty());
        const QImage back = decoded(png);
        EXPECT_FALSE(back.hasAlphaChannel());
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
    }
}

// Other formats come out as the same colours; a transparent picture keeps
// its alpha.
TEST(PngEncoder, KeepsTheColoursOfOtherFormatsAndTheAlphaOfTransparentOnes) {
    QImage argb(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) argb.setPixel(x, y, qRgba(x * 6, y * 8, 77, (x * y) % 256));
    const QImage back = decoded(encodePng(argb, PngContent::SmoothChart));
    EXPECT_TRUE(back.hasAlphaChannel());
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), argb);

    const QImage rgb888 = chartLike(120, 80, true).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(decoded(encodePng(rgb888, PngContent::FlatChart)).convertToFormat(QImage::Format_RGB888),
              rgb888);
    EXPECT_TRUE(encodePng(QImage(), PngContent::FlatChart).isEmpty());
}

// A picture that hardly compresses (noise, in several bands) needs more
// room than a chart: it comes out whole all the same.
TEST(PngEncoder, KeepsAPictureOfNoise) {
    QImage noise(900, 700, QImage::Format_RGB32);
    unsigned seed = 2024;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (seed >> 8));
        }
    for (PngContent content : {PngContent::FlatChart, PngContent::SmoothChart})
        EXPECT_EQ(decoded(encodePng(noise, content)).convertToFormat(QImage::Format_RGB32), noise);
}

}  // namespace
}  // namespace platform
