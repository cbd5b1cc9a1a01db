/*
 * Draws the printed page from the top down: frame, title, date and time, the two panes and the
 * block of highs and lows. ComputePageGeometry first turns the printable area and the text height
 * into positions without drawing anything, and DrawPrintedPage passes them to the helpers. The
 * canvas's selected pen and brush are state shared by all of these: Line uses whatever pen is
 * selected, so helpers that select another go back to the stock black one. Within a pane the
 * filled rectangle must come first, or it would cover the grid and the series.
 */
#include "plotter/chart/printed_page.h"

#include <algorithm>
#include <ctime>

#include "platform/number_text.h"
#include "plotter/chart/pane_grid.h"
#include "plotter/chart/series_points.h"
#include "plotter/chart/truncation.h"

namespace plotter {

namespace {

using platform::Canvas;
using platform::Pen;
using platform::Point;
using platform::Rect;

// One inch of the page's width (8.5 units) and height (11 units).
constexpr double kUnitX = 0.11764705882352941;
constexpr double kUnitY = 0.09090909090909091;

// The frame pen: solid black, three device units wide, made for one
// rectangle and given up straight after it.
constexpr Pen kFramePen{platform::PenStyle::Solid, 3, platform::rgb(0, 0, 0)};

void FramedRectangle(Canvas& canvas, const Rect& r) {
    canvas.selectPen(kFramePen);
    canvas.rectangle(r.left, r.top, r.right, r.bottom);
    // Later underlines rely on this: they select no pen of their own and would come out three
    // units wide.
    canvas.selectPen(platform::stock::blackPen);
}

void Line(Canvas& canvas, int x0, int y0, int x1, int y1) {
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
}

int Width(const Canvas& canvas, std::string_view text) { return canvas.textExtent(text).cx; }

// Centred between left and right; integer halves truncate toward zero.
int CentredX(const Canvas& canvas, std::string_view text, int left, int right) {
    // With left 100, right 400 and a text 81 wide, 219 / 2 gives 109 and the text starts at 209. A
    // text wider than the space gives a negative half and starts left of it.
    return (right - Width(canvas, text) - left) / 2 + left;
}

// Gives the text as a string of its own, because the record it is read into ends with this call.
// An index without a record gives an empty date, and the title is still drawn around it.
std::string DateOf(const RecordStore& store, int index) {
    SolarRecord record;
    if (!store.readRecord(index, record)) return {};
    return std::string(record.dateText());
}

Pen GridPen(const PlotSettings& settings, platform::PenStyle style) {
    return Pen{style, 1, settings.ColorPrints ? settings.Grid : platform::rgb(0, 0, 0)};
}

void DrawOverallGrid(Canvas& canvas, const PrintedPageInput& in, const Rect& pane) {
    canvas.selectPen(GridPen(in.settings, platform::PenStyle::Dot));
    const int days = GridDays(in.settings.RBOverall, 28);
    // A pane 1400 units wide over a lastIndex of 2800 has a line every 14 units for 28 days, the
    // first 14 units in from the left. A step wider than the pane draws none.
    ForEachOverallGridLine(pane, pane.left, in.store.lastIndex, days,
                           [&](int at) { Line(canvas, at, pane.top, at, pane.bottom); });
    canvas.selectPen(platform::stock::blackPen);
}

void DrawCloseupGrid(Canvas& canvas, const PrintedPageInput& in, const Rect& pane) {
    const int days = GridDays(in.settings.RBCloseup, 7);
    // Weekly lines are dotted so that the solid 28-day lines among them stand out. With any other
    // spacing month is never set and this one pen draws them all.
    const Pen gridPen =
        GridPen(in.settings, days == 7 ? platform::PenStyle::Dot : platform::PenStyle::Solid);
    canvas.selectPen(gridPen);
    // With closeEnd 99 and CloseDays 50 the weekly lines stand 1, 8, 15 and so on days from the
    // left edge; the one at 8 is the 28-day line, because the record before the window is 48 and
    // 48 + 8 is 56.
    ForEachCloseupGridLine(pane, in.store.closeEnd, in.settings.CloseDays, days,
                           [&](int at, bool month) {
                               // The 28-day lines are solid black, even on a colour page.
                               if (month) canvas.selectPen(platform::stock::blackPen);
                               Line(canvas, at, pane.top, at, pane.bottom - 1);
                               if (month) canvas.selectPen(gridPen);
                           });
    canvas.selectPen(platform::stock::blackPen);
}

void PrintPaneSeries(Canvas& canvas, const PrintedPageInput& in, Pane pane, const Rect& rect,
                     PointArray& points) {
    const RecordStore& store = in.store;
    // Must come before the scales, since the overall one divides by lastIndex.
    if (store.lastIndex <= 0) return;
    const PlotSettings& st = in.settings;
    const bool overall = pane == Pane::Overall;
    // Taken from the whole store for either pane, so a close-up does not stretch its values to its
    // own highest one. The two panes are equally high on the page and thus share one vertical
    // scale.
    const double vmax = VerticalMax(store);
    const double yScale = rect.height() / vmax;
    const double days = overall ? store.lastIndex : std::max<int>(st.CloseDays, 1);
    const double xScale = rect.width() / days;
    const Slice slice = PaneSlice(pane, store, st);
    const bool colour = st.ColorPrints != 0;

    if (!colour) canvas.selectPen(platform::stock::blackPen);
    canvas.selectBrush(platform::stock::blackBrush);
    // The order of the styles is the drawing order: a later series covers an earlier one where
    // they meet.
    for (const SeriesStyle& style : PaneSeriesStyles(Target::Print, pane, st, in.resources)) {
        if (!style.on) continue;
        // Without colour every series keeps the black pen and brush.
        if (colour) {
            if (style.filled) {
                canvas.selectBrush(style.brush);
                canvas.selectPen(style.fillPen);
            } else {
                canvas.selectPen(style.linePen);
            }
        }
        DrawSeries(canvas, Target::Print, style.series, style.filled, rect, slice, xScale, yScale,
                   store, st, points);
    }
    // Without colour the black pen was never replaced, so only a colour page has to put it back.
    if (colour) canvas.selectPen(platform::stock::blackPen);
    // The next framed rectangle is filled with the selected brush; left black, it would make the
    // close-up pane a black box.
    canvas.selectBrush(platform::stock::whiteBrush);
}

std::string Days(int count) { return platform::formatInteger(count) + " Days"; }

// A pane's title lines, centred under it: with the stagger plot two lines,
// the second 1.25 of its own height below the first.
void DrawPaneTitles(Canvas& canvas, const PrintedPageInput& in, const PageGeometry& g, const Rect& pane,
                    int firstRecord, int lastRecord, int days) {
    const std::string from = DateOf(in.store, firstRecord);
    const std::string to = DateOf(in.store, lastRecord);
    const int y = g.paneTitleGap + pane.bottom;
    if (in.settings.StaggerPlot) {
        const std::string first =
            platform::formatInteger(in.settings.StaggerPlotDays) + " Day Staggered Solar Data Plot";
        canvas.textOut(CentredX(canvas, first, pane.left, pane.right), y, first);
        const std::string second = "From " + from + " to " + to + " - " + Days(days);
        const int below = TruncToInt(1.25 * canvas.textExtent(second).cy);
        canvas.textOut(CentredX(canvas, second, pane.left, pane.right), below + y, second);
    } else {
        const std::string line = "Solar Data Plot From " + from + " to " + to + " - " + Days(days);
        canvas.textOut(CentredX(canvas, line, pane.left, pane.right), y, line);
    }
}

// Also runs without a loaded file: the labels and column heads are drawn regardless, and an entry
// stays blank when its record cannot be read. With h at 40 the heads stand 60 units below
// recordBlockY, their underlines at 100, the sun spots at 120 and the flux at 160.
void DrawRecordBlock(Canvas& canvas, const PrintedPageInput& in, const PageGeometry& g, int h, int mw) {
    const RecordStore& store = in.store;
    const int left = g.overallPane.left;
    const int y0 = g.recordBlockY;
    static constexpr std::string_view kFluxLabel = "Solar Flux:    ";
    canvas.textOut(left, y0, "DATA FILE RECORD INFORMATION");
    canvas.textOut(left, y0 + 3 * h, "Sun Spots:");
    canvas.textOut(left, y0 + 4 * h, kFluxLabel);

    // The columns are measured from text in the current font, not fixed: the first starts after
    // the flux label with its trailing blanks, and each is as wide as a sample date and value.
    const int c1 = left + Width(canvas, kFluxLabel);
    const int t = Width(canvas, "XX/XX/XX   XXX.X");
    const int c1e = c1 + t;
    const int c2 = c1e + 4 * mw;
    const int c2e = c2 + t;

    // A date at the column's start and its value ending at the column's
    // end; nothing for an index that names no record.
    const auto entry = [&](int index, int start, int end, int y, bool flux) {
        SolarRecord record;
        if (!store.readRecord(index, record)) return;
        canvas.textOut(start, y, record.dateText());
        const std::string value =
            flux ? platform::formatFixed(record.flux, 1) : platform::formatInteger(record.spots);
        // The value's own width is taken off the column's end, so numbers of different lengths
        // line up on the right.
        canvas.textOut(end - Width(canvas, value), y, value);
    };
    entry(store.hiSpotsIndex, c1, c1e, y0 + 3 * h, false);
    entry(store.loSpotsIndex, c2, c2e, y0 + 3 * h, false);
    entry(store.hiFluxIndex, c1, c1e, y0 + 4 * h, true);
    entry(store.loFluxIndex, c2, c2e, y0 + 4 * h, true);

    const int yh = y0 + TruncToInt(1.5 * h);
    const auto head = [&](std::string_view text, int start, int end) {
        canvas.textOut((end - start - Width(canvas, text)) / 2 + start, yh, text);
        Line(canvas, start, yh + h, end, yh + h);
    };
    head("Highest", c1, c1e);
    head("Lowest", c2, c2e);
}

PageTime FromTm(const std::tm& tm) {
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return PageTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string TwoDigits(int value) {
    std::string text = platform::formatInteger(value);
    // Pads 7 to "07" and never shortens: a longer value keeps all its digits.
    return text.size() < 2 ? "0" + text : text;
}

}  // namespace

PageTime LocalPageTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return FromTm(tm);
}

PageTime UtcPageTime(long long secondsSinceEpoch) {
    const std::time_t at = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    // gmtime_r gives null when the year does not fit its int field; the default PageTime is
    // returned then.
    if (gmtime_r(&at, &tm) == nullptr) return PageTime{};
    return FromTm(tm);
}

std::string PageDateText(const PageTime& time) {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Keeps the index inside kMonths: month 0 prints as JAN and 13 as DEC.
    const int month = std::clamp(time.month, 1, 12);
    std::string year = platform::formatInteger(time.year);
    // Year 987 becomes "0987". A negative year is left alone, as the zeros would land before its
    // minus sign.
    if (time.year >= 0 && year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return TwoDigits(time.day) + "-" + kMonths[month - 1] + "-" + year;
}

std::string PageTimeText(const PageTime& time) {
    return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

// For an area of 2560 by 3310 units and h = 50, ux is about 301.2 and uy about 300.9. The frame
// runs from 301 to 2409 across and starts at 150; the title is at 300 and the date at 362. Each
// pane is (3310 - 362) / 4 = 737 high, from 462 to 1199 and from 1567 to 2304, and the record
// block starts at 2604.
PageGeometry ComputePageGeometry(platform::Size printableArea, int h) {
    // The printable area is held as signed 16-bit device units.
    const int pageWidth = platform::saturateToInt16(printableArea.cx);
    // A larger area is held at the 16-bit limit, so 40000 units count as 32767.
    const int pageHeight = platform::saturateToInt16(printableArea.cy);
    const double ux = pageWidth * kUnitX;
    const double uy = pageHeight * kUnitY;
    PageGeometry g;
    g.frame = {TruncToInt(ux), TruncToInt(0.5 * uy), TruncToInt(8 * ux), TruncToInt(11 * uy)};
    g.titleY = TruncToInt(0.5 * uy) + g.frame.top;
    g.dateY = g.titleY + h + h / 4;
    // The panes and the half pane between them use two and a half of these four quarters; the
    // rest, less the two text lines above the first pane, is left for the close-up titles and the
    // record block.
    const int ph = (pageHeight - g.dateY) / 4;
    const int l2 = g.frame.left + TruncToInt(0.25 * ux);
    const int r2 = g.frame.right - TruncToInt(0.25 * ux);
    const int t2 = g.dateY + 2 * h;
    const int b2 = t2 + ph;
    const int t3 = b2 + ph / 2;
    g.overallPane = {l2, t2, r2, b2};
    g.closeupPane = {l2, t3, r2, t3 + ph};
    g.paneTitleGap = TruncToInt(0.25 * uy);
    g.recordBlockY = TruncToInt(uy) + g.closeupPane.bottom;
    return g;
}

void DrawPrintedPage(Canvas& canvas, const PrintedPageInput& in, PointArray& points) {
    const RecordStore& store = in.store;
    const PlotSettings& st = in.settings;
    const platform::TextMetrics metrics = canvas.textMetrics();
    const int h = metrics.height;
    const int mw = metrics.maxCharWidth;
    const PageGeometry g = ComputePageGeometry(canvas.deviceSize(), h);
    const Rect& frame = g.frame;

    // 1. The page frame, filled with the canvas's current brush.
    FramedRectangle(canvas, frame);

    // 2. The title, underlined.
    const std::string title = "HELIOX SOLAR DATA PLOT OF " + std::string(in.dataFilePath);
    const int w = Width(canvas, title);
    // In a frame from 301 to 2409 a title 1000 wide starts at 855. The date starts there too, and
    // the time ends at 1855.
    const int xt = (frame.right - w - frame.left) / 2 + frame.left;
    canvas.textOut(xt, g.titleY, title);
    Line(canvas, xt, g.titleY + h, xt + w, g.titleY + h);

    // 3. The date under the title's start, the time ending under its end.
    canvas.textOut(xt, g.dateY, PageDateText(in.time));
    const std::string time = PageTimeText(in.time);
    canvas.textOut(xt + w - Width(canvas, time), g.dateY, time);

    // A file with a single record has lastIndex 0 and counts as not loaded: its panes stay empty
    // frames without grid, series or titles.
    const bool loaded = store.lastIndex > 0;
    // 5-8. The overall pane.
    FramedRectangle(canvas, g.overallPane);
    if (loaded && st.GridON) DrawOverallGrid(canvas, in, g.overallPane);
    PrintPaneSeries(canvas, in, Pane::Overall, g.overallPane, points);
    // Records 0 to lastIndex are both included, so a lastIndex of 364 is titled as 365 days.
    if (loaded) DrawPaneTitles(canvas, in, g, g.overallPane, 0, store.lastIndex, store.lastIndex + 1);

    // 9-12. The close-up pane.
    FramedRectangle(canvas, g.closeupPane);
    if (loaded && st.GridON) DrawCloseupGrid(canvas, in, g.closeupPane);
    PrintPaneSeries(canvas, in, Pane::Closeup, g.closeupPane, points);
    if (loaded) {
        DrawPaneTitles(canvas, in, g, g.closeupPane, store.closeEnd - st.CloseDays, store.closeEnd,
                       st.CloseDays);
    }

    // 13. The record highs and lows.
    DrawRecordBlock(canvas, in, g, h, mw);
}

}  // namespace plotter
