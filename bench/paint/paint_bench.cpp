// The whole screen chart of a 30,000-record file at 1280 x 960, painted into
// an image through the Qt canvas with every series of both panes shown; and
// the cursor read-out, which must cost the same whatever the file's length.
// Goal: a paint well under 5 ms.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "bench/bench_store.h"
#include "bench/qt_bench_main.h"
#include "platform/qt/qt_canvas.h"
#include "platform/wait_cursor.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/chart_view.h"

namespace {

// Paints a ChartView into images in memory, with no window, and times whole paints as well as
// single mouse moves. Chart builds the store, the host and the view and computes the averages up
// front, so the loops hold only the painting or the read-out. The paint benchmarks draw into an
// image of their own, while a canvas the view asks its host for draws on the host's image. The
// mouse benchmark needs one paint before its loop, because it takes the pane positions from the
// view's geometry.
constexpr int kWidth = 1280;
constexpr int kHeight = 960;

// A canvas on an image that owns its painter, as a window's client canvas does.
class ImageCanvas final : public platform::Canvas {
public:
    explicit ImageCanvas(QImage& image) : painter_(&image), canvas_(painter_, image.size()) {}
    platform::Size deviceSize() const override { return canvas_.deviceSize(); }
    platform::Pen selectPen(const platform::Pen& p) override { return canvas_.selectPen(p); }
    platform::Brush selectBrush(const platform::Brush& b) override { return canvas_.selectBrush(b); }
    void rectangle(int l, int t, int r, int b) override { canvas_.rectangle(l, t, r, b); }
    void moveTo(int x, int y) override { canvas_.moveTo(x, y); }
    void lineTo(int x, int y) override { canvas_.lineTo(x, y); }
    void polyline(std::span<const platform::Point> p) override { canvas_.polyline(p); }
    void polygon(std::span<const platform::Point> p) override { canvas_.polygon(p); }
    void textOut(int x, int y, std::string_view t) override { canvas_.textOut(x, y, t); }
    platform::Size textExtent(std::string_view t) const override { return canvas_.textExtent(t); }
    platform::TextMetrics textMetrics() const override { return canvas_.textMetrics(); }
    platform::BackgroundMode setBkMode(platform::BackgroundMode m) override { return canvas_.setBkMode(m); }
    platform::Color setBkColor(platform::Color c) override { return canvas_.setBkColor(c); }
    platform::Color setTextColor(platform::Color c) override { return canvas_.setTextColor(c); }
    void bitBltAnd(int x, int y, int w, int h, const platform::Bitmap& b, int sx, int sy) override {
        canvas_.bitBltAnd(x, y, w, h, b, sx, sy);
    }

private:
    // Must stay declared before canvas_, which is built on it: members are constructed in this
    // order and destroyed in reverse, so the painter outlives the canvas.
    QPainter painter_;
    platform::QtCanvas canvas_;
};

// Stands in for the window. Requests to redraw or scroll do nothing, so a full paint happens only
// when a benchmark calls for it.
class ImageHost final : public plotter::ChartHost {
public:
    // A QImage made from a size alone has undefined pixels, hence the white fill.
    ImageHost() : image(kWidth, kHeight, QImage::Format_RGB32) { image.fill(Qt::white); }
    void invalidate(const platform::Rect&) override {}
    void invalidateAll() override {}
    void setScrollRange(int, int, bool) override {}
    void setScrollPos(int, bool) override {}
    platform::Color systemWindowColor() const override { return platform::rgb(255, 255, 255); }
    // Each call opens a new painter on the same image. Qt allows one active painter per image, so
    // a caller has to let go of one canvas before asking for the next.
    std::unique_ptr<platform::Canvas> clientCanvas() override {
        return std::make_unique<ImageCanvas>(image);
    }
    QImage image;
};

struct Chart {
    // The order matters: the records come first, then the options, then the averages computed from
    // both, with the result kept as the view's validity flag.
    explicit Chart(int records, bool filled = false) : view(store, look3D, host, cursor) {
        bench::FillSolarCycle(store, records);
        plotter::PlotSettings& s = view.settings;
        // Switches on all four series in each pane, so a paint has eight to draw.
        s.DOverallSpotsON = s.DOverallFluxON = s.DOverallAvfluxON = s.DOverallAvspotsON = 1;
        s.DCloseupSpotsON = s.DCloseupFluxON = s.DCloseupAvfluxON = s.DCloseupAvspotsON = 1;
        if (filled) {
            s.DFillOverallFlux = s.DFillOverallAvFlux = s.DFillOverallSpots =
                s.DFillOverallAvSpots = 1;
            s.DFillCloseupFlux = s.DFillCloseupAvFlux = s.DFillCloseupSpots =
                s.DFillCloseupAvSpots = 1;
        }
        view.points().allocate(static_cast<std::size_t>(records) + 5);
        view.averagesValid = plotter::ComputeAverages(store, s, cursor);
        view.createResources();
    }
    // The painter is opened and closed within each call, so that cost is part of every measured
    // paint.
    void paint(QImage& image, platform::QtCanvas::Path path = platform::QtCanvas::Path::Automatic) {
        QPainter painter(&image);
        platform::QtCanvas canvas(painter, image.size(), path);
        view.paint(canvas);
    }

    plotter::RecordStore store;
    bool look3D = true;
    ImageHost host;
    platform::NoWaitCursor cursor;
    // Declared last because it is constructed from the four members above, which must exist before
    // it and outlive it.
    plotter::ChartView view;
};

void BM_PaintScreenChart(benchmark::State& state) {
    Chart chart(static_cast<int>(state.range(0)), state.range(1) != 0);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        chart.paint(image);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(1) != 0 ? "every series filled" : "every series as lines");
}
// Each pair is the record count and the filled flag. The 3,000-record run shows how far the time
// depends on the file's length.
BENCHMARK(BM_PaintScreenChart)
    ->ArgNames({"records", "filled"})
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond);

// The same paint with the image path turned off, everything through QPainter.
void BM_PaintScreenChartThroughQPainter(benchmark::State& state) {
    // Filling stays off, so the run to compare with is the one above for 30,000 records as lines.
    Chart chart(static_cast<int>(state.range(0)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        chart.paint(image, platform::QtCanvas::Path::QPainterOnly);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintScreenChartThroughQPainter)->Arg(30000)->Unit(benchmark::kMillisecond);

// One mouse move with the read-out on: a record lookup and four texts.
void BM_MouseMoveReadOut(benchmark::State& state) {
    Chart chart(static_cast<int>(state.range(0)));
    chart.paint(chart.host.image);  // stores the geometry and clears justLoaded
    const plotter::ChartGeometry& g = chart.view.geometry();
    int step = 0;
    for (auto _ : state) {
        // Even steps go to the overall pane and odd ones to the close-up, so both are measured in
        // equal parts.
        const platform::Rect& pane = (step & 1) ? g.closeupRect : g.overallRect;
        // Moves through the pane in strides and wraps at its width: if it were 600 wide, step 16
        // would land at 592 and step 17 at 29. The lower bound of 1 avoids a remainder by zero.
        const int x = pane.left + (step * 37) % std::max(1, pane.width());
        chart.view.mouseMove(x, (pane.top + pane.bottom) / 2);
        ++step;
    }
    // With the record count as N and a fit to a constant, a cost that grew with the file would
    // show as a large fitting error.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MouseMoveReadOut)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::o1);

}  // namespace

// QGuiApplication is enough, since drawing text into a QImage needs Qt's fonts but no widgets.
int main(int argc, char** argv) { return bench::RunQtBenchmarks<QGuiApplication>(argc, argv); }
