#pragma once
// The error bands of the cycle forecast (cycle_forecast.h), measured on the
// past cycles: every cycle of the daily record since 1818 is forecast from
// the data as they stood at each month after its minimum, and each
// forecast's error (the smoothed value later observed minus the forecast)
// is kept by the months since the minimum and the lead, the months after the
// last smoothed value. The table holds, on a grid of those two, the 10 %,
// 25 %, 75 % and 90 % points of the errors around each grid point; between
// grid points the values are interpolated.
//
// The table is made by make_forecast_bands from SN_d_tot_V2.0.csv and
// committed as forecast_bands.csv, which the build compiles in.

#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plotter/measures/solar_measures.h"

namespace plotter {

// The quantiles of the error, observed minus forecast.
struct BandOffsets {
    double low = 0.0;     // 10 %
    double low25 = 0.0;   // 25 %
    double high75 = 0.0;  // 75 %
    double high = 0.0;    // 90 %
};

struct BandCell {
    int monthsSinceMinimum = 0;
    int lead = 0;
    BandOffsets offsets;
    int errors = 0;  // how many hindcast errors it was taken from
};

class ForecastBandTable {
public:
    ForecastBandTable() = default;
    // cells on a full grid: every lead for every months value, sorted by
    // months, then lead.
    explicit ForecastBandTable(std::vector<BandCell> cells);

    // The table compiled into the program.
    static const ForecastBandTable& standard();
    // The table's CSV text (comment lines start with '#'); nothing when a
    // line is not understood or the cells are not a full sorted grid.
    static std::optional<ForecastBandTable> parse(std::string_view text);
    std::string text() const;

    bool empty() const { return cells_.empty(); }
    const std::vector<BandCell>& cells() const { return cells_; }

    // Interpolated between grid points; before the first months value or
    // after the last the nearest is taken, and before the first lead the
    // offsets shrink to 0 at lead 0 (where the forecast is the smoothed value).
    BandOffsets at(int monthsSinceMinimum, int lead) const;

private:
    std::vector<BandCell> cells_;
    std::vector<int> months_, leads_;
};

// The days of the daily total sunspot number file (semicolon-separated:
// year; month; day; fraction; number; ...), a number of -1 (none) left out,
// as records for monthlyValues(); the flux is 0. Lines not understood are
// skipped.
std::vector<DatedRecord> readDailySunspotTotals(std::istream& in);

// The table from hindcasts of every cycle in the monthly values.
ForecastBandTable hindcastBandTable(std::span<const MonthlyValues> months);

}  // namespace plotter
