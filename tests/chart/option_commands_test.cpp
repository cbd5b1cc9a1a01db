/*
 * Sends option commands to OptionCommands and checks what they change in the settings, the record
 * store and the drawing resources, and which repaints and scroll bar moves they ask of the host.
 * Dialogs are scripted: a test pushes an answer, runs the command, then reads from the dialog log
 * what the dialog was opened with. Tests that depend on pane positions call Load first, since it
 * paints once and then empties the host's log. The logs are compared as ordered lists, so the
 * order of the calls counts too.
 */
#include "plotter/chart/option_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart_test_store.h"
#include "chart_view_fixture.h"
#include "platform/recording_canvas.h"
#include "plotter/app/command_ids.h"
#include "plotter/chart/scripted_option_dialogs.h"

namespace plotter {
namespace {

using namespace app;  // command ids
using platform::Brush;
using platform::BrushStyle;
using platform::Color;
using platform::Pen;
using platform::PenStyle;
using platform::rgb;
using testing::Day;
using testing::FakeHost;
using testing::RecordingCursor;
using Dialogs = ScriptedOptionDialogs;
using Calls = std::vector<std::string>;

// A 640 x 480 client area with CloseScrn 50 puts the panes here.
const std::string kOverall = "invalidate 21 21 620 185";
// Commands that repaint both panes are expected to invalidate the overall pane first and this one
// second.
const std::string kCloseup = "invalidate 21 256 620 420";
const std::string kCloseupArea = "invalidate 21 256 620 478";  // with the 58 below

// The program's and the window's state around one OptionCommands.
struct Rig {
    // A file of `count` days, read and painted once, so that the geometry
    // and the scroll bar's owner are known.
    void Load(int count) {
        // With a count of 0 the store is left without records, but the paint below still runs, so
        // the geometry is known even without data.
        if (count > 0) {
            testing::FillStore(store, std::vector<Day>(static_cast<std::size_t>(count),
                                                       Day{50, 100.0}));
            recomputeExtremes(store);
            ASSERT_TRUE(view.points().allocate(static_cast<std::size_t>(store.lastIndex) + 5));
            // Keeps the window within the file, as the close-up days command does: the default of
            // 252 becomes 99 for a file of 100 days, whose last index is 99.
            if (view.settings.CloseDays > store.lastIndex) {
                view.settings.CloseDays = store.lastIndex;
            }
        }
        view.createResources();
        platform::RecordingCanvas screen{{640, 480}};
        view.paint(screen);
        // Drops what the setup itself caused, so a test sees the calls of its own command and
        // nothing else.
        host.calls.clear();
    }

