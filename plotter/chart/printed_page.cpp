#include "plotter/chart/printed_page.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <span>

#include "platform/number_text.h"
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
    canvas.selectPen(platform::stock::blackPen);
}

void Line(Canvas& canvas, int x0, int y0, int x1, int y1) {
    canvas.moveTo(x0, y0);
    canvas.lineTo(x1, y1);
}

int Width(const Canvas& canvas, std::string_view text) { return canvas.textExtent(text).cx; }

// Centred between left and right; integer halves truncate toward zero.
int CentredX(const Canvas& canvas, std::string_view text, int left, int right) {
    return (right - Width(canvas, text) - left) / 2 + left;
}

std::string DateOf(const RecordStore& store, int index) {
    SolarRecord record;
    if (!store.readRecord(index, record)) return {};
    return std::string(record.dateText());
}

// Days between grid lines; a value no dialog can give falls back to the
// screen's default for that grid.
int GridDays(int setting, int fallback) {
    switch (setting) {
        case 0: return 7;
        case 1: return 28;
        case 2: return 365;
        default: return fallback;
    }
}

bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

Pen GridPen(const PlotSettings& settings, platform::PenStyle style) {
    return Pen{style, 1, settings.ColorPrints ? settings.Grid : platform::rgb(0, 0, 0)};
}

void DrawOverallGrid(Canvas& canvas, const PrintedPageInput& in, const Rect& pane) {
    canvas.selectPen(GridPen(in.settings, platform::PenStyle::Dot));
    const int days = GridDays(in.settings.RBOverall, 28);
    // In doubles, as on screen: a whole-number quotient would be 0 for a
    // file longer than the pane is wide, and the walk would never end.
    const double step = static_cast<double>(pane.width()) / in.store.lastIndex * days;
    if (UsableStep(step)) {
        for (double x = pane.left + step; TruncToInt(x) < pane.right; x += step) {
            const int at = TruncToInt(x);
            Line(canvas, at, pane.top, at, pane.bottom);
        }
    }
    canvas.selectPen(platform::stock::blackPen);
}

void DrawCloseupGrid(Canvas& canvas, const PrintedPageInput& in, const Rect& pane) {
    const int closeDays = in.settings.CloseDays;
    const int days = GridDays(in.settings.RBCloseup, 7);
    const bool weeks = days == 7;
    const Pen gridPen = GridPen(in.settings, weeks ? platform::PenStyle::Dot : platform::PenStyle::Solid);
    canvas.selectPen(gridPen);
    const double c = static_cast<double>(pane.width()) / closeDays;
    const double step = days * c;
    if (closeDays >= 1 && UsableStep(step)) {
        // The record before the window (-1 when it starts at record 0); C++
        // remainders take the dividend's sign, as the first line's place needs.
        const int r = in.store.closeEnd - closeDays - 1;
        int k = r / 7 - 4 * (r / 28);
        for (double x = pane.left + (days - r % days) * c; TruncToInt(x) <= pane.right; x += step) {
            const int at = TruncToInt(x);
            // Every fourth week line falls on a multiple of 28 days: solid
            // black, even on a colour page.
            const bool month = weeks && ++k >= 4;
            if (month) canvas.selectPen(platform::stock::blackPen);
            Line(canvas, at, pane.top, at, pane.bottom - 1);
            if (month) {
                canvas.selectPen(gridPen);
                k = 0;
            }
        }
    }
    canvas.selectPen(platform::stock::blackPen);
}

// The shared vertical range, as on screen: the highest flux and the highest
// sun spot number, each 400 when it is 0 (or there is none).
int VerticalMax(const RecordStore& store) {
    SolarRecord record;
    int m1 = store.readRecord(store.hiFluxIndex, record) ? TruncToInt(record.flux) : 0;
    if (m1 == 0) m1 = 400;
    int m2 = store.readRecord(store.hiSpotsIndex, record) ? record.spots : 0;
    if (m2 == 0) m2 = 400;
    return std::max(m1, m2);
}

struct SeriesStyle {
    Series series;
    bool printed;
    bool filled;
    const platform::Brush& brush;
    const Pen& fillPen;
    const Pen& linePen;
};

