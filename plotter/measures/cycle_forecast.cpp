#include "plotter/measures/cycle_forecast.h"

#include <Eigen/Core>
#include <algorithm>
#include <array>
#include <cmath>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include "platform/number_text.h"

namespace plotter {

namespace {

// The fit starts from a cycle of about average height beginning at the
// minimum.
constexpr double kStartAmplitude = 170.0;
constexpr double kStartOffset = 0.0;
// Past this many months the curve is averaged with the fit of 9 months before.
constexpr int kAveragedAfter = 32;
constexpr int kEarlierBy = 9;
// The months that blend into the smoothing of the observed months.
constexpr int kBlendMonths = 6;
constexpr double kPi = 3.14159265358979323846;
// How far after the minimum the peak is looked for.
constexpr double kPeakSearchMonths = 240.0;

// The residuals of the curve against the monthly means, for Eigen's
// Levenberg-Marquardt with a numerical Jacobian.
struct CurveResiduals {
    using Scalar = double;
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;

    std::vector<double> months, means;

    int inputs() const { return 2; }
    int values() const { return static_cast<int>(means.size()); }
    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& residuals) const {
        for (std::size_t i = 0; i < means.size(); ++i)
            residuals[Eigen::Index(i)] = cycleCurve(x[0], months[i] - x[1]) - means[i];
        return 0;
    }
};

// The forecast curve: the fit, or past 32 months the mean of it and the
// earlier fit.
double combinedCurve(const SpotsForecast& f, double monthsAfterMinimum) {
    const double now = cycleCurve(f.fit.amplitude, monthsAfterMinimum - f.fit.start);
    if (!f.earlierFit) return now;
    const double then = cycleCurve(f.earlierFit->amplitude, monthsAfterMinimum - f.earlierFit->start);
    return (now + then) / 2.0;
}

}  // namespace

double cycleCurve(double amplitude, double tau) {
    if (!(tau > 0.0)) return 0.0;
    const double a = 3.00057e-4 - 7.12917e-6 * amplitude + 1.29379e-7 * amplitude * amplitude;
    const double b = 15.6 + 8.18 / std::pow(a, 0.25);
    const double scaled = tau / b;
    return a * tau * tau * tau / (std::exp(scaled * scaled) - 0.42);
}

double fluxFromSpots(double s) {
    return 67.85 + 0.3845 * s + 2.881e-3 * s * s - 7.429e-6 * s * s * s + 2.694e-10 * s * s * s * s;
}

std::optional<CycleFit> fitCycle(std::span<const std::optional<double>> means) {
    CurveResiduals residuals;
    for (std::size_t i = 0; i < means.size(); ++i) {
        if (!means[i]) continue;
        residuals.months.push_back(double(i));
        residuals.means.push_back(*means[i]);
    }
    if (residuals.means.size() < 3) return std::nullopt;

    Eigen::NumericalDiff<CurveResiduals> differentiated(residuals);
    Eigen::LevenbergMarquardt<Eigen::NumericalDiff<CurveResiduals>> solver(differentiated);
    Eigen::VectorXd x(2);
    x << kStartAmplitude, kStartOffset;
    const auto status = solver.minimize(x);
    if (status == Eigen::LevenbergMarquardtSpace::ImproperInputParameters || !std::isfinite(x[0]) ||
        !std::isfinite(x[1]))
        return std::nullopt;
    return CycleFit{x[0], x[1], int(residuals.means.size())};
}

