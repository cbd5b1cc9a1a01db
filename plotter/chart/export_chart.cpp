#include "plotter/chart/export_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

#include "platform/number_text.h"
#include "platform/wait_cursor.h"
#include "plotter/measures/averages.h"
#include "plotter/measures/solar_measures.h"

namespace plotter {

namespace {

using platform::Color;
using platform::Point;
using platform::rgb;

// Blue for the sun spot number and orange for the flux: the pair that stays
// apart for every common kind of colour blindness and in grey on paper,
// each light for the daily values, full for the running means and dark for
// the smoothed series.
constexpr Color kSpotsDaily = rgb(163, 203, 232);
constexpr Color kSpotsMean = rgb(0, 114, 178);
constexpr Color kSpotsSmoothed = rgb(0, 45, 95);
constexpr Color kFluxDaily = rgb(249, 200, 150);
constexpr Color kFluxMean = rgb(213, 94, 0);
constexpr Color kFluxSmoothed = rgb(125, 45, 0);
// The forecast's bands: greyish blue, the middle half darker than the rest.
constexpr Color kBandQuartiles = rgb(160, 178, 214);
constexpr Color kBandDeciles = rgb(218, 225, 240);
constexpr Color kGrid = rgb(222, 222, 222);
constexpr Color kFrame = rgb(96, 96, 96);
constexpr Color kText = rgb(0, 0, 0);
constexpr Color kPaper = rgb(255, 255, 255);

constexpr const char* kCredit =
    "Sources: sunspot number WDC-SILSO, Royal Observatory of Belgium, Brussels; "
    "10.7 cm solar flux Dominion Radio Astrophysical Observatory, National Research "
    "Council Canada.";

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps the last two digits and pads with a zero: 7 gives "07".
std::string twoDigits(int value) {
    return std::string{char('0' + value / 10 % 10), char('0' + value % 10)};
}

std::string isoDay(long day) {
    const CivilDate d = civilDate(day);
    return platform::formatInteger(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

// Counts from the first of this month to the first of the next, so leap years come from the day
// numbering. December has to step to January of the following year.
int daysInMonth(int year, int month) {
    const int next = month == 12 ? dayNumber({year + 1, 1, 1}) : dayNumber({year, month + 1, 1});
    return static_cast<int>(next - dayNumber({year, month, 1}));
}

// A running mean's value as the window draws it: positive a full window,
// negative a cumulative edge mean (shown only with CumavgON), zero none.
std::optional<double> meanValue(std::int16_t stored, bool cumulative) {
    // A stored -42 gives 42 when cumulative means are shown and no value otherwise, which the
    // caller turns into a gap in the line.
    if (stored > 0) return stored;
    if (stored < 0 && cumulative) return -static_cast<double>(stored);
    return std::nullopt;
}

// Appends a point to the line, or ends its run when there is no value.
void extend(ExportLine& line, long day, const std::optional<double>& value, bool& open) {
    // The flag belongs to the caller, one per line, and must be kept from call to call. The values
    // 5, none, 7 give two runs of one point each. Missing days alone do not end a run; the line
    // bridges them.
    if (!value) {
        open = false;
        return;
    }
    if (!open || line.runs.empty()) line.runs.emplace_back();
    line.runs.back().push_back({day, *value});
    open = true;
}

// The middle day of a month, where its smoothed value stands.
long middleOfMonth(int year, int month) {
    return dayNumber({year, month, 1}) + daysInMonth(year, month) / 2;
}

// The forecast's lines and bands, each from the last smoothed value on. An
// empty note when there is a forecast, else why not.
std::string addForecast(ExportChart& chart, const std::vector<MonthlyValues>& months, int count) {
    const CycleForecastResult result = forecastCycle(months, count);
    if (!result.forecast) return "No forecast: " + result.error + ".";
    const CycleForecast& f = *result.forecast;
    const MonthlyValues& start = months[std::size_t(f.spots.lastSmoothed)];
    const long startDay = middleOfMonth(start.year, start.month);
    const double startSpots = start.spotsSmoothed.value_or(f.months.front().spots);
    // Where the offset flux curve meets the smoothed flux: that value itself,
    // unless the smoothed flux there is none or infinite.
    const double startFlux = std::max(0.0, fluxFromSpots(startSpots) + f.fluxOffset);

    ExportLine spots{"Sunspot number, forecast", ExportAxis::Spots, kSpotsSmoothed, 3, {{}},
                     platform::PenStyle::Dot};
    ExportLine flux{"Solar flux, forecast", ExportAxis::Flux, kFluxSmoothed, 3, {{}},
                    platform::PenStyle::Dot};
    ExportBand deciles{"Forecast, 10-90 %", kBandDeciles, {}, {}};
    ExportBand quartiles{"Forecast, 25-75 %", kBandQuartiles, {}, {}};
    auto add = [&](long day, double s, double fl, double low, double low25, double high75, double high) {
        spots.runs.front().push_back({day, s});
        flux.runs.front().push_back({day, fl});
        deciles.low.push_back({day, low});
        deciles.high.push_back({day, high});
        quartiles.low.push_back({day, low25});
        quartiles.high.push_back({day, high75});
    };
    add(startDay, startSpots, startFlux, startSpots, startSpots, startSpots, startSpots);
    for (const ForecastMonth& m : f.months)
        add(middleOfMonth(m.year, m.month), m.spots, m.flux, m.spotsLow, m.spotsLow25, m.spotsHigh75,
            m.spotsHigh);
    chart.lastDay = std::max(chart.lastDay, spots.runs.front().back().day);
    chart.lines.push_back(std::move(spots));
    chart.lines.push_back(std::move(flux));
    chart.bands.push_back(std::move(deciles));
    chart.bands.push_back(std::move(quartiles));
    return {};
}

}  // namespace

// True for a line without runs as well, since there is then nothing to contradict the test.
bool ExportLine::empty() const {
    return std::all_of(runs.begin(), runs.end(), [](const auto& run) { return run.empty(); });
}

ExportChartBuild buildExportChart(RecordStore& store, const PlotSettings& settings,
                                  std::string_view fileName, std::optional<CivilDate> from,
                                  std::optional<CivilDate> to, int forecastMonths) {
    ExportChartBuild out;
    platform::NoWaitCursor cursor;
    const bool averaged = !store.empty() && ComputeAverages(store, settings, cursor);

    const DatedRecords dated = datedRecords(store);
    out.undated = dated.undated;
    if (dated.records.empty()) {
        out.error = "The data file has no record with a real date (MM/DD/YY) to draw.";
        return out;
    }
    const auto [earliest, latest] = std::minmax_element(
        dated.records.begin(), dated.records.end(),
        [](const DatedRecord& a, const DatedRecord& b) { return a.day < b.day; });
    const long spanFirst = from ? dayNumber(*from) : earliest->day;
    const long spanLast = to ? dayNumber(*to) : latest->day;

    // The records of the span in day order (a file's order need not be).
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < dated.records.size(); ++i)
        if (dated.records[i].day >= spanFirst && dated.records[i].day <= spanLast) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return dated.records[a].day < dated.records[b].day;
    });
    if (order.empty()) {
        out.error = "There Are No Records From " + isoDay(spanFirst) + " To " + isoDay(spanLast) + ".";
        return out;
    }

