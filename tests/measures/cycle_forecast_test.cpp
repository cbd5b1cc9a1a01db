// The cycle forecast: the published curve and flux relation, the fit, the
// forecast's start and its band table, which must be what the hindcasts of
// the shared record make today.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "plotter/measures/cycle_forecast.h"
#include "plotter/measures/forecast_bands.h"

namespace plotter {
namespace {

struct Peak {
    double value = 0.0, month = 0.0;
};

Peak peakOf(double amplitude, double start) {
    Peak p;
    for (double t = 0.0; t <= 200.0; t += 0.01) {
        const double v = cycleCurve(amplitude, t - start);
        if (v > p.value) p = {v, t};
    }
    return p;
}

TEST(CycleCurve, PeaksWhereThePublishedCurveDoes) {
    struct Case {
        double amplitude, peak, month;
    } cases[] = {{114.35, 114.6, 69.0}, {115.0, 115.3, 68.9}};
    for (const Case& c : cases) {
        const Peak p = peakOf(c.amplitude, 0.0);
        EXPECT_NEAR(p.value, c.peak, 0.05) << c.amplitude;
        EXPECT_NEAR(p.month, c.month, 0.05) << c.amplitude;
        // t0 moves the curve, not its height.
        const Peak later = peakOf(c.amplitude, 7.0);
        EXPECT_NEAR(later.value, p.value, 1e-6);
        EXPECT_NEAR(later.month, p.month + 7.0, 0.02);
    }
    EXPECT_EQ(cycleCurve(114.35, 0.0), 0.0);
    EXPECT_EQ(cycleCurve(114.35, -3.0), 0.0);
}

TEST(CycleCurve, FluxFollowsThePublishedPolynomial) {
    EXPECT_DOUBLE_EQ(fluxFromSpots(0.0), 67.85);
    EXPECT_NEAR(fluxFromSpots(100.0), 67.85 + 38.45 + 28.81 - 7.429 + 0.02694, 1e-9);
}

// Monthly means of a cycle of amplitude A starting t0 months after the
// minimum, with normal noise of sd months' spread, from a fixed seed.
std::vector<std::optional<double>> noisyCycle(double amplitude, double start, int months, double sd) {
    std::mt19937 random(19);
    std::normal_distribution<double> noise(0.0, sd);
    std::vector<std::optional<double>> means;
    for (int i = 0; i < months; ++i)
        means.push_back(std::max(0.0, cycleCurve(amplitude, i - start) + noise(random)));
    return means;
}

TEST(CycleFit, RecoversANoisyCycle) {
    struct Case {
        double amplitude, start;
        int months;
    } cases[] = {{150.0, -4.0, 60}, {90.0, 3.0, 96}, {220.0, -10.0, 100}};
    for (const Case& c : cases) {
        auto means = noisyCycle(c.amplitude, c.start, c.months, 10.0);
        means[5].reset();  // a month without records takes no part
        const auto fit = fitCycle(means);
        ASSERT_TRUE(fit) << c.amplitude;
        EXPECT_NEAR(fit->amplitude, c.amplitude, 0.05 * c.amplitude) << c.amplitude;
        EXPECT_NEAR(fit->start, c.start, 2.0) << c.amplitude;
        EXPECT_EQ(fit->months, c.months - 1);
    }
    EXPECT_FALSE(fitCycle(std::vector<std::optional<double>>{1.0, std::nullopt, 2.0}));
}

TEST(SpotsForecast, StartsAtTheSmoothedValuesAndAveragesTwoFitsLater) {
    // Ten years of a flat cycle before, then the new cycle's 40 months.
    std::vector<std::optional<double>> means(24, 5.0);
    const int minimum = 23;
    for (const auto& m : noisyCycle(140.0, -2.0, 41, 6.0)) means.push_back(m);
    means.back() = std::max(0.0, *means.back());
    const SpotsForecastResult r = forecastSpots(means, minimum, 24);
    ASSERT_TRUE(r.forecast) << r.error;
    const SpotsForecast& f = *r.forecast;
    EXPECT_EQ(f.lastSmoothed, int(means.size()) - 7);
    ASSERT_TRUE(f.earlierFit);  // 40 months: past 32
    EXPECT_EQ(f.earlierFit->months, f.fit.months - 9);
    ASSERT_EQ(f.spots.size(), 24u);
    // The first month goes on from the last smoothed value (the cycle rises
    // by about 3 a month here).
    std::array<std::optional<double>, 13> last;
    for (int j = 0; j < 13; ++j) last[std::size_t(j)] = means[std::size_t(f.lastSmoothed - 6 + j)];
    EXPECT_NEAR(f.spots[0], *smoothed13(last), 6.0);
    // From the seventh month on it is the mean of the two curves.
    const double t = f.lastSmoothed + 7 - minimum;
    EXPECT_NEAR(f.spots[6], (cycleCurve(f.fit.amplitude, t - f.fit.start) +
                             cycleCurve(f.earlierFit->amplitude, t - f.earlierFit->start)) / 2.0,
                1e-9);

    // Before 32 months one fit; before 18 none.
    const std::vector<std::optional<double>> shorter(means.begin(), means.begin() + minimum + 30);
    const auto single = forecastSpots(shorter, minimum, 3);
    ASSERT_TRUE(single.forecast) << single.error;
    EXPECT_FALSE(single.forecast->earlierFit);
    const std::vector<std::optional<double>> early(means.begin(), means.begin() + minimum + 17);
    const auto none = forecastSpots(early, minimum, 3);
    EXPECT_FALSE(none.forecast);
    EXPECT_NE(none.error.find("16 months after the last minimum"), std::string::npos) << none.error;
}

TEST(ForecastBands, TableReadsBackAndInterpolates) {
    const ForecastBandTable& table = ForecastBandTable::standard();
    ASSERT_FALSE(table.empty()) << "forecast_bands.csv did not compile in";
    const auto again = ForecastBandTable::parse(table.text());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), table.text());

