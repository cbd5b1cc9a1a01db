/*
 * Renders the progress bar into an image and checks the pixels: a black outline, a done part in
 * black from the left, white for the rest, and a percentage whose colour is the opposite of what
 * lies under it. Exact colours are compared where no text can be, and brightness limits are used
 * for the text, whose smoothed edges may be grey. An image is a snapshot, so the position has to
 * be set before rendering.
 */
#include "install/app/progress_bar.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include "tests/install_window/image_probe.h"

namespace {

using install::testing::boundsOf;
using install::testing::isDark;
using install::testing::isLight;
using install::testing::renderOf;

// Both constants include full alpha, because pixel() returns FF there for an RGB32 image.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

class ProgressBarTest : public ::testing::Test {
protected:
    // The outline leaves an inner width of 199. No position except 0 and 100 divides that evenly,
    // so the rounding of the done part becomes visible.
    ProgressBarTest() { bar.resize(201, 24); }

    // The inner area: the bar less its one-pixel outline.
    QRect inner() const { return QRect(1, 1, bar.width() - 2, bar.height() - 2); }

    CProgressBar bar;
};

TEST_F(ProgressBarTest, StartsAtZero) { EXPECT_EQ(bar.position(), 0); }

TEST_F(ProgressBarTest, OutlineIsBlackAtEveryPosition) {
    // Nothing done, partly done and all done: the inversion must stop short of the outline, or it
    // would turn white.
    for (int position : {0, 37, 100}) {
        bar.setPosition(position);
        const QImage image = renderOf(bar);
        for (int x = 0; x < bar.width(); ++x) {
            ASSERT_EQ(image.pixel(x, 0), kBlack) << position << " at x " << x;
            ASSERT_EQ(image.pixel(x, bar.height() - 1), kBlack) << position << " at x " << x;
        }
        for (int y = 0; y < bar.height(); ++y) {
            ASSERT_EQ(image.pixel(0, y), kBlack) << position << " at y " << y;
            ASSERT_EQ(image.pixel(bar.width() - 1, y), kBlack) << position << " at y " << y;
        }
    }
}

TEST_F(ProgressBarTest, ZeroHasNoInvertedPart) {
    const QImage image = renderOf(bar);
    // Left of the text, the whole inner height is white.
    for (int y = inner().top(); y <= inner().bottom(); ++y) {
        for (int x = inner().left(); x < inner().left() + 20; ++x) {
            ASSERT_EQ(image.pixel(x, y), kWhite) << x << "," << y;
        }
    }
}

TEST_F(ProgressBarTest, HundredInvertsTheWholeInnerArea) {
    bar.setPosition(100);
    const QImage image = renderOf(bar);
    for (int y = inner().top(); y <= inner().bottom(); ++y) {
        // The sampled columns lie within ten pixels of either side, clear of the centred text.
        for (int x : {inner().left(), inner().left() + 10, inner().right() - 10, inner().right()}) {
            ASSERT_EQ(image.pixel(x, y), kBlack) << x << "," << y;
        }
    }
    // The text shows white in the black.
    EXPECT_FALSE(boundsOf(image, inner(), isLight).isNull());
}

TEST_F(ProgressBarTest, DonePartIsWidthTimesPositionOverHundred) {
    struct Case {
        int position;
        int done;  // inner width 199
    };
    // The product is cut, not rounded: 199 * 10 / 100 = 19.9 gives 19, and 199 * 33 / 100 = 65.67
    // gives 65.
    for (const Case c : {Case{1, 1}, Case{10, 19}, Case{33, 65}, Case{50, 99}, Case{99, 197}}) {
        bar.setPosition(c.position);
        const QImage image = renderOf(bar);
        const int y = inner().top() + 1;  // above the text
        // Two neighbouring pixels pin the edge exactly: at 33, x = 65 is the last black one and x
        // = 66 the first white one.
        EXPECT_EQ(image.pixel(inner().left() + c.done - 1, y), kBlack) << c.position;
        EXPECT_EQ(image.pixel(inner().left() + c.done, y), kWhite) << c.position;
    }
}

TEST_F(ProgressBarTest, ValuesOutsideTheRangeAreIgnored) {
    bar.setPosition(42);
    const QImage before = renderOf(bar);
    // 101 and -1 are the nearest values outside the range. They are dropped rather than clamped,
    // so neither the position nor the picture changes.
    for (int value : {101, -1, 1000, -32768}) {
        bar.setPosition(value);
        EXPECT_EQ(bar.position(), 42) << value;
        EXPECT_EQ(renderOf(bar), before) << value;
    }
}

TEST_F(ProgressBarTest, TextIsThePercentageCentred) {
    const QFontMetrics metrics(bar.font());
    struct Case {
        int position;
        const char* text;
    };
    for (const Case c : {Case{0, "0%"}, Case{42, "42%"}, Case{100, "100%"}}) {
        bar.setPosition(c.position);
        const QImage image = renderOf(bar);
        // The text is dark on white and light on black, so look for the
        // pixels that are neither the background of their side.
        const int done = inner().width() * c.position / 100;
        // At 42 the done part is 83 wide, so columns 1 to 83 are searched for light pixels and 84
        // to 199 for dark ones. At 0 or 100 one side is empty and adds nothing to the union.
        const QRect ink = boundsOf(image, QRect(inner().left(), inner().top(), done,
                                                inner().height()),
                                   isLight) |
                          boundsOf(image, QRect(inner().left() + done, inner().top(),
                                                inner().width() - done, inner().height()),
                                   isDark);
        ASSERT_FALSE(ink.isNull()) << c.text;
        const int expected = metrics.boundingRect(QString::fromLatin1(c.text)).width();
        // Smoothed edge pixels may fall between the two brightness limits, so the measured ink can
        // be a little narrower than the font metrics say.
        EXPECT_NEAR(ink.width(), expected, 3) << c.text;
        EXPECT_NEAR(ink.center().x(), inner().center().x(), 2) << c.text;
        EXPECT_NEAR(ink.center().y(), inner().center().y(), 3) << c.text;
    }
}

TEST_F(ProgressBarTest, PaintsEveryPixel) {
    bar.setPosition(60);
    const QImage image = renderOf(bar);
    // renderOf fills the image with magenta beforehand, so any magenta left is a pixel that the
    // bar did not paint. At 60 both the black and the white part are covered.
    EXPECT_TRUE(boundsOf(image, image.rect(), [](QRgb p) { return p == 0xFFFF00FF; }).isNull());
}

}  // namespace