    // The order of these members matters: they are built from top to bottom, and view and commands
    // are handed the ones above them. commands works on these very objects, so a test can change a
    // flag or reset the dialogs after construction and the next command sees it.
    RecordStore store;
    bool appearance3D = true;
    bool ctl3dUnavailable = false;
    FakeHost host;
    RecordingCursor cursor;
    ChartView view{store, appearance3D, host, cursor};
    Dialogs dialogs;
    OptionCommands commands{
        OptionContext{store, view, host, appearance3D, ctl3dUnavailable, cursor, dialogs}};
};

// Inheriting from Rig gives each test a fresh set of objects and lets it name them directly.
class OptionCommandsTest : public ::testing::Test, protected Rig {};

TEST_F(OptionCommandsTest, OnlyItsOwnCommandsAreTaken) {
    Load(10);
    // For a command that is not its own, command returns false and must leave no trace: no dialog
    // opened and no call to the host.
    for (int id : {ID_DISPLAY_PRINT_OPTIONS, ID_STAGGER_PLOT, ID_RECORDS, ID_EDIT_DATA,
                   ID_SAVE_CONFIG_NOW, ID_FILE_OPEN}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(commands.command(id));
    }
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(OptionCommandsTest, NumberDialogsOpenAtTheSettingAndApplyTheirRules) {
    // One row is one command on a fresh Rig of 1000 records, so the last index is 999 and no row
    // depends on the one before.
    struct Case {
        const char* name;
        int id;
        bool averageOption;  // DOverallAvspotsON
        // Index of the last day in the close-up. The expected scroll position is closeEnd -
        // CloseDays and the range ends at the last index - CloseDays: with closeEnd 300 and 100
        // days, position 200 and range 0 to 899. If the window is longer than closeEnd, closeEnd
        // moves up to its length, so 500 days give closeEnd 500 and position 0.
        int closeEnd;        // before the command
        Dialogs::Answer answer;
        std::int16_t PlotSettings::*setting;
        int before;
        int after;
        int closeEndAfter;
        // A new lag or interval makes the stored averages stale. With the average option on they
        // are recomputed at once and stay valid, and both panes are repainted; with it off they
        // are just marked invalid and nothing is drawn. Cancel leaves the flag as it was.
        bool averagesValidAfter;
        std::string cursorCalls;
        Calls calls;
    };
    const Case cases[] = {
        {"lag days without averages", ID_LAG_DAYS, false, 999, 20, &PlotSettings::LagDays, 13,
         20, 999, false, "", {}},
        {"the lag already set still recomputes", ID_LAG_DAYS, true, 999, 13,
         &PlotSettings::LagDays, 13, 13, 999, true, "WA", {kOverall, kCloseup}},
        {"lag days cancelled", ID_LAG_DAYS, true, 999, Dialogs::Cancel{}, &PlotSettings::LagDays,
         13, 13, 999, true, "", {}},
        {"interval with averages", ID_AVERAGING_INTERVAL, true, 999, 50, &PlotSettings::AvgInt,
         28, 50, 999, true, "WA", {kOverall, kCloseup}},
        {"interval without averages", ID_AVERAGING_INTERVAL, false, 999, 7,
         &PlotSettings::AvgInt, 28, 7, 999, false, "", {}},
        {"interval cancelled", ID_AVERAGING_INTERVAL, false, 999, Dialogs::Cancel{},
         &PlotSettings::AvgInt, 28, 28, 999, true, "", {}},
        {"fewer close-up days keep the right end", ID_CLOSEUP_DAYS, false, 999, 100,
         &PlotSettings::CloseDays, 252, 100, 999, true, "",
         {"range 0 899", "pos 899 redraw", kCloseupArea}},
        {"a shorter window starts later", ID_CLOSEUP_DAYS, false, 300, 100,
         &PlotSettings::CloseDays, 252, 100, 300, true, "",
         {"range 0 899", "pos 200 redraw", kCloseupArea}},
        {"a longer window than closeEnd moves its end", ID_CLOSEUP_DAYS, false, 300, 500,
         &PlotSettings::CloseDays, 252, 500, 500, true, "",
         {"range 0 499", "pos 0 redraw", kCloseupArea}},
        {"more close-up days than records", ID_CLOSEUP_DAYS, false, 999, 2000,
         &PlotSettings::CloseDays, 252, 999, 999, true, "",
         {"range 0 0", "pos 0 redraw", kCloseupArea}},
        {"close-up days cancelled", ID_CLOSEUP_DAYS, false, 999, Dialogs::Cancel{},
         &PlotSettings::CloseDays, 252, 252, 999, true, "", {}},
        {"overall percentage", ID_OVERALL_PERCENTAGE, false, 999, 30, &PlotSettings::CloseScrn,
         50, 30, 999, true, "", {"invalidateAll"}},
        {"overall percentage cancelled", ID_OVERALL_PERCENTAGE, false, 999, Dialogs::Cancel{},
         &PlotSettings::CloseScrn, 50, 50, 999, true, "", {}},
        {"pan days redraw nothing", ID_PAN_DAYS, false, 999, 100, &PlotSettings::PanDays, 252,
         100, 999, true, "", {}},
        {"pan days cancelled", ID_PAN_DAYS, false, 999, Dialogs::Cancel{},
         &PlotSettings::PanDays, 252, 252, 999, true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.view.settings.DOverallAvspotsON = c.averageOption ? 1 : 0;
        rig.Load(1000);
        rig.store.closeEnd = static_cast<std::int16_t>(c.closeEnd);
        // Set to true beforehand, so that a false afterwards can only come from the command.
        rig.view.averagesValid = true;
        rig.dialogs.push(c.answer);

        ASSERT_TRUE(rig.commands.command(c.id));

        const auto& calls = rig.dialogs.calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, Dialogs::Kind::Number);
        EXPECT_EQ(calls[0].commandId, c.id);
        // The dialog must open at the value in force before the command, not at a default or at
        // the new value.
        EXPECT_EQ(calls[0].number, c.before);
        EXPECT_TRUE(calls[0].look3D);
        EXPECT_EQ(rig.view.settings.*c.setting, c.after);
        EXPECT_EQ(rig.store.closeEnd, c.closeEndAfter);
        EXPECT_EQ(rig.view.averagesValid, c.averagesValidAfter);
        EXPECT_EQ(rig.cursor.calls, c.cursorCalls);
        EXPECT_EQ(rig.host.calls, c.calls);
    }
}

TEST_F(OptionCommandsTest, RecomputedAveragesFollowTheNewLag) {
    // 40 days of 10, 20, ... 400 sun spots; a lag of 0 puts the mean of
    // days i .. i + 6 at day i.
    std::vector<Day> days;
    for (int i = 0; i < 40; ++i) days.push_back(Day{static_cast<std::int16_t>(10 * (i + 1)), 0.0});
    testing::FillStore(store, days);
    view.settings.AvgInt = 7;
    // The table above turns on the overall average; here the close-up one alone must be enough to
    // have the averages recomputed at once.
    view.settings.DCloseupAvspotsON = 1;
    dialogs.push(0);
    ASSERT_TRUE(commands.command(ID_LAG_DAYS));
    // Day 0 averages 10 to 70, which is 280 / 7 = 40; day 10 averages 110 to 170, which is 980 / 7
    // = 140.
    EXPECT_EQ(testing::RecordAt(store, 0).avSpots, 40);
    EXPECT_EQ(testing::RecordAt(store, 10).avSpots, 140);
    EXPECT_TRUE(view.averagesValid);
}

TEST_F(OptionCommandsTest, CloseupDaysWithoutDataAreStoredAsTyped) {
    Load(0);
    // With records, 2000 would be cut to the last index, as in the table above; without them there
    // is no index to cut it to.
    dialogs.push(2000);
    ASSERT_TRUE(commands.command(ID_CLOSEUP_DAYS));
    EXPECT_EQ(view.settings.CloseDays, 2000);
    // No data: the bar keeps an empty range and the thumb is not moved.
    EXPECT_EQ(host.calls, (Calls{"range 0 0", "invalidate 21 256 620 478"}));
}

TEST_F(OptionCommandsTest, CloseupDaysBeforeTheFirstPaintLeaveTheScrollBarToIt) {
    testing::FillStore(store, std::vector<Day>(100, Day{50, 100.0}));
    view.settings.CloseDays = 50;
    // 100 records end at index 99, so 500 is cut to 99 even though nothing has been painted yet.
    dialogs.push(500);
    ASSERT_TRUE(commands.command(ID_CLOSEUP_DAYS));
    EXPECT_EQ(view.settings.CloseDays, 99);
    // The owner of the scroll bar is not known yet; the first paint sets it.
    ASSERT_EQ(host.calls.size(), 1u);
    // rfind from position 0 can match only at the very start, so this tests the prefix. The
    // rectangle is left open because no paint has fixed the geometry.
    EXPECT_EQ(host.calls[0].rfind("invalidate ", 0), 0u);
}

TEST_F(OptionCommandsTest, GridResolution) {
    struct Case {
        const char* name;
        GridResolution before;
        Dialogs::Answer answer;
        GridResolution after;
        Calls calls;
    };
    // A change to either value repaints both panes, while OK on equal values repaints nothing. The
    // lag days differ here: confirming the same lag still recomputes and repaints.
    const Case cases[] = {
        {"OK without a change", {1, 0}, GridResolution{1, 0}, {1, 0}, {}},
        {"overall changed", {1, 0}, GridResolution{2, 0}, {2, 0}, {kOverall, kCloseup}},
        {"close-up changed", {1, 0}, GridResolution{1, 1}, {1, 1}, {kOverall, kCloseup}},
        {"both changed", {1, 0}, GridResolution{0, 2}, {0, 2}, {kOverall, kCloseup}},
        {"cancelled", {1, 0}, Dialogs::Cancel{}, {1, 0}, {}},
        // A hand-edited value checks no button; OK then stores -1.
        {"none checked", {5, 0}, GridResolution{-1, 0}, {-1, 0}, {kOverall, kCloseup}},
    };
    // The rows share this one Rig, so the loop must put back both settings and empty the host's
    // log and the dialogs each time.
    Load(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.settings.RBOverall = static_cast<std::int16_t>(c.before.overall);
        view.settings.RBCloseup = static_cast<std::int16_t>(c.before.closeup);
        host.calls.clear();
        dialogs = Dialogs{};
        dialogs.push(c.answer);
        ASSERT_TRUE(commands.command(ID_GRID_RESOLUTION));
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].kind, Dialogs::Kind::Grid);
        EXPECT_EQ(dialogs.calls()[0].grid, c.before);
        EXPECT_EQ(view.settings.RBOverall, c.after.overall);
        EXPECT_EQ(view.settings.RBCloseup, c.after.closeup);
        EXPECT_EQ(host.calls, c.calls);
    }
}

// Every resource set to something no command makes, so that a test sees
// exactly which ones a command made again.
DrawingResources Poisoned() {
    const Pen pen{PenStyle::Dot, 9, rgb(1, 2, 3)};
    const Brush brush{BrushStyle::Solid, rgb(1, 2, 3)};
    DrawingResources r;
    // The resources are listed by hand here and below. One that is missing from the lists would
    // keep its default value instead of the marker value, and a needless remake of it could go
    // unnoticed.
    for (Brush* b : {&r.windowBrush, &r.paneBrush, &r.avFluxBrush, &r.avSpotsBrush, &r.fluxBrush,
                     &r.spotsBrush}) {
        *b = brush;
    }
    for (Pen* p : {&r.shadowPen, &r.highlightPen, &r.gridSolidPen, &r.avFluxPen, &r.avSpotsPen,
                   &r.fluxPen, &r.fluxWidePen, &r.spotsPen, &r.spotsWidePen, &r.gridDotPen,
                   &r.markerPen}) {
        *p = pen;
    }
    return r;
}

TEST_F(OptionCommandsTest, ColoursRemakeExactlyTheirPensAndBrushes) {
    const Color c = rgb(10, 20, 30);
    const Pen solid1{PenStyle::Solid, 1, c};
    const Pen solid2{PenStyle::Solid, 2, c};
    const Brush brush{BrushStyle::Solid, c};
    struct Case {
        const char* name;
        int id;
        Color PlotSettings::*setting;
        // Writes into a poisoned set just the resources that the command should remake, given the
        // new colour as a pen of width 1, a pen of width 2 and a brush. Comparing the whole set
        // then catches a resource that was forgotten as well as one that was touched without need.
        void (*expect)(DrawingResources&, const Pen&, const Pen&, const Brush&);
    };
    const Case cases[] = {
        {"background", ID_COLOR_BACKGROUND, &PlotSettings::Background,
         [](DrawingResources& r, const Pen&, const Pen&, const Brush& b) { r.paneBrush = b; }},
        {"grid", ID_COLOR_GRID, &PlotSettings::Grid,
         [](DrawingResources& r, const Pen& p1, const Pen&, const Brush&) {
             // The pens passed in are both solid, so the dotted one is built here from the colour
             // of the first.
             r.gridDotPen = Pen{PenStyle::Dot, 1, p1.color};
             r.gridSolidPen = p1;
         }},
        // The keys are crossed: Flux holds the sun spot colour.
        {"sun spots", ID_COLOR_SPOTS, &PlotSettings::Flux,
         [](DrawingResources& r, const Pen& p1, const Pen& p2, const Brush& b) {
             r.spotsPen = p1;
             r.spotsWidePen = p2;
             r.spotsBrush = b;
         }},
        {"solar flux", ID_COLOR_FLUX, &PlotSettings::Spots,
         [](DrawingResources& r, const Pen& p1, const Pen& p2, const Brush& b) {
             r.fluxPen = p1;
             r.fluxWidePen = p2;
             r.fluxBrush = b;
         }},
        {"averaged sun spots", ID_COLOR_AV_SPOTS, &PlotSettings::AvSpots,
         [](DrawingResources& r, const Pen& p1, const Pen&, const Brush& b) {
             r.avSpotsPen = p1;
             r.avSpotsBrush = b;
         }},
        {"averaged flux", ID_COLOR_AV_FLUX, &PlotSettings::AvFlux,
         [](DrawingResources& r, const Pen& p1, const Pen&, const Brush& b) {
             r.avFluxPen = p1;
             r.avFluxBrush = b;
         }},
    };
    Load(100);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const Color chosen : {c, c}) {  // the same colour again remakes them too
            // Must be read before the command overwrites it. In the second round it already equals
            // c, so the dialog must then open at c.
            const Color before = view.settings.*k.setting;
            view.resources = Poisoned();
            host.calls.clear();
            dialogs = Dialogs{};
            dialogs.push(Dialogs::ColourAnswer{chosen});
            ASSERT_TRUE(commands.command(k.id));
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_EQ(dialogs.calls()[0].kind, Dialogs::Kind::Colour);
            EXPECT_EQ(dialogs.calls()[0].colour, before);
            EXPECT_EQ(view.settings.*k.setting, chosen);
            DrawingResources expected = Poisoned();
            k.expect(expected, solid1, solid2, brush);
            EXPECT_TRUE(view.resources == expected);
            // Both panes are repainted for each of these colours, in the second round too, when
            // the colour is the same.
            EXPECT_EQ(host.calls, (Calls{kOverall, kCloseup}));
        }
        // Cancel leaves the colour, its pens and its brushes alone.
        view.resources = Poisoned();
        host.calls.clear();
        // No answer is pushed here: a dialog with an empty script counts as cancelled.
        dialogs = Dialogs{};
        ASSERT_TRUE(commands.command(k.id));
        EXPECT_EQ(view.settings.*k.setting, c);
        EXPECT_TRUE(view.resources == Poisoned());
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST_F(OptionCommandsTest, OneSetOfCustomColoursServesEveryColourCommand) {
    Load(100);
    const Color white = rgb(255, 255, 255);
    CustomColors whites;
    whites.fill(white);
    EXPECT_EQ(commands.customColors(), whites);

    // A custom colour made in one chooser is offered by the next, whether
    // the first was confirmed or cancelled.
    dialogs.push(Dialogs::ColourAnswer{rgb(1, 1, 1), 3, rgb(9, 8, 7)});
    // No chosen colour means the chooser was cancelled, yet its change to custom colour 15 must
    // still be kept.
    dialogs.push(Dialogs::ColourAnswer{std::nullopt, 15, rgb(6, 5, 4)});
    dialogs.push(Dialogs::Cancel{});
    commands.command(ID_COLOR_BACKGROUND);
    commands.command(ID_COLOR_GRID);
    commands.command(ID_COLOR_AV_FLUX);
    ASSERT_EQ(dialogs.calls().size(), 3u);
    // The log holds the custom colours as the chooser opened, before its own answer changes them;
    // so the first entry is still all white, and the change to colour 3 first shows in the second.
    EXPECT_EQ(dialogs.calls()[0].customColors, whites);
    CustomColors afterFirst = whites;
    afterFirst[3] = rgb(9, 8, 7);
    EXPECT_EQ(dialogs.calls()[1].customColors, afterFirst);
    CustomColors afterSecond = afterFirst;
    afterSecond[15] = rgb(6, 5, 4);
    EXPECT_EQ(dialogs.calls()[2].customColors, afterSecond);
    EXPECT_EQ(commands.customColors(), afterSecond);
    // The second chooser was cancelled, so the grid keeps its default colour although the custom
    // colours changed.
    EXPECT_EQ(view.settings.Grid, PlotSettings{}.Grid);
}

TEST_F(OptionCommandsTest, PositionDataFlipsAndRepaintsOnlyTheReadOutStrips) {
    Load(100);
    // Each strip is 20 high and starts 10 below its pane: 430 under the close-up's 420, and 195
    // under the overall's 185. The close-up strip comes first.
    const Calls strips{"invalidate 16 430 620 450", "invalidate 16 195 620 215"};
    // Any value other than 0 counts as on and flips to 0, so 5 and -1 both give 0; 0 gives 1.
    const struct {
        std::int16_t before;
        std::int16_t after;
    } rows[] = {{1, 0}, {0, 1}, {5, 0}, {-1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        view.settings.PosdataON = row.before;
        host.calls.clear();
        ASSERT_TRUE(commands.command(ID_POSITION_DATA));
        EXPECT_EQ(view.settings.PosdataON, row.after);
        EXPECT_EQ(host.calls, strips);
    }
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(OptionCommandsTest, AppearanceFlipsTheLookOfTheWindowAndOfLaterDialogs) {
    Load(100);
    // Changed after Load has made the resources, so the flat brush can match only if the command
    // asks the host for the colour at the moment of the flip.
    host.windowColor = rgb(250, 240, 230);
    const DrawingResources flat = DrawingResources::create(view.settings, false, host.windowColor);
    const DrawingResources look3D = DrawingResources::create(view.settings, true, host.windowColor);
    // Pins down the two expected sets themselves, so that the comparisons in the loop are known to
    // tell the looks apart.
    EXPECT_EQ(flat.windowBrush, (Brush{BrushStyle::Solid, rgb(250, 240, 230)}));
    EXPECT_EQ(flat.shadowPen, (Pen{PenStyle::Solid, 2, rgb(0, 0, 0)}));
    EXPECT_EQ(look3D.windowBrush, (Brush{BrushStyle::Solid, rgb(192, 192, 192)}));
    EXPECT_EQ(look3D.shadowPen, (Pen{PenStyle::Solid, 1, rgb(128, 128, 128)}));

    // Off and on several times: one windowBrush and one shadowPen, those of
    // the present look; every other resource as it was made.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The second flip of the previous round left its own entry in the log, which would spoil
        // the comparison below.
        host.calls.clear();
        ASSERT_TRUE(commands.command(ID_APPEARANCE_3D));
        EXPECT_FALSE(appearance3D);
        EXPECT_TRUE(view.resources == flat);
        EXPECT_EQ(host.calls, Calls{"invalidateAll"});
        // This dialog is opened just to see which look it is given. Cancelling keeps the settings
        // unchanged, so flat and look3D, made once from them, stay right for all five rounds.
        dialogs.push(Dialogs::Cancel{});
        commands.command(ID_PAN_DAYS);
        EXPECT_FALSE(dialogs.calls().back().look3D);

        ASSERT_TRUE(commands.command(ID_APPEARANCE_3D));
        EXPECT_TRUE(appearance3D);
        EXPECT_TRUE(view.resources == look3D);
        dialogs.push(Dialogs::Cancel{});
        commands.command(ID_COLOR_GRID);
        EXPECT_TRUE(dialogs.calls().back().look3D);
    }
}

TEST_F(OptionCommandsTest, AppearanceCannotBeChosenWithoutThe3dLook) {
    ctl3dUnavailable = true;
    // Set before Load, so that the resources are made in the flat look and a wrong flip would show
    // in them.
    appearance3D = false;
    Load(100);
    const DrawingResources before = view.resources;
    // The command still returns true, because it is one of its own, but the flag, the resources
    // and the host must be left alone.
    ASSERT_TRUE(commands.command(ID_APPEARANCE_3D));
    EXPECT_FALSE(appearance3D);
    EXPECT_TRUE(view.resources == before);
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace plotter
