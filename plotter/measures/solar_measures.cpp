/*
 * Reduces dated records to the series the cycle is followed by. datedRecords() takes them from the
 * store; monthlyValues() buckets them by calendar month and smooths the means with smoothed13(),
 * and cycleExtrema() searches those smoothed values for turning points. centredFluxMeans() works
 * apart from the months, straight on the records. A value that cannot be formed stays an empty
 * optional throughout, never 0, so that gaps are not taken for low activity.
 */
#include "plotter/measures/solar_measures.h"

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>

namespace plotter {

DatedRecords datedRecords(const RecordStore& store) {
    DatedRecords out;
    if (store.empty()) return out;
    out.records.reserve(static_cast<std::size_t>(store.lastIndex) + 1);
    SolarRecord record;
    // Ends at the first record that cannot be read. The index i is stored with each record because
    // skipped dates make positions in the result differ from those in the store.
    for (int i = 0; i <= store.lastIndex && store.readRecord(i, record); ++i) {
        const auto date = parseDataFileDate(record.dateText());
        if (!date) {
            ++out.undated;
            continue;
        }
        out.records.push_back(DatedRecord{dayNumber(*date), *date, record.spots, record.flux, i});
    }
    return out;
}

std::optional<double> smoothed13(std::span<const std::optional<double>, 13> months) {
    double sum = 0.0;
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (!months[i]) return std::nullopt;
        // The halved ends make the weights add up to 12, hence the divisor: thirteen months of 10
        // sum to 5 + 110 + 5 = 120 and give 10.
        sum += (i == 0 || i == 12) ? *months[i] / 2.0 : *months[i];
    }
    return sum / 12.0;
}

std::vector<MonthlyValues> monthlyValues(std::span<const DatedRecord> records) {
    if (records.empty()) return {};
    // The records may be in any order, so the first and last month have to be searched for.
    const auto [lo, hi] = std::minmax_element(
        records.begin(), records.end(),
        [](const DatedRecord& a, const DatedRecord& b) { return a.day < b.day; });
    const int first = monthNumber(lo->date);
    const std::size_t count = static_cast<std::size_t>(monthNumber(hi->date) - first + 1);

    struct Sums {
        double spots = 0.0, flux = 0.0;
        int records = 0;
        // Indexed directly by day of month, 1 to 31; slot 0 is unused.
        std::array<bool, 32> seen{};
        int days = 0;
    };
    std::vector<Sums> sums(count);
    for (const DatedRecord& r : records) {
        Sums& s = sums[static_cast<std::size_t>(monthNumber(r.date) - first)];
        s.spots += r.spots;
        s.flux += r.flux;
        // A day recorded twice weighs twice in the mean but adds only one to days.
        ++s.records;
        if (!s.seen[static_cast<std::size_t>(r.date.day)]) {
            s.seen[static_cast<std::size_t>(r.date.day)] = true;
            ++s.days;
        }
    }

    std::vector<MonthlyValues> out(count);
    std::vector<std::optional<double>> spots(count), flux(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int number = first + static_cast<int>(i);
        // Reverses monthNumber(): 22814 is 1901 with remainder 2, so March 1901.
        out[i].year = number / 12;
        out[i].month = number % 12 + 1;
        out[i].days = sums[i].days;
        if (sums[i].records > 0) {
            spots[i] = out[i].spots = sums[i].spots / sums[i].records;
            flux[i] = out[i].flux = sums[i].flux / sums[i].records;
        }
    }
    // Written as i + 6 < count because count - 6 would wrap around for a short series. With 13
    // months only i = 6 is smoothed; with fewer, none.
    for (std::size_t i = 6; i + 6 < count; ++i) {
        out[i].spotsSmoothed = smoothed13(std::span<const std::optional<double>, 13>(&spots[i - 6], 13));
        out[i].fluxSmoothed = smoothed13(std::span<const std::optional<double>, 13>(&flux[i - 6], 13));
    }
    return out;
}

