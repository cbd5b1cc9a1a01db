#include "plotter/chart/series_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/number_text.h"
#include "plotter/chart/truncation.h"

namespace plotter {

namespace {

// Truncation toward zero. Values that are not numbers count as zero, and
// values beyond +-1e12 are held there, far outside any coordinate, so that
// the conversion is always defined.
std::int64_t Trunc(double value) {
    constexpr double kFar = 1e12;
    if (std::isnan(value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, -kFar, kFar));
}

// Device coordinates are int16. A value or scale far out of range (a flux of
// 1e12 from a hand-made file) saturates at the int16 limits rather than
// wrapping; such points lie far outside any pane and are clipped anyway.
std::int16_t Coordinate(std::int64_t value) { return platform::saturateToInt16(value); }

// Y(v) = bottom - trunc(v * yScale) - lift, never below the pane's bottom
// edge; there is no clamp at the top. The lead point has lift 0, every
// other point lift 1.
std::int16_t ValueY(double value, const platform::Rect& pane, double yScale, int lift) {
    const std::int64_t bottom = pane.bottom;
    return Coordinate(std::min(bottom - Trunc(value * yScale) - lift, bottom));
}

// The horizontal walk across the pane: starts at the left edge and never
// passes right - 1.
class XWalk {
public:
    XWalk(const platform::Rect& pane, double xScale)
        : x_(pane.left), limit_(pane.right - 1), step_(xScale) {}
    void advance() {
        x_ += step_;
        if (Trunc(x_) > limit_) x_ = limit_;
    }
    std::int16_t x() const { return Coordinate(Trunc(x_)); }

private:
    double x_;
    int limit_;
    double step_;
};

bool IsRaw(Series series) { return series == Series::Flux || series == Series::Spots; }

double RecordValue(Series series, const SolarRecord& record) {
    switch (series) {
        case Series::Flux: return record.flux;
        case Series::Spots: return record.spots;
        case Series::AvFlux: return record.avFlux;
        case Series::AvSpots: return record.avSpots;
    }
    return 0.0;
}

// The most points a series over the slice can have, before closing.
int MaxPoints(Series series, Slice slice) {
    const int records = slice.last - slice.first + 1;
    switch (series) {
        case Series::Flux: return std::max(records, 1);
        case Series::Spots: return std::max(records + 1, 1);
        default: return std::max(records, 0);
    }
}

SeriesPoints BuildRaw(Series series, const platform::Rect& pane, Slice slice, double xScale,
                      double yScale, const RecordStore& store, PointArray& points) {
    SeriesPoints result;
    SolarRecord record;
    if (!store.readRecord(slice.first, record)) return result;
    points[0] = {Coordinate(pane.left), ValueY(RecordValue(series, record), pane, yScale, 0)};
    int k = 1;
    // The flux series leaves out the slice's last record.
    const int end = series == Series::Flux ? slice.last - 1 : slice.last;
    XWalk walk(pane, xScale);
    for (int i = slice.first; i <= end; ++i) {
        store.readRecord(i, record);
        walk.advance();
        points[static_cast<std::size_t>(k++)] = {walk.x(), ValueY(RecordValue(series, record), pane, yScale, 1)};
    }
    result.count = k;
    return result;
}

SeriesPoints BuildAveraged(Series series, const platform::Rect& pane, Slice slice, double xScale,
                           double yScale, const RecordStore& store, const PlotSettings& settings,
                           PointArray& points) {
    SeriesPoints result;
    SolarRecord record;
    int k = 0;
    XWalk walk(pane, xScale);
    for (int i = slice.first; i <= slice.last; ++i, walk.advance()) {
        store.readRecord(i, record);
        const double v = RecordValue(series, record);
        if (v > 0) {
            points[static_cast<std::size_t>(k++)] = {walk.x(), ValueY(v, pane, yScale, 1)};
        } else if (v < 0 && settings.CumavgON) {
            // The first cumulative point before the lag starts the head run,
            // the first one after it the tail run.
            if (i > settings.LagDays && result.tailPoint == -1) result.tailPoint = k;
            if (i < settings.LagDays && result.headPoint == -1) result.headPoint = k;
            points[static_cast<std::size_t>(k++)] = {walk.x(), ValueY(-v, pane, yScale, 1)};
        }
    }
    result.count = k;
    return result;
}

}  // namespace

Slice PaneSlice(Pane pane, const RecordStore& store, const PlotSettings& settings) {
    Slice slice;
    if (pane == Pane::Overall) {
        slice.first = 0;
        slice.last = store.lastIndex;
        return slice;
    }
    slice.first = store.closeEnd - settings.CloseDays;
    slice.last = store.closeEnd;
    if (slice.first < 0) slice.first = 0;
    if (slice.last > store.lastIndex) slice.last = store.lastIndex - 1;
    return slice;
}

SeriesPoints BuildSeriesPoints(Target /*target*/, Series series, const platform::Rect& pane,
                               Slice slice, double xScale, double yScale,
                               const RecordStore& store, const PlotSettings& settings,
                               PointArray& points) {
    // Only records of the file can be plotted: a slice reaching outside
    // 0..lastIndex is cut to it.
    slice.first = std::max(slice.first, 0);
    slice.last = std::min<int>(slice.last, store.lastIndex);
    if (store.empty() || slice.first > store.lastIndex) return {};
    // The caller sizes the array at lastIndex + 5; one that is smaller gets
    // no points rather than an overrun, with room kept for the closing three.
    if (!points.present() ||
        static_cast<std::size_t>(MaxPoints(series, slice)) + 3 > points.capacity()) {
        return {};
    }
    if (IsRaw(series)) return BuildRaw(series, pane, slice, xScale, yScale, store, points);
    return BuildAveraged(series, pane, slice, xScale, yScale, store, settings, points);
}

int CloseSeriesPolygon(int n, const platform::Rect& pane, Series series, Target target,
                       PointArray& points) {
    if (n < 1 || !points.present() || static_cast<std::size_t>(n) + 3 > points.capacity()) return 0;
    const auto at = [&points](int i) -> platform::Point& { return points[static_cast<std::size_t>(i)]; };
    const std::int16_t base = Coordinate(pane.bottom - std::int64_t{1});
    const platform::Point first = at(0);
    if (IsRaw(series) && target == Target::Print) {
        // The printed page closes a raw series along the whole pane width.
        at(n) = {Coordinate(pane.right - std::int64_t{1}), base};
        at(n + 1) = {Coordinate(pane.left), base};
    } else {
        at(n) = {at(n - 1).x, base};
        at(n + 1) = {first.x, base};
    }
    at(n + 2) = first;
    return n + 3;
}

int VerticalMax(const RecordStore& store) {
    SolarRecord record;
    int m1 = store.readRecord(store.hiFluxIndex, record) ? TruncToInt(record.flux) : 0;
    if (m1 == 0) m1 = 400;
    int m2 = store.readRecord(store.hiSpotsIndex, record) ? record.spots : 0;
    if (m2 == 0) m2 = 400;
    return std::max(m1, m2);
}

namespace {

// One series' switches: shown in the overall pane, in the close-up, filled
// in either.
struct SeriesSwitches {
    std::int16_t PlotSettings::*overallOn;
    std::int16_t PlotSettings::*closeupOn;
    std::int16_t PlotSettings::*overallFill;
    std::int16_t PlotSettings::*closeupFill;
};

using S = PlotSettings;
// In PaneSeriesStyles' order: flux, averaged flux, sun spots, averaged sun spots.
constexpr SeriesSwitches kDisplaySwitches[4] = {
    {&S::DOverallFluxON, &S::DCloseupFluxON, &S::DFillOverallFlux, &S::DFillCloseupFlux},
    {&S::DOverallAvfluxON, &S::DCloseupAvfluxON, &S::DFillOverallAvFlux, &S::DFillCloseupAvFlux},
    {&S::DOverallSpotsON, &S::DCloseupSpotsON, &S::DFillOverallSpots, &S::DFillCloseupSpots},
    {&S::DOverallAvspotsON, &S::DCloseupAvspotsON, &S::DFillOverallAvSpots,
     &S::DFillCloseupAvSpots},
};
constexpr SeriesSwitches kPrintSwitches[4] = {
    {&S::POverallFluxON, &S::PCloseupFluxON, &S::PFillOverallFlux, &S::PFillCloseupFlux},
    {&S::POverallAvfluxON, &S::PCloseupAvfluxON, &S::PFillOverallAvFlux, &S::PFillCloseupAvFlux},
    {&S::POverallSpotsON, &S::PCloseupSpotsON, &S::PFillOverallSpots, &S::PFillCloseupSpots},
    {&S::POverallAvspotsON, &S::PCloseupAvspotsON, &S::PFillOverallAvSpots,
     &S::PFillCloseupAvSpots},
};

}  // namespace

std::array<SeriesStyle, 4> PaneSeriesStyles(Target target, Pane pane, const PlotSettings& st,
                                            const DrawingResources& res) {
    const SeriesSwitches* sw = target == Target::Screen ? kDisplaySwitches : kPrintSwitches;
    const bool overall = pane == Pane::Overall;
    const auto on = [&](int i) { return st.*(overall ? sw[i].overallOn : sw[i].closeupOn) != 0; };
    const auto fill = [&](int i) {
        return st.*(overall ? sw[i].overallFill : sw[i].closeupFill) != 0;
    };
    return {{
        {Series::Flux, on(0), fill(0), res.fluxBrush, res.fluxPen,
         overall ? res.fluxPen : res.fluxWidePen},
        {Series::AvFlux, on(1), fill(1), res.avFluxBrush, res.avFluxPen, res.avFluxPen},
        {Series::Spots, on(2), fill(2), res.spotsBrush, res.spotsPen,
         overall ? res.spotsPen : res.spotsWidePen},
        {Series::AvSpots, on(3), fill(3), res.avSpotsBrush, res.avSpotsPen, res.avSpotsPen},
    }};
}

SeriesPoints DrawSeries(platform::Canvas& canvas, Target target, Series series, bool filled,
                        const platform::Rect& pane, Slice slice, double xScale, double yScale,
                        const RecordStore& store, const PlotSettings& settings,
                        PointArray& points) {
    const SeriesPoints built =
        BuildSeriesPoints(target, series, pane, slice, xScale, yScale, store, settings, points);
    const int n = built.count;
    if (filled) {
        const int corners = CloseSeriesPolygon(n, pane, series, target, points);
        if (corners > 0) canvas.polygon({points.data(), static_cast<std::size_t>(corners)});
    } else if (n > 0) {
        canvas.polyline({points.data(), static_cast<std::size_t>(n)});
    }
    return built;
}

}  // namespace plotter
