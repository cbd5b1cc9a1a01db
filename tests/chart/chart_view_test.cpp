/*
 * Tests a chart view against a fake host, a recording cursor and a recording canvas, so that its
 * effects can be compared as call strings and drawing operations without a window. The fixture
 * fills a record store, prepares the view, marks the file as just read and paints once. Tests then
 * send scroll codes, clicks, keys and mouse moves, and check store.closeEnd and what the host
 * recorded. The paint must come first: without it the scroll bar has no owner and the read-out
 * stays silent. Plain tests call the read-out and day cursor functions directly on a store and
 * settings.
 */
#include "plotter/chart/chart_view.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "chart_test_store.h"
#include "chart_view_fixture.h"
#include "plotter/chart/chart_navigator.h"

namespace plotter {
namespace {

using platform::RecordingCanvas;
using testing::Day;
using testing::FakeHost;
using testing::RecordingCursor;
namespace op = platform::op;

using Calls = std::vector<std::string>;

// The view is built from store, appearance3D, host and cursor, so these must stay declared before
// it. Tests later change the store, the look and the settings directly and expect the next call on
// the view to follow.
class ChartViewTest : public ::testing::Test {
protected:
    // A file of `count` days read as the reader leaves it, then painted once
    // so that the scroll bar's owner is known and the read-out is free.
    void Load(std::vector<Day> days) {
        testing::FillStore(store, days);
        recomputeExtremes(store);
        // Room for lastIndex + 5 points: 1000 records ask for 999 + 5 = 1004. A failed ASSERT here
        // returns from Load alone; the calling test goes on.
        ASSERT_TRUE(view.points().allocate(static_cast<std::size_t>(store.lastIndex) + 5));
        // The window may not span more days than the last index. With 100 records a CloseDays of
        // 252 drops to 99, with one record to 0.
        if (view.settings.CloseDays > store.lastIndex) view.settings.CloseDays = store.lastIndex;
        view.createResources();
        view.setJustLoaded();
        view.paint(screen);
        // Drops the range and position calls of the first paint, so that a test finds its own
        // calls alone in the list.
        host.calls.clear();
    }
    void Load(int count) { Load(std::vector<Day>(static_cast<std::size_t>(count), Day{50, 100.0})); }

    // Reads the texts drawn on the host's client canvas, not on the screen canvas given to
    // paint(). Inside the fixture this name hides the type ReadOutTexts, which the plain tests
    // further down use.
    std::vector<op::TextOut> ReadOutTexts() const { return host.client.opsOf<op::TextOut>(); }

