// The Records, Display and Print Options and Stagger Plot commands, with
// scripted dialogs, boxes and a real data file read again.

#include "plotter/chart/display_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "chart_test_store.h"
#include "chart_view_fixture.h"
#include "platform/recording_canvas.h"
#include "plotter/measures/averages.h"
#include "platform/recording_wait_cursor.h"
#include "platform/scripted_message_boxes.h"
#include "plotter/chart/scripted_display_dialogs.h"
#include "tests/support/temp_dir.h"

namespace plotter {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_ICONSTOP;
using platform::MB_YESNO;
using testing::FakeHost;

// Day i of the file is dated MM/DD/95 with 28 days to a month and has i sun
// spots and a flux of 100 + i.
std::string fileOfDays(int count) {
    // The calendar is made up: index 29 gives 29 / 28 + 1 = 2 and 29 % 28 + 1 = 2, so "02/02/95".
    // Twelve such months hold 336 days; a larger count would run past month 12.
    std::string text = standardHeader();
    for (int i = 0; i < count; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/95", i / 28 + 1, i % 28 + 1);
        SolarRecord r;
        r.setDate(date);
        // The spot count equals the record's index in the file, so a list of spots read from the
        // store tells exactly which days a read kept.
        r.spots = static_cast<std::int16_t>(i);
        r.flux = 100.0 + i;
        text += formatRecordLine(r) + "\r\n";
    }
    return text;
}

// Members are built in the order they are declared, and later ones are given earlier ones: path
// needs dir, chart needs store, host and cursor, data needs chart and its settings, and ctx ties
// them together. Keep that order when adding or moving a member.
class DisplayCommandsTest : public ::testing::Test {
protected:
    // Reads a file of `days` days as the program does at start and paints once.
    void load(int days) {
        // Settings are left as they are, and the read obeys them, so a test that runs several
        // cases must reset the stagger settings before it calls this again. What the dialogs have
        // recorded is kept too.
        testsupport::writeText(path, fileOfDays(days));
        chart.createResources();
        // A failed ASSERT here leaves load() but not the test that called it; the test goes on
        // with whatever the store then holds.
        ASSERT_TRUE(readDataFile(data));
        chart.paint(screen);
        // The logs are emptied last, so what they hold afterwards comes from the command under
        // test and can be compared whole.
        host.calls.clear();
        boxes.clear();
        cursor.clear();
    }

    // lastIndex is the index of the last record, not a count, hence the <=. A record that cannot
    // be read is skipped, which shows up as a list that is too short.
    std::vector<int> spotsInStore() const {
        std::vector<int> out;
        SolarRecord r;
        for (int i = 0; i <= store.lastIndex; ++i)
            if (store.readRecord(i, r)) out.push_back(r.spots);
        return out;
    }

    // Builds the text the fake host logs when one pane is invalidated, so the order of the numbers
    // (left, top, right, bottom) has to match that log.
    std::string paneCall(const platform::Rect& r) const {
        return "invalidate " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
               std::to_string(r.right) + " " + std::to_string(r.bottom);
    }

    testsupport::TempDir dir;
    // One test assigns a new path after data has been built and expects the save to go there, so
    // data has to see this very string and not an earlier value.
    std::string path = dir.file("GRAPH.DAT");
    RecordStore store;
    // Tests switch this after ctx exists and expect the next dialog to follow, so the value must
    // be looked up at each command.
    bool appearance3D = true;
    FakeHost host;
    platform::RecordingWaitCursor cursor;
    platform::ScriptedMessageBoxes boxes{"HLX 2.02W Solar Data Plot Utility"};
    ChartView chart{store, appearance3D, host, cursor};
    DataFileContext data{store, chart.settings, path, boxes, cursor, chart};
    ScriptedDisplayDialogs dialogs;
    DisplayCommandContext ctx{chart, host, data, dialogs, appearance3D};
    platform::RecordingCanvas screen{{640, 480}};
};

// ---- Records ---------------------------------------------------------------

TEST(RecordExtremesTexts, EmptyStoreShowsDashesInEveryRow) {
    RecordStore store;
    const RecordExtremesTexts rows = recordExtremesTexts(store);
    // The pairs of the last two rows interleave: 110 goes with 112 and 111 with 113. The second id
    // therefore cannot be derived as the first plus one.
    const int ids[4][2] = {{106, 107}, {108, 109}, {110, 112}, {111, 113}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], (RecordExtremeRow{ids[i][0], ids[i][1], "--------", "-----"}));
    }
}

