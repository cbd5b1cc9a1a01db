/*
 * Paints small made-up files onto a canvas that records operations, then compares the operations
 * and the returned geometry with worked-out numbers. A case chooses settings, loads days through
 * the fixture, computes averages if an averaged series is wanted, paints, and reads back texts,
 * line runs, polylines or bitmaps. Canvas, store, points and geometry last for a whole test, so a
 * loop over cases has to reset whatever an earlier case would leave in its results. The expected
 * coordinates depend on the 640 by 480 device and on text 8 units wide per character.
 */
#include "plotter/chart/screen_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "chart_test_store.h"
#include "chart_view_fixture.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/series_points.h"
#include "plotter/res/marker_bitmap.h"

namespace plotter {
namespace {

using platform::Pen;
using platform::PenStyle;
using platform::Point;
using platform::Rect;
using platform::RecordingCanvas;
using testing::Day;
using testing::LineRuns;
using testing::LineRun;
namespace op = platform::op;

// The colour is fixed here instead of being asked of the desktop, so the brushes made from it do
// not depend on where the tests run.
constexpr platform::Color kSystemWindow = platform::rgb(255, 255, 224);

// GoogleTest builds a new object for each test, so settings start at their defaults and no
// operations are recorded yet. CloseDays has to be set before Load, which may adjust it, while
// switches that matter only to the paint can be changed afterwards.
class ScreenChartTest : public ::testing::Test {
protected:
    // count days of the same values; CloseDays follows the file as a read sets it.
    void Load(int count, std::int16_t spots = 50, double flux = 100.0) {
        Load(std::vector<Day>(static_cast<std::size_t>(count), Day{spots, flux}));
    }
    void Load(const std::vector<Day>& days) {
        testing::LoadForDrawing(store, points, settings, days);
    }
    // Resources are rebuilt on each call, so pens and brushes follow settings changed since the
    // last paint. Operations are added to those already recorded, and geometry keeps any field the
    // paint does not write.
    void Paint(bool look3D = true) {
        resources = DrawingResources::create(settings, look3D, kSystemWindow);
        const ScreenChartInput input{store, settings, resources, look3D, res::kMarkerBitmap};
        PaintScreenChart(canvas, input, points, geometry);
    }
    std::vector<op::TextOut> Texts() const { return canvas.opsOf<op::TextOut>(); }
    // Pens are matched by value and the drawing order is kept, so a comparison with an expected
    // list also checks the sequence of the lines.
    std::vector<LineRun> RunsWith(const std::vector<Pen>& pens) const {
        std::vector<LineRun> out;
        for (const LineRun& run : LineRuns(canvas))
            if (std::find(pens.begin(), pens.end(), run.pen) != pens.end()) out.push_back(run);
        return out;
    }

