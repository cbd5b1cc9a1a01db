/*
 * Draws small scenes through QtCanvas and checks the result pixel by pixel. In most tests render()
 * hands a canvas to a lambda and returns the finished image, which is then compared with a
 * formula, with a text picture, or with a second image drawn another way. The text picture shows
 * ink as # whatever its colour, so tests that care about colour also read single pixels. Other
 * tests build the QPainter themselves, where its scale, translation, clip, pen or font is the
 * point, and one compares PDF output.
 */
#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QPainter>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "canvas_image.h"
#include "platform/qt/qt_color.h"

namespace platform {
namespace {

using test::kWhite;
using test::picture;
using test::qrgbOf;
using test::render;

// Three colours with no channel in common, so a pixel shows which of pen, brush or background made
// it. The canvas takes a Color; qrgbOf turns it into what QImage::pixel returns.
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kGreen = rgb(0, 255, 0);

// Rectangles and the AND-blit are exact on both paths, so their tests run on
// both.
class BothPaths : public ::testing::TestWithParam<QtCanvas::Path> {};
// Runs every TEST_P of this suite once for each path; the bodies pass GetParam() on to render().
INSTANTIATE_TEST_SUITE_P(Paths, BothPaths,
                         ::testing::Values(QtCanvas::Path::Automatic,
                                           QtCanvas::Path::QPainterOnly));

// Every pixel of the image is checked, the ground around the rectangle included, so ink outside it
// fails as well as ink missing inside.
TEST_P(BothPaths, RectangleWithPenOutlinesAndFillsUpToRightAndBottomLessOne) {
    const QImage image = render(
        11, 8,
        [](QtCanvas& c) {
            c.selectPen(Pen{PenStyle::Solid, 1, kRed});
            c.selectBrush(Brush{BrushStyle::Solid, kBlue});
            c.rectangle(2, 1, 9, 6);
        },
        GetParam());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 11; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Right and bottom are exclusive: from (2, 1, 9, 6) the last column is 8 and the last
            // row 5.
            const bool inside = x >= 2 && x <= 8 && y >= 1 && y <= 5;
            // The pen wins over the brush on the border: (2, 3) is red and (3, 3) blue.
            const bool edge = inside && (x == 2 || x == 8 || y == 1 || y == 5);
            const QRgb expected = !inside ? kWhite : edge ? qrgbOf(kRed) : qrgbOf(kBlue);
            EXPECT_EQ(image.pixel(x, y), expected);
        }
    }
}

// A wide solid pen is centred on the outline, as a wide line along the four
// edges would be: it reaches one pixel outside the rectangle at the top and
// left, and the fill lies under it.
TEST_P(BothPaths, RectangleWithWidePenStraddlesItsEdges) {
    // Three wide, the pen covers one pixel on either side of its centre line. The centre lines are
    // columns 3 and 10 and rows 2 and 8, so the ink spans columns 2 to 11 and rows 1 to 9.
    const Pen wide{PenStyle::Solid, 3, kRed};
    const QImage image = render(
        14, 12,
        [&](QtCanvas& c) {
            c.selectPen(wide);
            c.selectBrush(Brush{BrushStyle::Solid, kBlue});
            c.rectangle(3, 2, 11, 9);
        },
        GetParam());
    // Pen and fill look alike here, so this settles only the outer extent; the pixels read below
    // settle the colours.
    EXPECT_EQ(picture(image),
              "..............\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..##########..\n"
              "..............\n"
              "..............\n");
    // Three pixels of pen all round, the fill inside them.
    EXPECT_EQ(image.pixel(2, 1), qrgbOf(kRed));
    // The innermost pen pixels: the left band is columns 2 to 4 and the top band rows 1 to 3, so
    // (4, 4) is on the left band just below the top one.
    EXPECT_EQ(image.pixel(4, 4), qrgbOf(kRed));
    EXPECT_EQ(image.pixel(9, 6), qrgbOf(kRed));
    // The fill shows in columns 5 to 8 and rows 4 to 6; these two pixels are its opposite corners.
    EXPECT_EQ(image.pixel(5, 4), qrgbOf(kBlue));
    EXPECT_EQ(image.pixel(8, 6), qrgbOf(kBlue));
    // The same outline as a closed polyline, running along the centre lines: 10 and 8 are the
    // rectangle's right and bottom less one. No path is passed, so both runs compare with
    // render()'s default.
    const QImage lines = render(14, 12, [&](QtCanvas& c) {
        c.selectPen(wide);
        const Point corners[] = {{3, 2}, {10, 2}, {10, 8}, {3, 8}, {3, 2}};
        c.polyline(corners);
    });
    // Goes one way only: each pixel the lines ink must be red in the rectangle. Pixels that only
    // the rectangle inks are left to the picture above.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x)
            if (lines.pixel(x, y) != kWhite) {
                EXPECT_EQ(image.pixel(x, y), qrgbOf(kRed)) << x << "," << y;
            }
}

