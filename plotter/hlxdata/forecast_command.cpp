/*
 * Forecasts the solar cycle from a data file and prints it as CSV. The daily records are sorted
 * into dated and undated, the dated ones gathered into monthly values, and the forecast is fitted
 * to those. The CSV alone goes to out, while skipped records, the fit and the predicted maximum go
 * to err, so the output can be piped straight into another program. Months inside the forecast are
 * positions counted from the first month of data and become calendar months only when printed.
 */
#include "plotter/hlxdata/forecast_command.h"

#include "platform/number_text.h"
#include "plotter/hlxdata/command_arguments.h"
#include "plotter/hlxdata/command_input.h"
#include "plotter/measures/cycle_forecast.h"
#include "plotter/measures/solar_measures.h"

namespace hlxdata {
namespace {

std::string number(long value) { return platform::formatInteger(value); }
// Adding 0.0 turns a negative zero into plain zero and leaves other values as they are, so an
// exact zero reaches the formatter without a minus sign.
std::string oneDecimal(double value) { return platform::formatFixed(value + 0.0, 1); }

std::string isoMonth(int year, int month) {
    // The two digits are formed by hand to keep the leading zero: month 7 gives '0' and '7', month
    // 12 gives '1' and '2'.
    return number(year) + "-" + std::string{char('0' + month / 10), char('0' + month % 10)};
}

// The month `index` months after the first of months.
std::string isoMonthAt(const std::vector<plotter::MonthlyValues>& months, int index) {
    // Counts months from year 0 with January as 0, so that years carry over by division. From a
    // first month of 2019-12, index 1 gives 2019 * 12 + 12 - 1 + 1 = 24240, which is year 2020,
    // remainder 0, so 2020-01. months must not be empty.
    const int n = months.front().year * 12 + months.front().month - 1 + index;
    return isoMonth(n / 12, n % 12 + 1);
}

}  // namespace

int forecastCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {"--months"}, {"--yes"});
    const std::string path = line.file("forecast");
    const int count =
        line.integer("--months", plotter::kForecastDefaultMonths, 1, plotter::kForecastMostMonths);
    // Tested after both the file and --months were asked for, since either request can record the
    // mistake.
    if (!line.error.empty()) return usageError(err, line.error);
    LoadedFile file(path, line.given("--yes"), err);
    if (!file.read()) return 1;

    const plotter::DatedRecords dated = plotter::datedRecords(file.store);
    if (dated.undated > 0) {
        err << "hlxdata: " << number(dated.undated) << (dated.undated == 1 ? " record" : " records")
            << " of " << file.dataFilePath << " skipped: the date is not a real day (MM/DD/YY)\n";
    }
    const std::vector<plotter::MonthlyValues> months = plotter::monthlyValues(dated.records);
    // An empty list never reaches forecastCycle; it gets an error result of its own, so both cases
    // end in the message below. Past that point months has at least one entry, which isoMonthAt
    // needs.
    const plotter::CycleForecastResult result =
        months.empty() ? plotter::CycleForecastResult{std::nullopt, "the file holds no dated record"}
                       : plotter::forecastCycle(months, count);
    if (!result.forecast) {
        err << "hlxdata: no forecast from " << path << ": " << result.error << '\n';
        return 1;
    }

    const plotter::CycleForecast& f = *result.forecast;
    const plotter::SpotsForecast& s = f.spots;
    // The last month is given as a position, size - 1, which names the right calendar month as
    // long as the list has one entry for each month without gaps.
    err << "hlxdata: forecast from the minimum of " << isoMonthAt(months, s.minimum) << " and the "
        << number(s.fit.months) << " monthly means to " << isoMonthAt(months, int(months.size()) - 1)
        << " (" << number(f.monthsSinceMinimum) << " months), smoothed values to "
        << isoMonthAt(months, s.lastSmoothed) << '\n';
    err << "hlxdata: fit A = " << oneDecimal(s.fit.amplitude) << ", t0 = " << oneDecimal(s.fit.start)
        << " months after the minimum";
    if (s.earlierFit) {
        err << "; averaged with the fit to the data 9 months before, A = "
            << oneDecimal(s.earlierFit->amplitude) << ", t0 = " << oneDecimal(s.earlierFit->start);
    }
    err << '\n'
        << "hlxdata: predicted maximum " << oneDecimal(s.peakValue) << " in "
        << isoMonthAt(months, s.peakMonth) << '\n';

    // The first write to out. Every failure has returned by now, so a failed forecast leaves out
    // empty, without even a header line.
    out << "month,spotsPredicted,spotsLow,spotsLow25,spotsHigh75,spotsHigh,fluxPredicted,fluxLow,"
           "fluxHigh\n";
    for (const plotter::ForecastMonth& m : f.months) {
        out << isoMonth(m.year, m.month) << ',' << oneDecimal(m.spots) << ',' << oneDecimal(m.spotsLow)
            << ',' << oneDecimal(m.spotsLow25) << ',' << oneDecimal(m.spotsHigh75) << ','
            << oneDecimal(m.spotsHigh) << ',' << oneDecimal(m.flux) << ',' << oneDecimal(m.fluxLow)
            << ',' << oneDecimal(m.fluxHigh) << '\n';
    }
    return 0;
}

}  // namespace hlxdata
