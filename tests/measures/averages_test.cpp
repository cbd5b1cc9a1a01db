/*
 * Checks the moving averages of spots and flux that ComputeAverages writes into a record store,
 * and the rule by which UpdateAveragesAfterChange decides to run it. Each test fills a store,
 * calls one of the two and compares the stored averages with hand-worked values or with a slow
 * reference calculation. Means over a full window are stored as they are, while the cumulative
 * means at the head and tail are stored negated, so for positive data the sign tells them apart.
 * The interval N, the lag L and the last record index n decide where head, windows and tail meet.
 */
#include "plotter/measures/averages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/chart/chart_test_store.h"

namespace plotter {
namespace {

using testing::Day;
using testing::FillStore;
using testing::RecordAt;
using testing::RecordingCursor;

// Both settings are stored as int16, so arguments must fit that range; everything else keeps its
// default.
PlotSettings Averaging(int interval, int lag) {
    PlotSettings settings;
    settings.AvgInt = static_cast<std::int16_t>(interval);
    settings.LagDays = static_cast<std::int16_t>(lag);
    return settings;
}

// lastIndex is an index, not a count, so the loop includes it. It must lie within the filled
// records, or the read runs past them.
std::vector<std::int16_t> AvSpots(const RecordStore& store) {
    std::vector<std::int16_t> out;
    for (int i = 0; i <= store.lastIndex; ++i) out.push_back(RecordAt(store, i).avSpots);
    return out;
}

std::vector<std::int16_t> AvFlux(const RecordStore& store) {
    std::vector<std::int16_t> out;
    for (int i = 0; i <= store.lastIndex; ++i) out.push_back(RecordAt(store, i).avFlux);
    return out;
}

TEST(ComputeAverages, FortyRecordsSevenDayWindowLagThree) {
    std::vector<Day> days;
    for (int i = 0; i < 40; ++i) {
        days.push_back({static_cast<std::int16_t>(10 * (i + 1)), 10.0 * (i + 1) + 0.9});
    }
    RecordStore store;
    FillStore(store, days);
    RecordingCursor cursor;
    bool valid = false;

    ASSERT_TRUE(ComputeAverages(store, Averaging(7, 3), cursor, &valid));

    std::vector<std::int16_t> expected = {-10, -15, -20};
    // Records 3..35 hold the centred mean of records i - 3 .. i + 3, which is
    // the record's own value for this straight line.
    for (int i = 3; i <= 35; ++i) expected.push_back(static_cast<std::int16_t>(10 * (i + 1)));
    // The tail starts at record 39 + 3 - 7 + 1 = 36, whose value is 370. Its running means are
    // 370, 375, 380 and 385, stored negated.
    for (std::int16_t v : {-370, -375, -380, -385}) expected.push_back(v);
    EXPECT_EQ(AvSpots(store), expected);
    // The flux fractions are dropped before summing, so the flux averages match.
    EXPECT_EQ(AvFlux(store), expected);
    EXPECT_TRUE(valid);
    EXPECT_EQ(cursor.calls, "WA");

    // Only the two averaged fields changed.
    const SolarRecord r = RecordAt(store, 17);
    EXPECT_EQ(r.dateText(), "D17");
    EXPECT_EQ(r.spots, 180);
    EXPECT_DOUBLE_EQ(r.flux, 180.9);
}

// The averages as the text defines them, by brute force: head, then full
// windows of records i - L .. i - L + N - 1 (only while the window ends
// before the last record), then the tail restarting at t.
std::vector<std::int16_t> ReferenceAverages(const std::vector<int>& v, int N, int L) {
    // The last index, one less than the number of records; the limits below all build on it.
    const int n = static_cast<int>(v.size()) - 1;
    std::vector<std::int16_t> out(v.size(), 0);
    // Truncates towards zero and then negates: 10 and 21 have the mean 15.5 and give -15.
    const auto cumulative = [&](int from, int to) {
        double sum = 0;
        for (int j = from; j <= to; ++j) sum += v[j];
        return static_cast<std::int16_t>(-std::trunc(sum / (to - from + 1)));
    };
    // Record L is included although the first full window, if there is one, overwrites it below.
    // The order of the two loops therefore matters.
    for (int i = 0; i <= std::min(L, n); ++i) out[i] = cumulative(0, i);
    // A window must end before record n, so N records are not enough; at least N + 1 are needed.
    if (N <= n) {
        // The window of record i ends at i - L + N - 1, which stays below n up to i = n + L - N.
        // The cap at n matters when L exceeds N: with n = 59, N = 7 and L = 20 the formula gives
        // 72.
        for (int i = L; i <= std::min(n, n + L - N); ++i) {
            double sum = 0;
            for (int j = i - L; j <= i - L + N - 1; ++j) sum += v[j];
            out[i] = static_cast<std::int16_t>(std::trunc(sum / N));
        }
    }
    // The tail begins right after the last full window. Without any window it restarts at L,
    // overwriting the head value there with the record's own negated value. When t exceeds n there
    // is no tail.
    const int t = N > n ? L : n + L - N + 1;
    for (int i = t; i <= n; ++i) out[i] = cumulative(t, i);
    return out;
}

struct WindowCase {
    const char* name;
    int records;
    int interval;
    int lag;
};

TEST(ComputeAverages, MatchesTheWindowDefinition) {
    // The cases sit on the borders between the three parts. With 10 records, N = 9 and L = 4 just
    // one window fits, at record 4; with L = 30 the head covers everything. Fluxes near 300 sum to
    // about 33000 for N = 110, just over the int16 limit, and to about 600000 for N = 2000.
    const WindowCase cases[] = {
        {"defaults over 300 records", 300, 28, 13},
        {"leading window, L = 0", 60, 7, 0},
        {"trailing window, L = N - 1", 60, 7, 6},
        {"lag beyond the window", 60, 7, 20},
        {"one-day window", 20, 1, 0},
        {"window as long as n", 10, 9, 4},
        {"window longer than the data", 10, 11, 4},
        {"lag beyond the data", 10, 5, 30},
        {"wide sums, N = 110", 400, 110, 55},
        {"wide sums, N = 2000", 3000, 2000, 1000},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Day> days;
        std::vector<int> spots;
        std::vector<int> flux;
        for (int i = 0; i < c.records; ++i) {
            // Spots vary irregularly; fluxes lie near 300 so wide windows
            // need sums well beyond 16 bits.
            spots.push_back((i * 37) % 211);
            flux.push_back(280 + (i * 13) % 41);
            // The store gets the extra 0.75 but the reference does not, so they agree only if the
            // fraction is dropped before summing.
            days.push_back({static_cast<std::int16_t>(spots.back()), flux.back() + 0.75});
        }
        RecordStore store;
        FillStore(store, days);
        RecordingCursor cursor;
        ASSERT_TRUE(ComputeAverages(store, Averaging(c.interval, c.lag), cursor));
        EXPECT_EQ(AvSpots(store), ReferenceAverages(spots, c.interval, c.lag));
        EXPECT_EQ(AvFlux(store), ReferenceAverages(flux, c.interval, c.lag));
    }
}

TEST(ComputeAverages, DefaultsSplitThreeHundredRecordsIntoHeadWindowsAndTail) {
    RecordStore store;
    FillStore(store, std::vector<Day>(300, Day{50, 150.0}));
    RecordingCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, PlotSettings{}, cursor));
    const std::vector<std::int16_t> spots = AvSpots(store);
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // All records are equal, so only the sign shows which part wrote a value. With N = 28 and
        // L = 13 the windows run from 13 to 299 + 13 - 28 = 284.
        const bool fullWindow = i >= 13 && i <= 284;
        EXPECT_EQ(spots[i], fullWindow ? 50 : -50);
        EXPECT_EQ(RecordAt(store, i).avFlux, fullWindow ? 150 : -150);
    }
}

