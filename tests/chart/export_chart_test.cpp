// The chart for sharing: its series, scales, time ticks and layout, recorded.

#include "plotter/chart/export_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "platform/recording_canvas.h"

namespace plotter {
namespace {

using platform::RecordingCanvas;
namespace op = platform::op;

// `count` days from `start`, one record each; spots follow a slow wave and
// the flux follows the spots. Dates given in `dates` replace the first ones.
void fill(RecordStore& store, CivilDate start, int count, const std::vector<std::string>& dates = {}) {
    ASSERT_TRUE(store.allocate(std::size_t(count) * kRecordBytes));
    for (int i = 0; i < count; ++i) {
        SolarRecord r;
        r.setDate(std::size_t(i) < dates.size() ? dates[std::size_t(i)]
                                                : formatDataFileDate(civilDate(dayNumber(start) + i)));
        r.spots = std::int16_t(60 + 50 * std::sin(i / 300.0));
        r.flux = 70.0 + r.spots * 0.9;
        ASSERT_TRUE(store.writeRecord(i, r));
    }
    store.lastIndex = std::int16_t(count - 1);
}

const ExportLine* lineNamed(const ExportChart& chart, std::string_view label) {
    for (const ExportLine& l : chart.lines)
        if (l.label == label) return &l;
    return nullptr;
}

std::size_t points(const ExportLine& line) {
    std::size_t n = 0;
    for (const auto& run : line.runs) n += run.size();
    return n;
}

TEST(ExportChart, HoldsEveryLineOfTheSpanInDayOrder) {
    RecordStore store;
    fill(store, {1995, 1, 1}, 900);
    PlotSettings settings;
    settings.AvgInt = 27;
    const ExportChartBuild build = buildExportChart(store, settings, "GRAPH.DAT", std::nullopt, std::nullopt);
    ASSERT_TRUE(build.chart) << build.error;
    const ExportChart& chart = *build.chart;
    EXPECT_EQ(chart.title, "GRAPH.DAT, 1995-01-01 to 1997-06-18");
    EXPECT_EQ(chart.firstDay, dayNumber({1995, 1, 1}));
    EXPECT_EQ(chart.lastDay, dayNumber({1997, 6, 18}));
    EXPECT_NE(chart.credit.find("WDC-SILSO"), std::string::npos);
    EXPECT_NE(chart.credit.find("Dominion Radio Astrophysical Observatory"), std::string::npos);

    const char* labels[] = {"Sunspot number, daily",
                            "Solar flux, daily",
                            "Sunspot number, 27-day running mean",
                            "Solar flux, 27-day running mean",
                            "Sunspot number, 13-month smoothed",
                            "Solar flux, 81-day mean"};
    ASSERT_EQ(chart.lines.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(chart.lines[i].label, labels[i]);
    EXPECT_EQ(points(*lineNamed(chart, labels[0])), 900u);
    // With cumulative ends on, every record has a running mean.
    EXPECT_EQ(points(*lineNamed(chart, labels[2])), 900u);
    // 29 months, six at either end without a smoothed value.
    EXPECT_EQ(points(*lineNamed(chart, labels[4])), 18u);
    EXPECT_EQ(points(*lineNamed(chart, labels[5])), 900u - 80u);
    for (const ExportLine& l : chart.lines)
        for (const auto& run : l.runs)
            EXPECT_TRUE(std::is_sorted(run.begin(), run.end(),
                                       [](auto& a, auto& b) { return a.day < b.day; }));

    // Without cumulative ends the running means start and stop short: the
    // windows of days i - 13 to i + 13 leave 13 days out at the start and
    // 14 at the end (the window that ends on the last day is not used).
    settings.CumavgON = 0;
    const ExportChartBuild bare = buildExportChart(store, settings, "GRAPH.DAT", std::nullopt, std::nullopt);
    EXPECT_EQ(points(*lineNamed(*bare.chart, labels[2])), 900u - 27u);
}

TEST(ExportChart, ASpanKeepsItsDaysAndTheWholeFilesMeans) {
    RecordStore store;
    fill(store, {1995, 1, 1}, 900);
    PlotSettings settings;
    const auto part = buildExportChart(store, settings, "f", CivilDate{1995, 2, 1}, CivilDate{1995, 3, 31});
    ASSERT_TRUE(part.chart) << part.error;
    EXPECT_EQ(part.chart->title, "f, 1995-02-01 to 1995-03-31");
    EXPECT_EQ(points(part.chart->lines[0]), 59u);
    // The 81-day means come from the whole file: the first is on the 41st
    // day of the file, inside the span.
    const ExportLine* flux81 = lineNamed(*part.chart, "Solar flux, 81-day mean");
    ASSERT_NE(flux81, nullptr);
    EXPECT_EQ(points(*flux81), 50u);
    EXPECT_EQ(flux81->runs.front().front().day, dayNumber({1995, 2, 10}));
    // No smoothed month lies within: that line is left out, legend and all.
    EXPECT_EQ(lineNamed(*part.chart, "Sunspot number, 13-month smoothed"), nullptr);

    const auto none = buildExportChart(store, settings, "f", CivilDate{2001, 1, 1}, std::nullopt);
    EXPECT_FALSE(none.chart);
    EXPECT_EQ(none.error, "There Are No Records From 2001-01-01 To 1997-06-18.");
}

TEST(ExportChart, UndatedRecordsAreCountedAndLeftOut) {
    RecordStore store;
    fill(store, {1995, 1, 1}, 10, {"02/30/95", "junk"});
    const auto build = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt);
    EXPECT_EQ(build.undated, 2);
    ASSERT_TRUE(build.chart);
    EXPECT_EQ(points(build.chart->lines[0]), 8u);

    RecordStore undated;
    fill(undated, {1995, 1, 1}, 2, {"x", "y"});
    const auto nothing = buildExportChart(undated, PlotSettings{}, "f", std::nullopt, std::nullopt);
    EXPECT_FALSE(nothing.chart);
    EXPECT_EQ(nothing.undated, 2);
    EXPECT_FALSE(nothing.error.empty());
}

TEST(ExportChart, ScalesUseRoundSteps) {
    struct Case {
        double low, high;
        int intervals;
        ValueScale expected;
    };
    const Case cases[] = {
        {0, 220, 6, {0, 250, 50}},
        {0, 180, 6, {0, 200, 50}},  // 30 is no round step
        {0, 9, 5, {0, 10, 2}},
        {0, 1, 4, {0, 1, 0.25}},
        {64.6, 302, 5, {0, 400, 100}},  // 50 to 350 would take six
        {5, 5, 2, {5, 6, 0.5}},         // no span: one unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        const ValueScale s = niceScale(c.low, c.high, c.intervals);
        EXPECT_DOUBLE_EQ(s.low, c.expected.low);
        EXPECT_DOUBLE_EQ(s.high, c.expected.high);
        EXPECT_DOUBLE_EQ(s.step, c.expected.step);
    }
    // The right scale takes the left one's number of steps.
    const Case aligned[] = {
        {64.6, 302, 5, {60, 360, 60}},
        {64.6, 240, 5, {40, 240, 40}},
        {70, 80, 4, {70, 80, 2.5}},
    };
    for (const Case& c : aligned) {
        SCOPED_TRACE(c.high);
        const ValueScale s = alignedScale(c.low, c.high, c.intervals);
        EXPECT_EQ(s.intervals(), c.intervals);
        EXPECT_DOUBLE_EQ(s.low, c.expected.low);
        EXPECT_DOUBLE_EQ(s.high, c.expected.high);
        EXPECT_DOUBLE_EQ(s.step, c.expected.step);
    }
}

int eightEach(std::string_view text) { return 8 * int(text.size()); }

TEST(ExportChart, TimeTicksAreYearsOrMonthsThatFit) {
    std::vector<std::string> labels;
    auto ticks = timeTicks(dayNumber({2004, 10, 28}), dayNumber({2017, 3, 14}), 1200, eightEach);
    for (const auto& t : ticks) labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"2005", "2006", "2007", "2008", "2009", "2010",
                                                "2011", "2012", "2013", "2014", "2015", "2016",
                                                "2017"}));
    EXPECT_EQ(ticks.front().day, dayNumber({2005, 1, 1}));

    // Narrow: 5.7 units a year, and a label needs 48: every tenth year.
    labels.clear();
    for (const auto& t : timeTicks(dayNumber({1950, 1, 1}), dayNumber({2020, 1, 1}), 400, eightEach))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1950", "1960", "1970", "1980", "1990", "2000",
                                                "2010", "2020"}));

    // Half a year: each month, the year on the first and on January.
    labels.clear();
    for (const auto& t : timeTicks(dayNumber({2015, 11, 15}), dayNumber({2016, 4, 20}), 800, eightEach))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Dec 2015", "Jan 2016", "Feb", "Mar", "Apr"}));

    // Two years on a narrow axis: every sixth month.
    labels.clear();
    for (const auto& t : timeTicks(dayNumber({2014, 1, 1}), dayNumber({2015, 12, 31}), 500, eightEach))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Jan 2014", "Jul", "Jan 2015", "Jul"}));

    // Three years on a very narrow axis: no months fit, so years do.
    labels.clear();
    for (const auto& t : timeTicks(dayNumber({2013, 6, 1}), dayNumber({2016, 5, 1}), 200, eightEach))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"2014", "2015", "2016"}));

    // A few days: the ends in full.
    labels.clear();
    for (const auto& t : timeTicks(dayNumber({2016, 3, 2}), dayNumber({2016, 3, 9}), 800, eightEach))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"2016-03-02", "2016-03-09"}));
}

