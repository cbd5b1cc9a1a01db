/*
 * Draws the printed chart page onto a canvas that records each drawing call, then checks the
 * recorded texts, lines, pens, brushes and shapes against worked coordinates. A test loads made-up
 * days into the fixture, adjusts the settings, prints, and reads the recording back through small
 * query helpers. Recorded calls pile up on the shared canvas, so a test that prints twice clears
 * them in between. The last tests leave the layout aside: they check the date and clock texts,
 * then drive the print and preview commands through a scripted dialog that draws on a canvas of
 * its own.
 */
#include "plotter/chart/printed_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "chart_test_store.h"
#include "platform/recording_canvas.h"
#include "platform/scripted_message_boxes.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/print_commands.h"

namespace plotter {
namespace {

using platform::Pen;
using platform::PenStyle;
using platform::Point;
using platform::Rect;
using platform::RecordingCanvas;
using testing::Day;
namespace op = platform::op;
namespace stock = platform::stock;

constexpr Pen kFramePen{PenStyle::Solid, 3, platform::rgb(0, 0, 0)};
// The fields run year, month, day, hour, minute, second, with months counted from 1, so 12 prints
// as DEC.
constexpr PageTime kDec1995{1995, 12, 5, 14, 7, 9};

// A printable area of 680 x 880: ux = uy = 80. The recorder's font is 16
// units high, 8 a character, 16 the widest.
class PrintedPageTest : public ::testing::Test {
protected:
    // Sun spots repeat every 50 days and flux every 70, so their highest and lowest values fall on
    // different records and a mixed-up column shows. The cast is needed because a braced
    // initialiser refuses to narrow an int to 16 bits.
    void Load(int count) {
        std::vector<Day> days;
        for (int i = 0; i < count; ++i)
            days.push_back(Day{static_cast<std::int16_t>(10 + i % 50), 100.0 + i % 70});
        Load(days);
    }
    void Load(const std::vector<Day>& days) {
        testing::LoadForDrawing(store, points, settings, days);
    }
    // Rebuilds the resources from the current settings each time, so a test can change a setting
    // and simply print again. The new ops follow the old ones on the canvas; call clearOps first
    // when only the new page matters.
    void Print() {
        resources = DrawingResources::create(settings, true, platform::rgb(255, 255, 255));
        const PrintedPageInput input{store, settings, resources, "GRAPH.DAT", kDec1995};
        DrawPrintedPage(canvas, input, points);
    }
    std::vector<op::TextOut> Texts() const { return canvas.opsOf<op::TextOut>(); }
    // Gives the first text that matches exactly, or null when there is none. The pointer leads
    // into the canvas's own recording, so use it before clearOps or another Print.
    const op::TextOut* Text(const std::string& text) const {
        for (const platform::CanvasOp& o : canvas.ops())
            if (const auto* t = std::get_if<op::TextOut>(&o); t != nullptr && t->text == text) return t;
        return nullptr;
    }
    // Every line drawn with moveTo/lineTo and the pen it was drawn with.
    struct Line {
        Pen pen;
        int x0, y0, x1, y1;
        bool operator==(const Line&) const = default;
    };
    // Replays the recording while tracking the selected pen and the current position, since a
    // LineTo op holds only its end point. The replay starts from the stock black pen, which stands
    // until the first SelectPen.
    std::vector<Line> Lines() const {
        std::vector<Line> out;
        Pen pen = stock::blackPen;
        int x = 0, y = 0;
        for (const platform::CanvasOp& o : canvas.ops()) {
            if (const auto* p = std::get_if<op::SelectPen>(&o)) pen = p->pen;
            if (const auto* m = std::get_if<op::MoveTo>(&o)) x = m->x, y = m->y;
            if (const auto* l = std::get_if<op::LineTo>(&o)) {
                out.push_back(Line{pen, x, y, l->x, l->y});
                // A line leaves the position at its end, so the next LineTo without a MoveTo
                // continues from there.
                x = l->x, y = l->y;
            }
        }
        return out;
    }
    // The vertical lines inside one pane, left to right as drawn.
    std::vector<Line> GridLines(const Rect& pane) const {
        // Only lines that start exactly at the pane's top count, which tells the two panes apart:
        // 132 for the overall pane, 424 for the close-up. The pane frames are Rectangle ops and
        // never appear here.
        std::vector<Line> out;
        for (const Line& l : Lines())
            if (l.x0 == l.x1 && l.y0 == pane.top) out.push_back(l);
        return out;
    }