// The corners are those of the first test, but without a pen the fill stops at column 7 and row 4,
// where the pen would have drawn column 8 and row 5.
TEST_P(BothPaths, RectangleWithNullPenFillsOnePixelLessEachWay) {
    const QImage image = render(
        11, 8,
        [](QtCanvas& c) {
            c.selectPen(stock::nullPen);
            c.selectBrush(Brush{BrushStyle::Solid, kBlue});
            c.rectangle(2, 1, 9, 6);
        },
        GetParam());
    EXPECT_EQ(picture(image),
              "...........\n"
              "..######...\n"
              "..######...\n"
              "..######...\n"
              "..######...\n"
              "...........\n"
              "...........\n"
              "...........\n");
    // The picture cannot tell blue from another ink, so one pixel is read for its colour.
    EXPECT_EQ(image.pixel(2, 1), qrgbOf(kBlue));
}

// Neither rectangle may leave a mark, whether its corners are reversed or its width comes down to
// zero.
TEST_P(BothPaths, RectangleWithNoAreaDrawsNothing) {
    const QImage image = render(
        8, 8,
        [](QtCanvas& c) {
            c.selectBrush(stock::blackBrush);
            // The pen is still the one the canvas starts with, so a canvas that swapped the
            // corners into order would leave an outline.
            c.rectangle(5, 2, 3, 6);  // right before left
            c.selectPen(stock::nullPen);
            c.rectangle(2, 2, 3, 6);  // one wide: nothing once the null pen takes one off
        },
        GetParam());
    // Compares with an untouched canvas of the same size, so a single stray pixel is enough to
    // fail.
    EXPECT_EQ(test::differingPixels(image, render(8, 8, [](QtCanvas&) {})), 0);
}

TEST_P(BothPaths, AndBlitOfTheMarkerTriangleKeepsTheGroundUnderWhite) {
    // The record marker: 12 x 6, rows of 2, 4, ... 12 black pixels, centred.
    std::array<Color, 72> pixels{};
    // Row y is black from column 5 - y to 6 + y: columns 5 and 6 in row 0, all twelve in row 5.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            pixels[static_cast<std::size_t>(y * 12 + x)] =
                (x >= 5 - y && x <= 6 + y) ? rgb(0, 0, 0) : rgb(255, 255, 255);
    const Bitmap marker{12, 6, pixels};
    // The ground must not be white: there an AND and a plain copy would give the same picture. Its
    // three channels differ, so mixed-up channels would show too.
    const QRgb ground = qRgb(0x80, 0x40, 0xC0);
    const QImage image = render(
        20, 10, [&](QtCanvas& c) { c.bitBltAnd(3, 2, 12, 6, marker, 0, 0); }, GetParam(), ground);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Image coordinates are taken back to the bitmap's own, which was placed at (3, 2).
            const int mx = x - 3;
            const int my = y - 2;
            // The range checks are needed beside the slope test, which would go on widening below
            // the bitmap: at my = 6 it would accept columns -1 to 12.
            const bool black = mx >= 0 && mx < 12 && my >= 0 && my < 6 && mx >= 5 - my &&
                               mx <= 6 + my;
            EXPECT_EQ(image.pixel(x, y), black ? qRgb(0, 0, 0) : ground);
        }
    }
}

// Uses values that are neither black nor white, so that the bits are really combined and not just
// kept or cleared as a mask would do.
TEST_P(BothPaths, AndBlitCombinesColoursBitwise) {
    const std::array<Color, 2> pixels{rgb(0x0F, 0xF0, 0x55), rgb(0xFF, 0x00, 0xFF)};
    const Bitmap bitmap{2, 1, pixels};
    // The two pixels land on columns 1 and 2, which leaves columns 0 and 3 to show that the blit
    // stays within its width.
    const QImage image = render(
        4, 1, [&](QtCanvas& c) { c.bitBltAnd(1, 0, 2, 1, bitmap, 0, 0); }, GetParam(),
        qRgb(0x3C, 0x3C, 0xF0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0x3C, 0x3C, 0xF0));
    // Channel by channel: 0x3C & 0x0F = 0x0C, 0x3C & 0xF0 = 0x30, 0xF0 & 0x55 = 0x50.
    EXPECT_EQ(image.pixel(1, 0), qRgb(0x0C, 0x30, 0x50));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0x3C, 0x00, 0xF0));
    EXPECT_EQ(image.pixel(3, 0), qRgb(0x3C, 0x3C, 0xF0));
}

