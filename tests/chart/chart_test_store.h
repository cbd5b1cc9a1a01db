#pragma once
// Small helpers the chart tests share: a store filled from value lists, the
// same loaded for drawing, and a wait cursor that writes down what it was
// asked to show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wait_cursor.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter::testing {

struct Day {
    std::int16_t spots = 0;
    double flux = 0.0;
    std::int16_t avSpots = 0;
    std::int16_t avFlux = 0;
};

// Fills an empty store with the days (record i dated "D<i>"), with `spare`
// unused slots after them, and sets lastIndex and closeEnd to the last day.
inline void FillStore(RecordStore& store, const std::vector<Day>& days, std::size_t spare = 0) {
    ASSERT_TRUE(store.allocate((days.size() + spare + 1) * kRecordBytes));
    for (std::size_t i = 0; i < days.size(); ++i) {
        SolarRecord record;
        record.setDate("D" + std::to_string(i));
        record.spots = days[i].spots;
        record.flux = days[i].flux;
        record.avSpots = days[i].avSpots;
        record.avFlux = days[i].avFlux;
        ASSERT_TRUE(store.writeRecord(static_cast<int>(i), record));
    }
    store.lastIndex = static_cast<std::int16_t>(static_cast<int>(days.size()) - 1);
    store.closeEnd = store.lastIndex;
}

// A file loaded for drawing, as a read leaves it: the days in the store with
// their extremes, the shared point array sized for them and CloseDays kept
// within the file.
inline void LoadForDrawing(RecordStore& store, PointArray& points, PlotSettings& settings,
                           const std::vector<Day>& days) {
    FillStore(store, days);
    recomputeExtremes(store);
    ASSERT_TRUE(points.allocate(static_cast<std::size_t>(store.lastIndex) + 5));
    settings.CloseDays = static_cast<std::int16_t>(
        std::clamp<int>(settings.CloseDays, 1, std::max<int>(store.lastIndex, 1)));
}

inline SolarRecord RecordAt(const RecordStore& store, int index) {
    SolarRecord record;
    EXPECT_TRUE(store.readRecord(index, record)) << "record " << index;
    return record;
}

class RecordingCursor final : public platform::WaitCursor {
public:
    void showWait() override { calls += "W"; }
    void showArrow() override { calls += "A"; }
    std::string calls;
};

}  // namespace plotter::testing