    // GoogleTest builds a new fixture for each test, so changed settings and recorded ops do not
    // carry over from one test to the next.
    RecordStore store;
    PlotSettings settings;
    PointArray points;
    DrawingResources resources;
    RecordingCanvas canvas{{680, 880}};
};

// Both panes are 520 wide and 195 high. The width makes the day scale easy to work out: 520 day
// steps give 1 unit a day, 52 give 10.
const Rect kOverall{100, 132, 620, 327};
const Rect kCloseup{100, 424, 620, 619};

TEST_F(PrintedPageTest, GeometryOf680By880) {
    const PageGeometry g = ComputePageGeometry({680, 880}, 16);
    EXPECT_EQ(g.frame, (Rect{80, 40, 640, 880}));
    EXPECT_EQ(g.titleY, 80);
    EXPECT_EQ(g.dateY, 100);  // 80 + 16 + 16 / 4
    // ph = (880 - 100) / 4 = 195; the close-up starts ph / 2 below the overall.
    EXPECT_EQ(g.overallPane, kOverall);
    EXPECT_EQ(g.closeupPane, kCloseup);
    // The titles sit this far below a pane's bottom: 327 + 20 = 347 and 619 + 20 = 639 in the
    // title tests.
    EXPECT_EQ(g.paneTitleGap, 20);
    EXPECT_EQ(g.recordBlockY, 699);
}

TEST_F(PrintedPageTest, FramesTitleDateAndRecordBlock) {
    Load(520);
    Print();
    // Each frame with the 3-unit pen, the stock black pen selected after it.
    const std::vector<platform::CanvasOp>& ops = canvas.ops();
    std::vector<Rect> framed;
    // The bounds keep a neighbour on both sides of each op looked at. A frame drawn as the very
    // first or last op would be skipped here and then be missing from the list compared below.
    for (std::size_t i = 1; i + 1 < ops.size(); ++i) {
        const auto* r = std::get_if<op::Rectangle>(&ops[i]);
        if (r == nullptr) continue;
        EXPECT_EQ(ops[i - 1], platform::CanvasOp(op::SelectPen{kFramePen}));
        EXPECT_EQ(ops[i + 1], platform::CanvasOp(op::SelectPen{stock::blackPen}));
        framed.push_back({r->left, r->top, r->right, r->bottom});
    }
    EXPECT_EQ(framed, (std::vector<Rect>{{80, 40, 640, 880}, kOverall, kCloseup}));

    // The title (35 characters, 280 wide) centred in the frame and underlined.
    const std::vector<op::TextOut> texts = Texts();
    // Stops the test here if the header is incomplete, because the checks below index the list
    // directly.
    ASSERT_GE(texts.size(), 3u);
    // The frame spans 80 to 640, 560 wide, so the title starts at 80 + (560 - 280) / 2 = 220 and
    // ends at 500. The date is flush with its left end and the time with its right end.
    EXPECT_EQ(texts[0], (op::TextOut{220, 80, "HELIOX SOLAR DATA PLOT OF GRAPH.DAT"}));
    EXPECT_EQ(Lines().front(), (Line{stock::blackPen, 220, 96, 500, 96}));
    EXPECT_EQ(texts[1], (op::TextOut{220, 100, "05-DEC-1995"}));
    EXPECT_EQ(texts[2], (op::TextOut{500 - 64, 100, "14:07:09"}));

    // Record block: c1 = 100 + 15 * 8, t = 16 * 8, c2 = c1 + t + 4 * 16.
    ASSERT_NE(Text("DATA FILE RECORD INFORMATION"), nullptr);
    EXPECT_EQ(*Text("DATA FILE RECORD INFORMATION"), (op::TextOut{100, 699, "DATA FILE RECORD INFORMATION"}));
    EXPECT_EQ(*Text("Sun Spots:"), (op::TextOut{100, 747, "Sun Spots:"}));
    EXPECT_EQ(*Text("Solar Flux:    "), (op::TextOut{100, 763, "Solar Flux:    "}));
    // Spots 10 + i % 50, flux 100 + i % 70; ties go to the later record.
    const std::vector<op::TextOut> block(texts.end() - 13, texts.end() - 2);
    EXPECT_EQ(block, (std::vector<op::TextOut>{
                         {100, 699, "DATA FILE RECORD INFORMATION"},
                         {100, 747, "Sun Spots:"},
                         {100, 763, "Solar Flux:    "},
                         {220, 747, "D499"}, {348 - 16, 747, "59"},
                         {412, 747, "D500"}, {540 - 16, 747, "10"},
                         {220, 763, "D489"}, {348 - 40, 763, "169.0"},
                         {412, 763, "D490"}, {540 - 40, 763, "100.0"}}));
    // Heads centred over their columns at y0 + 24, underlined at y0 + 40.
    EXPECT_EQ(texts[texts.size() - 2], (op::TextOut{220 + (128 - 56) / 2, 723, "Highest"}));
    EXPECT_EQ(texts.back(), (op::TextOut{412 + (128 - 48) / 2, 723, "Lowest"}));
    const std::vector<Line> lines = Lines();
    EXPECT_EQ(lines[lines.size() - 2], (Line{stock::blackPen, 220, 739, 348, 739}));
    EXPECT_EQ(lines.back(), (Line{stock::blackPen, 412, 739, 540, 739}));
    // The page must leave the white brush selected when it is done.
    EXPECT_EQ(canvas.currentBrush(), stock::whiteBrush);
}

TEST_F(PrintedPageTest, PaneTitlesOneLineAndStaggered) {
    Load(520);
    // The close-up runs from record 400 - 100 = 300 to 400. Its title gives the 100 day steps
    // between them, while the overall title counts all 520 records.
    settings.CloseDays = 100;
    store.closeEnd = 400;
    Print();
    // "Solar Data Plot From D0 to D519 - 520 Days": 42 characters, 336 wide.
    EXPECT_EQ(*Text("Solar Data Plot From D0 to D519 - 520 Days"),
              (op::TextOut{(620 - 336 - 100) / 2 + 100, 347, "Solar Data Plot From D0 to D519 - 520 Days"}));
    ASSERT_NE(Text("Solar Data Plot From D300 to D400 - 100 Days"), nullptr);
    EXPECT_EQ(Text("Solar Data Plot From D300 to D400 - 100 Days")->y, 639);

    canvas.clearOps();
    settings.StaggerPlot = 1;
    settings.StaggerPlotDays = 7;
    Print();
    // The second line 1.25 line heights (20) below the first.
    const std::vector<std::pair<std::string, int>> expected{
        {"7 Day Staggered Solar Data Plot", 347}, {"From D0 to D519 - 520 Days", 367},
        {"7 Day Staggered Solar Data Plot", 639}, {"From D300 to D400 - 100 Days", 659}};
    std::vector<std::pair<std::string, int>> titles;
    // This range of heights keeps just the pane titles: the page header lies above it and the
    // record block starts at 699.
    for (const op::TextOut& t : Texts())
        if (t.y >= 347 && t.y < 699) titles.emplace_back(t.text, t.y);
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(Text("From D0 to D519 - 520 Days")->x, (620 - 26 * 8 - 100) / 2 + 100);
}

TEST_F(PrintedPageTest, OverallGridDottedInGridColourOrBlack) {
    Load(521);  // lastIndex 520: a month is 28 units
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour);
        settings.ColorPrints = colour;
        canvas.clearOps();
        Print();
        const Pen dotted{PenStyle::Dot, 1, colour ? settings.Grid : platform::rgb(0, 0, 0)};
        std::vector<Line> expected;
        // The pane's left edge gets no line. The first stands one month in, at 100 + 28 = 128, and
        // the last at 604, because 632 would lie past the right edge.
        for (int x = 128; x < 620; x += 28) expected.push_back(Line{dotted, x, 132, x, 327});
        EXPECT_EQ(GridLines(kOverall), expected);
    }
    // One switch takes the grid away from both panes.
    settings.GridON = 0;
    canvas.clearOps();
    Print();
    EXPECT_TRUE(GridLines(kOverall).empty());
    EXPECT_TRUE(GridLines(kCloseup).empty());
}