    ExportChart chart;
    chart.firstDay = spanFirst;
    chart.lastDay = spanLast;
    if (spanLast == spanFirst) {  // one day: in the middle of the three around it
        --chart.firstDay;
        ++chart.lastDay;
    }
    chart.title = std::string(fileName) + ", " + isoDay(spanFirst) + " to " + isoDay(spanLast);
    chart.credit = kCredit;

    const int interval = std::max<int>(1, settings.AvgInt);
    const std::string meanLabel = platform::formatInteger(interval) + "-day running mean";
    ExportLine spotsDaily{"Sunspot number, daily", ExportAxis::Spots, kSpotsDaily, 1, {}};
    ExportLine fluxDaily{"Solar flux, daily", ExportAxis::Flux, kFluxDaily, 1, {}};
    ExportLine spotsMean{"Sunspot number, " + meanLabel, ExportAxis::Spots, kSpotsMean, 2, {}};
    ExportLine fluxMean{"Solar flux, " + meanLabel, ExportAxis::Flux, kFluxMean, 2, {}};
    ExportLine spotsSmoothed{"Sunspot number, 13-month smoothed", ExportAxis::Spots,
                             kSpotsSmoothed, 3, {}};
    ExportLine flux81{"Solar flux, 81-day mean", ExportAxis::Flux, kFluxSmoothed, 3, {}};

