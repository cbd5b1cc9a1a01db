#pragma once
// Turning one pane's slice of one series into the points of a polyline or
// a filled polygon, for the screen and the printed page alike.

#include <array>

#include "platform/canvas.h"
#include "plotter/chart/drawing_resources.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter {

enum class Target { Screen, Print };
enum class Series { Flux, Spots, AvFlux, AvSpots };
enum class Pane { Overall = 0, Closeup = 1 };

struct SeriesPoints {
    int count = 0;       // points built
    int headPoint = -1;  // averaged series: first point of the head run, −1 when none
    int tailPoint = -1;  // averaged series: first point of the tail run, −1 when none
};

// The first and last record of a pane's slice (the close-up is clamped to
// the file as the chart requires).
struct Slice {
    int first = 0;
    int last = 0;
};
Slice PaneSlice(Pane pane, const RecordStore& store, const PlotSettings& settings);

// Fills points for one series over records slice.first..slice.last inside
// pane (device units) with the given scales. The array must hold at least
// lastIndex + 5 points; when it cannot hold the series and its three closing
// points, no point is built (count 0). A slice reaching outside
// 0..lastIndex is cut to it. Coordinates truncate toward zero and saturate
// at the int16 limits, so a huge value or scale gives a far-off point, never
// a wrapped one. The target does not change the points; only the closing
// points of CloseSeriesPolygon differ between screen and print.
SeriesPoints BuildSeriesPoints(Target target, Series series, const platform::Rect& pane,
                               Slice slice, double xScale, double yScale,
                               const RecordStore& store, const PlotSettings& settings,
                               PointArray& points);

// Appends the three closing points of a filled series to the n points built
// and returns the polygon's point count, n + 3; returns 0 and writes nothing
// when n < 1 or the array has no room for n + 3 points.
int CloseSeriesPolygon(int n, const platform::Rect& pane, Series series, Target target,
                       PointArray& points);

// The shared vertical range of both panes: the highest flux and the highest
// sun spot number, each 400 when it is 0 (or there is none).
int VerticalMax(const RecordStore& store);

// How one series of a pane is drawn: whether its switch is on, whether it is
// filled, and the brush and pens for either way.
struct SeriesStyle {
    Series series;
    bool on;
    bool filled;
    const platform::Brush& brush;
    const platform::Pen& fillPen;
    const platform::Pen& linePen;
};

// The four series of a pane in drawing order (flux, averaged flux, sun
// spots, averaged sun spots), switched by the display switches on screen and
// by the print switches on paper. The close-up draws the two raw series with
// the wide pens.
std::array<SeriesStyle, 4> PaneSeriesStyles(Target target, Pane pane, const PlotSettings& settings,
                                            const DrawingResources& resources);

// Builds one series of a pane and draws it with the canvas's current pen and
// brush: a filled series as its closed polygon, another as a polyline.
// Returns what was built; the points stay in the array.
SeriesPoints DrawSeries(platform::Canvas& canvas, Target target, Series series, bool filled,
                        const platform::Rect& pane, Slice slice, double xScale, double yScale,
                        const RecordStore& store, const PlotSettings& settings,
                        PointArray& points);

}  // namespace plotter