void PrintPaneSeries(Canvas& canvas, const PrintedPageInput& in, Pane pane, const Rect& rect,
                     PointArray& points) {
    const RecordStore& store = in.store;
    if (store.lastIndex <= 0) return;
    const PlotSettings& st = in.settings;
    const DrawingResources& res = in.resources;
    const bool overall = pane == Pane::Overall;
    const double vmax = VerticalMax(store);
    const double yScale = rect.height() / vmax;
    const double days = overall ? store.lastIndex : std::max<int>(st.CloseDays, 1);
    const double xScale = rect.width() / days;
    const Slice slice = PaneSlice(pane, store, st);
    const bool colour = st.ColorPrints != 0;

    const SeriesStyle styles[] = {
        {Series::Flux, overall ? st.POverallFluxON != 0 : st.PCloseupFluxON != 0,
         overall ? st.PFillOverallFlux != 0 : st.PFillCloseupFlux != 0, res.fluxBrush, res.fluxPen,
         overall ? res.fluxPen : res.fluxWidePen},
        {Series::AvFlux, overall ? st.POverallAvfluxON != 0 : st.PCloseupAvfluxON != 0,
         overall ? st.PFillOverallAvFlux != 0 : st.PFillCloseupAvFlux != 0, res.avFluxBrush,
         res.avFluxPen, res.avFluxPen},
        {Series::Spots, overall ? st.POverallSpotsON != 0 : st.PCloseupSpotsON != 0,
         overall ? st.PFillOverallSpots != 0 : st.PFillCloseupSpots != 0, res.spotsBrush,
         res.spotsPen, overall ? res.spotsPen : res.spotsWidePen},
        {Series::AvSpots, overall ? st.POverallAvspotsON != 0 : st.PCloseupAvspotsON != 0,
         overall ? st.PFillOverallAvSpots != 0 : st.PFillCloseupAvSpots != 0, res.avSpotsBrush,
         res.avSpotsPen, res.avSpotsPen},
    };

    if (!colour) canvas.selectPen(platform::stock::blackPen);
    canvas.selectBrush(platform::stock::blackBrush);
    for (const SeriesStyle& style : styles) {
        if (!style.printed) continue;
        // Without colour every series keeps the black pen and brush.
        if (colour) {
            if (style.filled) {
                canvas.selectBrush(style.brush);
                canvas.selectPen(style.fillPen);
            } else {
                canvas.selectPen(style.linePen);
            }
        }
        const SeriesPoints built = BuildSeriesPoints(Target::Print, style.series, rect, slice, xScale,
                                                     yScale, store, st, points);
        const int n = built.count;
        if (style.filled) {
            const int corners = CloseSeriesPolygon(n, rect, style.series, Target::Print, points);
            if (corners > 0) canvas.polygon({points.data(), static_cast<std::size_t>(corners)});
        } else if (n > 0) {
            canvas.polyline({points.data(), static_cast<std::size_t>(n)});
        }
    }
    if (colour) canvas.selectPen(platform::stock::blackPen);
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

void DrawRecordBlock(Canvas& canvas, const PrintedPageInput& in, const PageGeometry& g, int h, int mw) {
    const RecordStore& store = in.store;
    const int left = g.overallPane.left;
    const int y0 = g.recordBlockY;
    static constexpr std::string_view kFluxLabel = "Solar Flux:    ";
    canvas.textOut(left, y0, "DATA FILE RECORD INFORMATION");
    canvas.textOut(left, y0 + 3 * h, "Sun Spots:");
    canvas.textOut(left, y0 + 4 * h, kFluxLabel);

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
    return PageTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string TwoDigits(int value) {
    std::string text = platform::formatInteger(value);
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
    if (gmtime_r(&at, &tm) == nullptr) return PageTime{};
    return FromTm(tm);
}

std::string PageDateText(const PageTime& time) {
    static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const int month = std::clamp(time.month, 1, 12);
    std::string year = platform::formatInteger(time.year);
    if (time.year >= 0 && year.size() < 4) year.insert(0, 4 - year.size(), '0');
    return TwoDigits(time.day) + "-" + kMonths[month - 1] + "-" + year;
}

std::string PageTimeText(const PageTime& time) {
    return TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + ":" + TwoDigits(time.second);
}

PageGeometry ComputePageGeometry(platform::Size printableArea, int h) {
    // The printable area is held as signed 16-bit device units.
    const int pageWidth = platform::saturateToInt16(printableArea.cx);
    const int pageHeight = platform::saturateToInt16(printableArea.cy);
    const double ux = pageWidth * kUnitX;
    const double uy = pageHeight * kUnitY;
    PageGeometry g;
    g.frame = {TruncToInt(ux), TruncToInt(0.5 * uy), TruncToInt(8 * ux), TruncToInt(11 * uy)};
    g.titleY = TruncToInt(0.5 * uy) + g.frame.top;
    g.dateY = g.titleY + h + h / 4;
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
    const int xt = (frame.right - w - frame.left) / 2 + frame.left;
    canvas.textOut(xt, g.titleY, title);
    Line(canvas, xt, g.titleY + h, xt + w, g.titleY + h);

    // 3. The date under the title's start, the time ending under its end.
    canvas.textOut(xt, g.dateY, PageDateText(in.time));
    const std::string time = PageTimeText(in.time);
    canvas.textOut(xt + w - Width(canvas, time), g.dateY, time);

    const bool loaded = store.lastIndex > 0;
    // 5-8. The overall pane.
    FramedRectangle(canvas, g.overallPane);
    if (loaded && st.GridON) DrawOverallGrid(canvas, in, g.overallPane);
    PrintPaneSeries(canvas, in, Pane::Overall, g.overallPane, points);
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
