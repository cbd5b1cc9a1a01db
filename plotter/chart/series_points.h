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
// lastIndex + 5 points.
SeriesPoints BuildSeriesPoints(Target target, Series series, const platform::Rect& pane,
                               Slice slice, double xScale, double yScale,
                               const RecordStore& store, const PlotSettings& settings,
                               PointArray& points);

// Appends the three closing points of a filled series to the n points built
// and returns the polygon's point count, n + 3.
int CloseSeriesPolygon(int n, const platform::Rect& pane, Series series, Target target,
                       PointArray& points);

}  // namespace plotter
