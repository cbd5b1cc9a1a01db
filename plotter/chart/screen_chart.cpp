/*
 * Paints the chart from the outside in: background, split line, frames and pane fills come first,
 * then labels, titles, grids, series and markers over them. PaintScreenChart works out one Layout
 * that the frame and text helpers share, while the pane rectangles and scales go into the caller's
 * ChartGeometry, where the later steps read them back. The canvas's selected pen and brush are
 * shared state: helpers leave their own choice selected, so the order of the calls matters.
 * Records are only read, and one point array is reused for each series in turn.
 */
#include "plotter/chart/screen_chart.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/number_text.h"
#include "plotter/chart/pane_grid.h"
#include "plotter/chart/series_points.h"
#include "plotter/chart/truncation.h"

namespace plotter {

namespace {

using platform::Brush;
using platform::Canvas;
using platform::Pen;
using platform::Point;
using platform::Rect;

// The client area's edges and the split line.
struct Layout {
    // The frame helpers unpack these fields by position, so their order here must match the names
    // in those bindings. L and T stay 0, as the client area starts at the origin.
    int L = 0;
    int T = 0;
    int R = 0;
    int B = 0;
    // Holds 0 until PaintScreenChart has called SplitLine, so nothing that depends on it may be
    // drawn before then.
    int s = 0;
};

struct XY {
    int x;
    int y;
};

// One connected run of lines: a move to the first point, a line to each other.
void Lines(Canvas& canvas, std::initializer_list<XY> run) {
    bool first = true;
    for (const XY& p : run) {
        if (first) {
            canvas.moveTo(p.x, p.y);
            first = false;
        } else {
            canvas.lineTo(p.x, p.y);
        }
    }
}

// Expects the highlight pen to be selected by the caller and leaves the shadow pen selected. In
// the 3D look the outer edge is light at the top and left, while the rims 3 pixels inside have the
// colours reversed, so both halves look sunken. The flat look has just the split line.
void DrawOuterFrame(Canvas& canvas, const ScreenChartInput& in, const Layout& f) {
    const auto [L, T, R, B, s] = f;
    if (in.appearance3D) {
        Lines(canvas, {{L, B}, {L, T}, {R, T}});
        Lines(canvas, {{R - 4, T + 3}, {R - 4, s}});
        Lines(canvas, {{R - 4, s + 3}, {R - 4, B - 3}, {L + 3, B - 3}});
        Lines(canvas, {{L + 3, s}, {R - 3, s}});
        canvas.selectPen(in.resources.shadowPen);
        Lines(canvas, {{L + 3, s}, {L + 3, T + 3}, {R - 4, T + 3}});
        Lines(canvas, {{R - 1, T}, {R - 1, B}, {L + 3, B}});
        Lines(canvas, {{L + 3, B - 3}, {L + 3, s + 3}, {R - 4, s + 3}});
    } else {
        canvas.selectPen(in.resources.shadowPen);
        Lines(canvas, {{L, s}, {R, s}});
    }
}

// Like the outer frame, this starts with the caller's highlight pen. The 3D look is a raised band
// between 15 and 20 pixels from the edges; the flat look puts one rectangle at 18, inside that
// band. The inner line at 20 is why the pane itself starts at 21.
void DrawOverallFrame(Canvas& canvas, const ScreenChartInput& in, const Layout& f) {
    const auto [L, T, R, B, s] = f;
    if (in.appearance3D) {
        Lines(canvas, {{L + 15, s - 45}, {L + 15, T + 15}, {R - 15, T + 15}});
        Lines(canvas, {{R - 20, T + 20}, {R - 20, s - 50}, {L + 20, s - 50}});
        canvas.selectPen(in.resources.shadowPen);
        Lines(canvas, {{L + 20, s - 50}, {L + 20, T + 20}, {R - 20, T + 20}});
        Lines(canvas, {{R - 15, T + 15}, {R - 15, s - 45}, {L + 15, s - 45}});
    } else {
        canvas.selectPen(in.resources.shadowPen);
        Lines(canvas, {{L + 18, s - 48}, {L + 18, T + 18}, {R - 18, T + 18}, {R - 18, s - 48},
                       {L + 18, s - 48}});
    }
}

// The highlight pen is selected here, not by the caller, because FillPane has run since the
// overall frame and left the null pen behind. The bottom margin is 60 pixels deep, leaving room
// for the labels at B - 50 and the title at B - 25.
void DrawCloseupFrame(Canvas& canvas, const ScreenChartInput& in, const Layout& f) {
    const auto [L, T, R, B, s] = f;
    if (in.appearance3D) {
        canvas.selectPen(in.resources.highlightPen);
        Lines(canvas, {{L + 15, B - 55}, {L + 15, s + 15}, {R - 15, s + 15}});
        Lines(canvas, {{R - 20, s + 20}, {R - 20, B - 60}, {L + 20, B - 60}});
        canvas.selectPen(in.resources.shadowPen);
        Lines(canvas, {{L + 20, B - 60}, {L + 20, s + 20}, {R - 20, s + 20}});
        Lines(canvas, {{R - 15, s + 15}, {R - 15, B - 55}, {L + 15, B - 55}});
    } else {
        canvas.selectPen(in.resources.shadowPen);
        Lines(canvas, {{L + 18, B - 57}, {L + 18, s + 18}, {R - 18, s + 18}, {R - 18, B - 57},
                       {L + 18, B - 57}});
    }
}

// Fills without an outline, so the frame lines just outside keep their colour. The rectangle is
// handed back unchanged for the caller to store as geometry. The pane brush and null pen stay
// selected afterwards.
Rect FillPane(Canvas& canvas, const ScreenChartInput& in, Rect pane) {
    canvas.selectBrush(in.resources.paneBrush);
    canvas.selectPen(platform::stock::nullPen);
    canvas.rectangle(pane.left, pane.top, pane.right, pane.bottom);
    return pane;
}

void DrawLabels(Canvas& canvas, const Layout& f, ChartGeometry& geometry) {
    canvas.setBkMode(platform::BackgroundMode::Transparent);
    const int a = canvas.textMetrics().aveCharWidth;
    // The 60 characters cover the three advances below, 14 + 14 + 15 = 43, and leave 17 for the
    // last label and its value. With a width of 800 and a = 7, g is (800 - 35 - 420) / 3 = 115. In
    // a narrow window g turns negative and pulls the labels together: a width of 400 gives -18.
    const int g = (f.R - f.L - 35 - 60 * a) / 3;
    struct Label {
        std::string_view text;
        std::int16_t ChartGeometry::*valueX;
        int advanceChars;
    };
    static constexpr Label kLabels[] = {
        {"Date: ", &ChartGeometry::dateValueX, 14},
        {"Sun Spots: ", &ChartGeometry::spotsValueX, 14},
        {"Solar Flux: ", &ChartGeometry::fluxValueX, 15},
        {"Cursor Value: ", &ChartGeometry::cursorValueX, 0},
    };
    // Kept wider than the int16 geometry fields, so that the sum is saturated at each use and
    // cannot wrap. With g = 115 and a = 7 the labels start at 15, 228, 441 and 661.
    long long x = f.L + 15;
    for (const Label& label : kLabels) {
        const int at = platform::saturateToInt16(x);
        canvas.textOut(at, f.s - 40, label.text);
        canvas.textOut(at, f.B - 50, label.text);
        // The value's place is the label's start plus its measured width in the current font. One
        // x serves both panes, since the two rows of labels differ only in y.
        geometry.*label.valueX = platform::saturateToInt16(x + canvas.textExtent(label.text).cx);
        x += static_cast<long long>(label.advanceChars) * a + g;
    }
    geometry.overallLabelY = platform::saturateToInt16(f.s - 40);
    geometry.closeupLabelY = platform::saturateToInt16(f.B - 50);
}

// A record that cannot be read gives an empty date, so the title is still written with a gap in
// its place.
std::string DateOf(const RecordStore& store, int index) {
    SolarRecord record;
    if (!store.readRecord(index, record)) return {};
    return std::string(record.dateText());
}

std::string Title(const PlotSettings& settings, const std::string& from, const std::string& to,
                  int days) {
    std::string text;
    if (settings.StaggerPlot) text = std::to_string(settings.StaggerPlotDays) + " Day Staggered ";
    text += "Solar Data Plot From " + from + " to " + to + " - " + std::to_string(days) + " Days";
    return text;
}

// A title centred over the close-up pane's width; one wider than that is
// not written at all.
void CentredTitle(Canvas& canvas, const std::string& text, const Rect& closeupRect, int y) {
    // The 21 is the pane's left edge, which turns a position within the pane into a client one. A
    // pane 759 wide and a text of 400 give 179 + 21 = 200. A title may overhang the pane's width
    // by up to 41 pixels before x reaches 0 and it is dropped.
    const int x = (closeupRect.width() - canvas.textExtent(text).cx) / 2 + 21;
    if (x > 0) canvas.textOut(x, y, text);
}

void DrawTitles(Canvas& canvas, const ScreenChartInput& in, const Layout& f, const Rect& closeupRect) {
    // The close-up rectangle serves for both titles because the two panes have the same left and
    // right edges.
    CentredTitle(canvas, OverallPaneTitle(in.store, in.settings), closeupRect, f.s - 20);
    CentredTitle(canvas, CloseupPaneTitle(in.store, in.settings), closeupRect, f.B - 25);
}

void DrawOverallGrid(Canvas& canvas, const ScreenChartInput& in, const Rect& pane) {
    canvas.selectPen(in.resources.gridDotPen);
    const int days = GridDays(in.settings.RBOverall, 28);
    ForEachOverallGridLine(pane, pane.left - 1, in.store.lastIndex, days, [&](int at) {
        canvas.moveTo(at, pane.top);
        canvas.lineTo(at, pane.bottom);
    });
}

void DrawCloseupGrid(Canvas& canvas, const ScreenChartInput& in, const Rect& pane) {
    const DrawingResources& res = in.resources;
    const int closeDays = in.settings.CloseDays;
    if (closeDays < 1) return;
    const int days = GridDays(in.settings.RBCloseup, 7);
    canvas.selectPen(days == 7 ? res.gridDotPen : res.gridSolidPen);
    ForEachCloseupGridLine(pane, in.store.closeEnd, closeDays, days, [&](int at, bool month) {
        // The 28-day lines among the weekly ones are solid.
        if (month) canvas.selectPen(res.gridSolidPen);
        canvas.moveTo(at, pane.top);
        canvas.lineTo(at, pane.bottom - 1);
        // The dotted pen has to come back here, since the pen for the weekly lines is chosen only
        // once, before the walk.
        if (month) canvas.selectPen(res.gridDotPen);
    });
}

// A view into the shared array, not a copy: it is valid only until the next series is built, and
// first + count must lie within the points already built.
std::span<const Point> PointsFrom(const PointArray& points, int first, int count) {
    return {points.data() + first, static_cast<std::size_t>(count)};
}

// The index of the last point an averaged series built for a record at or
// before LagDays: the head run's overdraw ends there.
int LastPointAtOrBeforeLag(Series series, Slice slice, const ScreenChartInput& in) {
    // The lag may lie beyond the pane's slice or the end of the file, so the count stops at
    // whichever comes first.
    const int last = std::min({slice.last, static_cast<int>(in.settings.LagDays),
                               static_cast<int>(in.store.lastIndex)});
    int count = 0;
    SolarRecord record;
    for (int i = std::max(slice.first, 0); i <= last; ++i) {
        if (!in.store.readRecord(i, record)) break;
        const int v = series == Series::AvFlux ? record.avFlux : record.avSpots;
        // This must accept the same records as BuildAveraged, which skips zero averages and takes
        // negative ones only with CumavgON. That is why points are counted and not derived from
        // the record index: with records 0 to 2 at zero, the rest non-zero and a lag of 14, there
        // are 12 points and the result is 11. With no points it is -1.
        if (v > 0 || (v < 0 && in.settings.CumavgON)) ++count;
    }
    return count - 1;
}

// Draws the styles in the order they are listed, so later series cover earlier ones. Each
// DrawSeries call overwrites points, so the white runs of a series must be drawn before the loop
// moves on.
void DrawPaneSeries(Canvas& canvas, const ScreenChartInput& in, Pane pane, const Rect& rect,
                    double xScale, double yScale, PointArray& points) {
    const PlotSettings& st = in.settings;
    const Slice slice = PaneSlice(pane, in.store, st);
    for (const SeriesStyle& style : PaneSeriesStyles(Target::Screen, pane, st, in.resources)) {
        if (!style.on) continue;
        if (style.filled) {
            canvas.selectBrush(style.brush);
            canvas.selectPen(style.fillPen);
        } else {
            canvas.selectPen(style.linePen);
        }
        const SeriesPoints built = DrawSeries(canvas, Target::Screen, style.series, style.filled,
                                              rect, slice, xScale, yScale, in.store, st, points);
        // The count leaves out the closing corners of a filled polygon. Those sit after the first
        // n points, so the runs below can still use the array as built. A series that could not be
        // built has n = 0 and fails both range checks.
        const int n = built.count;
        const bool averaged = style.series == Series::AvFlux || style.series == Series::AvSpots;
        if (!averaged || !st.CumavgON) continue;
        // The cumulative edge runs are drawn again in white over the series.
        canvas.selectPen(platform::stock::whitePen);
        if (built.tailPoint >= 0 && built.tailPoint < n) {
            // The tail run goes on to the last point: with n = 100 and tailPoint = 86 it has 14
            // points, 86 to 99.
            canvas.polyline(PointsFrom(points, built.tailPoint, n - built.tailPoint));
        }
        if (built.headPoint >= 0 && built.headPoint < n) {
            const int last = std::min(LastPointAtOrBeforeLag(style.series, slice, in), n - 1);
            // If no point at or before the lag reaches the start of the head run, there is nothing
            // to redraw, and the count passed on would not be positive.
            if (last >= built.headPoint) {
                canvas.polyline(PointsFrom(points, built.headPoint, last - built.headPoint + 1));
            }
        }
    }
}

// Centres the bitmap on x with its foot on the pane's bottom edge, then draws a line over the
// pane's height in the pen the caller has selected.
void StampMarker(Canvas& canvas, const platform::Bitmap& marker, const Rect& pane, int x) {
    const int w = marker.width;
    const int h = marker.height;
    canvas.bitBltAnd(x - w / 2, pane.bottom - h, w, h, marker, 0, 0);
    canvas.moveTo(x, pane.top);
    canvas.lineTo(x, pane.bottom - 1);
}

void DrawMarkers(Canvas& canvas, const ScreenChartInput& in, const ChartGeometry& geometry) {
    const RecordStore& store = in.store;
    const PlotSettings& st = in.settings;
    const struct {
        bool on;
        int index;
    } markers[] = {
        {st.RMHiFlux != 0, store.hiFluxIndex},
        {st.RMLoFlux != 0, store.loFluxIndex},
        {st.RMHiSpots != 0, store.hiSpotsIndex},
        {st.RMLoSpots != 0, store.loSpotsIndex},
    };
    canvas.selectPen(in.resources.markerPen);
    // The close-up window takes in both ends, so it spans CloseDays + 1 records: closeEnd = 99 and
    // CloseDays = 30 give records 69 to 99.
    const int windowFirst = store.closeEnd - st.CloseDays;
    for (const auto& marker : markers) {
        const int j = marker.index;
        // -1 means the file has no such record.
        if (!marker.on || j < 0 || j > store.lastIndex) continue;
        const Rect& overall = geometry.overallRect;
        // The raw series advance one step before placing a record, so record j sits j + 1 steps
        // from the left edge and the marker follows suit. At 2.0 pixels a record, j = 9 lands 20
        // pixels in.
        StampMarker(canvas, in.marker, overall,
                    overall.left + TruncToInt((j + 1) * geometry.overallXScale));
        if (windowFirst <= j && j <= store.closeEnd) {
            const Rect& closeup = geometry.closeupRect;
            StampMarker(canvas, in.marker, closeup,
                        closeup.left + TruncToInt((j - windowFirst + 1) * geometry.closeupXScale));
        }
    }
}

}  // namespace

int SplitLine(int clientHeight, int closeScrn) {
    // The product is truncated to whole pixels: 50 percent of a height of 610 is 298.9 and gives
    // 298. Even 100 percent leaves about 2 percent of the height below the line.
    return TruncToInt(closeScrn * 0.0098 * clientHeight);
}

void PaintScreenChart(Canvas& canvas, const ScreenChartInput& in, PointArray& points,
                      ChartGeometry& geometry) {
    const RecordStore& store = in.store;
    const PlotSettings& st = in.settings;
    const DrawingResources& res = in.resources;
    const platform::Size size = canvas.deviceSize();
    Layout f;
    f.R = size.cx;
    f.B = size.cy;

    // 1. The whole client area. The canvas's own pen and brush come back at the end.
    const Brush oldBrush = canvas.selectBrush(res.windowBrush);
    const Pen oldPen = canvas.selectPen(platform::stock::nullPen);
    canvas.rectangle(f.L, f.T, f.R, f.B);

    // 2. The split between the panes.
    f.s = SplitLine(f.B - f.T, st.CloseScrn);

    // 3-7. Frames and panes.
    canvas.selectPen(res.highlightPen);
    DrawOuterFrame(canvas, in, f);
    // DrawOuterFrame ends with the shadow pen in both looks, so the highlight pen is selected
    // again for the next frame.
    canvas.selectPen(res.highlightPen);
    DrawOverallFrame(canvas, in, f);
    geometry.overallRect = FillPane(canvas, in, {f.L + 21, f.T + 21, f.R - 20, f.s - 50});
    DrawCloseupFrame(canvas, in, f);
    geometry.closeupRect = FillPane(canvas, in, {f.L + 21, f.s + 21, f.R - 20, f.B - 60});

    // A single record, lastIndex 0, does not count as loaded. This also keeps the division by
    // lastIndex below from dividing by zero.
    const bool loaded = store.lastIndex > 0;
    // 8. Read-out labels.
    if (st.PosdataON && loaded) DrawLabels(canvas, f, geometry);
    if (loaded) {
        // 9. Titles.
        DrawTitles(canvas, in, f, geometry.closeupRect);
        // 10. Grid.
        if (st.GridON) {
            canvas.setBkColor(st.Background);
            DrawOverallGrid(canvas, in, geometry.overallRect);
            DrawCloseupGrid(canvas, in, geometry.closeupRect);
        }
        // 11. Scales and series.
        const double vmax = VerticalMax(store);
        const Rect& o = geometry.overallRect;
        const Rect& c = geometry.closeupRect;
        // Held at 1 or more because it divides the close-up width.
        const double closeDays = std::max<int>(st.CloseDays, 1);
        // The 1 is taken off because the last usable column is right - 1. A width of 201 and
        // lastIndex = 100 give 2.0 pixels a record. The scales must be stored before the series
        // and markers are drawn, as both take them from geometry.
        geometry.overallXScale = (o.width() - 1) / static_cast<double>(store.lastIndex);
        geometry.overallYScale = (o.height() - 1) / vmax;
        geometry.closeupXScale = (c.width() - 1) / closeDays;
        geometry.closeupYScale = (c.height() - 1) / vmax;
        DrawPaneSeries(canvas, in, Pane::Overall, o, geometry.overallXScale, geometry.overallYScale,
                       points);
        DrawPaneSeries(canvas, in, Pane::Closeup, c, geometry.closeupXScale, geometry.closeupYScale,
                       points);
        // 12. Record markers.
        DrawMarkers(canvas, in, geometry);
    }

    // 13. Leave the canvas with the pen and brush it came with.
    canvas.selectBrush(oldBrush);
    canvas.selectPen(oldPen);
}

std::string OverallPaneTitle(const RecordStore& store, const PlotSettings& settings) {
    // Indexes start at 0, so the count is one more than the last index: lastIndex = 364 reads as
    // 365 Days.
    return Title(settings, DateOf(store, 0), DateOf(store, store.lastIndex), store.lastIndex + 1);
}

std::string CloseupPaneTitle(const RecordStore& store, const PlotSettings& settings) {
    // The same window start as in DrawMarkers. The title states CloseDays itself, the number of
    // steps between the two dates, so records 69 to 99 read as 30 Days.
    const int first = store.closeEnd - settings.CloseDays;
    return Title(settings, DateOf(store, first), DateOf(store, store.closeEnd), settings.CloseDays);
}

}  // namespace plotter