    const std::vector<std::optional<double>> centred = centredFluxMeans(dated.records);
    bool openDailySpots = false, openDailyFlux = false, openSpotsMean = false,
         openFluxMean = false, openFlux81 = false;
    SolarRecord record;
    for (std::size_t i : order) {
        const DatedRecord& r = dated.records[i];
        extend(spotsDaily, r.day, double(r.spots), openDailySpots);
        extend(fluxDaily, r.day, r.flux, openDailyFlux);
        if (averaged && store.readRecord(r.index, record)) {
            extend(spotsMean, r.day, meanValue(record.avSpots, settings.CumavgON != 0), openSpotsMean);
            extend(fluxMean, r.day, meanValue(record.avFlux, settings.CumavgON != 0), openFluxMean);
        }
        extend(flux81, r.day, centred[i], openFlux81);
    }

    // Each month's smoothed value stands at the middle of its month.
    bool openSmoothed = false;
    const std::vector<MonthlyValues> months = monthlyValues(dated.records);
    for (const MonthlyValues& m : months) {
        const long middle = middleOfMonth(m.year, m.month);
        if (middle < spanFirst || middle > spanLast) continue;
        extend(spotsSmoothed, middle, m.spotsSmoothed, openSmoothed);
    }

    for (ExportLine* line : {&spotsDaily, &fluxDaily, &spotsMean, &fluxMean, &spotsSmoothed, &flux81})
        if (!line->empty()) chart.lines.push_back(std::move(*line));
    // The months after the data, when the span reaches their end.
    if (forecastMonths > 0 && spanLast >= latest->day)
        out.forecastNote = addForecast(chart, months, std::min(forecastMonths, kForecastMostMonths));
    out.chart = std::move(chart);
    return out;
}

// Rounds because the division may land just beside a whole number; truncating could lose an
// interval. The scale from 0 to 250 in steps of 50 has 5.
int ValueScale::intervals() const {
    return std::max(1, static_cast<int>(std::lround((high - low) / step)));
}

namespace {

// Steps of the mantissas times powers of ten, from the first one not below
// `least`, until one is accepted.
template <class Accept>
ValueScale firstNiceStep(double least, std::span<const double> mantissas, Accept accept) {
    // The power of ten at or below the least step: 37 starts at 10. The small floor keeps the
    // logarithm defined for a zero or negative step.
    double power = std::pow(10.0, std::floor(std::log10(std::max(least, 1e-9))));
    for (int guard = 0; guard < 40; ++guard, power *= 10.0) {
        for (double m : mantissas) {
            const double step = m * power;
            // The tolerance lets a step equal to the least one pass despite rounding in the
            // multiplication.
            if (step < least * (1 - 1e-12)) continue;
            // A refused step leads to the next mantissa, then to the next power of ten. The loop
            // is bounded, and a default scale is returned if nothing is accepted.
            if (auto scale = accept(step)) return *scale;
        }
    }
    return ValueScale{};
}

}  // namespace

