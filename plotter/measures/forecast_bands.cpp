/*
 * Turns the errors of past cycle forecasts into a table of quantile offsets, carries that table to
 * and from CSV text, and looks offsets up in it. hindcastBandTable() pools the errors on a grid of
 * months since the minimum by lead, text() writes the cells, and parse() rebuilds the same grid
 * from the compiled-in text on the first call of standard(). at() then mixes the four cells around
 * a query. All of them rely on one layout: the cells stand row by row, a row being one months
 * value with its leads ascending, so cell (m, l) sits at m * leads + l.
 */
#include "plotter/measures/forecast_bands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/number_text.h"
#include "plotter/measures/cycle_forecast.h"

namespace plotter {

// forecast_bands.csv, compiled in (forecast_bands_table.cpp.in).
extern const char* const kForecastBandTableText;

namespace {

// The grid of the table: every 6 months since the minimum, each taking the
// errors of the 6 months around it (the first only those from month 18 on);
// leads 1 to 6 one by one, then every 3 months with the leads either side.
constexpr int kGridMonthsStep = 6;
constexpr int kGridMonthsLast = 162;
constexpr int kGridLeadsSingle = 6;
constexpr int kGridLeadsStep = 3;
// A cell with fewer errors takes the offsets of the cell 6 months earlier.
constexpr int kLeastErrors = 10;

std::vector<int> gridMonths() {
    std::vector<int> out;
    for (int m = kForecastLeastMonths; m <= kGridMonthsLast; m += kGridMonthsStep) out.push_back(m);
    return out;
}

std::vector<int> gridLeads() {
    std::vector<int> out;
    for (int lead = 1; lead <= kGridLeadsSingle; ++lead) out.push_back(lead);
    // Goes on at 9, 12, 15 and so forth; a lead such as 7 has no cell of its own and is
    // interpolated by at() between 6 and 9.
    for (int lead = kGridLeadsSingle + kGridLeadsStep; lead <= kForecastMostMonths; lead += kGridLeadsStep)
        out.push_back(lead);
    return out;
}

// The q quantile of sorted values, interpolated between neighbours.
double quantile(const std::vector<double>& sorted, double q) {
    // The values must not be empty, or size() - 1 wraps around. With 11 values and q = 0.25 the
    // position is 2.5, halfway between sorted[2] and sorted[3].
    const double at = q * double(sorted.size() - 1);
    const std::size_t below = std::size_t(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - double(below)) * (sorted[above] - sorted[below]);
}

// One decimal, as the table is written: what a table read back holds.
double tenth(double v) { return std::round(v * 10.0) / 10.0 + 0.0; }

// Dropping '\r' as well lets files with CRLF line ends be read.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

template <class T>
bool parseField(std::string_view text, T& out) {
    text = trimmed(text);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number must fill the whole field: "12x" is refused although its first two characters
    // parse.
    return ec == std::errc() && end == text.data() + text.size();
}

// The fields of a line between separators.
std::vector<std::string_view> fields(std::string_view line, char separator) {
    // Empty fields are kept, so "a,,b" gives three and an empty line gives one; the callers'
    // checks on the number of fields depend on that.
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(separator, start);
        const std::size_t length = end == std::string_view::npos ? std::string_view::npos : end - start;
        out.push_back(line.substr(start, length));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

}  // namespace

// Derives the two axes from the cells: a new months value is added where it differs from the one
// before, and the leads are taken from the first row alone. Nothing is verified here; parse() does
// that afterwards for text from outside.
ForecastBandTable::ForecastBandTable(std::vector<BandCell> cells) : cells_(std::move(cells)) {
    for (const BandCell& c : cells_) {
        if (months_.empty() || months_.back() != c.monthsSinceMinimum)
            months_.push_back(c.monthsSinceMinimum);
        if (months_.size() == 1) leads_.push_back(c.lead);
    }
}

const ForecastBandTable& ForecastBandTable::standard() {
    // Parsed once and kept. Should the text not parse, the table is empty and at() answers zero
    // offsets.
    static const ForecastBandTable table = parse(kForecastBandTableText).value_or(ForecastBandTable{});
    return table;
}

std::optional<ForecastBandTable> ForecastBandTable::parse(std::string_view text) {
    std::vector<BandCell> cells;
    bool heading = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        // At the last line end is text.size(), so start passes the size and the loop ends, with or
        // without a final newline.
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        // The first line that is neither blank nor a comment is skipped whatever it says, so a
        // table without a heading would lose its first cell.
        if (!heading) {  // the column names
            heading = true;
            continue;
        }
        const auto f = fields(line, ',');
        BandCell c;
        if (f.size() != 7 || !parseField(f[0], c.monthsSinceMinimum) || !parseField(f[1], c.lead) ||
            !parseField(f[2], c.offsets.low) || !parseField(f[3], c.offsets.low25) ||
            !parseField(f[4], c.offsets.high75) || !parseField(f[5], c.offsets.high) ||
            !parseField(f[6], c.errors))
            return std::nullopt;
        cells.push_back(c);
    }
    ForecastBandTable table(std::move(cells));
    // This comes before the loop below because it keeps i / leads_.size() inside months_.
    if (table.cells_.empty() || table.cells_.size() != table.months_.size() * table.leads_.size())
        return std::nullopt;
    for (std::size_t i = 0; i < table.cells_.size(); ++i) {
        const BandCell& c = table.cells_[i];
        // With 3 leads, cell 7 must carry months_[2] and leads_[1]. Leads below 1 are refused
        // because at() divides by the first lead.
        if (c.monthsSinceMinimum != table.months_[i / table.leads_.size()] ||
            c.lead != table.leads_[i % table.leads_.size()] || c.lead < 1)
            return std::nullopt;
    }
    // The binary search in at() needs both axes ascending.
    if (!std::is_sorted(table.months_.begin(), table.months_.end()) ||
        !std::is_sorted(table.leads_.begin(), table.leads_.end()))
        return std::nullopt;
    return table;
}

std::string ForecastBandTable::text() const {
    // The column order here must match the field order in parse(), and the line of names must stay
    // the first one without '#', since parse() skips exactly one such line.
    auto one = [](double v) { return platform::formatFixed(tenth(v), 1); };
    std::string out =
        "# Forecast error bands of the 13-month smoothed sun spot number: quantiles of\n"
        "# (observed - forecast) from hindcasts of every cycle in SN_d_tot_V2.0.csv,\n"
        "# by months since the minimum and lead (months after the last smoothed value).\n"
        "# Made by make_forecast_bands; see README.md.\n"
        "monthsSinceMinimum,lead,low10,low25,high75,high90,errors\n";
    for (const BandCell& c : cells_) {
        out += platform::formatInteger(c.monthsSinceMinimum) + ',' + platform::formatInteger(c.lead) +
               ',' + one(c.offsets.low) + ',' + one(c.offsets.low25) + ',' + one(c.offsets.high75) +
               ',' + one(c.offsets.high) + ',' + platform::formatInteger(c.errors) + '\n';
    }
    return out;
}

BandOffsets ForecastBandTable::at(int monthsSinceMinimum, int lead) const {
    if (cells_.empty()) return {};
    auto cell = [&](std::size_t m, std::size_t l) { return cells_[m * leads_.size() + l].offsets; };
    auto mix = [](const BandOffsets& a, const BandOffsets& b, double t) {
        return BandOffsets{a.low + t * (b.low - a.low), a.low25 + t * (b.low25 - a.low25),
                           a.high75 + t * (b.high75 - a.high75), a.high + t * (b.high - a.high)};
    };
    // The bracketing grid values and the fraction between them.
    auto place = [](const std::vector<int>& grid, int value, std::size_t& below, double& t) {
        // upper_bound finds the first grid value strictly greater, so the divisor below is never
        // 0. Months 20 between 18 and 24 gives t = 2 / 6; a value on a grid point gives t = 0.
        const auto above = std::upper_bound(grid.begin(), grid.end(), value);
        if (above == grid.begin()) {
            below = 0;
            t = 0.0;
        } else if (above == grid.end()) {
            below = grid.size() - 1;
            t = 0.0;
        } else {
            below = std::size_t(above - grid.begin()) - 1;
            t = double(value - grid[below]) / double(*above - grid[below]);
        }
    };
    std::size_t m = 0, l = 0;
    double tm = 0.0, tl = 0.0;
    place(months_, monthsSinceMinimum, m, tm);
    place(leads_, lead, l, tl);
    // On the last row or lead the second neighbour is the cell itself, which keeps the index in
    // range; t is 0 there anyway.
    const std::size_t m2 = std::min(m + 1, months_.size() - 1), l2 = std::min(l + 1, leads_.size() - 1);
    BandOffsets v = mix(mix(cell(m, l), cell(m, l2), tl), mix(cell(m2, l), cell(m2, l2), tl), tm);
    // place() has already settled on the first lead's offsets, which are now scaled. Were the
    // first lead 3, lead 1 would get a third of them; lead 0 and below get none.
    if (lead < leads_.front()) {
        const double shrink = double(std::max(0, lead)) / double(leads_.front());
        v = mix(BandOffsets{}, v, shrink);
    }
    return v;
}

std::vector<DatedRecord> readDailySunspotTotals(std::istream& in) {
    std::vector<DatedRecord> out;
    std::string line;
    while (std::getline(in, line)) {
        const auto f = fields(line, ';');
        CivilDate date;
        int spots = 0;
        // The fraction in f[3] is not parsed, and columns after the fifth are ignored.
        if (f.size() < 5 || !parseField(f[0], date.year) || !parseField(f[1], date.month) ||
            !parseField(f[2], date.day) || !parseField(f[4], spots))
            continue;
        if (spots < 0 || !isCalendarDay(date.year, date.month, date.day)) continue;
        // The index counts the records kept, not the lines of the file.
        out.push_back(DatedRecord{dayNumber(date), date, spots, 0.0, int(out.size())});
    }
    return out;
}

ForecastBandTable hindcastBandTable(std::span<const MonthlyValues> months) {
    const int last = int(months.size()) - 1;
    std::vector<std::optional<double>> means(months.size());
    for (std::size_t i = 0; i < months.size(); ++i) means[i] = months[i].spots;
    // Subtracting this turns a calendar month into an index into months: with a series from
    // January 1900, March 1901 is 14. It holds only if months has one entry per calendar month
    // without gaps, as monthlyValues() returns it.
    const int first = months.empty() ? 0 : months.front().year * 12 + months.front().month - 1;
    std::vector<int> minima;
    for (const CycleExtremum& e : cycleExtrema(months))
        if (e.kind == ExtremumKind::Minimum) minima.push_back(e.year * 12 + e.month - 1 - first);

    // errors[(months since minimum, lead)]: observed smoothed minus forecast.
    std::map<std::pair<int, int>, std::vector<double>> errors;
    for (std::size_t c = 0; c < minima.size(); ++c) {
        const int minimum = minima[c];
        // A cycle is forecast until the next one can be, 18 months after its minimum.
        const int end = c + 1 < minima.size() ? minima[c + 1] + kForecastLeastMonths - 1 : last;
        for (int cut = minimum + kForecastLeastMonths; cut <= std::min(end, last); ++cut) {
            // The forecast is given the months up to and including the cut and nothing later,
            // though the minimum itself was located with the whole series.
            const auto as = std::span<const std::optional<double>>(means).first(std::size_t(cut) + 1);
            const SpotsForecastResult r = forecastSpots(as, minimum, kForecastMostMonths);
            if (!r.forecast) continue;
            for (int k = 1; k <= kForecastMostMonths; ++k) {
                const int month = r.forecast->lastSmoothed + k;
                // The range check must come first, as it guards the index.
                if (month > last || !months[std::size_t(month)].spotsSmoothed) continue;
                errors[{cut - minimum, k}].push_back(*months[std::size_t(month)].spotsSmoothed -
                                                     r.forecast->spots[std::size_t(k - 1)]);
            }
        }
    }

    std::vector<BandCell> cells;
    const std::vector<int> leads = gridLeads();
    for (int m : gridMonths()) {
        for (std::size_t li = 0; li < leads.size(); ++li) {
            const int lead = leads[li];
            const int reach = lead > kGridLeadsSingle ? 1 : 0;
            std::vector<double> pooled;
            // For m = 24 this pools months 21 to 26. The half-open range makes neighbouring rows
            // meet without sharing an error.
            for (int mm = m - kGridMonthsStep / 2; mm < m + kGridMonthsStep / 2; ++mm)
                for (int ll = lead - reach; ll <= lead + reach; ++ll)
                    if (auto it = errors.find({mm, ll}); it != errors.end())
                        pooled.insert(pooled.end(), it->second.begin(), it->second.end());
            // The count is the cell's own even when its offsets are borrowed below, so a low
            // number marks a borrowed cell.
            BandCell cell{m, lead, {}, int(pooled.size())};
            if (int(pooled.size()) >= kLeastErrors) {
                std::sort(pooled.begin(), pooled.end());
                // Rounding here makes the cells equal to what parse() reads back from text().
                cell.offsets = {tenth(quantile(pooled, 0.10)), tenth(quantile(pooled, 0.25)),
                                tenth(quantile(pooled, 0.75)), tenth(quantile(pooled, 0.90))};
            } else if (cells.size() >= leads.size()) {
                // One row back at the same lead. That cell may have borrowed too, so the last
                // well-filled row carries on through the sparse ones; in the first row there is
                // nothing to borrow and the offsets stay 0.
                cell.offsets = cells[cells.size() - leads.size()].offsets;
            }
            cells.push_back(cell);
        }
    }
    return ForecastBandTable(std::move(cells));
}

}  // namespace plotter