struct Painted {
    RecordingCanvas canvas;
    std::vector<std::string> texts;
    std::vector<op::Polyline> lines;
    std::vector<platform::Pen> pens;  // the pen of each polyline
};

void paint(Painted& p, const ExportChart& chart, platform::Size size, int unitsPerColumn = 1) {
    p.canvas.setDeviceSize(size);
    paintExportChart(p.canvas, chart, unitsPerColumn);
    platform::Pen pen = platform::stock::blackPen;
    for (const platform::CanvasOp& o : p.canvas.ops()) {
        if (auto* s = std::get_if<op::SelectPen>(&o)) pen = s->pen;
        if (auto* t = std::get_if<op::TextOut>(&o)) p.texts.push_back(t->text);
        if (auto* l = std::get_if<op::Polyline>(&o)) {
            p.lines.push_back(*l);
            p.pens.push_back(pen);
        }
    }
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(ExportChart, PaintsTitleScalesLegendAndCreditWithinThePicture) {
    RecordStore store;
    fill(store, {1995, 1, 1}, 2000);
    const auto build = buildExportChart(store, PlotSettings{}, "GRAPH.DAT", std::nullopt, std::nullopt);
    ASSERT_TRUE(build.chart);
    Painted p;
    paint(p, *build.chart, {1000, 600});

    for (const char* text : {"GRAPH.DAT, 1995-01-01 to 2000-06-22", "Sunspot number", "Solar flux (sfu)",
                             "1996", "2000", "0"})
        EXPECT_TRUE(has(p.texts, text)) << text;
    for (const ExportLine& l : build.chart->lines) EXPECT_TRUE(has(p.texts, l.label)) << l.label;
    const bool credited = std::any_of(p.texts.begin(), p.texts.end(), [](const std::string& t) {
        return t.starts_with("Sources: sunspot number WDC-SILSO");
    });
    EXPECT_TRUE(credited);

    // Everything lies on the picture; the first op paints it white.
    for (const auto& o : p.canvas.opsOf<op::TextOut>()) {
        EXPECT_GE(o.x, 0);
        EXPECT_GE(o.y, 0);
        EXPECT_LE(o.x + 8 * int(o.text.size()), 1000) << o.text;
        EXPECT_LE(o.y + 16, 600) << o.text;
    }
    const auto fills = p.canvas.opsOf<op::Rectangle>();
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front(), (op::Rectangle{0, 0, 1002, 602}));

    // The frame is the grey five-point line; every data line stays inside it.
    const auto frame = std::find_if(p.lines.begin(), p.lines.end(),
                                    [](const op::Polyline& l) { return l.points.size() == 5; });
    ASSERT_NE(frame, p.lines.end());
    const int left = frame->points[0].x, top = frame->points[0].y;
    const int right = frame->points[2].x, bottom = frame->points[2].y;
    EXPECT_LT(left, right);
    EXPECT_LT(top, bottom);
    // The data lines come after the grid and before the frame.
    const std::size_t frameIndex = std::size_t(frame - p.lines.begin());
    std::size_t dataLines = 0;
    for (std::size_t i = 0; i < frameIndex; ++i) {
        if (p.pens[i].color == platform::rgb(222, 222, 222)) continue;
        ++dataLines;
        for (const platform::Point& pt : p.lines[i].points) {
            EXPECT_GE(pt.x, left);
            EXPECT_LE(pt.x, right);
            EXPECT_GE(pt.y, top);
            EXPECT_LE(pt.y, bottom);
        }
    }
    EXPECT_EQ(dataLines, build.chart->lines.size());
}