    const ForecastBandTable small(std::vector<BandCell>{{18, 1, {-2, -1, 1, 2}, 40},
                                                        {18, 3, {-6, -3, 3, 6}, 40},
                                                        {24, 1, {-4, -2, 2, 4}, 40},
                                                        {24, 3, {-8, -4, 4, 8}, 40}});
    EXPECT_DOUBLE_EQ(small.at(21, 2).high, (4.0 + 6.0) / 2.0);  // the middle of the four
    EXPECT_DOUBLE_EQ(small.at(60, 3).low, -8.0);                // past the last row: the last
    EXPECT_DOUBLE_EQ(small.at(10, 1).high75, 1.0);              // before the first: the first
    EXPECT_DOUBLE_EQ(small.at(18, 9).high, 6.0);                // past the last lead
    EXPECT_DOUBLE_EQ(small.at(18, 0).high, 0.0);                // lead 0 is the smoothed value
    for (const char* bad : {"monthsSinceMinimum,lead,low10,low25,high75,high90,errors\n18,1,x,0,0,0,1\n",
                            "h\n18,1,0,0,0,0\n", "h\n18,1,0,0,0,0,1\n18,3,0,0,0,0,1\n24,1,0,0,0,0,1\n",
                            "h\n24,1,0,0,0,0,1\n18,1,0,0,0,0,1\n", "h\n"})
        EXPECT_FALSE(ForecastBandTable::parse(bad)) << bad;
}

TEST(ForecastBands, CommittedTableIsWhatTheHindcastsMake) {
    // The folder of the record, or the shared folder that holds it in data/.
    const char* given = std::getenv("HLX_SHARED_DATA_DIR");
    const std::string shared = given && *given ? given : HLX_SHARED_DATA_DIR;
    std::string path = shared + "/SN_d_tot_V2.0.csv";
    if (!std::filesystem::is_regular_file(path)) path = shared + "/data/SN_d_tot_V2.0.csv";
    if (!std::filesystem::is_regular_file(path)) GTEST_SKIP() << "no published data at " << shared;
    std::ifstream in(path);
    const auto months = monthlyValues(readDailySunspotTotals(in));
    const std::string made = hindcastBandTable(months).text();
    EXPECT_TRUE(made == ForecastBandTable::standard().text())
        << "plotter/measures/forecast_bands.csv is out of date; make it again with the command in "
           "README.md";
}

}  // namespace
}  // namespace plotter
