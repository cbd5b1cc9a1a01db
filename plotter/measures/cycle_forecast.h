#pragma once
// Where the cycle is going: a forecast of the 13-month smoothed sun spot
// number and flux from the monthly means since the last minimum.
//
// A cycle follows the curve R(tau) = a tau^3 / (exp((tau/b)^2) - c) in the
// months tau after its start t0, with a and b functions of its amplitude A
// and c = 0.42. A and t0 are fitted by least squares (Levenberg-Marquardt)
// to the monthly means from the minimum on. More than 32 months after the
// minimum the curve is the mean of that fit and the fit to the data as they
// stood 9 months earlier, since one fit swings widely in the rising phase.
// The first six months blend the curve into the 13-month smoothing of the
// observed months (completed by the curve where a month is not yet
// observed), with a cosine taper, so that the forecast starts where the
// smoothed values end. The flux follows from the sun spot number by a fixed polynomial,
// offset to meet the file's own smoothed flux where that ends.
//
// Error bands come from hindcasts of the past cycles (forecast_bands.h).

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plotter/measures/forecast_bands.h"
#include "plotter/measures/solar_measures.h"

namespace plotter {

// The forecast needs this many months of data after the minimum: before, the
// fit is not reliable, and no forecast is made.
inline constexpr int kForecastLeastMonths = 18;
inline constexpr int kForecastMostMonths = 120;
inline constexpr int kForecastDefaultMonths = 24;

// The cycle's curve at tau months after its start (0 for tau <= 0).
double cycleCurve(double amplitude, double tau);

// The smoothed flux that goes with a smoothed sun spot number.
double fluxFromSpots(double spots);

struct CycleFit {
    double amplitude = 0.0;
    double start = 0.0;  // t0, in months after the minimum month
    int months = 0;      // the monthly means it was fitted to
};

// The fit of (A, t0) to means[i] at i months after the minimum (means[0]);
// months without a mean take no part. Nothing with fewer than three means or
// when the fit fails.
std::optional<CycleFit> fitCycle(std::span<const std::optional<double>> means);

// The forecast of the smoothed sun spot number alone, from the monthly means
// (means[minimum] the minimum month, the last the latest month): what the
// hindcasts test.
struct SpotsForecast {
    int minimum = 0;        // index of the minimum month
    int lastSmoothed = 0;   // index of the last month with a smoothed value
    CycleFit fit;           // to every month from the minimum on
    std::optional<CycleFit> earlierFit;  // to those 9 months fewer, when averaged
    std::vector<double> spots;           // for lastSmoothed + 1, + 2, ...
    double peakValue = 0.0;  // the curve's highest value
    int peakMonth = 0;       // and its month, as an index like minimum
};

struct SpotsForecastResult {
    std::optional<SpotsForecast> forecast;
    std::string error;  // why there is none
};

// months: the number of months to forecast (1 or more).
SpotsForecastResult forecastSpots(std::span<const std::optional<double>> means, int minimum,
                                  int months);

// One forecast month.
struct ForecastMonth {
    int year = 0;
    int month = 0;  // 1..12
    double spots = 0.0;
    double spotsLow = 0.0, spotsLow25 = 0.0, spotsHigh75 = 0.0, spotsHigh = 0.0;
    double flux = 0.0, fluxLow = 0.0, fluxHigh = 0.0;
};

struct CycleForecast {
    SpotsForecast spots;
    int monthsSinceMinimum = 0;  // from the minimum month to the latest month
    double fluxOffset = 0.0;
    std::vector<ForecastMonth> months;
};

struct CycleForecastResult {
    std::optional<CycleForecast> forecast;
    std::string error;  // why there is none, for the user
};

// The forecast for the months after the last one with a smoothed sun spot
// number, from the last minimum cycleExtrema finds, with the bands of the
// table. monthCount from 1 to kForecastMostMonths.
CycleForecastResult forecastCycle(std::span<const MonthlyValues> months, int monthCount,
                                  const ForecastBandTable& bands = ForecastBandTable::standard());

}  // namespace plotter