TEST(ComputeAverages, FirstFullWindowOverwritesTheHeadWhenLagIsZero) {
    RecordStore store;
    FillStore(store, {{10}, {20}, {30}, {40}, {50}});
    RecordingCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, Averaging(3, 0), cursor));
    // Windows 0..2 and 1..3; the tail starts at record 2 = n + L - N + 1.
    EXPECT_EQ(AvSpots(store), (std::vector<std::int16_t>{20, 30, -30, -35, -40}));
}

TEST(ComputeAverages, FluxIsTruncatedBeforeItIsSummed) {
    RecordStore store;
    // 123 + 0 over two days gives 61; summing the fractions would give 62.
    FillStore(store, {{0, 123.9}, {0, 0.6}, {0, 0.0}, {0, 0.0}});
    RecordingCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, Averaging(2, 0), cursor));
    EXPECT_EQ(RecordAt(store, 0).avFlux, 61);
}

TEST(ComputeAverages, CumulativeMeanBelowOneIsStoredAsZero) {
    RecordStore store;
    // Cumulative means 1, 0.5, 0.67, 0.75, 0.6, 1.33; the lag covers the file.
    FillStore(store, {{1}, {0}, {1}, {1}, {0}, {5}});
    RecordingCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, Averaging(7, 10), cursor));
    // Zero carries no sign, so a stored 0 does not reveal that it is a cumulative mean. The last
    // one is 8 / 6 = 1.33, stored as -1.
    EXPECT_EQ(AvSpots(store), (std::vector<std::int16_t>{-1, 0, 0, 0, 0, -1}));
}