TEST(RecordExtremesTexts, RowsFromTheExtremesIndexes) {
    RecordStore store;
    // Both a highest and a lowest value occur twice: 150 spots in records 1 and 2, a flux of 72.0
    // in records 0 and 2.
    testing::FillStore(store, {{0, 72.0}, {150, 180.3}, {150, 72.0}, {7, 99.96}});
    // The indexes are settled before the date is edited below. That edit leaves spots and flux
    // alone, so they still name the right records.
    recomputeExtremes(store);
    // A date the editor let start with blanks is shown as stored.
    SolarRecord r = testing::RecordAt(store, 2);
    r.setDate("  1/5/95");
    ASSERT_TRUE(store.writeRecord(2, r));

    const RecordExtremesTexts rows = recordExtremesTexts(store);
    EXPECT_EQ(rows[0], (RecordExtremeRow{106, 107, "  1/5/95", "150"})) << "the later of two wins";
    EXPECT_EQ(rows[1], (RecordExtremeRow{108, 109, "D0", "0"}));
    EXPECT_EQ(rows[2], (RecordExtremeRow{110, 112, "D1", "180.3"}));
    // Ties for the lowest value go to the later record as well: record 2 is shown, not record 0
    // with the same 72.0.
    EXPECT_EQ(rows[3], (RecordExtremeRow{111, 113, "  1/5/95", "72.0"}));
}

TEST(RecordExtremesTexts, AnIndexNamingNoRecordShowsDashes) {
    RecordStore store;
    // Two records give the valid indexes 0 and 1; the spots indexes below miss that range on
    // either side while the flux indexes lie within it.
    testing::FillStore(store, {{5, 99.96}, {6, 70.0}});
    store.hiSpotsIndex = 2;  // past lastIndex
    store.loSpotsIndex = -1;
    store.hiFluxIndex = 0;
    store.loFluxIndex = 1;
    const RecordExtremesTexts rows = recordExtremesTexts(store);
    EXPECT_EQ(rows[0].date, "--------");
    EXPECT_EQ(rows[0].value, "-----");
    EXPECT_EQ(rows[1].date, "--------");
    // 99.96 is rounded to one decimal, not cut, and so gains a digit before the point.
    EXPECT_EQ(rows[2].value, "100.0");
    EXPECT_EQ(rows[3].value, "70.0");
}

TEST_F(DisplayCommandsTest, RecordsShowsTheDialogAndChangesNothing) {
    load(30);
    recordsCommand(ctx);
    ASSERT_EQ(dialogs.recordsShown.size(), 1u);
    // The highest spot count of 30 days is at index 29, which fileOfDays dates 02/02/95.
    EXPECT_EQ(dialogs.recordsShown[0][0].date, "02/02/95");
    EXPECT_EQ(dialogs.recordsShown[0][0].value, "29");
    EXPECT_EQ(dialogs.recordsShown[0][3].value, "100.0");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(store.lastIndex, 29);
}

TEST_F(DisplayCommandsTest, EveryDialogOpensInTheLookInForceThen) {
    load(30);
    recordsCommand(ctx);
    // Neither the view nor the context is rebuilt between the commands; a look remembered from the
    // start would give four times true below.
    appearance3D = false;
    displayPrintOptionsCommand(ctx);
    staggerPlotCommand(ctx);
    appearance3D = true;
    staggerPlotCommand(ctx);
    EXPECT_EQ(dialogs.looks, (std::vector<bool>{true, false, false, true}));
}

// ---- Display and Print Options ---------------------------------------------