    RecordStore store;
    PlotSettings settings;
    PointArray points;
    DrawingResources resources;
    ChartGeometry geometry;
    RecordingCanvas canvas{{640, 480}};
};

TEST_F(ScreenChartTest, LayoutOf640By480) {
    Load(300);
    Paint();
    EXPECT_EQ(SplitLine(480, 50), 235);
    EXPECT_EQ(geometry.overallRect, (Rect{21, 21, 620, 185}));
    EXPECT_EQ(geometry.closeupRect, (Rect{21, 256, 620, 420}));
    EXPECT_EQ(geometry.overallLabelY, 195);
    EXPECT_EQ(geometry.closeupLabelY, 430);
    // a = 8, g = (640 - 35 - 480) / 3 = 41: the labels start at 15, 168, 321, 482.
    EXPECT_EQ(geometry.dateValueX, 15 + 6 * 8);
    // A value starts where its label ends, so the factor is the label's length: 11 characters of 8
    // units put the sun spot value at 168 + 88 = 256.
    EXPECT_EQ(geometry.spotsValueX, 168 + 11 * 8);
    EXPECT_EQ(geometry.fluxValueX, 321 + 12 * 8);
    EXPECT_EQ(geometry.cursorValueX, 482 + 14 * 8);
    // The numerator is the pane's extent less one: 620 - 21 - 1 = 598 across and 185 - 21 - 1 =
    // 163 down. The overall pane divides by lastIndex, 299, and the close-up by its window of 252
    // days. The vertical divisor is 100 because the flux of 100 exceeds the 50 spots.
    EXPECT_DOUBLE_EQ(geometry.overallXScale, 598.0 / 299);
    EXPECT_DOUBLE_EQ(geometry.closeupXScale, 598.0 / 252);
    EXPECT_DOUBLE_EQ(geometry.overallYScale, 163.0 / 100);
    EXPECT_DOUBLE_EQ(geometry.closeupYScale, 163.0 / 100);

    // Labels come in pairs, overall then close-up, and the titles last. Titles are centred: 42
    // characters take 336 units and (640 - 336) / 2 = 152, while the close-up's 43 characters give
    // 148.
    const std::vector<op::TextOut> expected = {
        {15, 195, "Date: "},         {15, 430, "Date: "},
        {168, 195, "Sun Spots: "},   {168, 430, "Sun Spots: "},
        {321, 195, "Solar Flux: "},  {321, 430, "Solar Flux: "},
        {482, 195, "Cursor Value: "}, {482, 430, "Cursor Value: "},
        {152, 215, "Solar Data Plot From D0 to D299 - 300 Days"},
        {148, 455, "Solar Data Plot From D47 to D299 - 252 Days"},
    };
    EXPECT_EQ(Texts(), expected);

    // Background first, then the two panes, each with the null pen.
    const std::vector<op::Rectangle> rects = {{0, 0, 640, 480}, {21, 21, 620, 185}, {21, 256, 620, 420}};
    EXPECT_EQ(canvas.opsOf<op::Rectangle>(), rects);
    const std::vector<platform::CanvasOp>& ops = canvas.ops();
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0], platform::CanvasOp(op::SelectBrush{resources.windowBrush}));
    EXPECT_EQ(ops[1], platform::CanvasOp(op::SelectPen{platform::stock::nullPen}));
    EXPECT_EQ(ops[2], platform::CanvasOp(op::Rectangle{0, 0, 640, 480}));
    // The labels are written transparently; the canvas gets its own pen and brush back.
    EXPECT_EQ(canvas.opsOf<op::SetBkMode>(), std::vector<op::SetBkMode>{{platform::BackgroundMode::Transparent}});
    EXPECT_EQ(canvas.currentPen(), platform::stock::blackPen);
    EXPECT_EQ(canvas.currentBrush(), platform::stock::whiteBrush);
}

TEST_F(ScreenChartTest, FlatLookDrawsOneSplitLineAndOneOutlinePerPaneWithTheWideBlackPen) {
    Load(300);
    // Grid lines would also show up as line runs, so they are switched off to leave only the split
    // line and the outlines.
    settings.GridON = 0;
    Paint(false);
    const Pen black2{PenStyle::Solid, 2, 0};
    const std::vector<LineRun> expected = {
        {black2, {{0, 235}, {640, 235}}},
        {black2, {{18, 187}, {18, 18}, {622, 18}, {622, 187}, {18, 187}}},
        {black2, {{18, 423}, {18, 253}, {622, 253}, {622, 423}, {18, 423}}},
    };
    EXPECT_EQ(LineRuns(canvas), expected);
}