TEST(ExportChart, AValueNoScaleCanShowIsLeftOutOfTheScale) {
    // Fluxes no scale should show (1e308 read from a file, what it makes of
    // the means: 1.2e306, a saturated 32767, an infinity, a NaN) are drawn
    // at the scale's edge; the scale and its labels are those of the other
    // values.
    const double odd[] = {1e308, 1.2e306, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN(), 1e12, 32767.0, -32768.0};
    auto chartWith = [&](bool withOdd) {
        ExportChart chart;
        chart.firstDay = 0;
        chart.lastDay = 999;
        for (int weight : {1, 3}) {
            ExportLine line{"flux", ExportAxis::Flux, platform::rgb(0, 0, 0), weight, {{}}};
            for (int day = 0; day < 1000; ++day) {
                const bool oddDay = withOdd && day % 100 == 50;
                line.runs.front().push_back(
                    {day, oddDay ? odd[std::size_t(day / 100) % std::size(odd)] : 100.0 + day / 10.0});
            }
            chart.lines.push_back(line);
        }
        chart.lines.push_back({"spots", ExportAxis::Spots, platform::rgb(0, 0, 0), 3, {{{0, 50.0}, {999, 150.0}}}});
        return chart;
    };
    Painted want, got;
    paint(want, chartWith(false), {1000, 600});
    paint(got, chartWith(true), {1000, 600});
    EXPECT_EQ(got.texts, want.texts);
    const auto frame = std::find_if(got.lines.begin(), got.lines.end(),
                                    [](const op::Polyline& l) { return l.points.size() == 5; });
    ASSERT_NE(frame, got.lines.end());
    const int left = frame->points[0].x, top = frame->points[0].y;
    const int right = frame->points[2].x, bottom = frame->points[2].y;
    for (auto l = got.lines.begin(); l != frame; ++l) {
        for (const platform::Point& pt : l->points) {
            EXPECT_GE(pt.x, left);
            EXPECT_LE(pt.x, right);
            EXPECT_GE(pt.y, top);
            EXPECT_LE(pt.y, bottom);
        }
    }

    // A file's 1e308 on the way through the means: readable labels still.
    RecordStore store;
    fill(store, {1995, 1, 1}, 2000);
    for (int i : {400, 700}) {
        SolarRecord r;
        ASSERT_TRUE(store.readRecord(i, r));
        r.flux = 1e308;
        ASSERT_TRUE(store.writeRecord(i, r));
    }
    const auto build = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt);
    ASSERT_TRUE(build.chart);
    Painted file;
    paint(file, *build.chart, {1000, 600});
    for (const std::string& text : file.texts) {
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        // A scale's label, not a number of 300 digits.
        const bool number = !text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'));
        if (number) {
            EXPECT_LE(text.size(), 10u) << text;
        }
    }
    EXPECT_TRUE(has(file.texts, "Solar flux (sfu)"));
    // The scale of the other days (a flux of 70 to 160), not of the 32767
    // the stored running mean saturates at.
    EXPECT_FALSE(has(file.texts, "32000"));
    EXPECT_TRUE(has(file.texts, "200")) << ::testing::PrintToString(file.texts);
}