TEST(ComputeAverages, TwoRecordsHoldCumulativeValuesForAnyLag) {
    // The two lags reach the same values by different routes: with 3 the head covers both records,
    // with 0 the tail restarts at record 0.
    for (int lag : {3, 0}) {
        SCOPED_TRACE(lag);
        RecordStore store;
        FillStore(store, {{10, 100.0}, {21, 201.0}});
        RecordingCursor cursor;
        ASSERT_TRUE(ComputeAverages(store, Averaging(7, lag), cursor));
        EXPECT_EQ(AvSpots(store), (std::vector<std::int16_t>{-10, -15}));
        EXPECT_EQ(AvFlux(store), (std::vector<std::int16_t>{-100, -150}));
    }
}

TEST(ComputeAverages, FewerThanTwoRecordsChangeNothing) {
    struct Case {
        const char* name;
        int lastIndex;
        bool allocate;
    };
    // lastIndex is 0 both for a store without a block and for a single record, so the two are told
    // apart only by the allocation.
    const Case cases[] = {
        {"empty store", 0, false},
        {"file without records", -1, true},
        {"one record", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordStore store;
        if (c.allocate) FillStore(store, {{7, 70.0, 3, 4}});
        // Set after filling, because FillStore sets lastIndex itself.
        store.lastIndex = static_cast<std::int16_t>(c.lastIndex);
        RecordingCursor cursor;
        bool valid = false;
        EXPECT_FALSE(ComputeAverages(store, Averaging(7, 3), cursor, &valid));
        EXPECT_FALSE(valid);
        EXPECT_EQ(cursor.calls, "");
        if (c.allocate && c.lastIndex == 0) {
            // The 3 and 4 put in beforehand would show any write to the averages.
            EXPECT_EQ(RecordAt(store, 0).avSpots, 3);
            EXPECT_EQ(RecordAt(store, 0).avFlux, 4);
        }
    }
}

TEST(ComputeAverages, StoreSmallerThanItsLastIndexIsLeftAlone) {
    RecordStore store;
    FillStore(store, {{10, 0, 1, 1}, {20, 0, 1, 1}});
    store.lastIndex = 5;  // beyond the block's two records and one spare slot
    RecordingCursor cursor;
    EXPECT_FALSE(ComputeAverages(store, Averaging(7, 3), cursor));
    EXPECT_EQ(cursor.calls, "");
    // Restored before reading, since AvSpots would otherwise run to index 5, past the block.
    store.lastIndex = 1;
    EXPECT_EQ(AvSpots(store), (std::vector<std::int16_t>{1, 1}));
}

TEST(ComputeAverages, OutOfRangeIntervalAndLagAreRaisedLocally) {
    const std::vector<Day> days = {{10}, {20}, {30}, {40}};
    RecordStore expectedStore;
    FillStore(expectedStore, days);
    RecordingCursor cursor;
    ASSERT_TRUE(ComputeAverages(expectedStore, Averaging(1, 0), cursor));

    RecordStore store;
    FillStore(store, days);
    // Must behave like N = 1 and L = 0, giving 10, 20, 30 and -40; an interval of 0 would
    // otherwise be a divisor.
    ASSERT_TRUE(ComputeAverages(store, Averaging(0, -5), cursor));
    EXPECT_EQ(AvSpots(store), AvSpots(expectedStore));

    // The largest stored values leave every record a head value and read nothing more.
    RecordStore wide;
    FillStore(wide, days);
    ASSERT_TRUE(ComputeAverages(wide, Averaging(32767, 32767), cursor));
    EXPECT_EQ(AvSpots(wide), (std::vector<std::int16_t>{-10, -15, -20, -25}));
}

TEST(ComputeAverages, ExtremeValuesSaturateInsteadOfOverflowing) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    RecordStore store;
    // Huge fluxes are summed exactly (infinity as 1e14, NaN as 0) and the
    // stored means saturate at the int16 limits.
    FillStore(store, {{-32768, 1e12}, {-32768, inf}, {-32768, 100.0}, {-32768, -1e12}, {-32768, nan}});
    RecordingCursor cursor;
    // Converting an out-of-range double to an integer is undefined in C++, so the limit must be
    // applied before the cast. Record 2 averages 100 and -1e12 and stops at -32768; record 3
    // negates -1e12 and stops at 32767.
    ASSERT_TRUE(ComputeAverages(store, Averaging(2, 0), cursor));
    // Windows 0..1, 1..2, 2..3; tail from record 3 = n + L - N + 1.
    EXPECT_EQ(AvFlux(store), (std::vector<std::int16_t>{32767, 32767, -32768, 32767, 32767}));
    // Minus a cumulative mean of -32768 saturates at 32767.
    EXPECT_EQ(AvSpots(store), (std::vector<std::int16_t>{-32768, -32768, -32768, 32767, 32767}));
}