TEST_F(ScreenChartTest, ThreeDLookFrames) {
    Paint(true);  // empty store: frames and panes only
    const Pen hi = resources.highlightPen;
    const Pen sh = resources.shadowPen;
    // Each pane has two rings of opposite relief. For the overall pane at {21, 21, 620, 185} the
    // inner ring runs from 20 to 620 and 20 to 185, and the outer one lies five units further out,
    // from 15 to 625 and 15 to 190. The outer ring is light at top left and dark at bottom right,
    // the inner ring the reverse.
    const std::vector<LineRun> expected = {
        // Outer frame.
        {hi, {{0, 480}, {0, 0}, {640, 0}}},
        {hi, {{636, 3}, {636, 235}}},
        {hi, {{636, 238}, {636, 477}, {3, 477}}},
        {hi, {{3, 235}, {637, 235}}},
        {sh, {{3, 235}, {3, 3}, {636, 3}}},
        {sh, {{639, 0}, {639, 480}, {3, 480}}},
        {sh, {{3, 477}, {3, 238}, {636, 238}}},
        // Overall pane.
        {hi, {{15, 190}, {15, 15}, {625, 15}}},
        {hi, {{620, 20}, {620, 185}, {20, 185}}},
        {sh, {{20, 185}, {20, 20}, {620, 20}}},
        {sh, {{625, 15}, {625, 190}, {15, 190}}},
        // Close-up pane.
        {hi, {{15, 425}, {15, 250}, {625, 250}}},
        {hi, {{620, 255}, {620, 420}, {20, 420}}},
        {sh, {{20, 420}, {20, 255}, {620, 255}}},
        {sh, {{625, 250}, {625, 425}, {15, 425}}},
    };
    EXPECT_EQ(LineRuns(canvas), expected);
}

TEST_F(ScreenChartTest, OverallGridFollowsItsResolution) {
    Load(100);  // lastIndex 99
    settings.RBOverall = 0;
    Paint();
    // step = 599 / 99 * 7, from 20 + step while below 620.
    const int xs[] = {62, 104, 147, 189, 231, 274, 316, 358, 401, 443, 485, 528, 570, 612};
    // The step is about 42.35 and the sum is truncated only when a line is drawn: 62.35, 104.7 and
    // 147.06 give 62, 104 and 147. Adding a truncated step of 42 would drift to 146 by the third
    // line.
    std::vector<LineRun> expected;
    for (int x : xs) expected.push_back({resources.gridDotPen, {{x, 21}, {x, 185}}});
    // Both panes use the same grid pens, so only the starting y tells their lines apart: 21 for
    // the overall pane, 256 for the close-up.
    std::vector<LineRun> overall;
    for (const LineRun& run : RunsWith({resources.gridDotPen, resources.gridSolidPen}))
        if (run.points.front().y == 21) overall.push_back(run);
    EXPECT_EQ(overall, expected);
    // The dotted pen's gaps take the pane colour.
    EXPECT_EQ(canvas.opsOf<op::SetBkColor>(), std::vector<op::SetBkColor>{{settings.Background}});
}

TEST_F(ScreenChartTest, CloseupWeekGridMakesEveryFourthWeekSolid) {
    struct Case {
        const char* name;
        int closeDays;
        std::vector<int> xs;
        std::vector<bool> solid;
    };
    // Here r is the record before the window, and the first line lies 7 - r % 7 days in. For r =
    // -1 the remainder in C++ is -1, which gives 8 days; for r = 48 it is 6, which gives 1. The
    // counter k starts at r / 7 % 4, so 48 gives 2, and a line is solid when k % 4 is 3. That is
    // why the second line is the first solid one in the second case.
    const Case cases[] = {
        // Window from record 0: r = -1, the first line 8 days in, k from 0.
        {"window at the start", 99,
         {69, 111, 154, 196, 238, 281, 323, 365, 408, 450, 492, 535, 577, 619},
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0}},
        // r = 48: first line 1 day in, k from 2; the right edge itself is included.
        {"window from record 49", 50,
         {32, 116, 200, 284, 368, 452, 536, 620},
         {0, 1, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.releaseStore();
        points.release();
        // Without this the canvas would still hold the lines of the previous case, and they would
        // be counted with the new ones.
        canvas.clearOps();
        settings.CloseDays = static_cast<std::int16_t>(c.closeDays);
        Load(100);
        Paint();
        std::vector<LineRun> expected;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            const Pen pen = c.solid[i] ? resources.gridSolidPen : resources.gridDotPen;
            expected.push_back({pen, {{c.xs[i], 256}, {c.xs[i], 419}}});
        }
        std::vector<LineRun> closeup;
        for (const LineRun& run : RunsWith({resources.gridDotPen, resources.gridSolidPen}))
            if (run.points.front().y == 256) closeup.push_back(run);
        EXPECT_EQ(closeup, expected);
    }
}