    RecordStore store;
    bool appearance3D = true;
    FakeHost host;
    RecordingCursor cursor;
    ChartView view{store, appearance3D, host, cursor};
    RecordingCanvas screen{{640, 480}};
};

// 1000 records, CloseDays 252: the thumb stands for closeEnd - 252, and a
// move repaints the close-up pane with the 58 units below it.
TEST_F(ChartViewTest, ScrollCodes) {
    // closeEnd stays between CloseDays and the last index, here 252 to 999. A page left from 495
    // gives 243 and is raised to 252; a thumb at 900 gives 252 + 900 = 1152 and is lowered to 999.
    // Where the limited value equals the old one, the row expects no host call.
    struct Case {
        const char* name;
        int panDays;
        int from;
        int code;
        int position;
        int to;  // -1: nothing happens
    };
    const Case cases[] = {
        {"page left", 252, 999, SB_PAGELEFT, 0, 747},
        {"page left again", 252, 747, SB_PAGELEFT, 0, 495},
        {"page left stops at the start", 252, 495, SB_PAGELEFT, 0, 252},
        {"page left at the start", 252, 252, SB_PAGELEFT, 0, -1},
        {"page left by 100 stops at the start", 100, 300, SB_PAGELEFT, 0, 252},
        {"page left by 100 at the start", 100, 252, SB_PAGELEFT, 0, -1},
        {"page right", 252, 600, SB_PAGERIGHT, 0, 852},
        {"page right stops at the end", 252, 900, SB_PAGERIGHT, 0, 999},
        {"page right at the end", 252, 999, SB_PAGERIGHT, 0, -1},
        {"line left", 252, 999, SB_LINELEFT, 0, 998},
        {"line left at the start", 252, 252, SB_LINELEFT, 0, -1},
        {"line right", 252, 998, SB_LINERIGHT, 0, 999},
        {"line right at the end", 252, 999, SB_LINERIGHT, 0, -1},
        {"thumb to 0", 252, 999, SB_THUMBTRACK, 0, 252},
        {"thumb to 500", 252, 999, SB_THUMBTRACK, 500, 752},
        {"thumb past the end", 252, 300, SB_THUMBTRACK, 900, 999},
        {"thumb before the start", 252, 300, SB_THUMBTRACK, -40, 252},
        {"thumb position", 252, 600, SB_THUMBPOSITION, 10, -1},
        {"left", 252, 600, SB_LEFT, 0, -1},
        {"right", 252, 600, SB_RIGHT, 0, -1},
        {"end scroll", 252, 600, SB_ENDSCROLL, 0, -1},
        {"a code no scroll bar sends", 252, 600, 77, 0, -1},
    };
    Load(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One loaded view serves the whole table, so each row sets its own PanDays and closeEnd;
        // otherwise it would start where the row before it ended.
        view.settings.PanDays = static_cast<std::int16_t>(c.panDays);
        store.closeEnd = static_cast<std::int16_t>(c.from);
        host.calls.clear();
        view.horizontalScroll(c.code, c.position);
        if (c.to < 0) {
            EXPECT_EQ(store.closeEnd, c.from);
            EXPECT_EQ(host.calls, Calls{});
        } else {
            EXPECT_EQ(store.closeEnd, c.to);
            // A scroll invalidates the pane before it sets the thumb; a click makes the two calls
            // the other way round. A page left from 747 to 495 expects pos 495 - 252 = 243.
            EXPECT_EQ(host.calls, (Calls{"invalidate 21 256 620 478", "pos " + std::to_string(c.to - 252) + " redraw"}));
        }
    }
}

// A left click in the overall pane puts closeEnd half a window, 252 / 2 = 126 days, after the day
// clicked: day 501 gives 627, day 10 gives 136 and is raised to 252. In the close-up pane it pans
// back by PanDays, 999 to 747. A right click pans forward, even from a point outside both panes.
TEST_F(ChartViewTest, Clicks) {
    struct Case {
        const char* name;
        bool right;
        int x, y;
        int from;
        int to;  // -1: nothing happens
    };
    // overallXScale = 598 / 999: x 27 is day 10, x 321 day 501, x 620 (the
    // right edge) day 1000, clamped to 999.
    const Case cases[] = {
        {"overall on day 10 is raised to CloseDays", false, 27, 100, 999, 252},
        {"overall on day 501 centres the window", false, 321, 21, 999, 627},
        {"overall on the last day is lowered to the end", false, 620, 185, 500, 999},
        {"close-up pans back", false, 21, 256, 999, 747},
        {"close-up pan stops at the start", false, 620, 420, 400, 252},
        {"close-up at the start", false, 300, 300, 252, -1},
        {"between the panes", false, 300, 200, 999, -1},
        {"outside both panes", false, 5, 5, 999, -1},
        {"right click anywhere pans forward", true, 5, 5, 500, 752},
        {"right click pan stops at the end", true, 300, 300, 900, 999},
        {"right click at the end", true, 300, 300, 999, -1},
    };
    Load(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.closeEnd = static_cast<std::int16_t>(c.from);
        host.calls.clear();
        if (c.right) view.rightButtonDown(c.x, c.y);
        else view.leftButtonDown(c.x, c.y);
        if (c.to < 0) {
            EXPECT_EQ(store.closeEnd, c.from);
            EXPECT_EQ(host.calls, Calls{});
        } else {
            EXPECT_EQ(store.closeEnd, c.to);
            EXPECT_EQ(host.calls, (Calls{"pos " + std::to_string(c.to - 252) + " redraw", "invalidate 21 256 620 478"}));
        }
    }
}

TEST_F(ChartViewTest, NothingMovesWithFewerThanTwoRecords) {
    Load(1);
    EXPECT_EQ(host.calls, Calls{});
    view.leftButtonDown(100, 100);
    view.rightButtonDown(100, 100);
    // Codes 0 to 8 run from SB_LINELEFT to SB_ENDSCROLL.
    for (int code = 0; code <= 8; ++code) view.horizontalScroll(code, 0);
    view.mouseMove(100, 100);
    EXPECT_EQ(store.closeEnd, 0);
    EXPECT_EQ(host.calls, Calls{});
    EXPECT_EQ(host.canvasesTaken, 0);
}

TEST_F(ChartViewTest, PanDaysFromAHandEditedFileCannotLeaveTheFile) {
    Load(1000);
    // A negative pan turns a page left into a move to the right, 999 + 500 = 1499, and 600 + 32767
    // = 33367 does not fit in 16 bits. The result must still lie between CloseDays and the last
    // index, in both directions.
    for (const std::int16_t pan : {std::int16_t{-500}, std::int16_t{0}, std::int16_t{32767}}) {
        SCOPED_TRACE(pan);
        view.settings.PanDays = pan;
        for (const int from : {252, 600, 999}) {
            store.closeEnd = static_cast<std::int16_t>(from);
            view.horizontalScroll(SB_PAGELEFT, 0);
            EXPECT_GE(store.closeEnd, 252);
            EXPECT_LE(store.closeEnd, 999);
            store.closeEnd = static_cast<std::int16_t>(from);
            view.rightButtonDown(0, 0);
            EXPECT_GE(store.closeEnd, 252);
            EXPECT_LE(store.closeEnd, 999);
        }
    }
}

TEST_F(ChartViewTest, FirstPaintTakesTheScrollBarLaterPaintsLeaveIt) {
    // Set up by hand because Load() already paints, and this test needs the state before the first
    // paint.
    testing::FillStore(store, std::vector<Day>(1000, Day{50, 100.0}));
    ASSERT_TRUE(view.points().allocate(1005));
    store.closeEnd = 800;
    view.createResources();
    // Before the first paint the scroll bar has no known owner.
    EXPECT_FALSE(view.scrollOwnerKnown());
    EXPECT_FALSE(view.updateScrollBar(747));
    view.syncScrollBar();
    EXPECT_EQ(host.calls, Calls{});

    view.paint(screen);
    EXPECT_TRUE(view.scrollOwnerKnown());
    // The range ends at 999 - 252 = 747, the largest thumb position, and the thumb stands at 800 -
    // 252 = 548.
    EXPECT_EQ(host.calls, (Calls{"range 0 747", "pos 548 redraw"}));
    host.calls.clear();
    view.paint(screen);
    EXPECT_EQ(host.calls, Calls{});

    // A new range is followed by the position again, taken from the unchanged closeEnd.
    EXPECT_TRUE(view.updateScrollBar(500));
    EXPECT_EQ(host.calls, (Calls{"range 0 500", "pos 548 redraw"}));
}

// A scroll range whose ends are equal hides the bar in Windows, so no position call follows.
TEST_F(ChartViewTest, FirstPaintOfAnEmptyViewHidesTheScrollBar) {
    view.createResources();
    view.paint(screen);
    EXPECT_EQ(host.calls, Calls{"range 0 0"});
}

TEST_F(ChartViewTest, CloseupInvalidAreaReachesBelowThePane) {
    Load(300);
    // The pane ends at 420, and 420 + 58 = 478. The close-up read-out's row at 430 lies in that
    // strip, so a moved window repaints it as well.
    EXPECT_EQ(view.closeupInvalidArea(), (platform::Rect{21, 256, 620, 478}));
}

// The cursor value is the height above the pane's bottom divided by the Y scale, with the fraction
// cut off: at y 100 it is (185 - 100) * 120 / 163 = 62.6, shown as 62. The flux is rounded
// instead, 98.76 to 98.8.
TEST_F(ChartViewTest, ReadOutOfTheDayUnderTheCursor) {
    std::vector<Day> days(1000, Day{50, 100.0});
    days[999] = {77, 120.0};
    days[747] = {12, 98.76};
    Load(days);
    // vmax = 120: overallYScale = 163 / 120, closeupYScale = 163 / 120.
    struct Case {
        const char* name;
        int x, y;
        int row;
        std::string date, spots, flux, cursor;
    };
    const Case cases[] = {
        {"overall right edge is the last record", 620, 100, 195, "D999   ", "77    ", "120.0     ", "62    "},
        {"overall top left corner", 21, 21, 195, "D0   ", "50    ", "100.0     ", "120    "},
        {"close-up left edge is the window's first record", 21, 300, 430, "D747   ", "12    ", "98.8     ", "88    "},
        {"close-up bottom right corner", 620, 420, 430, "D999   ", "77    ", "120.0     ", "0    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.client.clearOps();
        view.mouseMove(c.x, c.y);
        const std::vector<op::TextOut> expected = {
            {63, c.row, c.date}, {256, c.row, c.spots}, {417, c.row, c.flux}, {594, c.row, c.cursor}};
        EXPECT_EQ(ReadOutTexts(), expected);
    }
    // The background stays opaque so that each value erases the last.
    EXPECT_TRUE(host.client.opsOf<op::SetBkMode>().empty());
}

TEST_F(ChartViewTest, ReadOutBackgroundFollowsTheLook) {
    Load(300);
    struct Case {
        const char* name;
        bool look3D;
        platform::Color color;
    };
    const Case cases[] = {{"3D", true, 0xC0C0C0}, {"flat", false, host.windowColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed after the view was built, so the look has to be looked up when the read-out is
        // drawn. The background colour must come before the texts it applies to.
        appearance3D = c.look3D;
        host.client.clearOps();
        view.mouseMove(100, 100);
        ASSERT_FALSE(host.client.ops().empty());
        EXPECT_EQ(host.client.ops().front(), platform::CanvasOp(op::SetBkColor{c.color}));
    }
}

TEST_F(ChartViewTest, ReadOutStaysSilentWhenItMust) {
    Load(300);
    host.client.clearOps();
    view.mouseMove(300, 200);  // between the panes
    EXPECT_TRUE(ReadOutTexts().empty());

    host.giveCanvas = false;
    view.mouseMove(100, 100);
    host.giveCanvas = true;

    view.settings.PosdataON = 0;
    // Counted after the attempt without a canvas, so the two silent moves that follow are measured
    // against a settled number.
    const int taken = host.canvasesTaken;
    view.mouseMove(100, 100);
    EXPECT_EQ(host.canvasesTaken, taken);
    view.settings.PosdataON = 1;

    // Right after a read the scales are the previous file's: nothing until the next paint.
    view.setJustLoaded();
    view.mouseMove(100, 100);
    EXPECT_EQ(host.canvasesTaken, taken);
    EXPECT_TRUE(ReadOutTexts().empty());
    view.paint(screen);
    view.mouseMove(100, 100);
    // Four texts in total since the list was cleared, so the earlier moves drew none.
    EXPECT_EQ(ReadOutTexts().size(), 4u);
}

// The date ends in three blanks, the flux in five, the spots and the cursor value in four. On an
// opaque background they wipe out the tail of a longer value drawn before. The 1e20 row gives 23
// characters before the blanks, so no short fixed width will do.
TEST(ReadOutFormatTest, ValuesWithTheirTrailingBlanks) {
    struct Case {
        double flux;
        std::int16_t spots;
        int cursor;
        std::string fluxText, spotsText, cursorText;
    };
    const Case cases[] = {
        {120.0, 0, 0, "120.0     ", "0    ", "0    "},
        {123.45, 150, -20, "123.5     ", "150    ", "-20    "},
        {0.04, -3, 400, "0.0     ", "-3    ", "400    "},
        {1e20, 32767, 2147483647, "100000000000000000000.0     ", "32767    ", "2147483647    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fluxText);
        SolarRecord record;
        record.setDate("03/01/92");
        record.flux = c.flux;
        record.spots = c.spots;
        const ReadOutTexts texts = FormatReadOut(record, c.cursor);
        EXPECT_EQ(texts.date, "03/01/92   ");
        EXPECT_EQ(texts.flux, c.fluxText);
        EXPECT_EQ(texts.spots, c.spotsText);
        EXPECT_EQ(texts.cursor, c.cursorText);
    }
}

TEST(ReadOutAtTest, ScalesOfADegeneratePaneStillGiveARecordInRange) {
    RecordStore store;
    testing::FillStore(store, std::vector<Day>(50));
    PlotSettings settings;
    settings.CloseDays = 20;
    ChartGeometry g;
    g.overallRect = {21, 21, 21, 21};  // a pane one point wide: scales 0 and negative
    g.overallXScale = 0.0;
    g.overallYScale = -0.0;
    // The point is the pane's left edge, so dividing its distance by the scale would be 0 / 0,
    // which is no number and must not reach an integer conversion.
    const std::optional<ReadOutHit> hit = ReadOutAt(21, 21, g, store, settings);
    ASSERT_TRUE(hit.has_value());
    EXPECT_GE(hit->record, 0);
    EXPECT_LE(hit->record, 49);
}

TEST_F(ChartViewTest, RecordsChangedComputesTheAveragesOnlyWhenOneIsShown) {
    Load(100);
    view.recordsChanged();
    EXPECT_FALSE(view.averagesValid);
    EXPECT_EQ(testing::RecordAt(store, 50).avSpots, 0);

    view.settings.DCloseupAvspotsON = 1;
    view.recordsChanged();
    EXPECT_TRUE(view.averagesValid);
    EXPECT_EQ(testing::RecordAt(store, 50).avSpots, 50);
    // The calls add up over both recordsChanged() calls, so a single pair means that the first one
    // computed nothing.
    EXPECT_EQ(cursor.calls, "WA");
}

TEST_F(ChartViewTest, InvalidateAllGoesToTheWindow) {
    view.invalidateAll();
    EXPECT_EQ(host.calls, Calls{"invalidateAll"});
}

// Each key sends the scroll code of the bar's part it stands for, so the
// window moves exactly as the bar would move it, thumb included.
TEST_F(ChartViewTest, KeysMoveTheWindowByTheScrollBarsCodes) {
    const struct {
        const char* name;
        ChartKey key;
        int from;
        int to;  // -1: nothing happens
    } cases[] = {
        {"line left", ChartKey::LineLeft, 600, 599},
        {"line left at the start", ChartKey::LineLeft, 252, -1},
        {"line right", ChartKey::LineRight, 600, 601},
        {"line right at the end", ChartKey::LineRight, 999, -1},
        {"page left", ChartKey::PageLeft, 600, 348},
        {"page right stops at the end", ChartKey::PageRight, 900, 999},
        {"start", ChartKey::Start, 600, 252},
        {"end", ChartKey::End, 600, 999},
    };
    Load(1000);
    view.settings.PanDays = 252;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.closeEnd = static_cast<std::int16_t>(c.from);
        host.calls.clear();
        view.key(c.key);
        if (c.to < 0) {
            EXPECT_EQ(store.closeEnd, c.from);
            EXPECT_EQ(host.calls, Calls{});
        } else {
            EXPECT_EQ(store.closeEnd, c.to);
            // Page left from 600 gives 348, so the last call must be pos 348 - 252 = 96.
            EXPECT_EQ(host.calls.back(), "pos " + std::to_string(c.to - 252) + " redraw");
        }
    }
}

// A file no longer than the window: Home and End keep it on the whole file.
TEST_F(ChartViewTest, HomeAndEndOnAFileNoLongerThanTheWindow) {
    // The last index is 99 and CloseDays is lowered to 99, which leaves 99 as the one possible
    // closeEnd.
    Load(100);
    ASSERT_EQ(view.settings.CloseDays, 99);
    for (const ChartKey key : {ChartKey::Start, ChartKey::End, ChartKey::PageLeft, ChartKey::LineRight}) {
        view.key(key);
        EXPECT_EQ(store.closeEnd, 99);
    }
}

// The day cursor counts the close-up pane's days from the window's first,
// stays inside its pane, and keeps the record when it changes panes where
// the other pane shows it (else the nearest day that pane shows).
TEST(DayCursor, StaysInItsPaneAndKeepsItsDayAcrossPanes) {
    RecordStore store;
    testing::FillStore(store, std::vector<testing::Day>(1000, testing::Day{50, 100.0}));
    PlotSettings settings;
    settings.CloseDays = 252;
    store.closeEnd = 600;
    DayCursor cursor;
    auto record = [&] { return DayCursorRecord(cursor, store, settings); };
    // The first move on a hidden cursor shows it without stepping: it stands on 600, not 599. The
    // window covers days 348 to 600.
    MoveDayCursor(cursor, -1, store, settings);  // shown on the last day
    EXPECT_TRUE(cursor.shown);
    EXPECT_EQ(record(), 600);
    MoveDayCursor(cursor, 7, store, settings);  // not past the pane's end
    EXPECT_EQ(record(), 600);
    MoveDayCursor(cursor, -1000, store, settings);
    EXPECT_EQ(record(), 348);
    // The cursor keeps its offset from the window's first day, not its record. At offset 0 it goes
    // from 348 to 700 - 252 = 448.
    store.closeEnd = 700;  // the window moves under it
    EXPECT_EQ(record(), 448);
    SwitchDayCursorPane(cursor, store, settings);
    EXPECT_EQ(cursor.pane, ChartPane::Overall);
    EXPECT_EQ(record(), 448);
    MoveDayCursor(cursor, -448, store, settings);
    EXPECT_EQ(record(), 0);
    SwitchDayCursorPane(cursor, store, settings);  // day 0 is not in the window
    EXPECT_EQ(cursor.pane, ChartPane::Closeup);
    EXPECT_EQ(record(), 448);
    MoveDayCursorHeight(cursor, 100);
    EXPECT_EQ(cursor.heightStep, kDayCursorHeightSteps);
    MoveDayCursorHeight(cursor, -100);
    EXPECT_EQ(cursor.heightStep, 0);

    // Hidden, or with fewer than two records, it reads nothing.
    DayCursor hidden;
    EXPECT_FALSE(DayCursorHit(hidden, ChartGeometry{}, store, settings).has_value());
    RecordStore one;
    testing::FillStore(one, std::vector<testing::Day>(1, testing::Day{50, 100.0}));
    // This cursor is still shown, so the single record is what leaves it without a mark.
    EXPECT_FALSE(DayCursorMarkAt(cursor, ChartGeometry{}, one, settings).has_value());
}

TEST(DayCursor, SpeaksTheReadOutWithItsLabels) {
    const ReadOutTexts texts{"10/12/09   ", "0    ", "70.1     ", "350    "};
    EXPECT_EQ(SpokenReadOut(texts), "Date 10/12/09, Sun spots 0, Solar flux 70.1, Cursor value 350");
    EXPECT_EQ(SpokenReadOut(ReadOutTexts{" 1/02/95   ", "", "", "-3    "}),
              "Date 1/02/95, Sun spots , Solar flux , Cursor value -3");
}

// The cursor's read-out reads the very record under it, even where the
// overall pane has several days to a pixel, and the mouse hides it.
TEST_F(ChartViewTest, TheDayCursorReadsItsOwnRecordAndTheMouseHidesIt) {
    // 3000 days give a scale of 598 / 2999, about five days to a pixel, so going from record to
    // pixel and back could land on a neighbour. Spots that differ from day to day would reveal
    // that.
    std::vector<Day> days;
    for (int i = 0; i < 3000; ++i) days.push_back(Day{static_cast<std::int16_t>(i % 200), 100.0});
    Load(days);
    view.paint(screen);
    ASSERT_LT(view.geometry().overallXScale, 1.0);
    view.switchDayCursorPane();  // Tab: shown in the overall pane
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day);
        const std::vector<op::TextOut> texts = ReadOutTexts();
        ASSERT_GE(texts.size(), 4u);
        // Read-outs pile up in the list, four texts each in the order date, spots, flux, cursor
        // value; third from the end is the latest spots text.
        EXPECT_EQ(texts[texts.size() - 3].text, std::to_string(day % 200) + "    ");
        view.moveDayCursor(1);
    }
    EXPECT_TRUE(view.dayCursorMark().has_value());
    const platform::Rect closeup = view.geometry().closeupRect;
    view.mouseMove((closeup.left + closeup.right) / 2, closeup.top + 5);
    EXPECT_FALSE(view.dayCursor().shown);
    EXPECT_FALSE(view.dayCursorMark().has_value());
}

}  // namespace
}  // namespace plotter
