/*
 * Sets up what the data file procedures need and keeps what they did for the tests to look at. A
 * test writes a file's text into a temporary directory, calls a procedure with ctx, and then
 * compares the store, the boxes shown, the cursor events and the view's counters. ctx sees later
 * changes to path and settings, so a test can point it at another file or alter a setting just
 * before the call.
 */
#pragma once
// The context the data file procedures run in, with scripted boxes, a
// recording cursor and a view that writes down what the reader asks of it.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/recording_wait_cursor.h"
#include "platform/scripted_message_boxes.h"
#include "plotter/core/data_file.h"
#include "temp_dir.h"

namespace plotter::testing {

class TestView final : public DataFileView {
public:
    PointArray pointArray;
    int justLoadedCalls = 0;
    int recordsChangedCalls = 0;
    int invalidateCalls = 0;
    std::vector<int> scrollRanges;
    std::vector<std::string> openFailures;

    PointArray& points() override { return pointArray; }
    void setJustLoaded() override { ++justLoadedCalls; }
    void recordsChanged() override { ++recordsChangedCalls; }
    // The ranges are kept in order, so a test can tell a bar set once from one set twice or not at
    // all. The answer is true whatever the range.
    bool updateScrollBar(int rangeMax) override {
        scrollRanges.push_back(rangeMax);
        return true;
    }
    void invalidateAll() override { ++invalidateCalls; }
    void openFailed(const std::string& reason) override { openFailures.push_back(reason); }
};

inline constexpr std::string_view kIdLine = "! HELIOX Solar Data Plot Version 2 Data File";

// Joins lines, each ended with CR LF.
inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

class DataFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("Graph.dat");
    RecordStore store;
    PlotSettings settings;
    platform::ScriptedMessageBoxes boxes{"HLX 2.02W Solar Data Plot Utility"};
    platform::RecordingWaitCursor cursor;
    TestView view;
    // Must stay below the members it is built from, as path must stay below dir.
    DataFileContext ctx{store, settings, path, boxes, cursor, view};

    void writeFile(std::string_view text) { writeText(path, text); }
    std::string fileText() const { return readText(path); }

    std::vector<SolarRecord> records() const {
        std::vector<SolarRecord> out;
        SolarRecord record;
        // lastIndex is inclusive. It is -1 for a loaded file without records, so the loop does not
        // run; an empty store has 0, and the failing read of record 0 keeps the result empty.
        for (int i = 0; i <= store.lastIndex; ++i)
            if (store.readRecord(i, record)) out.push_back(record);
        return out;
    }
    std::vector<int> spotsRead() const {
        std::vector<int> out;
        for (const SolarRecord& r : records()) out.push_back(r.spots);
        return out;
    }

    void expectEmptyStore() const {
        EXPECT_TRUE(store.empty());
        EXPECT_EQ(store.lastIndex, 0);
        EXPECT_EQ(store.hiSpotsIndex, -1);
        EXPECT_EQ(store.loSpotsIndex, -1);
        EXPECT_EQ(store.hiFluxIndex, -1);
        EXPECT_EQ(store.loFluxIndex, -1);
        SolarRecord record;
        EXPECT_FALSE(store.readRecord(0, record));
    }

    // The single box shown, checked whole.
    void expectOneBox(std::string_view text, std::string_view caption, unsigned style) const {
        // Leaves this helper before calls()[0] is touched on an empty list; the calling test
        // itself goes on.
        ASSERT_EQ(boxes.calls().size(), 1u) << ::testing::PrintToString(boxes.texts());
        EXPECT_EQ(boxes.calls()[0].text, text);
        EXPECT_EQ(boxes.calls()[0].caption, caption);
        EXPECT_EQ(boxes.calls()[0].style, style);
    }
};

// A record line as Save writes it.
inline std::string recordLine(std::string_view date, int spots, double flux) {
    SolarRecord record;
    record.setDate(date);
    record.spots = static_cast<std::int16_t>(spots);
    record.flux = flux;
    return formatRecordLine(record);
}

}  // namespace plotter::testing