TEST(ExportChart, LongSeriesKeepAtMostFourPointsAColumn) {
    RecordStore store;
    fill(store, {1950, 1, 1}, 30000);
    const auto build = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt);
    ASSERT_TRUE(build.chart);
    for (int unitsPerColumn : {1, 4}) {
        SCOPED_TRACE(unitsPerColumn);
        Painted p;
        paint(p, *build.chart, {800 * unitsPerColumn, 450 * unitsPerColumn}, unitsPerColumn);
        std::size_t daily = 0;
        for (std::size_t i = 0; i < p.lines.size(); ++i) {
            const auto& pts = p.lines[i].points;
            std::map<int, int> perColumn;
            for (const auto& pt : pts) ++perColumn[pt.x / unitsPerColumn];
            for (const auto& [column, n] : perColumn) ASSERT_LE(n, 4) << "column " << column;
            daily = std::max(daily, pts.size());
        }
        EXPECT_GT(daily, 700u);   // the daily line still spans every column
        EXPECT_LT(daily, 3200u);  // but not with 30,000 points
    }
}

TEST(ExportChart, OneDayStandsInTheMiddleWithFineScales) {
    RecordStore store;
    fill(store, {1995, 1, 5}, 1);
    const auto build = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt);
    ASSERT_TRUE(build.chart);
    EXPECT_EQ(build.chart->title, "f, 1995-01-05 to 1995-01-05");
    EXPECT_EQ(build.chart->firstDay, dayNumber({1995, 1, 4}));
    EXPECT_EQ(build.chart->lastDay, dayNumber({1995, 1, 6}));
    Painted p;
    paint(p, *build.chart, {640, 480});
    // A flux of 124 alone gets a scale of a fifth of a unit a step, and
    // labels that tell the steps apart.
    for (const char* label : {"124.0", "124.2", "125.2", "0", "60", "1995-01-04", "1995-01-06"})
        EXPECT_TRUE(has(p.texts, label)) << label;
}