TEST(DisplaySwitches, TheThirtyNineIdsAndTheirSettings) {
    std::set<int> ids;
    std::set<std::string> keys;
    for (const DisplaySwitch& s : displaySwitches()) {
        ids.insert(s.id);
        keys.insert(s.key);
    }
    // The ids form two runs, 142 to 164 (23) and 170 to 185 (16), 39 in all, with 165 to 169
    // unused by these switches.
    std::set<int> expected;
    for (int id = 142; id <= 164; ++id) expected.insert(id);
    for (int id = 170; id <= 185; ++id) expected.insert(id);
    EXPECT_EQ(ids, expected);
    // A key used twice would collapse in the set and make it smaller than the number of switches.
    EXPECT_EQ(keys.size(), kDisplaySwitchCount);
    // Spot checks of the grid's order: group, row, then column.
    EXPECT_EQ(displaySwitches()[0].id, 154);
    // A switch's position matters beyond the look of the grid: the check values passed to the
    // dialog use the same index, and tests below rely on positions such as 33 and 37.
    EXPECT_STREQ(displaySwitches()[1].key, "DOverallAvfluxON");
    EXPECT_EQ(displaySwitches()[6].id, 143);
    EXPECT_STREQ(displaySwitches()[31].key, "PFillCloseupAvSpots");
    EXPECT_EQ(displaySwitches()[32].id, 158);
    EXPECT_STREQ(displaySwitches()[38].key, "CumavgON");
}

TEST(DisplaySwitches, ShownCheckedOnlyForOneAndTwo) {
    // The rule is not "anything but zero": 3, -1 and 32767 are non-zero and still show as
    // unchecked.
    const struct {
        int member;
        bool checked;
    } rows[] = {{0, false}, {1, true}, {2, true}, {3, false}, {-1, false}, {32767, false}};
    for (const auto& row : rows) EXPECT_EQ(shownChecked(row.member), row.checked) << row.member;
}

TEST_F(DisplayCommandsTest, EachBoxCarriesItsOwnSetting) {
    load(30);
    for (std::size_t i = 0; i < kDisplaySwitchCount; ++i) {
        const DisplaySwitch& s = displaySwitches()[i];
        SCOPED_TRACE(s.key);
        // Changes pile up from one round to the next, so each round compares with a copy taken
        // just before its own command.
        const PlotSettings before = chart.settings;
        // Flips one box and accepts. Every setting is checked afterwards, so two boxes wired to
        // each other's settings would be caught.
        dialogs.onDisplayPrint = [i](DisplayPrintValues& v) {
            v.checks[i] = v.checks[i] ? 0 : 1;
            return true;
        };
        displayPrintOptionsCommand(ctx);
        for (std::size_t k = 0; k < kDisplaySwitchCount; ++k) {
            const auto field = displaySwitches()[k].setting;
            // Expecting the other settings to stay exactly as they were holds because they start
            // as 0 or 1; any other value would be rewritten on OK.
            const int expected = k == i ? (before.*field ? 0 : 1) : before.*field;
            EXPECT_EQ(chart.settings.*field, expected) << displaySwitches()[k].key;
        }
    }
}

TEST_F(DisplayCommandsTest, MembersAreLoadedAsStoredAndSavedAsZeroOrOne) {
    load(30);
    chart.settings.GridON = 2;
    chart.settings.RMLoFlux = 7;
    // Accepts without touching a box, so the changes to the settings below come from the saving
    // alone.
    dialogs.onDisplayPrint = [](DisplayPrintValues&) { return true; };
    displayPrintOptionsCommand(ctx);
    ASSERT_EQ(dialogs.displayGiven.size(), 1u);
    // The dialog gets the raw 2 and 7, not the 0 or 1 they are shown as; the conversion happens
    // when OK saves.
    EXPECT_EQ(dialogs.displayGiven[0].checks[37], 2);
    EXPECT_EQ(dialogs.displayGiven[0].checks[33], 7);
    EXPECT_EQ(dialogs.displayGiven[0].checks[0], 1);   // DOverallFluxON default
    EXPECT_EQ(dialogs.displayGiven[0].checks[4], 0);   // DFillOverallFlux default
    // Stored as the boxes showed them: 2 checked, 7 unchecked.
    EXPECT_EQ(chart.settings.GridON, 1);
    EXPECT_EQ(chart.settings.RMLoFlux, 0);
}