// Direct drawing needs the automatic path, an unscaled painter and a suitable image format. Each
// check below takes away one of these and expects the canvas to fall back. A translation alone
// does not rule it out, as a later test shows.
TEST(QtCanvas, DrawsDirectlyOnlyOnUnscaledImages) {
    QImage image(10, 10, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        EXPECT_TRUE(QtCanvas(painter, image.size()).drawsDirectly());
        EXPECT_FALSE(QtCanvas(painter, image.size(), QtCanvas::Path::QPainterOnly).drawsDirectly());
        // The scale stays on the painter, so the canvas made next finds it there.
        painter.scale(2, 2);
        EXPECT_FALSE(QtCanvas(painter, image.size()).drawsDirectly());
    }
    // Unscaled and on the automatic path, so only the format, which has no 32-bit pixels, is left
    // to turn direct drawing down.
    QImage indexed(10, 10, QImage::Format_Grayscale8);
    QPainter painter(&indexed);
    EXPECT_FALSE(QtCanvas(painter, indexed.size()).drawsDirectly());
}

// One line to draw, with a name for the failure trace. Both ends must lie inside the 15 by 12
// image, because the test reads the pixel at each of them.
struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
};

// Slanted lines come in both directions, since drawing one from the wrong end would leave out the
// start instead of the end. For "right", from (2, 5) to (12, 5), columns 2 to 11 are inked and
// column 12 stays white.
TEST(QtCanvas, LineToDrawsFromItsStartUpToButNotIncludingItsEnd) {
    const LineCase cases[] = {
        {"right", 2, 5, 12, 5},   {"left", 12, 5, 2, 5},    {"down", 6, 1, 6, 9},
        {"up", 6, 9, 6, 1},       {"shallow", 1, 2, 13, 7}, {"shallow back", 13, 7, 1, 2},
        {"steep", 3, 1, 7, 10},   {"steep back", 7, 10, 3, 1}, {"diagonal", 2, 2, 9, 9},
    };
    for (const LineCase& lc : cases) {
        SCOPED_TRACE(lc.name);
        const QImage image = render(15, 12, [&](QtCanvas& c) {
            c.moveTo(lc.x0, lc.y0);
            c.lineTo(lc.x1, lc.y1);
        });
        // No pen is selected, so the line is drawn with the black one the canvas starts with.
        EXPECT_EQ(image.pixel(lc.x0, lc.y0), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(lc.x1, lc.y1), kWhite);
        // One pixel per step along the longer axis, every one within the
        // line's bounding box.
        const int steps = std::max(std::abs(lc.x1 - lc.x0), std::abs(lc.y1 - lc.y0));
        // Counted over the whole image, so ink away from the line also upsets the total.
        int lit = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 15; ++x)
                if (image.pixel(x, y) != kWhite) {
                    ++lit;
                    EXPECT_GE(x, std::min(lc.x0, lc.x1));
                    EXPECT_LE(x, std::max(lc.x0, lc.x1));
                    EXPECT_GE(y, std::min(lc.y0, lc.y1));
                    EXPECT_LE(y, std::max(lc.y0, lc.y1));
                }
        // The start counts and the end does not, which makes pixels equal to steps: "steep" goes 4
        // across and 9 down and must light 9.
        EXPECT_EQ(lit, steps);
    }
}

// Each lineTo starts where the last one ended. The leg to (5, 1) stops at column 4, and the corner
// itself is drawn as the first pixel of the leg going down.
TEST(QtCanvas, LineToMovesTheCurrentPositionAndAZeroLineDrawsNothing) {
    const QImage image = render(8, 6, [](QtCanvas& c) {
        c.moveTo(1, 1);
        // A line to where it already is. The next line covers (1, 1) anyway, so this call only
        // shows that the position is kept.
        c.lineTo(1, 1);
        c.lineTo(5, 1);
        c.lineTo(5, 4);
        // Here nothing else passes over the pixel, so a zero line that left a dot would show in
        // the bottom right corner.
        c.moveTo(7, 5);
        c.lineTo(7, 5);
    });
    EXPECT_EQ(picture(image),
              "........\n"
              ".#####..\n"
              ".....#..\n"
              ".....#..\n"
              "........\n"
              "........\n");
}

