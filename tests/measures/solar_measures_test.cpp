// The solar cycle's measures over small tables worked out by hand.

#include "plotter/measures/solar_measures.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

namespace plotter {
namespace {

DatedRecord on(CivilDate date, int spots, double flux) {
    return DatedRecord{dayNumber(date), date, spots, flux, 0};
}

// One record on the 15th of each of `spots.size()` months from January 1995;
// a negative entry leaves its month without a record.
std::vector<DatedRecord> monthly(const std::vector<int>& spots) {
    std::vector<DatedRecord> out;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        if (spots[i] < 0) continue;
        const int n = monthNumber({1995, 1, 1}) + static_cast<int>(i);
        out.push_back(on({n / 12, n % 12 + 1, 15}, spots[i], 100.0 + spots[i]));
    }
    return out;
}

TEST(SolarMeasures, SmoothingWeighsTheEndMonthsHalf) {
    std::array<std::optional<double>, 13> months;
    months.fill(12.0);
    EXPECT_DOUBLE_EQ(*smoothed13(months), 12.0);
    months[0] = months[12] = 24.0;  // (12 + 12 + 11 * 12) / 12
    EXPECT_DOUBLE_EQ(*smoothed13(months), 13.0);
    months.fill(0.0);
    months[1] = 12.0;  // an inner month weighs 1/12
    EXPECT_DOUBLE_EQ(*smoothed13(months), 1.0);
    months[5] = std::nullopt;
    EXPECT_FALSE(smoothed13(months));
}

TEST(SolarMeasures, MonthlyMeansCountDaysAndLeaveEmptyMonthsEmpty) {
    const std::vector<DatedRecord> records = {
        on({1995, 3, 1}, 30, 120.0),
        on({1995, 1, 30}, 10, 100.0),
        on({1995, 1, 31}, 20, 110.0),
        on({1995, 1, 31}, 60, 140.0),  // a day twice: one day, both in the mean
    };
    const auto months = monthlyValues(records);
    ASSERT_EQ(months.size(), 3u);
    EXPECT_EQ(months[0].year, 1995);
    EXPECT_EQ(months[0].month, 1);
    EXPECT_EQ(months[0].days, 2);
    EXPECT_DOUBLE_EQ(*months[0].spots, 30.0);
    EXPECT_DOUBLE_EQ(*months[0].flux, 116.66666666666667);
    EXPECT_EQ(months[1].month, 2);
    EXPECT_EQ(months[1].days, 0);
    EXPECT_FALSE(months[1].spots);
    EXPECT_FALSE(months[1].flux);
    EXPECT_EQ(months[2].days, 1);
    EXPECT_DOUBLE_EQ(*months[2].spots, 30.0);
    for (const auto& m : months) EXPECT_FALSE(m.spotsSmoothed || m.fluxSmoothed);
    EXPECT_TRUE(monthlyValues({}).empty());
}

TEST(SolarMeasures, SmoothedValuesNeedSixFullMonthsOnEitherSide) {
    // Spots rise by one a month; month 14 has no record. The smoothed value
    // of a straight line is the line; windows over month 14 have none.
    std::vector<int> spots;
    for (int i = 0; i < 17; ++i) spots.push_back(i == 14 ? -1 : i);
    const auto months = monthlyValues(monthly(spots));
    ASSERT_EQ(months.size(), 17u);
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        const bool defined = i == 6 || i == 7;
        EXPECT_EQ(months[std::size_t(i)].spotsSmoothed.has_value(), defined);
        EXPECT_EQ(months[std::size_t(i)].fluxSmoothed.has_value(), defined);
        if (defined) {
            EXPECT_DOUBLE_EQ(*months[std::size_t(i)].spotsSmoothed, i);
            EXPECT_DOUBLE_EQ(*months[std::size_t(i)].fluxSmoothed, 100.0 + i);
        }
    }
    EXPECT_EQ(months[16].year, 1996);
    EXPECT_EQ(months[16].month, 5);
}

TEST(SolarMeasures, CentredMeansUseTheDaysPresentAndStopShortOfTheEnds) {
    // Days 1..5 of January with day 3 missing, reach 1: the mean over the
    // records of the three days around each; none where the span passes an
    // end of the file. Given out of order, answered in the given order.
    const std::vector<DatedRecord> records = {
        on({1995, 1, 4}, 0, 40.0),
        on({1995, 1, 1}, 0, 10.0),
        on({1995, 1, 5}, 0, 50.0),
        on({1995, 1, 2}, 0, 20.0),
    };
    const auto means = centredFluxMeans(records, 1);
    ASSERT_EQ(means.size(), 4u);
    EXPECT_DOUBLE_EQ(*means[0], 45.0);  // days 3..5: 40, 50
    EXPECT_FALSE(means[1]);
    EXPECT_FALSE(means[2]);
    EXPECT_DOUBLE_EQ(*means[3], 15.0);  // days 1..3: 10, 20

    // 81 days of flux equal to the day's number: only the middle day's
    // window fits, and its mean is the middle value.
    std::vector<DatedRecord> days;
    for (int i = 0; i < 81; ++i)
        days.push_back(on(civilDate(dayNumber({2004, 12, 1}) + i), 0, double(i)));
    const auto middle = centredFluxMeans(days);
    EXPECT_EQ(std::count_if(middle.begin(), middle.end(), [](auto& m) { return m.has_value(); }), 1);
    EXPECT_DOUBLE_EQ(*middle[40], 40.0);
}