// Rounds both ends outwards to multiples of the step and accepts at most the given number of
// intervals, perhaps fewer. For 0 to 230 in 5 intervals the least step is 46, so 10, 20 and 25 are
// passed over and 50 gives 0 to 250.
ValueScale niceScale(double low, double high, int intervals) {
    intervals = std::max(1, intervals);
    if (!(high > low)) high = low + 1.0;
    constexpr double kRound[] = {1.0, 2.0, 2.5, 5.0};
    return firstNiceStep((high - low) / intervals, kRound, [&](double step) -> std::optional<ValueScale> {
        // The tiny offsets stop an end that is already a multiple of the step from being pushed
        // out by a whole further step.
        const double lo = std::floor(low / step + 1e-9) * step;
        const double hi = std::ceil(high / step - 1e-9) * step;
        if ((hi - lo) / step > intervals + 1e-9) return std::nullopt;
        return ValueScale{lo, hi, step};
    });
}

// Here the interval count is exact, so that the right scale's labels can stand on the left scale's
// grid lines. For 65 to 250 in 5 intervals the least step is 37: step 40 starts at 40 and reaches
// only 240, so it is refused, and step 50 gives 50 to 300.
ValueScale alignedScale(double low, double high, int intervals) {
    intervals = std::max(1, intervals);
    if (!(high > low)) high = low + 1.0;
    // More steps than the left scale's, since the count is fixed: 60, 120,
    // 180 reads well enough and wastes far less of the pane than 100, 200.
    constexpr double kFair[] = {1.0, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0};
    return firstNiceStep((high - low) / intervals, kFair, [&](double step) -> std::optional<ValueScale> {
        const double lo = std::floor(low / step + 1e-9) * step;
        if (lo + intervals * step < high - 1e-9) return std::nullopt;
        return ValueScale{lo, lo + intervals * step, step};
    });
}

// Tries month ticks for spans up to about three years, then years, then the two end dates. The
// width and the label measuring function must use the same units.
std::vector<TimeTick> timeTicks(long firstDay, long lastDay, int width,
                                const std::function<int(std::string_view)>& labelWidth) {
    std::vector<TimeTick> ticks;
    const long span = std::max(1L, lastDay - firstDay);
    const double unitsPerDay = double(std::max(1, width)) / double(span);
    const int gap = labelWidth("00");
    const CivilDate first = civilDate(firstDay), last = civilDate(lastDay);

    if (span <= 3 * 366) {
        const double room = labelWidth("Sep 2016") + gap;
        for (int step : {1, 2, 3, 6}) {
            // Takes the first step whose average spacing holds the widest kind of label. With 1000
            // units for 365 days a month has about 83; if a label needs 150, step 1 fails and step
            // 2, with about 167, is used.
            if (step * 30.4 * unitsPerDay < room) continue;
            // Months are numbered through as year times 12 plus month less one, so the loop
            // crosses a year's end without special care: 24203 is December 2016 and 24204 January
            // 2017.
            for (int n = first.year * 12 + first.month - 1; n <= last.year * 12 + last.month - 1; ++n) {
                const int year = n / 12, month = n % 12 + 1;
                const long day = dayNumber({year, month, 1});
                // Steps count from January, so the same months are marked in each year whatever
                // month the span starts in.
                if ((month - 1) % step != 0 || day < firstDay || day > lastDay) continue;
                std::string label = kMonthNames[std::size_t(month - 1)];
                // The year is given at each January and at the first tick, so a span without a
                // January still shows its year.
                if (month == 1 || ticks.empty()) label += " " + platform::formatInteger(year);
                ticks.push_back({day, label});
            }
            break;
        }
    }
    if (ticks.empty()) {  // a long span, or months too close for their labels
        const double room = labelWidth("2000") + gap;
        int chosen = 0;
        for (int step : {1, 2, 5, 10, 20, 50, 100}) {
            // Set before the test, so 100 remains the choice when even that is too close.
            chosen = step;
            if (step * 365.25 * unitsPerDay >= room) break;
        }
        for (int year = first.year; year <= last.year; ++year) {
            const long day = dayNumber({year, 1, 1});
            // Ticks fall on multiples of the step, such as 2000, 2005 and 2010 for step 5, not on
            // years counted from the span's start.
            if (year % chosen == 0 && day >= firstDay && day <= lastDay)
                ticks.push_back({day, platform::formatInteger(year)});
        }
    }
    // Too short for two ticks: the ends, dated in full, where they fit.
    if (ticks.size() < 2) {
        // A single tick is discarded too, since one date gives no sense of scale. The first day is
        // then labelled without a width test; the last day needs room for two labels and a gap.
        ticks.clear();
        ticks.push_back({firstDay, isoDay(firstDay)});
        if (labelWidth(isoDay(lastDay)) * 2 + gap <= width) ticks.push_back({lastDay, isoDay(lastDay)});
    }
    return ticks;
}