TEST(ExportChart, ATinyPictureStillGetsTitleAndLegend) {
    RecordStore store;
    fill(store, {1995, 1, 1}, 100);
    const auto build = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt);
    Painted p;
    paint(p, *build.chart, {60, 40});
    EXPECT_TRUE(has(p.texts, build.chart->title));
    EXPECT_FALSE(has(p.texts, "Sunspot number"));  // no room for a plot
}

}  // namespace
}  // namespace plotter

namespace plotter {
namespace {

// Four years of decline to a minimum in December 2008, then `rising`
// months of a cycle of amplitude 150 on the published curve.
void fillCycle(RecordStore& store, int rising) {
    const long first = dayNumber({2005, 1, 1});
    const long minimum = dayNumber({2008, 12, 15});
    const long last = dayNumber({2008, 12, 1}) + long(rising * 30.44) + 30;
    ASSERT_TRUE(store.allocate(std::size_t(last - first + 1) * kRecordBytes));
    for (long day = first; day <= last; ++day) {
        const double months = double(day - minimum) / 30.44;
        SolarRecord r;
        r.setDate(formatDataFileDate(civilDate(day)));
        const double spots = months < 0 ? 3.0 - 0.8 * months : 3.0 + cycleCurve(150.0, months);
        r.spots = std::int16_t(std::lround(spots));
        r.flux = fluxFromSpots(r.spots);
        ASSERT_TRUE(store.writeRecord(int(day - first), r));
    }
    store.lastIndex = std::int16_t(last - first);
}

TEST(ExportChart, ForecastFollowsTheDataWithItsBands) {
    RecordStore store;
    fillCycle(store, 40);
    const auto build = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt, 36);
    ASSERT_TRUE(build.chart) << build.error;
    EXPECT_EQ(build.forecastNote, "");
    const ExportChart& chart = *build.chart;
    const ExportLine* spots = lineNamed(chart, "Sunspot number, forecast");
    ASSERT_NE(spots, nullptr);
    ASSERT_NE(lineNamed(chart, "Solar flux, forecast"), nullptr);
    EXPECT_EQ(spots->style, platform::PenStyle::Dot);
    ASSERT_EQ(spots->runs.size(), 1u);
    ASSERT_EQ(spots->runs[0].size(), 37u);  // from the last smoothed value on
    EXPECT_EQ(chart.lastDay, spots->runs[0].back().day);
    ASSERT_EQ(chart.bands.size(), 2u);
    EXPECT_EQ(chart.bands[0].label, "Forecast, 10-90 %");
    EXPECT_EQ(chart.bands[1].label, "Forecast, 25-75 %");
    for (std::size_t i = 0; i < spots->runs[0].size(); ++i) {
        EXPECT_LE(chart.bands[0].low[i].value, chart.bands[1].low[i].value);
        EXPECT_LE(chart.bands[1].high[i].value, chart.bands[0].high[i].value);
    }

