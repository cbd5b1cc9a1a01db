// Pictures in one large block: the layout Qt gives its own pictures, pixels
// that start as zero and take painting, and no picture for sizes that
// cannot be.

#include "platform/qt/large_image.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace platform {
namespace {

TEST(LargeImage, IsLaidOutAsQtsOwnAndPaintsTheSame) {
    const struct {
        int width, height;
        QImage::Format format;
    } rows[] = {
        {1280, 960, QImage::Format_RGB32},    // huge pages
        {33, 7, QImage::Format_RGB32},        // from the heap
        {1001, 300, QImage::Format_RGB888},   // rows padded to whole words
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        QImage image = largeImage(row.width, row.height, row.format);
        QImage own(row.width, row.height, row.format);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), own.size());
        EXPECT_EQ(image.format(), own.format());
        EXPECT_EQ(image.bytesPerLine(), own.bytesPerLine());
        own.fill(0);
        EXPECT_EQ(image, own);
        for (QImage* picture : {&image, &own}) {
            QPainter painter(picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::red, 2.5));
            painter.drawEllipse(QRectF(3.3, 1.7, row.width - 6.1, row.height - 2.9));
        }
        EXPECT_EQ(image, own);
    }
    EXPECT_TRUE(largeImage(0, 10, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(largeImage(10, -1, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(largeImage(10, 10, QImage::Format_Invalid).isNull());
}

}  // namespace
}  // namespace platform