TEST_F(DisplayCommandsTest, OkWithNothingChangedRedrawsBothPanesOnly) {
    load(30);
    chart.settings.DOverallAvspotsON = 1;
    // With an average option on and the averages invalid, the command would compute them. Doing so
    // here first is what makes the empty cursor log below meaningful.
    ASSERT_TRUE(ComputeAverages(store, chart.settings, cursor, &chart.averagesValid));
    cursor.clear();
    const PlotSettings before = chart.settings;
    dialogs.onDisplayPrint = [](DisplayPrintValues&) { return true; };
    displayPrintOptionsCommand(ctx);
    EXPECT_TRUE(cursor.events().empty()) << "the averages are valid: nothing is computed";
    // Both panes are redrawn on OK even though no setting differs, the overall pane first.
    EXPECT_EQ(host.calls, (std::vector<std::string>{paneCall(chart.geometry().overallRect),
                                                    paneCall(chart.geometry().closeupRect)}));
    for (const DisplaySwitch& s : displaySwitches())
        EXPECT_EQ(chart.settings.*s.setting, before.*s.setting) << s.key;
}

TEST_F(DisplayCommandsTest, AveragesComputedWhenAnAverageOptionIsOnAndTheyAreInvalid) {
    const struct {
        const char* name;
        // A pointer to member picks the setting, so the dialog script can find the matching box by
        // comparing it with each switch's own pointer.
        std::int16_t PlotSettings::*turnOn;  // null: nothing turned on
        bool validBefore;
        bool computes;
    } rows[] = {
        {"print-only average, invalid", &PlotSettings::POverallAvspotsON, false, true},
        {"close-up print average flux, invalid", &PlotSettings::PCloseupAvfluxON, false, true},
        {"display average flux, invalid", &PlotSettings::DOverallAvfluxON, false, true},
        {"display average, already valid", &PlotSettings::DCloseupAvspotsON, true, false},
        {"a fill switch is no average option", &PlotSettings::DFillOverallAvFlux, false, false},
        {"cumulative averages are no average option", &PlotSettings::CumavgON, false, false},
        {"nothing on", nullptr, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        load(30);
        // Clears whatever options are on by default or left by the row before; otherwise one of
        // them could cause a computation the row does not expect.
        for (const DisplaySwitch& s : displaySwitches()) chart.settings.*s.setting = 0;
        chart.averagesValid = row.validBefore;
        // The option is turned on in the dialog, not in the settings, so the command has to judge
        // the need for averages by the values after OK.
        dialogs.onDisplayPrint = [&](DisplayPrintValues& v) {
            for (std::size_t i = 0; i < kDisplaySwitchCount; ++i)
                if (row.turnOn && displaySwitches()[i].setting == row.turnOn) v.checks[i] = 1;
            return true;
        };
        displayPrintOptionsCommand(ctx);
        const std::vector<std::string> waits =
            row.computes ? std::vector<std::string>{"wait", "arrow"} : std::vector<std::string>{};
        EXPECT_EQ(cursor.events(), waits);
        // The flag ends true if it was true or a computation ran. With no average option on it
        // stays false, as in the last three rows.
        EXPECT_EQ(chart.averagesValid, row.validBefore || row.computes);
        if (row.computes) {
            // Shows that the averages reached the records in the store, not just that the flag was
            // set.
            EXPECT_NE(testing::RecordAt(store, 15).avSpots, 0);
        }
        EXPECT_EQ(host.calls.size(), 2u);
    }
}

TEST_F(DisplayCommandsTest, CancelChangesAndRedrawsNothing) {
    load(30);
    const PlotSettings before = chart.settings;
    // Sets all boxes before cancelling, so any leak into the settings shows on those that start at
    // 0.
    dialogs.onDisplayPrint = [](DisplayPrintValues& v) {
        v.checks.fill(1);
        return false;
    };
    displayPrintOptionsCommand(ctx);
    for (const DisplaySwitch& s : displaySwitches())
        EXPECT_EQ(chart.settings.*s.setting, before.*s.setting) << s.key;
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(cursor.events().empty());
}

// ---- Stagger Plot -----------------------------------------------------------

TEST(NormaliseActiveDate, Table) {
    const struct {
        // Month and day become two characters: one is padded with a zero, more are cut, so
        // "123/456/7890" gives 12, 45 and 78. What follows the second slash is cut to two but not
        // padded, hence "1/5/9" ends in 9 and "1/2/3/4" in "3/". Without a second slash the day
        // text also serves as the year: "1/5" gives "01/05/5".
        const char* typed;
        // Empty means refused: the text has no slash or begins with one. Nothing checks that the
        // parts are digits or a real date.
        std::optional<std::string> stored;
    } rows[] = {
        {"1/5/95", "01/05/95"},
        {"12/05/1995", "12/05/19"},
        {"1/5", "01/05/5"},
        {"01/01/89", "01/01/89"},
        {"123/456/7890", "12/45/78"},
        {"1/5/9", "01/05/9"},
        {"1/2/", "01/02/"},
        {"1/2/3/4", "01/02/3/"},
        {"1//95", "01//95"},  // an empty day stays empty, within the field
        {" 1/5/95", " 1/05/95"},
        {"95", std::nullopt},
        {"/1/95", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const std::optional<std::string> got = normaliseActiveDate(row.typed);
        EXPECT_EQ(got, row.stored);
        if (got) {
            // Two characters for each of three parts and two slashes make eight at most.
            EXPECT_LE(got->size(), 8u);
        }
    }
}

TEST_F(DisplayCommandsTest, StaggerDialogOpensWithTheSettings) {
    load(60);
    chart.settings.StaggerPlotDays = 14;
    chart.settings.StaggerPlotStartDay = "01/03/95";
    staggerPlotCommand(ctx);
    ASSERT_EQ(dialogs.staggerGiven.size(), 1u);
    EXPECT_EQ(dialogs.staggerGiven[0], (StaggerPlotValues{0, 14, "01/03/95"}));
}

TEST_F(DisplayCommandsTest, StaggerOkCases) {
    const std::vector<int> everyDay = [] {
        std::vector<int> v;
        for (int i = 0; i < 60; ++i) v.push_back(i);
        return v;
    }();
    const std::string invalidDate = "Date Must Be In The Format DD/MM/YY";
    const std::string dayNotFound = "Specified Stagger Plot Day Not Found\nStagger Plot Disabled";
    const struct {
        const char* name;
        // In the order enable, interval in days, start date as typed.
        StaggerPlotValues answer;
        std::vector<std::string> boxTexts;
        int staggerAfter;
        // Clearing the check box drops the interval typed with it, so 28 stays. With the box
        // checked, the 7 is stored even when the date is refused or not found.
        int daysAfter;
        // A refused date leaves the old start day, while a date that is well formed but not in the
        // file replaces it although staggering ends up off.
        const char* startDayAfter;
        // "1/5/95" is index 4, and steps of 7 run from there to 53; the next, 60, is past the end.
        // With interval 1 the days before the start stay too: "02/01/95" is index 28, yet the list
        // begins at 0.
        std::vector<int> spots;
    } rows[] = {
        {"check box cleared", {0, 7, "01/05/95"}, {}, 0, 28, "01/01/89", everyDay},
        {"no slash", {1, 7, "95"}, {invalidDate}, 0, 7, "01/01/89", everyDay},
        {"leading slash", {1, 7, "/1/95"}, {invalidDate}, 0, 7, "01/01/89", everyDay},
        {"emptied date", {1, 7, ""}, {invalidDate}, 0, 7, "01/01/89", everyDay},
        {"short date found", {1, 7, "1/5/95"}, {}, 1, 7, "01/05/95", {4, 11, 18, 25, 32, 39, 46, 53}},
        {"interval 1 keeps every day", {1, 1, "02/01/95"}, {}, 1, 1, "02/01/95", everyDay},
        {"four-digit year not found", {1, 7, "12/05/1995"}, {dayNotFound}, 0, 7, "12/05/19", everyDay},
        {"no year not found", {1, 7, "1/5"}, {dayNotFound}, 0, 7, "01/05/5", everyDay},
        {"empty day not found", {1, 7, "1//95"}, {dayNotFound}, 0, 7, "01//95", everyDay},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Must come before load(): a row that left staggering on would otherwise make the next
        // read keep only part of the file.
        chart.settings.StaggerPlot = 0;
        chart.settings.StaggerPlotDays = 28;
        chart.settings.StaggerPlotStartDay = "01/01/89";
        load(60);
        dialogs.onStagger = [&](StaggerPlotValues& v) {
            v = row.answer;
            return true;
        };
        staggerPlotCommand(ctx);
        EXPECT_EQ(boxes.texts(), row.boxTexts);
        if (!row.boxTexts.empty() && row.boxTexts[0] == invalidDate) {
            EXPECT_EQ(boxes.calls()[0].caption, "Invalid Date");
            EXPECT_EQ(boxes.calls()[0].style, MB_ICONSTOP);
        }
        EXPECT_EQ(chart.settings.StaggerPlot, row.staggerAfter);
        EXPECT_EQ(chart.settings.StaggerPlotDays, row.daysAfter);
        EXPECT_EQ(chart.settings.StaggerPlotStartDay, row.startDayAfter);
        EXPECT_EQ(spotsInStore(), row.spots);
        // Stops the test when the log is empty, since back() on an empty vector is undefined.
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back(), "invalidateAll");
    }
}

TEST_F(DisplayCommandsTest, StaggerOnThenOffReadsTheWholeFileAgain) {
    load(60);
    dialogs.onStagger = [](StaggerPlotValues& v) {
        v = {1, 28, "01/05/95"};
        return true;
    };
    staggerPlotCommand(ctx);
    // The start is index 4 and the next 4 + 28 = 32; 60 would be the third but the file ends at
    // 59.
    EXPECT_EQ(spotsInStore(), (std::vector<int>{4, 32}));
    EXPECT_EQ(store.lastIndex, 1);
    // Changes the enable value alone, so the interval and date it is handed stay visible in the
    // log of given values.
    dialogs.onStagger = [](StaggerPlotValues& v) {
        v.enable = 0;
        return true;
    };
    staggerPlotCommand(ctx);
    EXPECT_EQ(dialogs.staggerGiven.back(), (StaggerPlotValues{1, 28, "01/05/95"}));
    EXPECT_EQ(chart.settings.StaggerPlot, 0);
    // The days left out were gone from the store, so 60 records here prove a new read of the file.
    EXPECT_EQ(store.lastIndex, 59);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(DisplayCommandsTest, StaggerCancelReadsAndRedrawsNothing) {
    load(60);
    // Marks the data as changed so that a read, if one were tried, would give itself away by the
    // save question.
    store.fileChanged = true;
    dialogs.onStagger = [](StaggerPlotValues& v) {
        v = {1, 7, "1/5/95"};
        return false;
    };
    staggerPlotCommand(ctx);
    EXPECT_EQ(chart.settings.StaggerPlot, 0);
    EXPECT_EQ(chart.settings.StaggerPlotDays, 28);
    EXPECT_TRUE(boxes.calls().empty()) << "no save question: nothing is read";
    EXPECT_TRUE(store.fileChanged);
    EXPECT_EQ(store.lastIndex, 59);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(DisplayCommandsTest, StaggerOkWithChangedDataAsksToSaveFirst) {
    const struct {
        const char* name;
        int answer;
        bool saved;
    } rows[] = {{"yes saves, then reads", IDYES, true}, {"no reads the file as it is", IDNO, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        load(60);
        // The change in memory: day 0 gets 99 sun spots.
        SolarRecord r = testing::RecordAt(store, 0);
        // The file still has 0 spots for this day, so the value found after the command tells
        // whether memory or file won.
        r.spots = 99;
        ASSERT_TRUE(store.writeRecord(0, r));
        store.fileChanged = true;
        boxes.pushAnswer(row.answer);
        dialogs.onStagger = [](StaggerPlotValues& v) {
            v = {1, 28, "1/1/95"};
            return true;
        };
        staggerPlotCommand(ctx);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, "Data File Has Changed - Do You Want To Save It?");
        EXPECT_EQ(boxes.calls()[0].caption, "FILE CHANGED");
        EXPECT_EQ(boxes.calls()[0].style, MB_ICONQUESTION | MB_YESNO);
        // The flag is cleared by either answer: after a save, or after the unsaved change has been
        // replaced by the file's data.
        EXPECT_FALSE(store.fileChanged);
        EXPECT_EQ(chart.settings.StaggerPlot, 1);
        // Start index 0 and steps of 28 keep 0, 28 and 56. The first is 99 if the change was saved
        // before the read and 0 if it was discarded.
        EXPECT_EQ(spotsInStore(), (std::vector<int>{row.saved ? 99 : 0, 28, 56}));
        // Staggering is switched off again so that the next row's load() reads all 60 days.
        chart.settings.StaggerPlot = 0;
    }
}

TEST_F(DisplayCommandsTest, InvalidDateComesBeforeTheSaveQuestion) {
    load(60);
    store.fileChanged = true;
    boxes.pushAnswer(IDNO);
    dialogs.onStagger = [](StaggerPlotValues& v) {
        v = {1, 7, "95"};
        return true;
    };
    staggerPlotCommand(ctx);
    // A refused date does not end the command: the file is still read again without staggering,
    // which is why the save question follows.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Date Must Be In The Format DD/MM/YY",
                                                       "Data File Has Changed - Do You Want To Save It?"}));
    EXPECT_EQ(chart.settings.StaggerPlot, 0);
    EXPECT_EQ(store.lastIndex, 59);
}