TEST_F(PrintedPageTest, CloseupWeekGridHasSolidBlackMonthLines) {
    Load(600);
    settings.CloseDays = 52;  // 10 units a day
    store.closeEnd = 599;     // r = 546 = 78 weeks, k starts at 78 - 4 * 19 = 2
    Print();
    const Pen dotted{PenStyle::Dot, 1, settings.Grid};
    // The close-up's lines end at 618, one unit short of the pane's bottom at 619, while those of
    // the overall pane run right to its bottom at 327.
    const auto at = [](const Pen& pen, int x) { return Line{pen, x, 424, x, 618}; };
    // Weeks are 70 units apart, and a week whose k divides by 4 gets the black line. Counting from
    // k = 2 at the left, k = 3 falls at 170, k = 4 at 240 and k = 8 at 520.
    EXPECT_EQ(GridLines(kCloseup), (std::vector<Line>{at(dotted, 170), at(stock::blackPen, 240),
                                                      at(dotted, 310), at(dotted, 380), at(dotted, 450),
                                                      at(stock::blackPen, 520), at(dotted, 590)}));

    // The month lines keep the places the black ones had, 240 and 520, and the week lines between
    // them go.
    settings.RBCloseup = 1;  // months: a solid pen in the grid colour
    canvas.clearOps();
    Print();
    const Pen solid{PenStyle::Solid, 1, settings.Grid};
    EXPECT_EQ(GridLines(kCloseup), (std::vector<Line>{at(solid, 100 + 14 * 10), at(solid, 100 + 42 * 10)}));
}

