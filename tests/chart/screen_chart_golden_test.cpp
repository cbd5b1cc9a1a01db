// The whole screen paint of a small fixed file, kept as a readable dump in
// tests/golden/. Run with HLX_UPDATE_GOLDEN=1 to rewrite the file after an
// intended change, then review its diff.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/recording_canvas.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/screen_chart.h"
#include "plotter/res/marker_bitmap.h"

namespace plotter {
namespace {

const std::string kGoldenPath = std::string(HLX_GOLDEN_DIR) + "/screen_chart_640x480.txt";

// 60 days from 01/01/92 (28-day months keep the dates simple) with values
// that move enough to show every series, both grids and all four markers.
void FillFixedFile(RecordStore& store) {
    ASSERT_TRUE(store.allocate(64 * kRecordBytes));
    for (int i = 0; i < 60; ++i) {
        SolarRecord record;
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/92", 1 + i / 28, 1 + i % 28);
        record.setDate(date);
        record.spots = static_cast<std::int16_t>(20 + (i * 37) % 90);
        record.flux = 70.5 + (i * 53) % 80;
        ASSERT_TRUE(store.writeRecord(i, record));
    }
    store.lastIndex = 59;
    store.closeEnd = 50;
    recomputeExtremes(store);
}

TEST(ScreenChartGoldenTest, PaintOfASmallFileMatchesTheRecordedDump) {
    RecordStore store;
    FillFixedFile(store);
    PlotSettings settings;
    settings.CloseDays = 40;
    settings.AvgInt = 7;
    settings.LagDays = 3;
    settings.RBOverall = 0;
    settings.DOverallAvfluxON = 1;
    settings.DCloseupAvspotsON = 1;
    settings.DFillOverallFlux = 1;
    settings.RMHiFlux = settings.RMLoFlux = settings.RMHiSpots = settings.RMLoSpots = 1;
    platform::NoWaitCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, settings, cursor));
    PointArray points;
    ASSERT_TRUE(points.allocate(64));
    const DrawingResources resources = DrawingResources::create(settings, true, platform::rgb(255, 255, 255));
    platform::RecordingCanvas canvas({640, 480});
    ChartGeometry geometry;
    PaintScreenChart(canvas, {store, settings, resources, true, res::kMarkerBitmap}, points, geometry);
    const std::string dump = canvas.dump();

    const char* update = std::getenv("HLX_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream out(kGoldenPath, std::ios::binary);
        out << dump;
        ASSERT_TRUE(out.good()) << "could not write " << kGoldenPath;
        GTEST_SKIP() << "rewrote " << kGoldenPath;
    }
    std::ifstream in(kGoldenPath, std::ios::binary);
    ASSERT_TRUE(in.good()) << kGoldenPath << " is missing; run with HLX_UPDATE_GOLDEN=1 to record it";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(dump, golden.str()) << "the paint differs from " << kGoldenPath;
}

}  // namespace
}  // namespace plotter
