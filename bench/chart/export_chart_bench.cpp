// The shared chart's toolkit-free part for 30,000 records: building its
// series (running means, monthly smoothing, 81-day means) and laying it out
// onto a recording canvas at 1600x900 pixels of four units each. Both are a
// small part of an export, whose whole-process time against matplotlib is
// taken by bench/export/compare_matplotlib.sh.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "platform/recording_canvas.h"
#include "plotter/chart/export_chart.h"

namespace {

void FillStore(plotter::RecordStore& store, int records) {
    store.allocate(static_cast<std::size_t>(records) * plotter::kRecordBytes);
    const long first = plotter::dayNumber({1950, 1, 1});
    for (int i = 0; i < records; ++i) {
        plotter::SolarRecord record;
        record.setDate(plotter::formatDataFileDate(plotter::civilDate(first + i)));
        record.spots = static_cast<std::int16_t>(90 - 90 * std::cos(i / 640.0) + (i * 37) % 41);
        record.flux = 66.0 + 0.9 * record.spots + (i * 13) % 7;
        store.writeRecord(i, record);
    }
    store.lastIndex = static_cast<std::int16_t>(records - 1);
}

void BM_BuildExportChart(benchmark::State& state) {
    plotter::RecordStore store;
    FillStore(store, static_cast<int>(state.range(0)));
    const plotter::PlotSettings settings;
    for (auto _ : state) {
        auto build = plotter::buildExportChart(store, settings, "GRAPH.DAT", std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(build);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildExportChart)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_PaintExportChart(benchmark::State& state) {
    plotter::RecordStore store;
    FillStore(store, static_cast<int>(state.range(0)));
    const auto build = plotter::buildExportChart(store, plotter::PlotSettings{}, "GRAPH.DAT",
                                                 std::nullopt, std::nullopt);
    platform::RecordingCanvas canvas({6400, 3600});
    canvas.setTextMetrics({84, 67, 17, 0, 40, 120});
    canvas.setCharWidth(40);
    for (auto _ : state) {
        canvas.clearOps();
        plotter::paintExportChart(canvas, *build.chart, 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintExportChart)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