namespace {

// Keeps, of each column's points, the first, the lowest, the highest and the
// last, in their order: the line through them covers what the whole run
// covers in that column.
std::vector<Point> reducePerColumn(const std::vector<Point>& points, int unitsPerColumn) {
    std::vector<Point> out;
    out.reserve(std::min<std::size_t>(points.size(), 4096));
    const int columnWidth = std::max(1, unitsPerColumn);
    std::size_t i = 0;
    while (i < points.size()) {
        // Points of one column must be neighbours in the list. The builder's sorting by day
        // ensures this, as x grows with the day.
        const int column = points[i].x / columnWidth;
        std::size_t end = i + 1, low = i, high = i;
        while (end < points.size() && points[end].x / columnWidth == column) {
            if (points[end].y < points[low].y) low = end;
            if (points[end].y > points[high].y) high = end;
            ++end;
        }
        // The four positions never decrease, so comparing each with the one before removes all
        // duplicates. A steadily rising column of four points gives positions 0, 0, 3, 3 and keeps
        // two points.
        std::array<std::size_t, 4> keep = {i, std::min(low, high), std::max(low, high), end - 1};
        for (std::size_t k = 0; k < keep.size(); ++k)
            if (k == 0 || keep[k] != keep[k - 1]) out.push_back(points[keep[k]]);
        i = end;
    }
    return out;
}

// As many decimals as the step has (2.5 one, 0.25 two).
std::string scaleLabel(double value, double step) {
    // Multiplies the step by ten until it is whole, at most three times. Using the step and not
    // the value gives all labels of a scale the same decimals: 0.0, 2.5, 5.0.
    int decimals = 0;
    for (double scaled = step; decimals < 3 && std::abs(scaled - std::round(scaled)) > 1e-6 * scaled;
         scaled *= 10)
        ++decimals;
    return platform::formatFixed(value + 0.0, decimals);  // + 0.0: never "-0"
}

// The values a scale must show: every value of the means, and the daily
// values, of the flux those from the 0.5th to the 99.5th percentile (the
// flux of one flare day would flatten a whole cycle); values beyond the
// scale are drawn at its edge. A value no scale should show is left out of
// it and drawn at the edge too: one that is not finite (a flux of 1e308
// read from a file overflows the 81-day mean), which would make labels of
// "inf" or "-nan", and one at or beyond the 32767 where a record's stored
// means saturate, which only such a value makes and which would flatten
// every real one.
constexpr double kMostOnScale = 32766.0;

// The values a scale must show: every value of the means, and the daily
// values, of the flux those from the 0.5th to the 99.5th percentile (the
// flux of one flare day would flatten a whole cycle); values beyond the
// scale are drawn at its edge.
struct Extent {
    double low = 0.0, high = 0.0;
    // While this is false the two limits are mere zeros and not measured values.
    bool any = false;
};

Extent extentOf(const std::vector<ExportLine>& lines, const std::vector<ExportBand>& bands,
                ExportAxis axis) {
    Extent e;
    std::vector<double> daily;
    auto take = [&](double v) {
        if (!(std::fabs(v) <= kMostOnScale)) return;
        e.low = e.any ? std::min(e.low, v) : v;
        e.high = e.any ? std::max(e.high, v) : v;
        e.any = true;
    };
    for (const ExportLine& line : lines) {
        if (line.axis != axis) continue;
        for (const auto& run : line.runs)
            for (const ExportPoint& p : run) {
                if (!(std::fabs(p.value) <= kMostOnScale)) continue;
                line.weight == 1 ? daily.push_back(p.value) : take(p.value);
            }
    }
    if (axis == ExportAxis::Spots) {  // the bands are on the sun spot scale
        for (const ExportBand& band : bands)
            for (const auto* side : {&band.low, &band.high})
                for (const ExportPoint& p : *side) take(p.value);
    }
    if (!daily.empty()) {
        // The values that sorting would put at those places, found without
        // sorting all of them.
        const auto at = [&](double q) {
            const std::size_t k =
                std::min(daily.size() - 1, static_cast<std::size_t>(q * double(daily.size())));
            const auto nth = daily.begin() + static_cast<std::ptrdiff_t>(k);
            std::nth_element(daily.begin(), nth, daily.end());
            return *nth;
        };
        if (axis == ExportAxis::Flux) {
            take(at(0.005));
            take(at(0.995));
        } else {
            const auto [lowest, highest] = std::minmax_element(daily.begin(), daily.end());
            take(*lowest);
            take(*highest);
        }
    }
    return e;
}

// Breaks text into lines no wider than width at blanks.
std::vector<std::string> wrap(platform::Canvas& canvas, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word wider than the limit still gets a line of its own, because a line is broken only
        // when it already holds something. Words are not split.
        if (!line.empty() && canvas.textExtent(longer).cx > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void paintExportChart(platform::Canvas& canvas, const ExportChart& chart, int unitsPerColumn) {
    using platform::BackgroundMode;
    using platform::Brush;
    using platform::BrushStyle;
    using platform::Pen;
    using platform::PenStyle;

    const platform::Size size = canvas.deviceSize();
    const int w = size.cx, h = size.cy;
    const platform::TextMetrics metrics = canvas.textMetrics();
    const int line = std::max(1, metrics.height);
    const int charWidth = std::max(1, metrics.aveCharWidth);
    // A hairline: one pixel of a picture whose text is about 18 pixels high.
    const int hair = std::max(1, (line + 9) / 18);
    const int pad = line;
    auto textWidth = [&](std::string_view text) { return canvas.textExtent(text).cx; };

    canvas.selectPen(platform::stock::nullPen);
    canvas.selectBrush(Brush{BrushStyle::Solid, kPaper});
    canvas.rectangle(0, 0, w + 2, h + 2);  // the null pen leaves two units out
    canvas.setBkMode(BackgroundMode::Transparent);
    canvas.selectBrush(platform::stock::nullBrush);

    // From the top: the title, the scales' names, the plot; from the
    // bottom: the credit, the legend, the time axis's labels.
    const int titleTop = pad / 2;
    const int namesTop = titleTop + line + line / 2;
    const int plotTop = namesTop + line + line / 3;

    const std::vector<std::string> credit = wrap(canvas, chart.credit, std::max(1, w - 2 * pad));
    const int creditTop = h - pad / 2 - int(credit.size()) * line;

    struct LegendItem {
        const ExportLine* line;  // a stretch of the line,
        const ExportBand* band;  // or a patch of the band
        int x, row;
    };
    const int sample = 2 * line;
    std::vector<LegendItem> legend;
    int rows = 0;
    int legendX = pad;
    auto place = [&](const ExportLine* l, const ExportBand* b) {
        const int itemWidth = sample + charWidth + textWidth(l ? l->label : b->label);
        if (legend.empty()) rows = 1;
        if (legendX > pad && legendX + itemWidth > w - pad) {
            legendX = pad;
            ++rows;
        }
        legend.push_back({l, b, legendX, rows - 1});
        legendX += itemWidth + 2 * line;
    };
    for (const ExportLine& l : chart.lines) place(&l, nullptr);
    for (auto b = chart.bands.rbegin(); b != chart.bands.rend(); ++b) place(nullptr, &*b);
    const int rowHeight = line + line / 4;
    const int legendTop = creditTop - line / 2 - rows * rowHeight;
    const int tickLength = std::max(3 * hair, line / 3);
    const int plotBottom = legendTop - line / 2 - line - tickLength;

    const Extent spotsExtent = extentOf(chart.lines, chart.bands, ExportAxis::Spots);
    const Extent fluxExtent = extentOf(chart.lines, chart.bands, ExportAxis::Flux);
    const int wanted = std::clamp((plotBottom - plotTop) / (3 * line), 2, 10);
    const ValueScale spots = niceScale(0.0, std::max(10.0, spotsExtent.high), wanted);
    const ValueScale flux =
        fluxExtent.any ? alignedScale(std::max(0.0, fluxExtent.low), fluxExtent.high, spots.intervals())
                       : alignedScale(50.0, 250.0, spots.intervals());
    const int intervals = spots.intervals();

    std::vector<std::string> spotsLabels, fluxLabels;
    int leftWidth = 0, rightWidth = 0;
    for (int i = 0; i <= intervals; ++i) {
        spotsLabels.push_back(scaleLabel(spots.low + i * spots.step, spots.step));
        fluxLabels.push_back(scaleLabel(flux.low + i * flux.step, flux.step));
        leftWidth = std::max(leftWidth, textWidth(spotsLabels.back()));
        rightWidth = std::max(rightWidth, textWidth(fluxLabels.back()));
    }
    const int plotLeft = pad + leftWidth + charWidth;
    const int plotRight = w - pad - rightWidth - charWidth;

    canvas.setTextColor(kText);
    canvas.textOut(std::max(0, (w - textWidth(chart.title)) / 2), titleTop, chart.title);
    for (std::size_t i = 0; i < credit.size(); ++i)
        canvas.textOut(pad, creditTop + int(i) * line, credit[i]);

    const bool roomForPlot = plotRight - plotLeft >= 2 * line && plotBottom - plotTop >= 2 * line;
    if (roomForPlot) {
        const double xScale = double(plotRight - plotLeft) / double(chart.lastDay - chart.firstDay);
        auto xOf = [&](long day) {
            return plotLeft + static_cast<int>(std::lround((day - chart.firstDay) * xScale));
        };
        auto yOf = [&](double value, const ValueScale& scale) {
            const double y = plotBottom - (value - scale.low) / (scale.high - scale.low) *
                                              double(plotBottom - plotTop);
            // A NaN (an overflowed mean) stands at the top, with the huge values.
            if (std::isnan(y)) return plotTop;
            return static_cast<int>(std::lround(std::clamp(y, double(plotTop), double(plotBottom))));
        };
        auto segment = [&](int x0, int y0, int x1, int y1) {
            const Point points[] = {{std::int16_t(x0), std::int16_t(y0)},
                                    {std::int16_t(x1), std::int16_t(y1)}};
            canvas.polyline(points);
        };

        // Grid lines, then the scales' labels beside them.
        canvas.selectPen(Pen{PenStyle::Solid, hair, kGrid});
        for (int i = 0; i <= intervals; ++i) {
            const int y = yOf(spots.low + i * spots.step, spots);
            segment(plotLeft, y, plotRight, y);
        }
        const std::vector<TimeTick> ticks = timeTicks(chart.firstDay, chart.lastDay,
                                                      plotRight - plotLeft, textWidth);
        for (const TimeTick& tick : ticks) segment(xOf(tick.day), plotTop, xOf(tick.day), plotBottom);

        canvas.setTextColor(kSpotsSmoothed);
        canvas.textOut(pad, namesTop, "Sunspot number");
        for (int i = 0; i <= intervals; ++i) {
            const int y = yOf(spots.low + i * spots.step, spots);
            const std::string& label = spotsLabels[std::size_t(i)];
            canvas.textOut(plotLeft - charWidth / 2 - textWidth(label), y - line / 2, label);
        }
        canvas.setTextColor(kFluxSmoothed);
        const std::string fluxName = "Solar flux (sfu)";
        canvas.textOut(w - pad - textWidth(fluxName), namesTop, fluxName);
        for (int i = 0; i <= intervals; ++i) {
            const int y = yOf(spots.low + i * spots.step, spots);
            canvas.textOut(plotRight + charWidth / 2, y - line / 2, fluxLabels[std::size_t(i)]);
        }

        // The bands under the lines: the low side forward, the high back.
        std::vector<Point> points;
        canvas.selectPen(platform::stock::nullPen);
        for (const ExportBand& band : chart.bands) {
            points.clear();
            for (const ExportPoint& p : band.low)
                points.push_back({std::int16_t(xOf(p.day)), std::int16_t(yOf(p.value, spots))});
            for (auto p = band.high.rbegin(); p != band.high.rend(); ++p)
                points.push_back({std::int16_t(xOf(p->day)), std::int16_t(yOf(p->value, spots))});
            canvas.selectBrush(Brush{BrushStyle::Solid, band.color});
            if (points.size() >= 3) canvas.polygon(points);
        }
        canvas.selectBrush(platform::stock::nullBrush);

        // The lines, reduced per column.
        for (const ExportLine& l : chart.lines) {
            const ValueScale& scale = l.axis == ExportAxis::Spots ? spots : flux;
            canvas.selectPen(Pen{l.style, l.weight * hair, l.color});
            for (const auto& run : l.runs) {
                points.clear();
                for (const ExportPoint& p : run)
                    points.push_back({std::int16_t(xOf(p.day)), std::int16_t(yOf(p.value, scale))});
                if (points.size() == 1) points.push_back({std::int16_t(points[0].x + hair), points[0].y});
                const std::vector<Point> reduced = reducePerColumn(points, unitsPerColumn);
                canvas.polyline(reduced);
            }
        }

        // The frame over the lines' ends, and the time axis's ticks and labels.
        canvas.selectPen(Pen{PenStyle::Solid, hair, kFrame});
        const Point frame[] = {{std::int16_t(plotLeft), std::int16_t(plotTop)},
                               {std::int16_t(plotRight), std::int16_t(plotTop)},
                               {std::int16_t(plotRight), std::int16_t(plotBottom)},
                               {std::int16_t(plotLeft), std::int16_t(plotBottom)},
                               {std::int16_t(plotLeft), std::int16_t(plotTop)}};
        canvas.polyline(frame);
        canvas.setTextColor(kText);
        int labelsEnd = 0;
        for (const TimeTick& tick : ticks) {
            const int x = xOf(tick.day);
            segment(x, plotBottom, x, plotBottom + tickLength);
            const int width = textWidth(tick.label);
            const int left = std::clamp(x - width / 2, 0, std::max(0, w - width));
            if (left < labelsEnd) continue;  // never over the label before
            canvas.textOut(left, plotBottom + tickLength + line / 6, tick.label);
            labelsEnd = left + width + charWidth;
        }
    }

    // The legend: a stretch of each line, then its name.
    canvas.setTextColor(kText);
    for (const LegendItem& item : legend) {
        const int y = legendTop + item.row * rowHeight;
        if (item.band) {
            canvas.selectPen(platform::stock::nullPen);
            canvas.selectBrush(Brush{BrushStyle::Solid, item.band->color});
            canvas.rectangle(item.x, y + line / 6, item.x + sample, y + line - line / 6);
            canvas.selectBrush(platform::stock::nullBrush);
            canvas.textOut(item.x + sample + charWidth, y, item.band->label);
            continue;
        }
        canvas.selectPen(Pen{item.line->style, item.line->weight * hair, item.line->color});
        const Point stretch[] = {{std::int16_t(item.x), std::int16_t(y + line / 2)},
                                 {std::int16_t(item.x + sample), std::int16_t(y + line / 2)}};
        canvas.polyline(stretch);
        canvas.textOut(item.x + sample + charWidth, y, item.line->label);
    }
}

}  // namespace plotter
