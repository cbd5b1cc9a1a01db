#pragma once
// The printed page: one sheet with a frame, a title naming the data file
// with the date and time, the overall and the close-up pane with their
// grids, series and titles, and a block with the file's record highs and
// lows. The same routine draws for the printer, the print preview and the
// PDF; it knows nothing of any of them.
//
// The page is laid out in fractions of the printable area, counted as 8.5
// units wide and 11 high (the inches of a Letter sheet), so it scales to any
// device. The canvas's deviceSize() is that printable area and its default
// font the one the page is written in; h and mw are that font's height and
// widest character. The print switches (the settings starting with P) choose
// the series, ColorPrints their colours or plain black. Unlike the screen
// the page has no record markers and no white overdraw of the cumulative
// averages. Drawing changes no data: only the shared point array is reused.

#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "plotter/chart/drawing_resources.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter {

// The moment the page is printed, as local (or, for reproducible output,
// given) calendar time. month is 1..12.
struct PageTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const PageTime&, const PageTime&) = default;
};

// The local time now.
PageTime LocalPageTime();
// Seconds since 1970-01-01 00:00:00 UTC as UTC calendar time (the meaning
// SOURCE_DATE_EPOCH has).
PageTime UtcPageTime(long long secondsSinceEpoch);

// "05-DEC-1995": the day with a leading zero, the month's three capitals and
// the whole year (four digits for the years people print in).
std::string PageDateText(const PageTime& time);
// "14:07:09", 24-hour.
std::string PageTimeText(const PageTime& time);

// Where everything of the page goes, from the printable area and the font's
// height; device units.
struct PageGeometry {
    platform::Rect frame;        // the page frame L, T, R, B
    int titleY = 0;              // yt: the title's top
    int dateY = 0;               // y2: the date and time line's top
    platform::Rect overallPane;  // L2, T2, R2, B2
    platform::Rect closeupPane;  // L2, T3, R2, B3
    int paneTitleGap = 0;        // trunc(0.25 uy): from a pane's bottom to its title
    int recordBlockY = 0;        // y0: the record block's heading
};
PageGeometry ComputePageGeometry(platform::Size printableArea, int fontHeight);

struct PrintedPageInput {
    const RecordStore& store;
    const PlotSettings& settings;
    const DrawingResources& resources;  // the series' pens and brushes
    std::string_view dataFilePath;
    PageTime time;
};

// Draws the whole page. points is the shared point array (lastIndex + 5
// points); a smaller or missing one draws no series. With fewer than two
// records the page has its frames, title, date and time and the record
// block's texts (a value only where the file has such a record), but no
// grid, no series and no pane titles, as the screen shows none either.
void DrawPrintedPage(platform::Canvas& canvas, const PrintedPageInput& input, PointArray& points);

}  // namespace plotter
