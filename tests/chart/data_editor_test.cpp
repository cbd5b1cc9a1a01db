// The data file editor's operations on small stores, its failure paths and
// the Edit command's after-close steps, with a list and prompts that need
// no window.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/recording_wait_cursor.h"
#include "platform/scripted_message_boxes.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/data_editor.h"
#include "plotter/chart/editor_lines.h"
#include "tests/support/temp_dir.h"
#include "chart_test_store.h"

namespace plotter::testing {
namespace {

using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONSTOP;
using Call = platform::ScriptedMessageBoxes::Call;

constexpr const char* kTitle = "HLX 2.02W Solar Data Plot Utility";

// Answers the two small dialogs from queues; an empty optional is Cancel.
class ScriptedPrompts final : public DataEditorPrompts {
public:
    // Answers are taken from the front, one for each dialog opened, and the two kinds of dialog
    // have separate queues.
    std::deque<std::optional<RecordEntry>> entries;
    std::deque<std::optional<int>> counts;
    std::vector<std::string> shown;  // what each dialog was opened with

    bool recordEntry(EntryMode mode, RecordEntry& entry) override {
        // Recorded before the answer is looked up, so a cancelled dialog leaves its trace too. The
        // values are those the editor offered, not those the user gave back.
        shown.push_back(std::string(mode == EntryMode::Edit ? "edit " : "add ") + entry.date + "|" +
                        std::to_string(entry.spots) + "|" + std::to_string(entry.flux));
        const std::optional<RecordEntry> answer = next(entries);
        // On Cancel the caller's entry is left as it was; it is overwritten only by a real answer.
        if (!answer) return false;
        entry = *answer;
        return true;
    }
    bool recordCount(CountMode mode, int selectedIndex, std::string_view date,
                     int& count) override {
        shown.push_back(std::string(mode == CountMode::Insert ? "insert " : "delete ") +
                        std::to_string(selectedIndex) + " [" + std::string(date) + "] " +
                        std::to_string(count));
        const std::optional<int> answer = next(counts);
        if (!answer) return false;
        count = *answer;
        return true;
    }

private:
    template <class T>
    static std::optional<T> next(std::deque<std::optional<T>>& queue) {
        // A queue that has run out counts as Cancel as well, so a test that prepares no answer
        // sees the dialog opened and nothing changed.
        if (queue.empty()) return std::nullopt;
        std::optional<T> answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

// A store of n records dated D0, D1, ... with spots 10, 20, ... in a block
// of exactly `capacity` records, closeEnd at the end.
void fill(RecordStore& store, int n, int capacity) {
    // The block has no spare room beyond `capacity`, which lets the tests choose whether the next
    // insert or add must grow it.
    ASSERT_TRUE(store.allocate(static_cast<std::size_t>(capacity) * kRecordBytes));
    for (int i = 0; i < n; ++i) {
        SolarRecord r;
        r.setDate("D" + std::to_string(i));
        r.spots = static_cast<std::int16_t>(10 * (i + 1));
        r.flux = 100.0 + i;
        // Averages that are not zero, so that a test can tell a record that kept them from a new
        // one, which starts at 0.
        r.avSpots = 7;
        r.avFlux = 9;
        ASSERT_TRUE(store.writeRecord(i, r));
    }
    // Set after the records are written: n records end at index n - 1, so 4 records give lastIndex
    // 3.
    store.lastIndex = static_cast<std::int16_t>(n - 1);
    store.closeEnd = store.lastIndex;
}

// Collects the dates up to lastIndex. A record that cannot be read is left out, so it shows up as
// a list that is too short.
std::vector<std::string> dates(const RecordStore& store) {
    std::vector<std::string> out;
    SolarRecord r;
    for (int i = 0; i <= store.lastIndex; ++i)
        if (store.readRecord(i, r)) out.emplace_back(r.dateText());
    return out;
}

// The editor over a store of `records` records, its list filled.
struct EditorRig {
    RecordStore store;
    PlotSettings settings;
    PointArray points;
    platform::ScriptedMessageBoxes boxes{kTitle};
    platform::RecordingWaitCursor cursor;
    EditorLines list;
    ScriptedPrompts prompts;
    // Built from the members before it, so it must stay the last one declared. Tests reach the
    // same store, settings and points through the rig and see the editor's changes there.
    DataEditor editor{DataEditorContext{store, settings, points, boxes, cursor}, list, prompts};

    EditorRig(int records, int capacity, int listCapacity = kMaxRecords)
        : list(listCapacity) {
        fill(store, records, capacity);
        settings.CloseDays = 2;
        // The point array has to hold lastIndex + 5 points; OperationsTable checks that the editor
        // keeps to this as the store grows. Four records ask for 3 + 5 = 8.
        EXPECT_TRUE(points.allocate(static_cast<std::size_t>(store.lastIndex) + 5));
        editor.fillList();
    }
};

// The list line expected for a record that came from a file. The tests compare it with the lines
// the editor puts in its list.
std::string readLine(const char* date, int spots, double flux) {
    SolarRecord r;
    r.setDate(date);
    r.spots = static_cast<std::int16_t>(spots);
    r.flux = flux;
    return listLineAsRead(r);
}

// A line as read has the date, three blanks and a tab; a line as typed has the date set right in
// eight places and the tab straight after it. Both give the spots at least three places and the
// flux at least five with one decimal, and larger numbers widen the line: 12345.67 becomes
// 12345.7. The placeholder follows neither form, with four blanks and no padding of its numbers.
TEST(DataEditorLines, TheThreeFormats) {
    EXPECT_EQ(readLine("01/01/95", 73, 82.4), "01/01/95   \t 73\t 82.4");
    EXPECT_EQ(readLine("1/1/95", 5, 7.0), "1/1/95   \t  5\t  7.0");
    EXPECT_EQ(readLine("01/01/95", 1234, 12345.67), "01/01/95   \t1234\t12345.7");
    EXPECT_EQ(listLineAsTyped("01/01/95", 73, 82.4), "01/01/95\t 73\t 82.4");
    EXPECT_EQ(listLineAsTyped("1/1/95", 0, 0.0), "  1/1/95\t  0\t  0.0");
    EXPECT_EQ(listLineAsTyped("", 500, 999.0), "        \t500\t999.0");
    EXPECT_EQ(kPlaceholderLine, "xx/xx/xx    \t0\t0.0");
}

// The limit is nine and it counts bytes, not letters: 01/01/199 just fits, while a date with two
// letters of two bytes each comes to ten and is refused. Blanks around the date are trimmed, but
// one inside it is a fault, as are a tab and the control character 7f. An exclamation mark is
// refused in first place only.
TEST(DataEditorLines, TypedDatesThatWouldNotReadBackAreRefused) {
    const struct {
        const char* typed;
        const char* problem;  // empty: stored
    } cases[] = {
        {"", ""},
        {"01/01/95", ""},
        {"  1/1/95 ", ""},  // the blanks around it are no part of it
        {"01/01/199", ""},
        {"JAN-05", ""},
        {"01 01 95", kDateBlankText},
        {"1/1\t95", kDateBlankText},
        {"1/1\x7f", kDateBlankText},
        {"!1/01/95", kDateCommentText},
        {"1!", ""},
        {"\xc3\x89/01/95", ""},                // nine bytes
        {"\xc3\x89\xc3\x89/01/95", kDateTooLongText},  // nine characters, ten bytes
    };
    for (const auto& c : cases) EXPECT_EQ(typedDateProblem(c.typed), c.problem) << c.typed;
    EXPECT_EQ(trimmedTypedDate("  1/1/95 "), "1/1/95");
    EXPECT_EQ(trimmedTypedDate("   "), "");
}

TEST(DataEditor, FillsTheListAndStartsUnmodified) {
    EditorRig rig(3, 4);
    EXPECT_EQ(rig.list.lines(), (std::vector<std::string>{readLine("D0", 10, 100.0),
                                                          readLine("D1", 20, 101.0),
                                                          readLine("D2", 30, 102.0)}));
    EXPECT_EQ(rig.list.selection(), -1);
    EXPECT_FALSE(rig.editor.modified());
    EXPECT_TRUE(rig.boxes.calls().empty());
}

// The store still has four records when the list takes three, and the message gives the number of
// lines the list did take.
TEST(DataEditor, AListTooSmallForTheFileSaysSoAndKeepsWhatItHolds) {
    EditorRig rig(4, 4, /*listCapacity=*/3);
    EXPECT_EQ(rig.list.count(), 3);
    ASSERT_EQ(rig.boxes.calls().size(), 1u);
    EXPECT_EQ(rig.boxes.calls()[0], (Call{"ListBox Would Not Hold Entire Data File!\n3 Entries Read",
                                          "Listbox Limits!", "Listbox Limits!", MB_ICONEXCLAMATION,
                                          platform::IDOK}));
}

// One operation of a table row: select a line (−1: none), then run it.
struct Step {
    // The four operations map to editSelected(), add(), insert() and remove() in the switch of
    // OperationsTable.
    enum Op { Edit, Add, Insert, Delete } op;
    int select = -1;
    // Left empty, this makes the dialog a cancelled one, which is how the row of cancelled dialogs
    // is written.
    std::optional<int> count{};            // the count dialog's answer
    std::optional<RecordEntry> entry{};    // the entry dialog's answer
};

struct OperationCase {
    const char* name;
    int records;
    int capacity;
    std::vector<Step> steps;
    std::vector<std::string> dates;
    int closeEnd;
    int closeDays;
    // The size of the block after the steps, counted in records. It shows whether an operation
    // grew the block and by how much.
    int capacityRecords;
    bool modified;
    std::vector<std::string> lines;  // empty: one as-read line per record
};

const std::string P(kPlaceholderLine);
// These repeat what fill() stores, spots 10 * (i + 1) and flux 100 + i, so a change there has to
// be made here too.
const std::string L0 = readLine("D0", 10, 100.0), L1 = readLine("D1", 20, 101.0),
                  L2 = readLine("D2", 30, 102.0), L3 = readLine("D3", 40, 103.0);

// Insert puts placeholders after the selected line and moves closeEnd to the new end; delete
// removes lines after the selected one, which itself stays. Add appends and leaves closeEnd alone,
// 3 with a lastIndex of 4. A block that would be exactly full grows too: 4 + 2 records in a block
// of 6 make it 8. Insert grows it by the count, add by 30, and delete keeps its size. CloseDays
// drops to 1 when two records remain, yet stays 2 when one does.
TEST(DataEditor, OperationsTable) {
    // The six characters are stored set right in eight places, so the record's date becomes two
    // blanks and 1/2/95.
    const RecordEntry typed{"1/2/95", 12, 80.3};
    const std::string T = listLineAsTyped("1/2/95", 12, 80.3);
    const OperationCase cases[] = {
        {"insert two after the first", 4, 6, {{Step::Insert, 0, 2}},
         {"D0", "xx/xx/xx", "xx/xx/xx", "D1", "D2", "D3"}, 5, 2, 6 + 2, true,
         {L0, P, P, L1, L2, L3}},
        {"insert 0 inserts one", 4, 8, {{Step::Insert, 1, 0}},
         {"D0", "D1", "xx/xx/xx", "D2", "D3"}, 4, 2, 8, true, {L0, L1, P, L2, L3}},
        {"insert after the last line appends", 4, 4, {{Step::Insert, 3, 2}},
         {"D0", "D1", "D2", "D3", "xx/xx/xx", "xx/xx/xx"}, 5, 2, 4 + 2, true,
         {L0, L1, L2, L3, P, P}},
        {"delete one after the selected", 4, 4, {{Step::Delete, 1, 1}},
         {"D0", "D1", "D3"}, 2, 2, 4, true, {L0, L1, L3}},
        {"delete past the end removes only what follows", 4, 4, {{Step::Delete, 1, 10}},
         {"D0", "D1"}, 1, 1, 4, true, {L0, L1}},
        {"delete with the last line selected removes nothing", 4, 4, {{Step::Delete, 3, 5}},
         {"D0", "D1", "D2", "D3"}, 3, 2, 4, true, {}},
        {"delete 0 removes nothing", 4, 4, {{Step::Delete, 0, 0}},
         {"D0", "D1", "D2", "D3"}, 3, 2, 4, true, {}},
        {"delete leaving one record keeps CloseDays", 4, 4, {{Step::Delete, 0, 4000}},
         {"D0"}, 0, 2, 4, true, {L0}},
        {"add at exact capacity grows by 30 records", 4, 4, {{Step::Add, -1, {}, typed}},
         {"D0", "D1", "D2", "D3", "  1/2/95"}, 3, 2, 4 + 30, true, {L0, L1, L2, L3, T}},
        {"add one short of capacity grows too", 4, 5, {{Step::Add, -1, {}, typed}},
         {"D0", "D1", "D2", "D3", "  1/2/95"}, 3, 2, 5 + 30, true, {L0, L1, L2, L3, T}},
        {"add with room does not grow", 4, 6, {{Step::Add, -1, {}, typed}},
         {"D0", "D1", "D2", "D3", "  1/2/95"}, 3, 2, 6, true, {L0, L1, L2, L3, T}},
        {"edit replaces the line and the record", 4, 4, {{Step::Edit, 2, {}, typed}},
         {"D0", "D1", "  1/2/95", "D3"}, 3, 2, 4, true, {L0, L1, T, L3}},
        {"an empty date is eight blanks", 4, 4, {{Step::Edit, 0, {}, RecordEntry{"", 0, 0.0}}},
         {"        ", "D1", "D2", "D3"}, 3, 2, 4, true,
         {listLineAsTyped("", 0, 0.0), L1, L2, L3}},
        {"cancelled dialogs change nothing", 4, 4,
         {{Step::Edit, 1}, {Step::Add}, {Step::Insert, 1}, {Step::Delete, 1}},
         {"D0", "D1", "D2", "D3"}, 3, 2, 4, false, {}},
        {"insert then delete them again", 4, 4, {{Step::Insert, 0, 3}, {Step::Delete, 0, 3}},
         {"D0", "D1", "D2", "D3"}, 3, 2, 4 + 3, true, {}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig(c.records, c.capacity);
        for (const Step& step : c.steps) {
            rig.list.select(step.select);
            // Both queues get an answer although a step opens one dialog at most. The other answer
            // must be cleared after the step, or it would be given to a later one.
            rig.prompts.counts.push_back(step.count);
            rig.prompts.entries.push_back(step.entry);
            switch (step.op) {
                case Step::Edit: rig.editor.editSelected(); break;
                case Step::Add: rig.editor.add(); break;
                case Step::Insert: rig.editor.insert(); break;
                case Step::Delete: rig.editor.remove(); break;
            }
            rig.prompts.counts.clear();
            rig.prompts.entries.clear();
        }
        EXPECT_EQ(dates(rig.store), c.dates);
        EXPECT_EQ(rig.store.lastIndex, static_cast<int>(c.dates.size()) - 1);
        EXPECT_EQ(rig.store.closeEnd, c.closeEnd);
        EXPECT_EQ(rig.settings.CloseDays, c.closeDays);
        EXPECT_EQ(rig.store.capacityRecords(), static_cast<std::size_t>(c.capacityRecords));
        EXPECT_EQ(rig.editor.modified(), c.modified);
        // A row without lines expects the four original ones, which fits since the rows all start
        // with four records.
        const std::vector<std::string> unchanged{L0, L1, L2, L3};
        EXPECT_EQ(rig.list.lines(), c.lines.empty() ? unchanged : c.lines);
        EXPECT_GE(rig.points.capacity(), static_cast<std::size_t>(rig.store.lastIndex) + 5);
        EXPECT_TRUE(rig.boxes.calls().empty()) << ::testing::PrintToString(rig.boxes.texts());
        // The wait cursor must be gone after each way out of an operation, a cancelled dialog
        // included.
        EXPECT_FALSE(rig.cursor.waiting());
        // The store is never left to promise records it has no room for.
        EXPECT_GE(rig.store.capacityRecords(), static_cast<std::size_t>(rig.store.lastIndex) + 1);
    }
}

// Edit offers the record's own values, Add an empty entry. The count dialogs get the first eight
// bytes of the list line, not the record's date: with a date as short as D2 these run on through
// three blanks, the tab and a blank to the first digit of 30. Both offer a count of 1. No answers
// are queued, so the four dialogs are cancelled and the store stays the same for each.
TEST(DataEditor, TheDialogsSeeTheSelectedLineAndTheRecord) {
    EditorRig rig(4, 4);
    rig.list.select(2);
    rig.editor.editSelected();
    rig.editor.insert();
    rig.editor.remove();
    rig.list.select(-1);
    rig.editor.add();
    EXPECT_EQ(rig.prompts.shown, (std::vector<std::string>{"edit D2|30|102.000000",
                                                           "insert 2 [D2   \t 3] 1",
                                                           "delete 2 [D2   \t 3] 1",
                                                           "add |0|0.000000"}));
}

// The count dialog shows the line's first eight bytes, as a record's date
// is measured, but never half a letter: one beyond plain ASCII that begins
// within them is shown whole.
TEST(DataEditor, TheCountDialogNeverSeesHalfALetter) {
    EditorRig rig(4, 4);
    rig.list.select(1);
    // Seven plain characters and one letter of two bytes make nine bytes. A cut after eight would
    // fall inside that letter, so the dialog is expected to get all nine.
    rig.prompts.entries.push_back(RecordEntry{"01/01/9\xc3\x89", 1, 1.0});
    rig.editor.editSelected();
    ASSERT_EQ(RecordAt(rig.store, 1).dateText(), "01/01/9\xc3\x89");
    rig.prompts.shown.clear();
    rig.editor.insert();
    rig.editor.remove();
    EXPECT_EQ(rig.prompts.shown, (std::vector<std::string>{"insert 1 [01/01/9\xc3\x89] 1",
                                                           "delete 1 [01/01/9\xc3\x89] 1"}));
}

TEST(DataEditor, EditKeepsTheAveragesAddAndInsertStartAtZero) {
    EditorRig rig(4, 4);
    rig.list.select(1);
    rig.prompts.entries.push_back(RecordEntry{"02/03/95", 55, 123.4});
    rig.editor.editSelected();
    const SolarRecord edited = RecordAt(rig.store, 1);
    EXPECT_EQ(edited.dateText(), "02/03/95");
    EXPECT_EQ(edited.spots, 55);
    EXPECT_DOUBLE_EQ(edited.flux, 123.4);
    EXPECT_EQ(edited.avSpots, 7);
    EXPECT_EQ(edited.avFlux, 9);
    // The selection stays on the edited line, goes to the new line after an add, and stays on the
    // chosen line after an insert.
    EXPECT_EQ(rig.list.selection(), 1);

    rig.prompts.entries.push_back(RecordEntry{"X", 1, 2.0});
    rig.editor.add();
    EXPECT_EQ(rig.list.selection(), 4);
    rig.list.select(0);
    rig.prompts.counts.push_back(1);
    rig.editor.insert();
    EXPECT_EQ(rig.list.selection(), 0);
    for (int i : {1, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RecordAt(rig.store, i).avSpots, 0);
        EXPECT_EQ(RecordAt(rig.store, i).avFlux, 0);
    }
    EXPECT_EQ(RecordAt(rig.store, 1).dateText(), "xx/xx/xx");
    EXPECT_EQ(RecordAt(rig.store, 5).dateText(), "       X");
}

TEST(DataEditor, InsertAndDeleteWithoutASelectionTellTheUser) {
    EditorRig rig(4, 4);
    rig.prompts.counts.push_back(1);
    rig.editor.insert();
    rig.editor.remove();
    const Call expected{"Select Record in List Box First!", "No Record Selected",
                        "No Record Selected", MB_ICONSTOP, platform::IDOK};
    EXPECT_EQ(rig.boxes.calls(), (std::vector<Call>{expected, expected}));
    // The message comes instead of the dialog, not after it, so the queued count is never asked
    // for.
    EXPECT_TRUE(rig.prompts.shown.empty());
    EXPECT_EQ(dates(rig.store), (std::vector<std::string>{"D0", "D1", "D2", "D3"}));
    EXPECT_FALSE(rig.editor.modified());
}

TEST(DataEditor, InsertShowsTheWaitCursorAndDeleteToo) {
    EditorRig rig(4, 4);
    rig.list.select(0);
    rig.prompts.counts = {2, 1};
    rig.editor.insert();
    rig.editor.remove();
    // One pair for each operation, so the arrow is back before the next one starts.
    EXPECT_EQ(rig.cursor.events(), (std::vector<std::string>{"wait", "arrow", "wait", "arrow"}));
}

TEST(DataEditor, AFullListTakesOnlyWhatFitsAndTellsHowMany) {
    EditorRig rig(4, 4, /*listCapacity=*/6);
    rig.list.select(1);
    rig.prompts.counts.push_back(5);
    rig.editor.insert();
    // Four lines in a list of six leave room for two, so two of the five placeholders go into the
    // store as well. Store and list must stay the same length, since a line's index is also its
    // record's index.
    EXPECT_EQ(dates(rig.store),
              (std::vector<std::string>{"D0", "D1", "xx/xx/xx", "xx/xx/xx", "D2", "D3"}));
    EXPECT_EQ(rig.list.count(), 6);
    ASSERT_EQ(rig.boxes.calls().size(), 1u);
    EXPECT_EQ(rig.boxes.calls()[0].text, "ListBox Would Not Hold Entire Data File!\n2 Records Added");
    EXPECT_EQ(rig.boxes.calls()[0].caption, "Listbox Limits!");
    EXPECT_EQ(rig.boxes.calls()[0].style, MB_ICONEXCLAMATION);

    // Full now: Add is refused the same way and changes nothing.
    rig.boxes.clear();
    rig.prompts.entries.push_back(RecordEntry{"A", 1, 1.0});
    rig.editor.add();
    EXPECT_EQ(rig.boxes.texts(),
              (std::vector<std::string>{"ListBox Would Not Hold Entire Data File!\n0 Records Added"}));
    EXPECT_EQ(rig.store.lastIndex, 5);
    EXPECT_EQ(rig.list.count(), 6);
}

TEST(DataEditor, TheStoreNeverPassesItsLargestIndex) {
    // Two places are left below the limit. Of the 4000 records asked for two are added, which
    // brings lastIndex to kMaxRecords - 1.
    EditorRig rig(kMaxRecords - 2, kMaxRecords - 2);
    rig.list.select(0);
    rig.prompts.counts.push_back(4000);
    rig.editor.insert();
    EXPECT_EQ(rig.store.lastIndex, kMaxRecords - 1);
    EXPECT_EQ(rig.list.count(), kMaxRecords);
    EXPECT_EQ(rig.boxes.texts(),
              (std::vector<std::string>{"ListBox Would Not Hold Entire Data File!\n2 Records Added"}));
}

TEST(DataEditor, AFailedGrowthChangesNothingAndKeepsTheListInStep) {
    struct Case {
        const char* name;
        bool pointsFail;  // else the store's block
        Step step;
        const char* caption;
    };
    const Case cases[] = {
        {"add, block", false, {Step::Add, 2, {}, RecordEntry{"A", 1, 1.0}}, "GlobalAlloc"},
        {"insert, block", false, {Step::Insert, 1, 3}, "GlobalAlloc"},
        {"add, points", true, {Step::Add, 2, {}, RecordEntry{"A", 1, 1.0}}, "PointArray"},
        {"insert, points", true, {Step::Insert, 1, 3}, "PointArray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRig rig(4, 4);
        // Not the last index, which is 3, so an insert that moved closeEnd to the end before it
        // failed would be noticed.
        rig.store.closeEnd = 2;
        (c.pointsFail ? rig.points.failNextAllocations(1) : rig.store.failNextAllocations(1));
        rig.list.select(c.step.select);
        rig.prompts.counts.push_back(c.step.count);
        rig.prompts.entries.push_back(c.step.entry);
        c.step.op == Step::Add ? rig.editor.add() : rig.editor.insert();

        EXPECT_EQ(rig.boxes.calls(), (std::vector<Call>{{"Could Not Allocate Memory", c.caption,
                                                          c.caption, MB_ICONSTOP, platform::IDOK}}));
        EXPECT_EQ(dates(rig.store), (std::vector<std::string>{"D0", "D1", "D2", "D3"}));
        EXPECT_EQ(RecordAt(rig.store, 3).spots, 40);
        EXPECT_EQ(rig.store.closeEnd, 2);
        EXPECT_FALSE(rig.editor.modified());
        EXPECT_EQ(rig.list.lines(), (std::vector<std::string>{L0, L1, L2, L3}));
        EXPECT_EQ(rig.list.selection(), c.step.select);
        EXPECT_FALSE(rig.cursor.waiting());
    }
}

// The Edit command with an editor window whose user does what `act` says.
class ScriptedWindow final : public DataEditorWindow {
public:
    std::function<void(DataEditor&, EditorLines&, ScriptedPrompts&)> act;
    int runs = 0;

    // Each run gets its own list, prompts and editor, which end with the call, so `act` must not
    // keep references to them. The result tells the command whether anything was confirmed and so
    // whether its after-close steps are due.
    bool run(const DataEditorContext& context) override {
        ++runs;
        EditorLines list;
        ScriptedPrompts prompts;
        DataEditor editor(context, list, prompts);
        editor.fillList();
        if (act) act(editor, list, prompts);
        return editor.modified();
    }
};

class RecordingView final : public DataFileView {
public:
    RecordingView(RecordStore& store, PlotSettings& settings) : store_(store), settings_(settings) {}
    PointArray pointArray;
    bool averagesValid = true;
    std::vector<std::string> calls;
    platform::RecordingWaitCursor averagingCursor;

    PointArray& points() override { return pointArray; }
    // Records the call and also runs the real averaging, so that the tests can check the averages
    // in the store. It uses a cursor of its own, apart from the one the command is given.
    void recordsChanged() override {
        calls.push_back("recordsChanged");
        UpdateAveragesAfterChange(store_, settings_, averagingCursor, averagesValid);
    }
    bool updateScrollBar(int rangeMax) override {
        calls.push_back("range " + std::to_string(rangeMax));
        return true;
    }
    void invalidateAll() override { calls.push_back("invalidateAll"); }

private:
    RecordStore& store_;
    PlotSettings& settings_;
};

class EditCommandTest : public ::testing::Test {
protected:
    // The file context is built from the members before it, so it has to stay behind them. Tests
    // change the store and the settings directly and look for the results there.
    RecordStore store;
    PlotSettings settings;
    std::string path = "unused.dat";
    platform::ScriptedMessageBoxes boxes{kTitle};
    platform::RecordingWaitCursor cursor;
    RecordingView view{store, settings};
    DataFileContext file{store, settings, path, boxes, cursor, view};
    ScriptedWindow window;

    void SetUp() override {
        fill(store, 5, 6);
        settings.CloseDays = 3;
        ASSERT_TRUE(view.pointArray.allocate(store.lastIndex + 5));
        // Indexes left stale on purpose: only the after-close pass sets them.
        store.hiSpotsIndex = store.loSpotsIndex = store.hiFluxIndex = store.loFluxIndex = 2;
    }
};

TEST_F(EditCommandTest, ClosingWithoutAnOperationChangesAndRedrawsNothing) {
    window.act = [](DataEditor& editor, EditorLines& list, ScriptedPrompts&) {
        list.select(1);
        editor.editSelected();  // cancelled
    };
    // The command reports success because the window did open. The index still standing at 2 shows
    // that the after-close pass did not run.
    EXPECT_TRUE(editDataCommand(file, window));
    EXPECT_EQ(window.runs, 1);
    EXPECT_FALSE(store.fileChanged);
    EXPECT_EQ(store.hiSpotsIndex, 2);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(view.averagesValid);
}

TEST_F(EditCommandTest, AfterChangesTheFileCountsAsChangedAndEverythingFollows) {
    // Every average option is off: the averages are only marked invalid, and
    // the edited record keeps its averaged values.
    window.act = [](DataEditor& editor, EditorLines& list, ScriptedPrompts& prompts) {
        list.select(0);
        prompts.counts.push_back(3);
        editor.remove();  // leaves D0, D4
        list.select(1);
        prompts.entries.push_back(RecordEntry{"01/02/95", 5, 300.0});
        editor.editSelected();
    };
    EXPECT_TRUE(editDataCommand(file, window));
    EXPECT_TRUE(store.fileChanged);
    EXPECT_EQ(dates(store), (std::vector<std::string>{"D0", "01/02/95"}));
    // Two records remain, so the last index is 1; CloseDays drops from 3 to 1 and the scroll range
    // becomes 1 - 1 = 0.
    EXPECT_EQ(settings.CloseDays, 1);
    EXPECT_EQ(store.closeEnd, 1);
    // Record 0 has 10 spots and flux 100, record 1 now has 5 and 300, so the highest spots and the
    // lowest flux are at 0 and the other two at 1.
    EXPECT_EQ(store.hiSpotsIndex, 0);
    EXPECT_EQ(store.loSpotsIndex, 1);
    EXPECT_EQ(store.hiFluxIndex, 1);
    EXPECT_EQ(store.loFluxIndex, 0);
    EXPECT_FALSE(view.averagesValid);
    EXPECT_EQ(RecordAt(store, 1).avSpots, 7);
    // The order counts: the records are dealt with first, then the scroll range, and the repaint
    // comes last, when both are up to date.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"recordsChanged", "range 0", "invalidateAll"}));
}

TEST_F(EditCommandTest, WithAnAverageOptionOnTheAveragesAreComputed) {
    settings.DOverallAvspotsON = 1;
    settings.AvgInt = 2;
    settings.LagDays = 0;
    window.act = [](DataEditor& editor, EditorLines& list, ScriptedPrompts& prompts) {
        list.select(4);
        prompts.counts.push_back(1);
        editor.insert();
    };
    EXPECT_TRUE(editDataCommand(file, window));
    EXPECT_TRUE(view.averagesValid);
    EXPECT_EQ(store.lastIndex, 5);
    // Records 0..4 hold spots 10..50, the placeholder 0: record 0's
    // window is records 0 and 1.
    EXPECT_EQ(RecordAt(store, 0).avSpots, 15);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"recordsChanged", "range 2", "invalidateAll"}));
}

// With the last line selected there is nothing after it to delete. Confirming the dialog is enough
// to mark the file as changed and to repaint.
TEST_F(EditCommandTest, ConfirmingAnOperationThatChangedNoRecordStillCounts) {
    window.act = [](DataEditor& editor, EditorLines& list, ScriptedPrompts& prompts) {
        list.select(4);
        prompts.counts.push_back(1);
        editor.remove();
    };
    EXPECT_TRUE(editDataCommand(file, window));
    EXPECT_TRUE(store.fileChanged);
    EXPECT_EQ(store.lastIndex, 4);
    EXPECT_EQ(view.calls.back(), "invalidateAll");
}

// One record or none is too few: the command returns false and does not open the window.
TEST_F(EditCommandTest, AStoreOfOneRecordIsNotEdited) {
    store.lastIndex = 0;
    EXPECT_FALSE(editDataCommand(file, window));
    EXPECT_EQ(window.runs, 0);
    RecordStore empty;
    DataFileContext none{empty, settings, path, boxes, cursor, view};
    EXPECT_FALSE(editDataCommand(none, window));
    EXPECT_EQ(window.runs, 0);
}

// Every date the editor can store reads back from the saved file as typed.
TEST_F(EditCommandTest, ShortDatesSurviveSaveAndRead) {
    const std::vector<std::string> typed = {"",        "1",        "1/5",      "1/5/95",
                                            "01/5/95", "01/05/95", "01/05/995", "XX/XX/XX",
                                            "\xc3\x89/01/95"};
    window.act = [&](DataEditor& editor, EditorLines& list, ScriptedPrompts& prompts) {
        list.select(4);
        // Placeholders first, then an edit of each: nine dates go into records 5 to 13, behind the
        // five that fill() made.
        prompts.counts.push_back(static_cast<int>(typed.size()));
        editor.insert();
        for (std::size_t i = 0; i < typed.size(); ++i) {
            list.select(static_cast<int>(i) + 5);
            // Spots and flux differ from record to record, so a line lost or swapped in the file
            // would be noticed. The halves are exact in binary and need one decimal.
            prompts.entries.push_back(RecordEntry{typed[i], static_cast<int>(i) + 1, 50.5 + i});
            editor.editSelected();
        }
    };
    ASSERT_TRUE(editDataCommand(file, window));
    testsupport::TempDir dir;
    path = dir.file("edited.dat");
    ASSERT_TRUE(saveDataFile(file));
    ASSERT_TRUE(readDataFile(file));
    // Checked before the loop, as a dropped record would shift the rest and make its comparisons
    // meaningless.
    ASSERT_EQ(store.lastIndex, 4 + static_cast<int>(typed.size()));
    for (std::size_t i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE("date \"" + typed[i] + "\"");
        const SolarRecord r = RecordAt(store, static_cast<int>(i) + 5);
        // The editor stores a short date set right in eight places, so 1/5 has five blanks before
        // it in memory. After saving and reading they must be gone.
        EXPECT_EQ(r.dateText(), typed[i]);
        EXPECT_EQ(r.spots, static_cast<int>(i) + 1);
        EXPECT_DOUBLE_EQ(r.flux, 50.5 + i);
    }
    EXPECT_EQ(RecordAt(store, 4).dateText(), "D4");
}

}  // namespace
}  // namespace plotter::testing