TEST_F(PrintedPageTest, SeriesInColourByThePrintSwitches) {
    Load(520);
    Print();
    // The defaults print the raw flux and sun spots, unfilled; the close-up
    // with the wide pens.
    std::vector<Pen> pens;
    // Keeps the pen in force at each polyline, so the list checks the drawing order as well as the
    // colours: the overall pane first, flux before sun spots in each.
    Pen pen = stock::blackPen;
    for (const platform::CanvasOp& o : canvas.ops()) {
        if (const auto* p = std::get_if<op::SelectPen>(&o)) pen = p->pen;
        if (std::holds_alternative<op::Polyline>(o)) pens.push_back(pen);
        EXPECT_FALSE(std::holds_alternative<op::Polygon>(o));
        EXPECT_FALSE(std::holds_alternative<op::BitBltAnd>(o));  // no record markers
    }
    EXPECT_EQ(pens, (std::vector<Pen>{resources.fluxPen, resources.spotsPen, resources.fluxWidePen,
                                      resources.spotsWidePen}));
    const auto lines = canvas.opsOf<op::Polyline>();
    // The overall curve has one point for each record, and both curves begin on the pane's left
    // edge.
    EXPECT_EQ(lines[0].points.size(), 520u);
    EXPECT_EQ(lines[2].points.size(), 253u);
    EXPECT_EQ(lines[0].points.front().x, 100);
    EXPECT_EQ(lines[2].points.front().x, 100);
}