// One pixel wide, the first line would cover columns 3 to 7 of row 2; the pen adds column 2 and
// row 1. The second grows in the same way to columns 8 and 9, rows 4 to 9. The end stays excluded,
// so column 8 of the first line is white.
TEST(QtCanvas, TwoPixelPenAddsThePixelAboveAndToTheLeft) {
    const QImage image = render(12, 12, [](QtCanvas& c) {
        c.selectPen(Pen{PenStyle::Solid, 2, kRed});
        c.moveTo(3, 2);
        c.lineTo(8, 2);
        c.moveTo(9, 5);
        c.lineTo(9, 10);
    });
    EXPECT_EQ(picture(image),
              "............\n"
              "..######....\n"
              "..######....\n"
              "............\n"
              "........##..\n"
              "........##..\n"
              "........##..\n"
              "........##..\n"
              "........##..\n"
              "........##..\n"
              "............\n"
              "............\n");
    EXPECT_EQ(image.pixel(2, 1), qrgbOf(kRed));
}

// The dots alternate pixel by pixel, counted from the start of the line. The background mode
// decides only what happens to the gaps between them.
TEST(QtCanvas, DottedPenLeavesGapsTransparentOrInTheBackgroundColour) {
    for (const BackgroundMode mode : {BackgroundMode::Transparent, BackgroundMode::Opaque}) {
        SCOPED_TRACE(mode == BackgroundMode::Opaque ? "opaque" : "transparent");
        const QImage image = render(12, 3, [&](QtCanvas& c) {
            c.setBkMode(mode);
            c.setBkColor(kGreen);
            c.selectPen(Pen{PenStyle::Dot, 1, kRed});
            c.moveTo(1, 1);
            c.lineTo(11, 1);
        });
        // Opaque gaps take the background colour; transparent ones leave the white ground.
        const QRgb gap = mode == BackgroundMode::Opaque ? qrgbOf(kGreen) : kWhite;
        for (int x = 1; x < 11; ++x) {
            SCOPED_TRACE(x);
            // The start is always a dot: columns 1, 3, 5, 7 and 9 are red and the even ones up to
            // 10 are gaps.
            EXPECT_EQ(image.pixel(x, 1), (x - 1) % 2 == 0 ? qrgbOf(kRed) : gap);
        }
        // In opaque mode too, the background must not run on past either end of the line.
        EXPECT_EQ(image.pixel(11, 1), kWhite);
        EXPECT_EQ(image.pixel(0, 1), kWhite);
    }
}

