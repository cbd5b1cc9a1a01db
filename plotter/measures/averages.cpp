#include "plotter/measures/averages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/number_text.h"

namespace plotter {

namespace {

// The flux enters the sums as a whole number, truncated toward zero. A
// hand-made file may hold any double there (1e300, inf, nan); clamping it to
// a range whose sums over 32,767 records still fit 64 bits keeps every sum
// exact and sound, and the stored mean then saturates at the int16 limits.
// A flux that is not a number counts as zero.
constexpr double kFluxLimit = 1e14;

std::int64_t WholeFlux(double flux) {
    if (std::isnan(flux)) return 0;
    return static_cast<std::int64_t>(std::clamp(flux, -kFluxLimit, kFluxLimit));
}

// A mean of sun spots lies within int16; a mean of huge fluxes, and minus a
// cumulative mean of -32768, do not, and saturate instead of wrapping.
std::int16_t Saturated(std::int64_t value) { return platform::saturateToInt16(value); }

std::int64_t TruncatedMean(std::int64_t sum, int count) {
    return static_cast<std::int64_t>(static_cast<double>(sum) / count);
}

std::int16_t FullMean(std::int64_t sum, int count) { return Saturated(TruncatedMean(sum, count)); }

// A cumulative mean is negated after truncation, so a mean below 1 becomes 0.
std::int16_t CumulativeMean(std::int64_t sum, int count) {
    return Saturated(-TruncatedMean(sum, count));
}

struct DayValues {
    std::int64_t spots = 0;
    std::int64_t flux = 0;
};

// The store's block was checked to hold every index asked for here.
DayValues ReadValues(const RecordStore& store, int index) {
    return {store.spotsAt(index), WholeFlux(store.fluxAt(index))};
}

// Adds record i to a cumulative edge run of `count` records and stores minus
// the run's mean in it.
void AddToRun(RecordStore& store, int index, DayValues& sum, int count) {
    const DayValues day = ReadValues(store, index);
    sum.spots += day.spots;
    sum.flux += day.flux;
    store.setAveragesAt(index, CumulativeMean(sum.spots, count), CumulativeMean(sum.flux, count));
}

}  // namespace

bool ComputeAverages(RecordStore& store, const PlotSettings& settings,
                     platform::WaitCursor& cursor, bool* averagesValid) {
    const int n = store.lastIndex;
    if (n <= 0) return false;
    // A store whose block cannot hold records 0..n would fail reads half-way
    // and leave a mix of old and new averages; refuse it whole instead.
    if (store.empty() || store.capacityRecords() < static_cast<std::size_t>(n) + 1) return false;

    // The settings reader keeps these in range; a caller that does not must
    // still get no division by zero and no record outside 0..n.
    const int N = std::max<int>(settings.AvgInt, 1);
    const int L = std::max<int>(settings.LagDays, 0);

    platform::WaitCursorScope wait(cursor);

    // Head: cumulative means of records 0..i.
    {
        DayValues sum;
        const int headEnd = std::min(L, n);
        for (int i = 0; i <= headEnd; ++i) AddToRun(store, i, sum, i + 1);
    }

    // Full windows: record i gets the mean of records i - L .. i - L + N - 1.
    // The window's records are i - L >= 0 and i - L + N <= n (the slide of the
    // last step, i = n + L - N, reads record n itself), so no record beyond n
    // is ever read, whatever L is.
    if (N <= n) {
        DayValues sum;
        for (int j = 0; j < N; ++j) {
            const DayValues day = ReadValues(store, j);
            sum.spots += day.spots;
            sum.flux += day.flux;
        }
        for (int i = L; i <= n + L - N; ++i) {
            if (i <= n) store.setAveragesAt(i, FullMean(sum.spots, N), FullMean(sum.flux, N));
            const DayValues entering = ReadValues(store, i - L + N);
            const DayValues leaving = ReadValues(store, i - L);
            sum.spots += entering.spots - leaving.spots;
            sum.flux += entering.flux - leaving.flux;
        }
    }

    // Tail: cumulative means restarting at t, one day before the window that
    // would end on the last record.
    {
        const int t = N > n ? L : n + L - N + 1;
        DayValues sum;
        for (int i = t, k = 1; i <= n; ++i, ++k) AddToRun(store, i, sum, k);
    }

    if (averagesValid != nullptr) *averagesValid = true;
    return true;
}

bool UpdateAveragesAfterChange(RecordStore& store, const PlotSettings& settings,
                               platform::WaitCursor& cursor, bool& averagesValid) {
    if (settings.anyAverageOption() && ComputeAverages(store, settings, cursor, &averagesValid)) {
        return true;
    }
    // Skipped (no average option on, or too few records): whatever the
    // records hold no longer belongs to the present records and parameters.
    averagesValid = false;
    return false;
}

}  // namespace plotter