TEST_F(DisplayCommandsTest, AFailedSaveKeepsTheRecordsAndTheOldStaggerSettings) {
    load(60);
    store.fileChanged = true;
    // A folder that is a regular file cannot hold the file, even for root.
    testsupport::writeText(dir.file("plain"), "x");
    // Has to follow load(), which writes the test data to path and would fail with this one.
    path = dir.file("plain/GRAPH.DAT");
    boxes.pushAnswer(IDYES);
    dialogs.onStagger = [](StaggerPlotValues& v) {
        v = {1, 7, "1/5/95"};
        return true;
    };
    staggerPlotCommand(ctx);
    // The first box is the save question, the second reports that the save failed.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[1].caption, "SaveData");
    EXPECT_TRUE(store.fileChanged) << "the changes are still unsaved";
    EXPECT_EQ(store.lastIndex, 59) << "the records in memory stay";
    EXPECT_EQ(chart.settings.StaggerPlot, 0);
    // Unlike a start day that is not found, a failed save leaves the interval and date from before
    // the dialog, not the 7 and "1/5/95" just entered.
    EXPECT_EQ(chart.settings.StaggerPlotDays, 28);
    EXPECT_EQ(chart.settings.StaggerPlotStartDay, "01/01/89");
}

TEST_F(DisplayCommandsTest, StaggerReadSetsTheScrollRange) {
    // Set before load() so that the first read and the one made by the command both work with a
    // close-up of 5 days.
    chart.settings.CloseDays = 5;
    load(60);
    dialogs.onStagger = [](StaggerPlotValues& v) {
        v = {1, 2, "1/1/95"};
        return true;
    };
    staggerPlotCommand(ctx);
    EXPECT_EQ(store.lastIndex, 29);
    // Every second of 60 days leaves 30 records with a last index of 29, and 29 - 5 = 24 is the
    // end of the range. The bar is placed at that end after its range is set, and the full redraw
    // comes last.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"range 0 24", "pos 24 redraw", "invalidateAll"}));
}

}  // namespace
}  // namespace plotter
