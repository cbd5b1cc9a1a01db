/*
 * Drives a canvas that stores drawing calls as records, and checks it through the dump text, the
 * typed record lists and the values that selects and sets return. Device state such as pen, brush
 * and colours lives beside the records, so clearing them leaves the state alone. Each test builds
 * its own canvas and so starts from the same defaults. Text sizes are computed from numbers the
 * test may set, not from a real font.
 */
#include "platform/recording_canvas.h"

#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RecordingCanvasTest, SelectsAndSetsReturnWhatWasCurrent) {
    RecordingCanvas canvas;
    const Pen red{PenStyle::Dot, 1, rgb(255, 0, 0)};
    // The first call of each pair proves a default (black pen, white brush, opaque mode, white
    // background, black text); the second proves that the first call took effect.
    EXPECT_EQ(canvas.selectPen(red), stock::blackPen);
    EXPECT_EQ(canvas.selectPen(stock::nullPen), red);
    EXPECT_EQ(canvas.currentPen(), stock::nullPen);

    EXPECT_EQ(canvas.selectBrush(stock::nullBrush), stock::whiteBrush);
    EXPECT_EQ(canvas.selectBrush(stock::blackBrush), stock::nullBrush);

    EXPECT_EQ(canvas.setBkMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
    EXPECT_EQ(canvas.setBkMode(BackgroundMode::Opaque), BackgroundMode::Transparent);
    EXPECT_EQ(canvas.setBkColor(rgb(192, 192, 192)), rgb(255, 255, 255));
    EXPECT_EQ(canvas.setBkColor(0), rgb(192, 192, 192));
    EXPECT_EQ(canvas.setTextColor(rgb(0, 255, 0)), rgb(0, 0, 0));
    EXPECT_EQ(canvas.setTextColor(0), rgb(0, 255, 0));

    // Forgetting the operations must not reset the device state.
    canvas.clearOps();
    EXPECT_EQ(canvas.selectPen(stock::whitePen), stock::nullPen);
}

TEST(RecordingCanvasTest, DumpsOneOperationPerLine) {
    RecordingCanvas canvas;
    const std::vector<Point> points{{10, 20}, {-3, 400}};
    const std::vector<Color> pixels(12 * 6, rgb(255, 255, 255));
    canvas.selectPen({PenStyle::Solid, 2, rgb(255, 0, 0)});
    canvas.selectPen({PenStyle::Dot, 1, rgb(0, 0, 255)});
    canvas.selectPen(stock::nullPen);
    canvas.selectBrush({BrushStyle::Solid, rgb(192, 192, 192)});
    canvas.selectBrush(stock::nullBrush);
    canvas.rectangle(21, 21, 620, 185);
    canvas.moveTo(1, 2);
    canvas.lineTo(3, -4);
    canvas.polyline(points);
    canvas.polygon(points);
    // Dump puts a backslash before the quotes and the backslash, and writes the tab and the byte
    // 0xE9 as \x09 and \xE9, so a record stays on one line of plain ASCII.
    canvas.textOut(5, 6, " Day \"1\"\\\t\xE9");
    canvas.setBkMode(BackgroundMode::Transparent);
    canvas.setBkColor(rgb(128, 255, 255));
    canvas.setTextColor(rgb(0, 0, 0));
    canvas.bitBltAnd(94, 179, 12, 6, Bitmap{12, 6, pixels}, 0, 0);
    EXPECT_EQ(canvas.dump(),
              "select_pen solid 2 RGB(255,0,0)\n"
              "select_pen dot 1 RGB(0,0,255)\n"
              "select_pen null\n"
              "select_brush solid RGB(192,192,192)\n"
              "select_brush null\n"
              "rectangle 21 21 620 185\n"
              "move_to 1 2\n"
              "line_to 3 -4\n"
              "polyline 2: 10,20 -3,400\n"
              "polygon 2: 10,20 -3,400\n"
              "text_out 5 6 \" Day \\\"1\\\"\\\\\\x09\\xE9\"\n"
              "set_bk_mode transparent\n"
              "set_bk_color RGB(128,255,255)\n"
              "set_text_color RGB(0,0,0)\n"
              "bitblt_and 94 179 12 6 from 0 0 of 12x6\n");
    // The line's end became the position, and the polyline, polygon and text drawn after it did
    // not move it.
    EXPECT_EQ(canvas.currentPosition(), (Point{3, -4}));
}

TEST(RecordingCanvasTest, KeepsCopiesOfPointsAndPixels) {
    RecordingCanvas canvas;
    {
        std::vector<Point> points{{1, 1}, {2, 2}};
        std::vector<Color> pixels{rgb(1, 2, 3), rgb(4, 5, 6)};
        canvas.polyline(points);
        canvas.bitBltAnd(0, 0, 2, 1, Bitmap{2, 1, pixels}, 0, 0);
        // The sources are changed, then destroyed with the block: a record that held a pointer to
        // them would show 9,9 or read freed memory.
        points[0] = {9, 9};
        pixels[0] = 0;
    }
    EXPECT_EQ(canvas.opsOf<op::Polyline>().at(0).points, (std::vector<Point>{{1, 1}, {2, 2}}));
    EXPECT_EQ(canvas.opsOf<op::BitBltAnd>().at(0).pixels,
              (std::vector<Color>{rgb(1, 2, 3), rgb(4, 5, 6)}));
}

TEST(RecordingCanvasTest, TextMeasuresComeFromTheTest) {
    RecordingCanvas canvas;
    // Eight characters at the default width of 8 give 64.
    EXPECT_EQ(canvas.textExtent("03/01/92"), (Size{64, 16}));
    EXPECT_EQ(canvas.textMetrics(), defaultRecordingMetrics);
    canvas.setCharWidth(6);
    canvas.setTextMetrics({20, 15, 5, 2, 6, 12});
    // Three characters at width 6 give 18, and the height is the first metrics number, 20. Empty
    // text has no width but keeps the line height.
    EXPECT_EQ(canvas.textExtent("abc"), (Size{18, 20}));
    EXPECT_EQ(canvas.textExtent(""), (Size{0, 20}));
}

}  // namespace
}  // namespace platform
