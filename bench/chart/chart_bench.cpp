// Averaging and point building over files of 3,000 to 30,000 records. Both
// must stay linear and well under a millisecond for 30,000 records, since a
// paint builds eight series and every load or option change recomputes.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_store.h"
#include "platform/wait_cursor.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/series_points.h"

namespace {

// Each benchmark fills a store and sets its options before the timed loop, then runs one operation
// over and over on the same data. The first times the averaging pass alone; the second computes
// the averages once and then times turning a single series into points for one pane. Both report
// the record count as N, so the library can fit the times at 3,000, 10,000 and 30,000 records to a
// straight line.
void BM_ComputeAverages(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    plotter::RecordStore store;
    bench::FillRepeating(store, records, 32);
    const plotter::PlotSettings settings;  // N = 28, L = 13
    platform::NoWaitCursor cursor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plotter::ComputeAverages(store, settings, cursor));
        // Makes the compiler take memory as read here, so writes whose results nobody uses are
        // still carried out.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetComplexityN(records);
}
BENCHMARK(BM_ComputeAverages)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

template <plotter::Series series>
void BM_BuildSeriesPoints(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    plotter::RecordStore store;
    bench::FillRepeating(store, records, 32);
    plotter::PlotSettings settings;
    platform::NoWaitCursor cursor;
    // Run once outside the loop, so its cost stays out of the point building times.
    plotter::ComputeAverages(store, settings, cursor);
    plotter::PointArray points;
    points.allocate(static_cast<std::size_t>(records) + 5);
    // The overall pane of a maximised window, 1240 device units wide.
    const platform::Rect pane{10, 10, 1250, 400};
    // Device units per record: at 30,000 records 1239 / 30001 is about 0.041, so some 24
    // neighbouring records share each column.
    const double xScale = (pane.width() - 1.0) / (records + 1);
    // 300 just covers the largest flux FillRepeating makes, 70 + 229 + 0.4 = 299.4.
    const double yScale = (pane.height() - 1.0) / 300.0;
    const plotter::Slice slice = plotter::PaneSlice(plotter::Pane::Overall, store, settings);
    for (auto _ : state) {
        const plotter::SeriesPoints built = plotter::BuildSeriesPoints(
            plotter::Target::Screen, series, pane, slice, xScale, yScale, store, settings, points);
        benchmark::DoNotOptimize(built);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.SetComplexityN(records);
}
BENCHMARK_TEMPLATE(BM_BuildSeriesPoints, plotter::Series::Flux)
    ->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(BM_BuildSeriesPoints, plotter::Series::AvSpots)
    ->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
