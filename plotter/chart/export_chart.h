#pragma once
// The chart for reading and sharing (hlx202w --export): one pane over a
// span of calendar days with a dated time axis, the sun spot number on a
// left scale and the flux on a right one, the daily values, the running
// means by the program's settings, the 13-month smoothed sun spot number and
// the 81-day flux mean, the forecast of the months after the data with its
// error bands (plotter/measures/cycle_forecast.h), a legend, a title and a
// line crediting the sources.
//
// Unlike the window's chart this one places values by their date, not by
// their record index, so gaps in a file show as gaps in time. It is laid out
// from the canvas's text metrics alone and drawn through the canvas
// interface, so that every output (vector or picture) gets the same layout
// and tests can record it. Long series are reduced per output column.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"
#include "plotter/core/solar_date.h"
#include "plotter/measures/cycle_forecast.h"

namespace plotter {

enum class ExportAxis { Spots, Flux };

struct ExportPoint {
    long day = 0;  // dayNumber()
    double value = 0.0;
};

// One line of the chart, drawn as runs of points: a value that cannot be
// had (a month without records, an average with no value) ends a run.
struct ExportLine {
    std::string label;
    ExportAxis axis = ExportAxis::Spots;
    platform::Color color = 0;
    int weight = 1;  // 1 daily values, 2 running means, 3 smoothed series
    std::vector<std::vector<ExportPoint>> runs;
    platform::PenStyle style = platform::PenStyle::Solid;  // dotted: a forecast
    bool empty() const;
};

// A shaded band of the sun spot scale between two series of points on the
// same days.
struct ExportBand {
    std::string label;
    platform::Color color = 0;
    std::vector<ExportPoint> low, high;
};

struct ExportChart {
    std::string title;
    std::string credit;
    long firstDay = 0;  // the time axis runs from firstDay to lastDay (a day
    long lastDay = 0;   // more on either side of a span of one day)
    std::vector<ExportLine> lines;  // in drawing order; the legend names them
    std::vector<ExportBand> bands;  // under the lines, widest first; named after them
};

struct ExportChartBuild {
    std::optional<ExportChart> chart;
    int undated = 0;    // records left out for a date that is no real day
    std::string error;  // why there is no chart
    std::string forecastNote;  // why the forecast asked for is left out
};


// The chart of the records whose days lie from `from` to `to` (each
// defaulting to the file's first or last dated day), titled with fileName.
// Computes the running means into the store's records first, as the window
// does (ComputeAverages), and the smoothed series over the whole file, so
// that a span's edges get the same values as the whole file's. When the
// span reaches the file's last day, forecastMonths months of forecast (0:
// none, at most 120) follow the smoothed values, and the time axis runs on
// to the last of them.
ExportChartBuild buildExportChart(RecordStore& store, const PlotSettings& settings,
                                  std::string_view fileName, std::optional<CivilDate> from,
                                  std::optional<CivilDate> to,
                                  int forecastMonths = kForecastDefaultMonths);

// A scale's ticks: the values from `low` to `high` in `step`s.
struct ValueScale {
    double low = 0.0;
    double high = 1.0;
    double step = 1.0;
    int intervals() const;
};

// The smallest step of 1, 2, 2.5 or 5 times a power of ten that covers
// `low` (kept when a multiple of the step) to `high` in at most `intervals`.
ValueScale niceScale(double low, double high, int intervals);
// A scale from `low` with exactly `intervals` steps (1, 2, 2.5, 3, 4, 5, 6
// or 8 times a power of ten) that reaches `high`, for the right axis to
// share the left axis's grid lines.
ValueScale alignedScale(double low, double high, int intervals);

struct TimeTick {
    long day = 0;
    std::string label;  // "2014", or "Mar", "Jan 2016" on a month axis
};

// The ticks between firstDay and lastDay: months (every 1, 2, 3 or 6) when
// the span is three years or less and they fit, else years (every 1, 2, 5,
// 10, ...), spaced so that labels as wide as labelWidth(text) do not meet
// over `width` device units; with fewer than two, the span's ends.
std::vector<TimeTick> timeTicks(long firstDay, long lastDay, int width,
                                const std::function<int(std::string_view)>& labelWidth);

// Paints the chart over the whole canvas. unitsPerColumn is the number of
// canvas units in one column of the output (a canvas may work in finer
// units than its pixels); each line keeps at most four points a column.
void paintExportChart(platform::Canvas& canvas, const ExportChart& chart,
                      int unitsPerColumn = 1);

}  // namespace plotter