TEST_F(ScreenChartTest, CloseupMonthGridIsSolid) {
    settings.RBCloseup = 1;
    settings.CloseDays = 99;
    Load(100);
    Paint();
    // The lines fall 29, 57 and 85 days in; at about 6.05 units a day from 21 the first is 21 +
    // 175.4, truncated to 196. The next, at 113 days, would lie beyond the window of 99.
    std::vector<LineRun> closeup;
    for (const LineRun& run : RunsWith({resources.gridDotPen, resources.gridSolidPen}))
        if (run.points.front().y == 256) closeup.push_back(run);
    // c = 599 / 99; r = -1, so the first line is 29 days in, then every 28.
    const std::vector<LineRun> expected = {
        {resources.gridSolidPen, {{196, 256}, {196, 419}}},
        {resources.gridSolidPen, {{365, 256}, {365, 419}}},
        {resources.gridSolidPen, {{535, 256}, {535, 419}}},
    };
    EXPECT_EQ(closeup, expected);
}

TEST_F(ScreenChartTest, VerticalRangeIsTheLargerExtremeWith400ForZero) {
    struct Case {
        const char* name;
        double hiFlux;
        std::int16_t hiSpots;
        double vmax;
    };
    // The flux high is cut to a whole number, so 150.7 counts as 150. A spots high of zero becomes
    // 400 before the two are compared, not after, which is why a flux of 120 without spots still
    // gives a range of 400.
    const Case cases[] = {
        {"all zero", 0.0, 0, 400},
        {"flux below one truncates to zero", 0.9, 0, 400},
        {"flux the larger", 150.7, 90, 150},
        {"spots the larger", 150.7, 500, 500},
        {"no spots: 400 beats the flux", 120.0, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.releaseStore();
        points.release();
        std::vector<Day> days(50);
        days[20] = {c.hiSpots, c.hiFlux};
        Load(days);
        Paint();
        EXPECT_DOUBLE_EQ(geometry.overallYScale, 163.0 / c.vmax);
        EXPECT_DOUBLE_EQ(geometry.closeupYScale, 163.0 / c.vmax);
    }
}

TEST_F(ScreenChartTest, StaggeredTitle) {
    settings.StaggerPlot = 1;
    settings.StaggerPlotDays = 28;
    Load(100);
    Paint();
    const std::vector<op::TextOut> texts = Texts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[8], (op::TextOut{88, 215, "28 Day Staggered Solar Data Plot From D0 to D99 - 100 Days"}));
    // The overall title counts records, 0 to 99 being 100, while the close-up title gives the
    // length of its window, 99 - 0 = 99.
    EXPECT_EQ(texts[9].text, "28 Day Staggered Solar Data Plot From D0 to D99 - 99 Days");
}

TEST_F(ScreenChartTest, WithoutTheReadOutTheTitlesAreOpaqueAndTheLabelPositionsStay) {
    settings.PosdataON = 0;
    Load(300);
    // Values no layout would give show whether the paint wrote the label positions; with the
    // read-out off it has to leave them alone.
    geometry.dateValueX = 7;
    geometry.overallLabelY = 9;
    Paint();
    EXPECT_TRUE(canvas.opsOf<op::SetBkMode>().empty());
    const std::vector<op::TextOut> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].y, 215);
    EXPECT_EQ(texts[1].y, 455);
    EXPECT_EQ(geometry.dateValueX, 7);
    EXPECT_EQ(geometry.overallLabelY, 9);
}

TEST_F(ScreenChartTest, TitleWiderThanThePaneIsNotWritten) {
    Load(300);
    canvas.setCharWidth(20);  // 42 characters of 20 units exceed 599 + 42
    Paint();
    // Only the titles are looked for, since the labels are separate texts and may still be
    // written.
    for (const op::TextOut& t : Texts()) EXPECT_EQ(t.text.find("Solar Data Plot"), std::string::npos);
}