    // Both bands are painted under the lines, and the legend names them.
    Painted p;
    paint(p, chart, {1000, 600});
    const auto& ops = p.canvas.ops();
    std::vector<std::size_t> polygons;
    std::size_t firstLine = ops.size();
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (std::holds_alternative<op::Polygon>(ops[i])) polygons.push_back(i);
        if (firstLine == ops.size() && std::holds_alternative<op::Polyline>(ops[i]) &&
            std::get<op::Polyline>(ops[i]).points.size() > 2)
            firstLine = i;  // the first data line (grid lines have two points)
    }
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_LT(polygons.back(), firstLine);
    for (const char* label : {"Sunspot number, forecast", "Solar flux, forecast", "Forecast, 25-75 %",
                              "Forecast, 10-90 %"})
        EXPECT_TRUE(has(p.texts, label)) << label;

    // None when asked for none, when the span ends before the data do, or
    // when the cycle is too young.
    const auto none = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt, 0);
    EXPECT_TRUE(none.chart->bands.empty());
    EXPECT_EQ(lineNamed(*none.chart, "Sunspot number, forecast"), nullptr);
    const auto earlier = buildExportChart(store, PlotSettings{}, "f", std::nullopt, CivilDate{2011, 1, 1});
    EXPECT_TRUE(earlier.chart->bands.empty());
    // A flux so large that the smoothing overflows leaves the forecast's
    // flux line finite from its first point on.
    for (int back : {20, 21}) {
        SolarRecord r;
        ASSERT_TRUE(store.readRecord(store.lastIndex - back, r));
        r.flux = 1e308;
        ASSERT_TRUE(store.writeRecord(store.lastIndex - back, r));
    }
    const auto huge = buildExportChart(store, PlotSettings{}, "f", std::nullopt, std::nullopt, 6);
    ASSERT_TRUE(huge.chart);
    const ExportLine* hugeFlux = lineNamed(*huge.chart, "Solar flux, forecast");
    ASSERT_NE(hugeFlux, nullptr);
    for (const ExportPoint& point : hugeFlux->runs[0]) EXPECT_TRUE(std::isfinite(point.value));

    RecordStore young;
    fillCycle(young, 14);
    const auto early = buildExportChart(young, PlotSettings{}, "f", std::nullopt, std::nullopt);
    ASSERT_TRUE(early.chart);
    EXPECT_TRUE(early.chart->bands.empty());
    EXPECT_NE(early.forecastNote.find("a forecast needs 18 months"), std::string::npos) << early.forecastNote;
}

}  // namespace
}  // namespace plotter