// On a PDF, lines are held back and written in batches; the page must
// show what the lines show one by one, each through a canvas of its own.
// Compared as pdftoppm renders the two files (skipped without it).
TEST(QtCanvas, BatchedPdfLinesDrawWhatTheyWouldOneByOne) {
    // One line with all the state it needs, so that it can be drawn on a fresh canvas or on a
    // shared one alike.
    struct Step {
        Pen pen;
        BackgroundMode mode;
        int x0, y0, x1, y1;
    };
    const Pen dots{PenStyle::Dot, 1, kRed};
    const auto opaque = BackgroundMode::Opaque;
    const auto clear = BackgroundMode::Transparent;
    // The order matters. An opaque dotted line paints its gaps too, so it covers parts of the
    // lines drawn earlier, and a batch that let overlapping lines change places would alter the
    // page.
    const std::vector<Step> steps = {
        {dots, opaque, 20, 10, 20, 200},  // a grid, side by side: one batch
        {dots, opaque, 21, 10, 21, 200},
        {dots, opaque, 23, 12, 23, 210},
        {dots, opaque, 21, 11, 21, 190},  // over one before it, out of phase
        {dots, opaque, 10, 40, 220, 40},  // across them
        {dots, opaque, 10, 41, 220, 41},
        {dots, opaque, 10, 30, 220, 70},  // slanting
        {dots, clear, 0, 100, 230, 100},
        {dots, clear, 40, 0, 40, 230},
        {Pen{PenStyle::Solid, 1, kBlue}, clear, 0, 0, 230, 230},
        {Pen{PenStyle::Solid, 1, kBlue}, clear, 230, 0, 0, 230},
        {Pen{PenStyle::Solid, 3, kGreen}, opaque, 60, 120, 200, 120},
        {dots, opaque, 80, 0, 80, 230},
    };
    // Sets the whole state for each line, because a canvas made for one step starts from the
    // defaults.
    const auto draw = [](QtCanvas& c, const Step& step) {
        c.setBkColor(kGreen);
        c.setBkMode(step.mode);
        c.selectPen(step.pen);
        c.moveTo(step.x0, step.y0);
        c.lineTo(step.x1, step.y1);
    };
    // Writes the steps to a PDF in memory, either with one canvas for them all or with a new one
    // for each step.
    const auto pdf = [&](bool oneByOne) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 300 dots an inch, a page of one inch without margins is about 300 units wide. The
        // lines reach 230 at most, and a canvas unit is one pixel when pdftoppm renders at the
        // same resolution.
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QSizeF(1, 1), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        const QSize size(writer.width(), writer.height());
        if (oneByOne) {
            for (const Step& step : steps) {
                // Lives for one turn of the loop, so no line can share a batch with the next.
                QtCanvas canvas(painter, size);
                draw(canvas, step);
            }
        } else {
            // Declared inside the braces so that it is gone before painter.end(); lines it still
            // holds back need an active painter to go to.
            QtCanvas canvas(painter, size);
            for (const Step& step : steps) draw(canvas, step);
        }
        // Finishes the document, so the bytes returned are a complete PDF.
        painter.end();
        return bytes;
    };
    const QByteArray batched = pdf(false);
    const QByteArray separate = pdf(true);
    // Shows that batching took place at all. Without it the two pages would match trivially and
    // the comparison below would prove nothing.
    EXPECT_LT(batched.size(), separate.size());

    const std::string folder = QDir::tempPath().toStdString();
    // Turns a PDF into an image by way of temporary files. A file that cannot be written, a
    // command that fails or a PNG that cannot be loaded gives nullopt, and the test is then
    // skipped rather than failed.
    const auto rendered = [&](const QByteArray& bytes, const std::string& name) -> std::optional<QImage> {
        const std::string base = folder + "/" + name;
        QFile file(QString::fromStdString(base + ".pdf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return std::nullopt;
        // Closed first, so that all the data has reached the file before another process reads it.
        file.close();
        // With -singlefile the output is named exactly base.png, without a page number.
        const std::string command = "pdftoppm -r 300 -png -singlefile '" + base + ".pdf' '" + base +
                                    "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return std::nullopt;
        QImage image(QString::fromStdString(base + ".png"));
        std::remove((base + ".pdf").c_str());
        std::remove((base + ".png").c_str());
        if (image.isNull()) return std::nullopt;
        return image;
    };
    // The size check above has already run by now, so it counts even where the rendering is
    // skipped.
    const std::optional<QImage> a = rendered(batched, "hlx_batched_lines");
    const std::optional<QImage> b = rendered(separate, "hlx_separate_lines");
    if (!a || !b) GTEST_SKIP() << "pdftoppm is not installed";
    // Both are brought to one format, so that the comparison is about colours and not about how
    // the PNG was loaded.
    EXPECT_EQ(a->convertToFormat(QImage::Format_RGB32), b->convertToFormat(QImage::Format_RGB32));
}

// The first lineTo leaves no ink but moves to (6, 1), and the black line then starts there and
// covers rows 1 and 2.
TEST(QtCanvas, NullPenDrawsNoLineButMoves) {
    const QImage image = render(8, 4, [](QtCanvas& c) {
        c.selectPen(stock::nullPen);
        c.moveTo(0, 1);
        c.lineTo(6, 1);
        c.selectPen(stock::blackPen);
        c.lineTo(6, 3);
    });
    EXPECT_EQ(picture(image),
              "........\n"
              "......#.\n"
              "......#.\n"
              "........\n");
}

// The points turn back towards the start, so that the last one, (2, 2), lies apart from the other
// legs and can be seen to stay white.
TEST(QtCanvas, PolylineIsLineToThroughItsPointsWithTheLastLeftOut) {
    const std::vector<Point> points{{1, 1}, {6, 1}, {6, 4}, {2, 4}, {2, 2}};
    QImage viaPolyline = render(8, 6, [&](QtCanvas& c) { c.polyline(points); });
    QImage viaLines = render(8, 6, [&](QtCanvas& c) {
        c.moveTo(points[0].x, points[0].y);
        // Inner corners are drawn although each leg leaves out its end, because the next leg
        // starts there.
        for (std::size_t i = 1; i < points.size(); ++i) c.lineTo(points[i].x, points[i].y);
    });
    EXPECT_EQ(picture(viaPolyline),
              "........\n"
              ".######.\n"
              "......#.\n"
              "..#...#.\n"
              "..#####.\n"
              "........\n");
    // The picture ignores colour, so the two images are also compared directly.
    EXPECT_EQ(test::differingPixels(viaPolyline, viaLines), 0);
}

TEST(QtCanvas, PolygonFillsOddEvenInsidePixelCentresAndOutlinesClosed) {
    // A square with the pen: the fill stops short of the right and bottom
    // edges, the outline covers them.
    const std::vector<Point> square{{1, 1}, {7, 1}, {7, 5}, {1, 5}};
    // Without a pen the fill takes columns 1 to 6 and rows 1 to 4: the corners lie at 7 and 5, and
    // those pixels have their centres beyond the edge.
    const QImage filled = render(9, 7, [&](QtCanvas& c) {
        c.selectPen(stock::nullPen);
        c.selectBrush(Brush{BrushStyle::Solid, kBlue});
        c.polygon(square);
    });
    EXPECT_EQ(picture(filled),
              ".........\n"
              ".######..\n"
              ".######..\n"
              ".######..\n"
              ".######..\n"
              ".........\n"
              ".........\n");
    // The pen adds column 7 and row 5. The last point is not the first one repeated, so polygon()
    // itself has to draw the closing side up column 1.
    const QImage outlined = render(9, 7, [&](QtCanvas& c) {
        c.selectPen(Pen{PenStyle::Solid, 1, kRed});
        c.selectBrush(Brush{BrushStyle::Solid, kBlue});
        c.polygon(square);
    });
    EXPECT_EQ(picture(outlined),
              ".........\n"
              ".#######.\n"
              ".#######.\n"
              ".#######.\n"
              ".#######.\n"
              ".#######.\n"
              ".........\n");
    EXPECT_EQ(outlined.pixel(7, 5), qrgbOf(kRed));
    EXPECT_EQ(outlined.pixel(3, 3), qrgbOf(kBlue));

    // A square walked twice as two overlapping loops: the overlap is inside
    // an even number of times and stays empty under the odd-even rule.
    const std::vector<Point> twoLoops{{0, 0}, {6, 0}, {6, 6}, {2, 6}, {2, 2}, {8, 2}, {8, 8}, {0, 8}};
    const QImage loops = render(10, 10, [&](QtCanvas& c) {
        c.selectPen(stock::nullPen);
        c.selectBrush(stock::blackBrush);
        c.polygon(twoLoops);
    });
    // In the row of (4, 4), the sides at x = 0 and x = 2 lie to its left: two crossings, so it is
    // outside. (1, 1) and (7, 7) have only the side at x = 0 to their left and are inside.
    EXPECT_EQ(loops.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(loops.pixel(4, 4), kWhite);
    EXPECT_EQ(loops.pixel(7, 7), qRgb(0, 0, 0));
}

// Whether the centre of pixel (x, y) is inside the polygon by the odd-even
// rule, counting the edges crossed at or left of it, in exact integers.
bool centreInside(const std::vector<Point>& points, int x, int y) {
    bool inside = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Point a = points[i];
        // The modulo joins the last point back to the first.
        Point b = points[(i + 1) % points.size()];
        // A horizontal edge never crosses a line through pixel centres, and it would make dy zero.
        if (a.y == b.y) continue;
        // With a above b, dy is positive, so multiplying by it below keeps the direction of the
        // comparison.
        if (a.y > b.y) std::swap(a, b);
        // The lower end is exclusive, so where two edges meet at a corner, a row is counted for
        // one of them and not for both.
        if (y < a.y || y >= b.y) continue;
        // crossing c = a.x + (y + 0.5 - a.y) (b.x - a.x) / (b.y - a.y) <= x + 0.5
        const long long dy = b.y - a.y;
        // Both sides are multiplied by 2 dy to avoid fractions. For an edge from (0, 0) to (4, 2)
        // in row 0, twiceC is 4 and dy is 2: pixel 0 gives 2 and lies left of the crossing, pixel
        // 1 gives 6 and lies right of it.
        const long long twiceC = 2LL * a.x * dy + (2LL * (y - a.y) + 1) * (b.x - a.x);
        // Equality counts as crossed, so a centre exactly on a left edge is inside and one exactly
        // on a right edge is outside.
        if (twiceC <= (2LL * x + 1) * dy) inside = !inside;
    }
    return inside;
}

// Checks the fill against centreInside() for sixty random polygons, many of which cross
// themselves.
TEST(QtCanvas, PolygonFillTakesThePixelsWhoseCentresAreInside) {
    // A fixed seed, so the polygons are the same on each run and a failing round can be repeated.
    std::mt19937 rng(11);
    // Reaches a little beyond the 40 by 40 image on all sides, so that clipping of the fill is
    // covered too.
    std::uniform_int_distribution<int> coord(-3, 43);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::vector<Point> points;
        // From 3 to 14 corners, each number coming up five times in the sixty rounds.
        const int n = 3 + round % 12;
        for (int i = 0; i < n; ++i)
            points.push_back({static_cast<std::int16_t>(coord(rng)),
                              static_cast<std::int16_t>(coord(rng))});
        auto fill = [&](QtCanvas& c) {
            c.selectPen(stock::nullPen);
            c.selectBrush(stock::blackBrush);
            c.polygon(points);
        };
        const QImage image = render(40, 40, fill);
        std::string expected;
        for (int y = 0; y < 40; ++y) {
            // Built in the same form as picture() gives, with a newline after each row, so a
            // failure prints the two shapes.
            for (int x = 0; x < 40; ++x) expected += centreInside(points, x, y) ? '#' : '.';
            expected += '\n';
        }
        EXPECT_EQ(picture(image), expected);
    }
}