TEST_F(PrintedPageTest, NoColourEverySeriesFilledInBlack) {
    std::vector<Day> days;
    // Flux stays within 90 to 100 and spots within 40 to 48, so the flux curves lie clearly above
    // the spots curves, as the height checks below need.
    for (int i = 0; i < 300; ++i) days.push_back(Day{static_cast<std::int16_t>(40 + i % 9), 90.0 + i % 11});
    Load(days);
    testing::RecordingCursor cursor;
    // The average series need their values worked out before the page is printed, so the test
    // stops if that fails.
    ASSERT_TRUE(ComputeAverages(store, settings, cursor));
    settings.ColorPrints = 0;
    // Switches on the averages in both panes and the filling of all series. With the raw series,
    // on by default, that makes four filled shapes in each of two panes: polygons 0 to 3 for the
    // overall pane, 4 to 7 for the close-up.
    for (std::int16_t* s : {&settings.POverallAvfluxON, &settings.POverallAvspotsON, &settings.PCloseupAvfluxON,
                            &settings.PCloseupAvspotsON, &settings.PFillOverallFlux, &settings.PFillOverallAvFlux,
                            &settings.PFillOverallSpots, &settings.PFillOverallAvSpots, &settings.PFillCloseupFlux,
                            &settings.PFillCloseupAvFlux, &settings.PFillCloseupSpots, &settings.PFillCloseupAvSpots})
        *s = 1;
    Print();
    EXPECT_TRUE(canvas.opsOf<op::Polyline>().empty());
    const auto polygons = canvas.opsOf<op::Polygon>();
    ASSERT_EQ(polygons.size(), 8u);
    // Between the panes' series only the black pen and brush are chosen.
    for (const auto& sel : canvas.opsOf<op::SelectPen>())
        EXPECT_TRUE(sel.pen == stock::blackPen || sel.pen == kFramePen ||
                    sel.pen == (Pen{PenStyle::Dot, 1, 0}));
    for (const auto& sel : canvas.opsOf<op::SelectBrush>())
        EXPECT_TRUE(sel.brush == stock::blackBrush || sel.brush == stock::whiteBrush);
    // Flux first, then its average, sun spots, their average: the raw series
    // close along the pane's whole bottom.
    const auto top = [](const op::Polygon& p) {
        return std::min_element(p.points.begin(), p.points.end(),
                                [](Point a, Point b) { return a.y < b.y; })->y;
    };
    EXPECT_LT(top(polygons[0]), top(polygons[2]));
    EXPECT_LT(top(polygons[1]), top(polygons[3]));
    EXPECT_LT(top(polygons[4]), top(polygons[6]));
    const std::vector<Point>& flux = polygons[0].points;
    // After the last data point the outline drops to the bottom right corner, runs back to the
    // bottom left and closes on its first point. The corners lie one unit inside the pane's edges
    // at 620 and 327.
    EXPECT_EQ(flux[flux.size() - 3], (Point{619, 326}));
    EXPECT_EQ(flux[flux.size() - 2], (Point{100, 326}));
    EXPECT_EQ(flux.back(), flux.front());
}

TEST_F(PrintedPageTest, FewerThanTwoRecords) {
    // A single record gives no curve, so the series, grids and pane titles are left out, while the
    // three frames and the record block still appear. The record is both highest and lowest.
    Load(std::vector<Day>{Day{12, 70.5}});
    Print();
    EXPECT_TRUE(canvas.opsOf<op::Polyline>().empty());
    EXPECT_TRUE(canvas.opsOf<op::Polygon>().empty());
    EXPECT_TRUE(GridLines(kOverall).empty());
    EXPECT_TRUE(GridLines(kCloseup).empty());
    EXPECT_EQ(canvas.opsOf<op::Rectangle>().size(), 3u);
    // The search is case-sensitive, so the page title in capitals does not count as a pane title.
    for (const op::TextOut& t : Texts()) EXPECT_EQ(t.text.find("Solar Data Plot"), std::string::npos);
    EXPECT_NE(Text("70.5"), nullptr);
    EXPECT_NE(Text("12"), nullptr);
}