TEST_F(ScreenChartTest, RecordMarkersInBothPanesOrTheOverallPaneOnly) {
    struct Case {
        const char* name;
        int record;
        std::vector<op::BitBltAnd> blits;
        std::vector<LineRun> lines;
    };
    // A marker operation carries its pixels, so the comparison covers the picture as well as the
    // place and the 12 by 6 size.
    const auto blit = [](int x, int y) {
        const platform::Bitmap& m = res::kMarkerBitmap;
        return op::BitBltAnd{x, y, 12, 6, 0, 0, 12, 6, std::vector<platform::Color>(m.pixels.begin(), m.pixels.end())};
    };
    const Pen pen{PenStyle::Solid, 2, 0};
    const Case cases[] = {
        // Overall x = 21 + trunc(101 * 598 / 299); close-up x = 21 + trunc(54 * 598 / 252).
        {"inside the window", 100, {blit(217, 179), blit(143, 414)},
         {{pen, {{223, 21}, {223, 184}}}, {pen, {{149, 256}, {149, 419}}}}},
        {"before the window", 10, {blit(37, 179)}, {{pen, {{43, 21}, {43, 184}}}}},
    };
    // The bitmap is centred on its line and stands on the pane's bottom edge: 223 - 6 = 217 and
    // 185 - 6 = 179. A record's column is its offset plus one, so record 100 uses 101 overall and
    // 100 - 47 + 1 = 54 in the close-up. Record 10 lies before the window's first record, 47, and
    // gets no close-up marker.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.releaseStore();
        points.release();
        canvas.clearOps();
        settings.GridON = 0;
        settings.RMHiFlux = 1;
        std::vector<Day> days(300, Day{50, 100.0});
        days[static_cast<std::size_t>(c.record)].flux = 180.0;
        Load(days);
        Paint();
        EXPECT_EQ(canvas.opsOf<op::BitBltAnd>(), c.blits);
        EXPECT_EQ(RunsWith({pen}), c.lines);
    }
}

TEST_F(ScreenChartTest, MarkerForAMissingExtremeIsNotDrawn) {
    settings.RMLoFlux = 1;
    Load(300, 50, 0.0);  // no flux above zero: no low flux either
    // An index of -1 stands for an extreme that no record has. It is set by hand so that the case
    // does not depend on what loading leaves there.
    store.loFluxIndex = -1;
    Paint();
    EXPECT_TRUE(canvas.opsOf<op::BitBltAnd>().empty());
}

