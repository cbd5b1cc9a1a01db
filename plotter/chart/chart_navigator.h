#pragma once
// The cursor read-out and the moves of the close-up window, worked out from
// the geometry of the last paint. Nothing here draws or touches a window:
// the view writes the texts and repaints what a move changed.
//
// Every move keeps the close-up window inside the file: afterwards
// CloseDays <= closeEnd <= lastIndex (lastIndex wins should CloseDays exceed
// it), whatever PanDays a hand-edited settings file holds.

#include <optional>
#include <string>

#include "plotter/chart/chart_geometry.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"

namespace plotter {

// Scroll codes of the horizontal scroll bar.
enum ScrollCode {
    SB_LINELEFT = 0,
    SB_LINERIGHT = 1,
    SB_PAGELEFT = 2,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_LEFT = 6,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// What the cursor points at: the record, the y of the read-out row under its
// pane, and the value the cursor's height stands for.
struct ReadOutHit {
    int record = 0;
    int row = 0;
    int cursorValue = 0;
};

// The pane under (x, y), edges included, the overall pane first; none when
// the point is in neither. The record is clamped to the file (overall) or to
// the close-up window. Needs lastIndex > 0.
std::optional<ReadOutHit> ReadOutAt(int x, int y, const ChartGeometry& geometry,
                                    const RecordStore& store, const PlotSettings& settings);

// The four read-out texts, with the trailing blanks that wipe a longer
// previous value: "%s   ", "%d    ", "%.1lf     " and "%d    ", always in
// the C locale.
struct ReadOutTexts {
    std::string date;
    std::string spots;
    std::string flux;
    std::string cursor;
};
ReadOutTexts FormatReadOut(const SolarRecord& record, int cursorValue);

// The moves. Each returns true when its action ran (the view then
// synchronises the scroll bar and repaints the close-up area) and false when
// a guard stopped it; with lastIndex <= 0 nothing moves.
//
// Left click: in the overall pane, centre the window on the clicked day
// where the file allows; in the close-up pane, pan back by PanDays.
bool NavigateLeftClick(int x, int y, const ChartGeometry& geometry, RecordStore& store,
                       const PlotSettings& settings);
// Right click anywhere: pan forward by PanDays.
bool NavigateRightClick(RecordStore& store, const PlotSettings& settings);
// A horizontal scroll code (SB_LINELEFT ... SB_ENDSCROLL) with the thumb
// position; codes other than line, page and thumb track do nothing.
bool NavigateScroll(int code, int position, RecordStore& store, const PlotSettings& settings);

}  // namespace plotter