TEST(PageTimeTest, DateAndTimeLines) {
    struct Case {
        PageTime time;
        const char* date;
        const char* clock;
    };
    for (const Case& c : {Case{kDec1995, "05-DEC-1995", "14:07:09"},
                          Case{{2026, 12, 24, 9, 5, 0}, "24-DEC-2026", "09:05:00"},
                          Case{{2000, 1, 1, 0, 0, 0}, "01-JAN-2000", "00:00:00"}}) {
        EXPECT_EQ(PageDateText(c.time), c.date);
        EXPECT_EQ(PageTimeText(c.time), c.clock);
    }
    // 818172429 seconds are 9469 whole days after the start of 1970, which is 5 December 1995,
    // plus 50829 seconds, which is 14:07:09.
    EXPECT_EQ(UtcPageTime(818172429), kDec1995);
}

// A print dialog and preview that write down what they were asked.
class ScriptedPrintUi final : public PrintUi {
public:
    PrintOutcome printPage(PageRange r, const PageDrawer& draw) override {
        range = r;
        // The page is drawn only when the scripted outcome is a success; a cancelled or failed
        // print leaves the canvas untouched.
        if (outcome == PrintOutcome::Printed) draw(canvas);
        return outcome;
    }
    void previewPage(const PageDrawer& draw) override {
        // Draws twice, as a preview window does when it has to repaint.
        draw(canvas);
        draw(canvas);
    }
    PageRange range{0, 0};
    PrintOutcome outcome = PrintOutcome::Printed;
    RecordingCanvas canvas{{680, 880}};
};

TEST_F(PrintedPageTest, PrintAndPreviewDrawTheOnePage) {
    Load(520);
    resources = DrawingResources::create(settings, true, platform::rgb(255, 255, 255));
    const std::string path = "GRAPH.DAT";
    int clockReads = 0;
    // The clock is passed in as a function, which fixes the printed time and lets the test count
    // how often it is read.
    const PrintSource source{store, settings, resources, path, points, [&] {
                                 ++clockReads;
                                 return kDec1995;
                             }};
    ScriptedPrintUi ui;
    platform::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(PrintCommand(source, ui, boxes));
    EXPECT_EQ(ui.range.minPage, 1);
    EXPECT_EQ(ui.range.maxPage, 1);
    Print();
    // Compare before the preview runs, since that draws onto the same canvas and would add to its
    // recording.
    EXPECT_EQ(ui.canvas.dump(), canvas.dump());
    // Each redraw of the preview takes the time anew.
    PrintPreviewCommand(source, ui);
    // One reading comes from the print and two from the preview's two draws; the fixture's own
    // Print takes the time directly.
    EXPECT_EQ(clockReads, 3);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(PrintedPageTest, APrintThatFailsIsToldAndACancelledOneIsNot) {
    Load(20);
    resources = DrawingResources::create(settings, true, platform::rgb(255, 255, 255));
    const std::string path = "GRAPH.DAT";
    const PrintSource source{store, settings, resources, path, points, [] { return kDec1995; }};
    ScriptedPrintUi ui;
    platform::ScriptedMessageBoxes boxes;
    ui.outcome = PrintOutcome::Cancelled;
    // Both outcomes return false, so only the message box tells a failure from a cancellation.
    EXPECT_FALSE(PrintCommand(source, ui, boxes));
    EXPECT_TRUE(boxes.calls().empty());
    ui.outcome = PrintOutcome::Failed;
    EXPECT_FALSE(PrintCommand(source, ui, boxes));
    // The boxes are not reset between the two calls, so a count of one means that the failure
    // alone was reported.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Could Not Print The Page");
    EXPECT_EQ(boxes.calls()[0].style, platform::MB_ICONSTOP);
}

}  // namespace
}  // namespace plotter
