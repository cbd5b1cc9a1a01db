// The in-process parts of `hlxdata averages` on 30,000 records: the
// averaging and the CSV. (averages_vs_cat.sh times the whole command in a
// fresh process, against cat.)

#include <cstdio>
#include <ostream>
#include <streambuf>

#include <benchmark/benchmark.h>

#include "platform/wait_cursor.h"
#include "plotter/measures/averages.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"
#include "plotter/hlxdata/averages_csv.h"

namespace {

// Times two steps apart from each other on the same made-up records: computing the averages, and
// writing the store as CSV. The store is filled before timing starts, and the CSV benchmark also
// computes the averages beforehand, so its loop holds the writing alone. The text goes to a stream
// buffer that drops it, which keeps disk and memory growth out of the figure.
constexpr int kRecords = 30000;

void fill(plotter::RecordStore& store) {
    store.allocate(kRecords * plotter::kRecordBytes);
    for (int i = 0; i < kRecords; ++i) {
        plotter::SolarRecord record;
        char date[16];
        // Month and day step together, so the dates are valid in form but not in calendar order:
        // record 0 is 01/01/00, record 1 is 02/02/00 and record 336 is 01/01/01.
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", i % 12 + 1, i % 28 + 1, i / 336 % 100);
        record.setDate(date);
        record.spots = static_cast<std::int16_t>((i * 37) % 300);
        record.flux = 60.0 + (i * 53 % 2400) / 10.0;
        store.writeRecord(i, record);
    }
    // The index of the last record, not the count.
    store.lastIndex = kRecords - 1;
}

// Counts what it is given and keeps none of it.
class NullBuffer final : public std::streambuf {
protected:
    std::streamsize xsputn(const char*, std::streamsize size) override { return size; }
    // Must return something other than end-of-file, or the stream would take the character as
    // failed and stop writing.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void BM_ComputeAverages(benchmark::State& state) {
    plotter::RecordStore store;
    fill(store);
    plotter::PlotSettings settings;
    settings.AvgInt = 28;
    settings.LagDays = 13;
    platform::NoWaitCursor cursor;
    for (auto _ : state) {
        plotter::ComputeAverages(store, settings, cursor);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeAverages)->Unit(benchmark::kMicrosecond);

void BM_AveragesCsv(benchmark::State& state) {
    plotter::RecordStore store;
    fill(store);
    plotter::PlotSettings settings;
    platform::NoWaitCursor cursor;
    plotter::ComputeAverages(store, settings, cursor);
    NullBuffer buffer;
    std::ostream out(&buffer);
    for (auto _ : state) hlxdata::writeAveragesCsv(store, out);
}
BENCHMARK(BM_AveragesCsv)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