SpotsForecastResult forecastSpots(std::span<const std::optional<double>> means, int minimum,
                                  int months) {
    SpotsForecastResult out;
    const int last = int(means.size()) - 1;
    if (minimum < 0 || minimum > last) {
        out.error = "there is no minimum to forecast from";
        return out;
    }
    const int since = last - minimum;
    if (since < kForecastLeastMonths) {
        out.error = "the data end " + platform::formatInteger(since) +
                    " months after the last minimum; a forecast needs " +
                    platform::formatInteger(kForecastLeastMonths) + " months of the new cycle";
        return out;
    }

    SpotsForecast f;
    f.minimum = minimum;
    // The last month with a smoothed value: the 13 months around it all have means.
    auto smoothedAt = [&](int i) -> std::optional<double> {
        if (i - 6 < 0 || i + 6 > last) return std::nullopt;
        return smoothed13(std::span<const std::optional<double>, 13>(&means[std::size_t(i - 6)], 13));
    };
    f.lastSmoothed = -1;
    for (int i = last - 6; i >= minimum; --i) {
        if (smoothedAt(i)) {
            f.lastSmoothed = i;
            break;
        }
    }
    if (f.lastSmoothed < 0) {
        out.error = "no month after the last minimum has a smoothed value";
        return out;
    }

    const auto cycle = means.subspan(std::size_t(minimum));
    const auto fit = fitCycle(cycle);
    if (!fit) {
        out.error = "the curve could not be fitted to the monthly means";
        return out;
    }
    f.fit = *fit;
    if (since > kAveragedAfter) {
        f.earlierFit = fitCycle(cycle.first(cycle.size() - kEarlierBy));
        if (!f.earlierFit) {
            out.error = "the curve could not be fitted to the monthly means";
            return out;
        }
    }

    // A month's observed mean, or where there is none the curve's value.
    auto meanOrCurve = [&](int i) {
        if (i <= last && means[std::size_t(i)]) return *means[std::size_t(i)];
        return combinedCurve(f, double(i - minimum));
    };
    f.spots.reserve(std::size_t(std::max(0, months)));
    for (int k = 1; k <= months; ++k) {
        const int month = f.lastSmoothed + k;
        double value = combinedCurve(f, double(month - minimum));
        if (k <= kBlendMonths) {
            std::array<std::optional<double>, 13> window;
            for (int j = 0; j < 13; ++j) window[std::size_t(j)] = meanOrCurve(month - 6 + j);
            const double observed = *smoothed13(window);
            // A cosine taper from 1 before the first month to 0 after the
            // sixth: level at both ends, so neither end shows a kink.
            const double weight = (1.0 + std::cos(kPi * k / (kBlendMonths + 1))) / 2.0;
            value = weight * observed + (1.0 - weight) * value;
        }
        f.spots.push_back(std::max(0.0, value));
    }

    // The peak, to a tenth of a month.
    for (double t = 0.0; t <= kPeakSearchMonths; t += 0.1) {
        const double v = combinedCurve(f, t);
        if (v > f.peakValue) {
            f.peakValue = v;
            f.peakMonth = minimum + int(std::lround(t));
        }
    }
    out.forecast = std::move(f);
    return out;
}

CycleForecastResult forecastCycle(std::span<const MonthlyValues> months, int monthCount,
                                  const ForecastBandTable& bands) {
    CycleForecastResult out;
    if (months.empty()) {
        out.error = "the data hold no month to forecast from";
        return out;
    }
    monthCount = std::clamp(monthCount, 1, kForecastMostMonths);
    int minimum = -1;
    const auto extrema = cycleExtrema(months);
    for (auto e = extrema.rbegin(); e != extrema.rend(); ++e) {
        if (e->kind != ExtremumKind::Minimum) continue;
        const int number = e->year * 12 + e->month - 1;
        minimum = number - (months.front().year * 12 + months.front().month - 1);
        break;
    }
    if (minimum < 0) {
        out.error = "the data hold no minimum of the smoothed sun spot number to forecast from";
        return out;
    }

    std::vector<std::optional<double>> means(months.size());
    for (std::size_t i = 0; i < months.size(); ++i) means[i] = months[i].spots;
    SpotsForecastResult spots = forecastSpots(means, minimum, monthCount);
    if (!spots.forecast) {
        out.error = spots.error;
        return out;
    }

    CycleForecast f;
    f.spots = std::move(*spots.forecast);
    f.monthsSinceMinimum = int(months.size()) - 1 - minimum;
    // The flux meets the last smoothed flux (at a month with a smoothed sun
    // spot number too). A flux so large that its sum overflows smooths to
    // infinity, which no offset can meet: such months count as without one.
    for (int i = f.spots.lastSmoothed; i >= 0; --i) {
        const MonthlyValues& m = months[std::size_t(i)];
        if (m.fluxSmoothed && m.spotsSmoothed && std::isfinite(*m.fluxSmoothed)) {
            f.fluxOffset = *m.fluxSmoothed - fluxFromSpots(*m.spotsSmoothed);
            break;
        }
    }
    auto flux = [&](double s) { return std::max(0.0, fluxFromSpots(s) + f.fluxOffset); };

    const int first = months.front().year * 12 + months.front().month - 1;
    for (int k = 1; k <= monthCount; ++k) {
        const int number = first + f.spots.lastSmoothed + k;
        const double s = f.spots.spots[std::size_t(k - 1)];
        const BandOffsets o = bands.at(f.monthsSinceMinimum, k);
        ForecastMonth m;
        m.year = number / 12;
        m.month = number % 12 + 1;
        m.spots = s;
        m.spotsLow = std::max(0.0, s + o.low);
        m.spotsLow25 = std::max(0.0, s + o.low25);
        m.spotsHigh75 = std::max(0.0, s + o.high75);
        m.spotsHigh = std::max(0.0, s + o.high);
        m.flux = flux(s);
        // The relation turns down above about 320; the band keeps its order.
        m.fluxLow = std::min(flux(m.spotsLow), flux(m.spotsHigh));
        m.fluxHigh = std::max(flux(m.spotsLow), flux(m.spotsHigh));
        f.months.push_back(m);
    }
    out.forecast = std::move(f);
    return out;
}

}  // namespace plotter
