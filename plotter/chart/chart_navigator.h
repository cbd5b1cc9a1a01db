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

// The chart's keys, which move the close-up window as the scroll bar does.
enum class ChartKey {
    LineLeft,   // the bar's left arrow
    LineRight,  // its right arrow
    PageLeft,   // its page area left of the thumb
    PageRight,  // right of the thumb
    Start,      // the thumb to the file's start
    End,        // the thumb to the file's end
};

// The scroll code and thumb position a key sends to NavigateScroll.
struct ScrollStep {
    int code = SB_ENDSCROLL;
    int position = 0;
};
ScrollStep ScrollForKey(ChartKey key, const RecordStore& store, const PlotSettings& settings);

// The keyboard's day cursor: a day of one pane, shown once a key moves it,
// with a height for the cursor value as the mouse's has. In the close-up
// pane the day is counted from the window's first record, so it stays at
// its place in the pane while the window moves.
enum class ChartPane { Overall, Closeup };
inline constexpr int kDayCursorHeightSteps = 20;  // the height in twentieths of the pane
struct DayCursor {
    bool shown = false;
    ChartPane pane = ChartPane::Closeup;
    int day = 0;
    int heightStep = kDayCursorHeightSteps / 2;
};

// By days (negative: back), kept inside the pane; a hidden cursor is shown
// first, on the pane's first day when moving forward and its last when
// moving back. Height steps move its height, kept inside the pane.
void MoveDayCursor(DayCursor& cursor, int days, const RecordStore& store,
                   const PlotSettings& settings);
void MoveDayCursorHeight(DayCursor& cursor, int steps);
// To the other pane, on the same record where that pane shows it, else on
// the nearest day it shows; shows a hidden cursor.
void SwitchDayCursorPane(DayCursor& cursor, const RecordStore& store, const PlotSettings& settings);
// The record under the cursor (its pane's days kept inside the file).
int DayCursorRecord(const DayCursor& cursor, const RecordStore& store, const PlotSettings& settings);

// What the mouse would read at the cursor; none while it is hidden or no
// two records are loaded.
std::optional<ReadOutHit> DayCursorHit(const DayCursor& cursor, const ChartGeometry& geometry,
                                       const RecordStore& store, const PlotSettings& settings);
// Where the window draws it: the day's column (x) from the pane's top to its
// bottom, and the height (y).
struct DayCursorMark {
    int x = 0;
    int y = 0;
    platform::Rect pane;
};
std::optional<DayCursorMark> DayCursorMarkAt(const DayCursor& cursor, const ChartGeometry& geometry,
                                             const RecordStore& store, const PlotSettings& settings);

// The read-out as a screen reader speaks it, with its labels:
// "Date 10/12/09, Sun spots 0, Solar flux 70.1, Cursor value 350".
std::string SpokenReadOut(const ReadOutTexts& texts);

}  // namespace plotter