// The windows are found and added up several at a time; each mean is still
// bit for bit the sum of its window in day order, divided by its count, for
// files with gaps, a day given twice, and records out of order.
TEST(SolarMeasures, EachCentredMeanIsItsWindowAddedUpInDayOrder) {
    std::vector<DatedRecord> records;
    unsigned seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffff; };
    long day = dayNumber({1980, 1, 1});
    for (int i = 0; i < 3000; ++i) {
        day += next() % 10 == 0 ? long(next() % 5) : 1;  // gaps and repeats
        records.push_back(on(civilDate(day), 0, 60.0 + next() / 7.0 + (next() % 97 == 0 ? 1e6 : 0.0)));
    }
    for (int swap = 0; swap < 2; ++swap) {
        SCOPED_TRACE(swap ? "out of order" : "in day order");
        if (swap)
            for (int i = 0; i < 200; ++i) std::swap(records[next() % 3000], records[next() % 3000]);
        std::vector<DatedRecord> sorted = records;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const DatedRecord& a, const DatedRecord& b) { return a.day < b.day; });
        const auto means = centredFluxMeans(records);
        for (std::size_t i = 0; i < records.size(); ++i) {
            const long from = records[i].day - 40, to = records[i].day + 40;
            if (from < sorted.front().day || to > sorted.back().day) {
                EXPECT_FALSE(means[i]) << i;
                continue;
            }
            double sum = 0.0;
            int count = 0;
            for (const DatedRecord& r : sorted)
                if (r.day >= from && r.day <= to) sum += r.flux, ++count;
            ASSERT_TRUE(means[i]) << i;
            EXPECT_EQ(*means[i], sum / count) << i;
        }
    }
}

TEST(SolarMeasures, AHugeFluxSpoilsOnlyTheWindowsThatHoldIt) {
    // 400 days of flux 100.0 with two of 1e308 (their sum overflows) on
    // days 300 and 301: a window without them keeps its mean of 100.0, one
    // with them is not a number anyone can use, and that only.
    std::vector<DatedRecord> days;
    for (int i = 0; i < 400; ++i) {
        const double flux = i == 300 || i == 301 ? 1e308 : 100.0;
        days.push_back(on(civilDate(dayNumber({1990, 1, 1}) + i), 0, flux));
    }
    const auto means = centredFluxMeans(days);
    for (int i = 40; i < 360; ++i) {
        const bool holds = i >= 300 - 40 && i <= 301 + 40;
        ASSERT_TRUE(means[static_cast<std::size_t>(i)]) << i;
        const double mean = *means[static_cast<std::size_t>(i)];
        if (holds)
            EXPECT_FALSE(mean == 100.0) << i;
        else
            EXPECT_DOUBLE_EQ(mean, 100.0) << i;
    }
}

std::vector<MonthlyValues> smoothedSeries(const std::vector<std::optional<double>>& values) {
    std::vector<MonthlyValues> months;
    for (std::size_t i = 0; i < values.size(); ++i) {
        MonthlyValues m;
        m.year = 2000 + int(i) / 12;
        m.month = int(i) % 12 + 1;
        m.spotsSmoothed = values[i];
        months.push_back(m);
    }
    return months;
}

TEST(SolarMeasures, ExtremaAreTheLowestAndHighestWithinTheirReach) {
    struct Case {
        const char* name;
        std::vector<std::optional<double>> values;
        std::vector<std::pair<ExtremumKind, int>> expected;  // kind, month index
    };
    using K = ExtremumKind;
    const std::optional<double> none;
    const Case cases[] = {
        {"a trough and a peak", {5, 4, 3, 4, 5, 6, 5, 4}, {{K::Minimum, 2}, {K::Maximum, 5}}},
        {"the earlier of two equal", {5, 3, 3, 5}, {{K::Minimum, 1}}},
        {"a falling series has no turn", {5, 4, 3, 2}, {}},
        {"a flat series has none", {4, 4, 4, 4, 4}, {}},
        {"nothing beside a gap", {5, none, 3, 4, 5}, {}},
        {"a lower value beyond reach does not count", {1, 9, 9, 5, 9, 9, 9}, {{K::Maximum, 1}, {K::Minimum, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto months = smoothedSeries(c.values);
        const auto found = cycleExtrema(months, 2);
        ASSERT_EQ(found.size(), c.expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            const MonthlyValues& m = months[std::size_t(c.expected[i].second)];
            EXPECT_EQ(found[i].kind, c.expected[i].first);
            EXPECT_EQ(found[i].year, m.year);
            EXPECT_EQ(found[i].month, m.month);
            EXPECT_DOUBLE_EQ(found[i].spotsSmoothed, *m.spotsSmoothed);
        }
    }
}

TEST(SolarMeasures, UndatedRecordsAreCountedNotUsed) {
    RecordStore store;
    ASSERT_TRUE(store.allocate(3 * kRecordBytes));
    const char* dates[] = {"01/02/95", "02/30/95", "1/3/95"};
    for (int i = 0; i < 3; ++i) {
        SolarRecord r;
        r.setDate(dates[i]);
        r.spots = std::int16_t(i);
        r.flux = 70.0 + i;
        store.writeRecord(i, r);
    }
    store.lastIndex = 2;
    const DatedRecords dated = datedRecords(store);
    EXPECT_EQ(dated.undated, 1);
    ASSERT_EQ(dated.records.size(), 2u);
    EXPECT_EQ(dated.records[1].date, (CivilDate{1995, 1, 3}));
    EXPECT_EQ(dated.records[1].index, 2);
    EXPECT_DOUBLE_EQ(dated.records[1].flux, 72.0);
    EXPECT_EQ(datedRecords(RecordStore{}).records.size(), 0u);
}

}  // namespace
}  // namespace plotter