TEST(ComputeAverages, FluxBeyondInt16StillGivesTheRightMean) {
    // A mean that fits int16 comes out right even when a single flux does not.
    RecordStore store;
    // Limiting each flux to 32767 before summing would give 16383 for record 0 instead of 20000.
    FillStore(store, {{0, 40000.0}, {0, 0.0}, {0, 40000.0}});
    RecordingCursor cursor;
    ASSERT_TRUE(ComputeAverages(store, Averaging(2, 0), cursor));
    // One full window (records 0..1), then the tail from record 1.
    EXPECT_EQ(AvFlux(store), (std::vector<std::int16_t>{20000, 0, -20000}));
}

TEST(UpdateAveragesAfterChange, ComputesOnlyWhenAnAverageOptionIsOn) {
    RecordStore store;
    FillStore(store, {{10}, {20}, {30}});
    RecordingCursor cursor;
    PlotSettings settings = Averaging(7, 3);

    // Starts as true to show that the call clears the flag even when it computes nothing.
    bool valid = true;
    EXPECT_FALSE(UpdateAveragesAfterChange(store, settings, cursor, valid));
    EXPECT_FALSE(valid);
    EXPECT_EQ(cursor.calls, "");
    EXPECT_EQ(AvSpots(store), (std::vector<std::int16_t>{0, 0, 0}));

    // One flux option is enough, and the spots averages are filled along with it.
    settings.PCloseupAvfluxON = 1;
    EXPECT_TRUE(UpdateAveragesAfterChange(store, settings, cursor, valid));
    EXPECT_TRUE(valid);
    EXPECT_EQ(cursor.calls, "WA");
    EXPECT_EQ(AvSpots(store), (std::vector<std::int16_t>{-10, -15, -20}));
}

TEST(UpdateAveragesAfterChange, TooFewRecordsLeaveTheAveragesInvalid) {
    RecordStore store;
    FillStore(store, {{10}});
    RecordingCursor cursor;
    PlotSettings settings;
    // With an option on, the refusal can only come from the record count.
    settings.DOverallAvspotsON = 1;
    bool valid = true;
    EXPECT_FALSE(UpdateAveragesAfterChange(store, settings, cursor, valid));
    EXPECT_FALSE(valid);
    EXPECT_EQ(cursor.calls, "");
}

}  // namespace
}  // namespace plotter