TEST_F(ScreenChartTest, FewerThanTwoRecordsDrawFramesAndEmptyPanesOnly) {
    struct Case {
        const char* name;
        int records;
    };
    // One record means lastIndex 0, which cannot serve as the divisor of the horizontal scale, so
    // the paint has to stop after the panes just as it does without a file.
    const Case cases[] = {{"no file", 0}, {"one record", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.releaseStore();
        points.release();
        canvas.clearOps();
        settings = PlotSettings{};
        settings.RMHiFlux = settings.RMHiSpots = 1;
        if (c.records > 0) Load(c.records);
        // These made-up scales must survive: the pane rectangles are updated even without data,
        // the scales are not.
        geometry.overallXScale = 1.5;
        geometry.closeupYScale = 2.5;
        Paint();
        EXPECT_EQ(canvas.opsOf<op::Rectangle>().size(), 3u);
        EXPECT_EQ(geometry.closeupRect, (Rect{21, 256, 620, 420}));
        EXPECT_TRUE(Texts().empty());
        EXPECT_TRUE(canvas.opsOf<op::Polyline>().empty());
        EXPECT_TRUE(canvas.opsOf<op::Polygon>().empty());
        EXPECT_TRUE(canvas.opsOf<op::BitBltAnd>().empty());
        EXPECT_TRUE(canvas.opsOf<op::SetBkColor>().empty());
        EXPECT_TRUE(canvas.opsOf<op::SetBkMode>().empty());
        EXPECT_DOUBLE_EQ(geometry.overallXScale, 1.5);
        EXPECT_DOUBLE_EQ(geometry.closeupYScale, 2.5);
    }
}

// What each polyline or polygon was drawn with.
struct Drawn {
    bool polygon = false;
    Pen pen;
    platform::Brush brush;
    std::vector<Point> points;
};

// Polyline and polygon operations hold points only, so this replays the selections in order and
// notes the pen and brush in force at each one. It starts from the canvas's stock black pen and
// white brush, which apply until something else is selected.
std::vector<Drawn> DrawnSeries(const RecordingCanvas& canvas) {
    std::vector<Drawn> out;
    Pen pen = platform::stock::blackPen;
    platform::Brush brush = platform::stock::whiteBrush;
    for (const platform::CanvasOp& o : canvas.ops()) {
        if (const auto* p = std::get_if<op::SelectPen>(&o)) pen = p->pen;
        if (const auto* b = std::get_if<op::SelectBrush>(&o)) brush = b->brush;
        if (const auto* l = std::get_if<op::Polyline>(&o)) out.push_back({false, pen, brush, l->points});
        if (const auto* g = std::get_if<op::Polygon>(&o)) out.push_back({true, pen, brush, g->points});
    }
    return out;
}

TEST_F(ScreenChartTest, SeriesInOrderWithTheirPensAndBrushes) {
    settings.DOverallAvfluxON = settings.DOverallAvspotsON = 1;
    settings.DCloseupAvfluxON = settings.DCloseupAvspotsON = 1;
    settings.DFillOverallFlux = 1;
    settings.DFillCloseupAvSpots = 1;
    // With cumulative averages on, parts of the averaged lines would be drawn a second time and
    // the count would no longer be eight.
    settings.CumavgON = 0;
    settings.GridON = 0;
    settings.CloseDays = 40;
    Load(100);
    bool valid = false;
    platform::NoWaitCursor cursor;
    // Averages have to be stored before the paint, because the averaged series are drawn from the
    // records and not worked out while painting.
    ASSERT_TRUE(ComputeAverages(store, settings, cursor, &valid));
    Paint();
    const std::vector<Drawn> drawn = DrawnSeries(canvas);
    ASSERT_EQ(drawn.size(), 8u);
    const auto& r = resources;
    struct Expect {
        bool polygon;
        Pen pen;
        bool brushMatters;
        platform::Brush brush;
    };
    // Four series of the overall pane come first, then four of the close-up. Brushes are compared
    // for the two filled series only, as a polyline does not use one.
    const Expect expect[] = {
        {true, r.fluxPen, true, r.fluxBrush},      {false, r.avFluxPen, false, {}},
        {false, r.spotsPen, false, {}},            {false, r.avSpotsPen, false, {}},
        {false, r.fluxWidePen, false, {}},         {false, r.avFluxPen, false, {}},
        {false, r.spotsWidePen, false, {}},        {true, r.avSpotsPen, true, r.avSpotsBrush},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(::testing::Message() << "series " << i);
        EXPECT_EQ(drawn[i].polygon, expect[i].polygon);
        EXPECT_EQ(drawn[i].pen, expect[i].pen);
        if (expect[i].brushMatters) {
            EXPECT_EQ(drawn[i].brush, expect[i].brush);
        }
    }
    // The overall sun spots are the points the series builder makes for that pane.
    PointArray check;
    // Room for 100 records, the lead point and the three closing points.
    ASSERT_TRUE(check.allocate(104));
    const SeriesPoints built = BuildSeriesPoints(Target::Screen, Series::Spots, geometry.overallRect,
                                                 PaneSlice(Pane::Overall, store, settings), geometry.overallXScale,
                                                 geometry.overallYScale, store, settings, check);
    EXPECT_EQ(drawn[2].points, std::vector<Point>(check.data(), check.data() + built.count));
    // A filled flux series is its n = 100 points and three closing points.
    EXPECT_EQ(drawn[0].points.size(), 103u);
}

TEST_F(ScreenChartTest, CumulativeRunsAreDrawnAgainInWhite) {
    settings = PlotSettings{};
    settings.DOverallFluxON = settings.DOverallSpotsON = 0;
    settings.DCloseupFluxON = settings.DCloseupSpotsON = 0;
    settings.DOverallAvspotsON = 1;
    settings.AvgInt = 7;
    settings.LagDays = 3;
    settings.GridON = 0;
    std::vector<Day> days;
    // Rising values keep each mean above zero. A mean of zero would get no point, and the point
    // indices below would no longer equal the record numbers.
    for (int i = 0; i < 20; ++i) days.push_back({static_cast<std::int16_t>(10 * (i + 1)), 100.0});
    Load(days);
    platform::NoWaitCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, settings, cursor));
    Paint();
    const std::vector<Drawn> drawn = DrawnSeries(canvas);
    ASSERT_EQ(drawn.size(), 3u);
    const std::vector<Point>& series = drawn[0].points;
    ASSERT_EQ(series.size(), 20u);
    EXPECT_EQ(drawn[0].pen, resources.avSpotsPen);
    // Tail: records 16..19 (t = 19 + 3 - 7 + 1); head: records 0..3, through
    // the first full-window value at LagDays.
    EXPECT_EQ(drawn[1].pen, platform::stock::whitePen);
    EXPECT_EQ(drawn[1].points, std::vector<Point>(series.begin() + 16, series.end()));
    EXPECT_EQ(drawn[2].pen, platform::stock::whitePen);
    EXPECT_EQ(drawn[2].points, std::vector<Point>(series.begin(), series.begin() + 4));
}

