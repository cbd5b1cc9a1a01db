#pragma once
// The screen chart: background, frames, the two panes, the read-out labels,
// the titles, the grids, the four series of each pane and the record
// markers, painted through a Canvas of the client area's size.
//
// The paint changes no data. It reads the records, draws, restores the
// canvas's pen and brush, and updates the geometry the read-out and the
// navigation work from. It knows nothing of the window: the scroll bar and
// the view's flags are the caller's.

#include <string>

#include "platform/canvas.h"
#include "plotter/chart/chart_geometry.h"
#include "plotter/chart/drawing_resources.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter {

struct ScreenChartInput {
    const RecordStore& store;
    const PlotSettings& settings;
    const DrawingResources& resources;
    bool appearance3D;
    const platform::Bitmap& marker;  // the record marker, AND-ed onto the panes
};

// The split between the panes for a client area of that height: the overall
// pane's share CloseScrn percent, with the factor 0.0098.
int SplitLine(int clientHeight, int closeScrn);

// The titles the paint writes above the overall pane and below the
// close-up pane (with at least one record loaded).
std::string OverallPaneTitle(const RecordStore& store, const PlotSettings& settings);
std::string CloseupPaneTitle(const RecordStore& store, const PlotSettings& settings);

// Paints the whole chart. geometry's rectangles are always rewritten; its
// scales only when lastIndex > 0; its read-out positions only when, in
// addition, PosdataON is on. With lastIndex <= 0 only the background, the
// frames and the empty panes are drawn. points is the shared point array
// (lastIndex + 5 points); a smaller or missing one draws no series.
void PaintScreenChart(platform::Canvas& canvas, const ScreenChartInput& input, PointArray& points,
                      ChartGeometry& geometry);

}  // namespace plotter