// The pixel (5, 4) is inside the triangle, just above its base in row 5. The corners need only be
// inked, as the pen is the default one.
TEST(QtCanvas, NullBrushPolygonIsOnlyItsOutline) {
    const std::vector<Point> triangle{{1, 5}, {5, 1}, {9, 5}};
    const QImage image = render(11, 7, [&](QtCanvas& c) {
        c.selectBrush(stock::nullBrush);
        c.polygon(triangle);
    });
    EXPECT_EQ(image.pixel(5, 4), kWhite);
    EXPECT_NE(image.pixel(1, 5), kWhite);
    EXPECT_NE(image.pixel(5, 1), kWhite);
    EXPECT_NE(image.pixel(9, 5), kWhite);
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBounds(const QImage& image, QRgb background) {
    // Starts as a null rectangle, which |= passes over, so the first pixel found sets the bounds.
    // An image with no ink gives the null rectangle back.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(QtCanvas, TextIsPlacedByItsTopLeftCorner) {
    QRect box;
    const QImage image = render(120, 40, [&](QtCanvas& c) {
        // In opaque mode the background box could count as ink and hide where the glyphs really
        // are.
        c.setBkMode(BackgroundMode::Transparent);
        c.textOut(10, 12, "Hg|");
        // Measured inside the lambda, while the canvas with its font exists.
        const Size extent = c.textExtent("Hg|");
        box = QRect(10, 12, extent.cx, extent.cy);
    });
    const QRect ink = inkBounds(image, kWhite);
    // Without ink the bounds would say nothing about the position, so the test stops here.
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.top(), 12);
    EXPECT_GE(ink.left(), 10);
    EXPECT_TRUE(box.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width()
                                   << "x" << ink.height();
}

// The text ends in a space, so the box has to cover the advance of a character that leaves no ink.
TEST(QtCanvas, OpaqueTextFillsItsBoxWithTheBackgroundColourTransparentDoesNot) {
    for (const BackgroundMode mode : {BackgroundMode::Opaque, BackgroundMode::Transparent}) {
        SCOPED_TRACE(mode == BackgroundMode::Opaque ? "opaque" : "transparent");
        Size extent;
        const QImage image = render(100, 30, [&](QtCanvas& c) {
            c.setBkMode(mode);
            c.setBkColor(kGreen);
            c.setTextColor(kBlue);
            c.textOut(5, 5, "Date: ");
            extent = c.textExtent("Date: ");
        });
        int green = 0;
        int white = 0;
        for (int y = 5; y < 5 + extent.cy; ++y)
            for (int x = 5; x < 5 + extent.cx; ++x) {
                // Each comparison adds 0 or 1. Glyph pixels, blue or blended, fall into neither
                // count.
                green += image.pixel(x, y) == qrgbOf(kGreen);
                white += image.pixel(x, y) == kWhite;
            }
        if (mode == BackgroundMode::Opaque) {
            EXPECT_EQ(white, 0);
            // Glyphs cover less than half of the box, so most of it must show the background, and
            // no white may remain.
            EXPECT_GT(green, extent.cx * extent.cy / 2);
            // The filled area is exactly the measured extent: textOut and textExtent have to agree
            // to the pixel.
            EXPECT_EQ(inkBounds(image, kWhite), QRect(5, 5, extent.cx, extent.cy));
        } else {
            EXPECT_EQ(green, 0);
            EXPECT_GT(white, extent.cx * extent.cy / 2);
        }
    }
}

// Checks relations between the measures rather than fixed numbers, which would depend on the font
// in use.
TEST(QtCanvas, FontMeasuresAreConsistentAndTheSameOnEveryCanvas) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    QtCanvas canvas(painter, image.size());
    const TextMetrics m = canvas.textMetrics();
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GT(m.aveCharWidth, 0);
    EXPECT_GE(m.maxCharWidth, m.aveCharWidth);
    EXPECT_EQ(canvas.textExtent("").cx, 0);
    // The height of an extent comes from the font and not from the letters in the text.
    EXPECT_EQ(canvas.textExtent("Sun Spots: ").cy, m.height);
    EXPECT_GT(canvas.textExtent("WW").cx, canvas.textExtent("W").cx);
    EXPECT_EQ(canvas.deviceSize(), (Size{10, 10}));

    // Another size and another pixel format; neither may change the measures, or layout would
    // differ between devices.
    QImage other(300, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter otherPainter(&other);
    EXPECT_EQ(QtCanvas(otherPainter, other.size()).textMetrics(), m);
}

// Each setter returns the value it replaces. The first call of a kind therefore reveals the
// default, and the second shows that the first one took effect.
TEST(QtCanvas, StartsAsAFreshDeviceContextAndReturnsWhatWasSelected) {
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    QtCanvas c(painter, image.size());
    EXPECT_EQ(c.selectPen(stock::whitePen), stock::blackPen);
    EXPECT_EQ(c.selectPen(stock::nullPen), stock::whitePen);
    EXPECT_EQ(c.selectBrush(stock::nullBrush), stock::whiteBrush);
    EXPECT_EQ(c.setBkMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
    EXPECT_EQ(c.setBkMode(BackgroundMode::Opaque), BackgroundMode::Transparent);
    EXPECT_EQ(c.setBkColor(kRed), rgb(255, 255, 255));
    EXPECT_EQ(c.setBkColor(kGreen), kRed);
    EXPECT_EQ(c.setTextColor(kBlue), rgb(0, 0, 0));
    EXPECT_EQ(c.setTextColor(kRed), kBlue);
}

// The first line comes out in device row 2. The wide one covers rows 4 and 5, and both are cut to
// columns 2 to 7.
TEST(QtCanvas, HonoursThePaintersTranslationAndClipWhenDrawingDirectly) {
    QImage image(12, 6, QImage::Format_RGB32);
    image.fill(kWhite);
    {
        QPainter painter(&image);
        painter.translate(2, 1);
        // Set after the translation, so the rectangle is in translated coordinates.
        painter.setClipRect(QRect(0, 0, 6, 6));  // device x 2..7
        QtCanvas c(painter, image.size());
        // Required, since the test is about the path where the canvas writes the pixels and has to
        // apply translation and clip itself.
        ASSERT_TRUE(c.drawsDirectly());
        // Device columns 0 to 12: the line passes the clip on both sides and runs beyond the image
        // on the right.
        c.moveTo(-2, 1);
        c.lineTo(10, 1);
        c.selectPen(Pen{PenStyle::Solid, 2, 0});
        c.moveTo(0, 4);
        c.lineTo(9, 4);
    }
    EXPECT_EQ(picture(image),
              "............\n"
              "............\n"
              "..######....\n"
              "............\n"
              "..######....\n"
              "..######....\n");
}

TEST(QtCanvas, RestoresThePaintersStateWhenDone) {
    QImage image(4, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    // Pen and font differ from what a new QPainter has, so putting back defaults would not be
    // enough to pass.
    painter.setPen(QPen(Qt::green, 3));
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    {
        // The dotted line and the text make the canvas use a pen and a font of its own. Its end at
        // the brace must bring the painter's back.
        QtCanvas c(painter, image.size());
        c.selectPen(Pen{PenStyle::Dot, 1, kRed});
        c.moveTo(0, 0);
        c.lineTo(3, 0);
        c.textOut(0, 0, "x");
    }
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.pen().width(), 3);
    EXPECT_EQ(painter.font().pointSize(), 20);
}

// Each channel keeps its place both ways; Qt's alpha does not come back.
TEST(QtColorTest, ChannelsKeepTheirPlaceBothWays) {
    // Three different bytes, so that red and blue changing places would be noticed.
    const Color c = rgb(0x12, 0x34, 0x56);
    const QColor q = toQColor(c);
    EXPECT_EQ(q, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(fromQColor(q), c);
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56, 0x80)), c);
}

}  // namespace
}  // namespace platform
