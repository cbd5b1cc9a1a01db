#pragma once
// Record stores for the benchmarks, made in memory so that no file is read
// while they run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>

#include "plotter/core/record_store.h"

namespace bench {

// Daily values that look like the real ones: an eleven-year cycle of sun
// spots with day-to-day noise, and the flux following them. The extremes are
// set as a loaded file has them; room is left for 32 more records.
inline void FillSolarCycle(plotter::RecordStore& store, int records) {
    store.allocate(static_cast<std::size_t>(records + 32) * plotter::kRecordBytes);
    std::mt19937 rng(20240501);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int i = 0; i < records; ++i) {
        const double cycle = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / 4018.0);
        const double spots = std::max(0.0, 180.0 * cycle + noise(rng) * (8.0 + 30.0 * cycle));
        plotter::SolarRecord record;
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", 1 + (i / 28) % 12, 1 + i % 28,
                      (47 + i / 336) % 100);
        record.setDate(date);
        record.spots = static_cast<std::int16_t>(spots);
        record.flux = 66.0 + 0.9 * spots + std::abs(noise(rng)) * 6.0;
        store.writeRecord(i, record);
    }
    store.lastIndex = static_cast<std::int16_t>(records - 1);
    store.closeEnd = store.lastIndex;
    plotter::recomputeExtremes(store);
}

// One date on every record and values repeating in short patterns, for work
// whose cost does not hang on the values; room for `spare` more records.
// Whatever the store held before is given up.
inline void FillRepeating(plotter::RecordStore& store, int records, int spare) {
    store.releaseStore();
    store.allocate(static_cast<std::size_t>(records + spare) * plotter::kRecordBytes);
    for (int i = 0; i < records; ++i) {
        plotter::SolarRecord record;
        record.setDate("04/18/91");
        record.spots = static_cast<std::int16_t>((i * 37) % 211);
        record.flux = 70.0 + (i * 13) % 230 + 0.4;
        store.writeRecord(i, record);
    }
    store.lastIndex = static_cast<std::int16_t>(records - 1);
    store.closeEnd = store.lastIndex;
}

}  // namespace bench