std::vector<std::optional<double>> centredFluxMeans(std::span<const DatedRecord> records,
                                                    int reach) {
    std::vector<std::optional<double>> out(records.size());
    if (records.empty()) return out;

    // Days and fluxes in day order. Each window is summed on its own, not
    // as a difference of running sums: a huge value (1e308, an overflow to
    // inf) then spoils only the windows that hold it.
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto byDay = [&](std::size_t a, std::size_t b) { return records[a].day < records[b].day; };
    if (!std::is_sorted(order.begin(), order.end(), byDay))
        std::stable_sort(order.begin(), order.end(), byDay);
    // Copies in day order, so that a window is one contiguous range [begin, end) in both arrays.
    std::vector<long> days(records.size());
    std::vector<double> fluxes(records.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        days[k] = records[order[k]].day;
        fluxes[k] = records[order[k]].flux;
    }
    const long firstDay = days.front(), lastDay = days.back();

    // Four windows at a time, each added up in its own order from 0.0 as
    // one at a time would: four chains of additions that do not wait on
    // each other.
    struct Window {
        std::size_t record, begin, end;
    };
    std::array<Window, 4> lanes{};
    std::size_t filled = 0;
    const auto sumLanes = [&] {
        std::array<double, 4> sums{};
        std::size_t common = 0;
        if (filled == lanes.size()) {
            // The four sums run together only as far as the shortest window. For lengths 81, 81,
            // 80 and 79 that is 79, and the loop below adds the remaining 2, 2, 1 and 0.
            common = std::min({lanes[0].end - lanes[0].begin, lanes[1].end - lanes[1].begin,
                               lanes[2].end - lanes[2].begin, lanes[3].end - lanes[3].begin});
            const double *a = &fluxes[lanes[0].begin], *b = &fluxes[lanes[1].begin],
                         *c = &fluxes[lanes[2].begin], *d = &fluxes[lanes[3].begin];
            double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
            for (std::size_t k = 0; k < common; ++k) {
                sa += a[k];
                sb += b[k];
                sc += c[k];
                sd += d[k];
            }
            sums = {sa, sb, sc, sd};
        }
        // Also handles a batch of fewer than four: common is then 0 and each window is summed from
        // its start. With a reach of 0 or more a window holds at least its own record, so the
        // divisor is not 0.
        for (std::size_t j = 0; j < filled; ++j) {
            const Window& w = lanes[j];
            for (std::size_t k = w.begin + common; k < w.end; ++k) sums[j] += fluxes[k];
            out[w.record] = sums[j] / static_cast<double>(w.end - w.begin);
        }
        filled = 0;
    };
    // A file in day order moves the window forward only; any other order
    // looks each window up.
    std::size_t begin = 0, end = 0;
    // Sends the first record that is not skipped down the forward path, starting from begin = end
    // = 0.
    long lastFrom = LONG_MIN;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const long from = records[i].day - reach, to = records[i].day + reach;
        // The result stays empty here. With days 1000 to 1100 and a reach of 40, only days 1040 to
        // 1060 get a mean. The test also bounds the search for begin below, as the last day is
        // then never before from.
        if (from < firstDay || to > lastDay) continue;
        if (from >= lastFrom) {
            while (days[begin] < from) ++begin;
            // After a gap in the days begin can have moved past the old end.
            end = std::max(end, begin);
            while (end < days.size() && days[end] <= to) ++end;
        } else {
            begin = std::size_t(std::lower_bound(days.begin(), days.end(), from) - days.begin());
            end = std::size_t(std::upper_bound(days.begin(), days.end(), to) - days.begin());
        }
        // Set after a lookup too, so the forward path can resume from the window just found.
        lastFrom = from;
        lanes[filled++] = Window{i, begin, end};
        if (filled == lanes.size()) sumLanes();
    }
    // Sums the up to three windows still waiting; without it their records would get no mean.
    sumLanes();
    return out;
}

std::vector<CycleExtremum> cycleExtrema(std::span<const MonthlyValues> months, int reach) {
    std::vector<CycleExtremum> out;
    const int count = static_cast<int>(months.size());
    auto value = [&](int i) { return months[static_cast<std::size_t>(i)].spotsSmoothed; };
    for (int i = 1; i + 1 < count; ++i) {
        if (!value(i) || !value(i - 1) || !value(i + 1)) continue;
        const double v = *value(i);
        bool lowest = true, highest = true;
        // Near either end of the series the window is cut short, so a turn there is judged on
        // fewer months.
        for (int j = std::max(0, i - reach); j <= std::min(count - 1, i + reach); ++j) {
            if (j == i || !value(j)) continue;
            const double w = *value(j);
            // An equal value earlier in the window takes the place.
            if (j < i ? w <= v : w < v) lowest = false;
            if (j < i ? w >= v : w > v) highest = false;
        }
        const MonthlyValues& m = months[static_cast<std::size_t>(i)];
        // In the run 5, 3, 3, 5 only the first 3 is a minimum. With a reach of at least 1 a month
        // cannot be both kinds, since its neighbour would have to be higher and lower at once.
        if (lowest) out.push_back({ExtremumKind::Minimum, m.year, m.month, v});
        if (highest) out.push_back({ExtremumKind::Maximum, m.year, m.month, v});
    }
    return out;
}

}  // namespace plotter
