#pragma once
// Turning one pane's slice of one series into the points of a polyline or
// a filled polygon, for the screen and the printed page alike.

#include "platform/canvas.h"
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

}  // namespace plotter