TEST_F(ScreenChartTest, GridSettingsNoDialogGivesDrawAsTheirDefaults) {
    Load(300);
    settings.RBOverall = 1;
    settings.RBCloseup = 0;
    Paint();
    const std::string defaults = canvas.dump();
    // Clearing first makes the second dump hold one paint, so the two can be compared whole.
    canvas.clearOps();
    settings.RBOverall = 9;
    settings.RBCloseup = -3;
    Paint();
    EXPECT_EQ(canvas.dump(), defaults);
}

TEST_F(ScreenChartTest, TinyAndInvertedPanesPaintWithoutTrouble) {
    settings.RMHiFlux = settings.RMLoFlux = settings.RMHiSpots = settings.RMLoSpots = 1;
    settings.DOverallAvfluxON = settings.DCloseupAvspotsON = 1;
    settings.DFillOverallFlux = settings.DFillCloseupSpots = 1;
    std::vector<Day> days;
    for (int i = 0; i < 400; ++i) days.push_back({static_cast<std::int16_t>(i % 90), 60.0 + i % 50});
    Load(days);
    platform::NoWaitCursor cursor;
    ComputeAverages(store, settings, cursor);
    // With the margins of the 640 layout, left 21 and right cx - 20, a width of 41 leaves an empty
    // pane, 42 a single column, and 30 a right edge left of the left one.
    const platform::Size sizes[] = {{0, 0}, {1, 1}, {30, 30}, {41, 200}, {42, 61}, {100, 60}, {640, 40}};
    for (const std::int16_t share : {std::int16_t{10}, std::int16_t{90}}) {
        for (const platform::Size size : sizes) {
            for (const std::int16_t resolution : {std::int16_t{0}, std::int16_t{1}, std::int16_t{2}}) {
                SCOPED_TRACE(::testing::Message() << size.cx << "x" << size.cy << " share " << share);
                settings.CloseScrn = share;
                settings.RBOverall = settings.RBCloseup = resolution;
                canvas.setDeviceSize(size);
                canvas.clearOps();
                Paint(resolution != 1);
                EXPECT_EQ(canvas.opsOf<op::Rectangle>().size(), 3u);
                // A grid loop whose step is zero or negative would never reach the right edge; the
                // bound turns a runaway number of lines into a failure.
                EXPECT_LT(canvas.ops().size(), 20000u);
            }
        }
    }
}

}  // namespace
}  // namespace plotter
