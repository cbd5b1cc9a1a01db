// The printed page of a 30,000-record file at 600 dpi on Letter paper (and
// at the program's own 300), drawn through the canvas into a PDF in memory
// as `hlx202w --print` writes it,
// with every series of both panes; and the same page on a canvas that only
// counts, which is the page's own share of the time.
// Goals (with bench/print/compare_gnuplot_print.sh): the whole process in a
// tenth of gnuplot's time, the PDF at most 1 MB.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <string>

#include "bench/bench_store.h"
#include "bench/qt_bench_main.h"
#include "platform/wait_cursor.h"
#include "plotter/app/headless_print.h"
#include "plotter/app/print_job.h"
#include "plotter/measures/averages.h"
#include "plotter/chart/print_commands.h"

namespace {

// Holds everything one page is drawn from. Both benchmarks declare the Page before its drawer, so
// the data outlives every draw.
struct Page {
    Page(int records, bool filled) {
        // The steps build on each other: the averages need the filled store and the settings, and
        // the drawing resources are made only after the fill flags are set.
        bench::FillSolarCycle(store, records);
        plotter::PlotSettings& s = settings;
        s.POverallSpotsON = s.POverallFluxON = s.POverallAvfluxON = s.POverallAvspotsON = 1;
        s.PCloseupSpotsON = s.PCloseupFluxON = s.PCloseupAvfluxON = s.PCloseupAvspotsON = 1;
        if (filled) {
            s.PFillOverallFlux = s.PFillOverallAvFlux = s.PFillOverallSpots = s.PFillOverallAvSpots = 1;
            s.PFillCloseupFlux = s.PFillCloseupAvFlux = s.PFillCloseupSpots = s.PFillCloseupAvSpots = 1;
        }
        // Five points more than there are records, so 30,000 records give room for 30,005.
        points.allocate(static_cast<std::size_t>(records) + 5);
        platform::NoWaitCursor cursor;
        plotter::ComputeAverages(store, settings, cursor);
        resources = plotter::DrawingResources::create(settings, true, platform::rgb(255, 255, 255));
    }
    plotter::PageDrawer drawer() {
        // A fixed page time stands in for the clock, so repeated runs draw the same text.
        return plotter::PrintedPageDrawer(plotter::PrintSource{
            store, settings, resources, path, points, [] { return plotter::PageTime{2026, 12, 24, 12, 0, 0}; }});
    }

    plotter::RecordStore store;
    plotter::PlotSettings settings;
    plotter::DrawingResources resources;
    plotter::PointArray points;
    std::string path = "GRAPH.DAT";
};

// Builds a complete PDF with its own buffer and writer on each call, so their set-up and the
// painting are both part of the measured time.
QByteArray PdfOf(const plotter::PageDrawer& draw, int dotsPerInch) {
    using namespace plotter::app;
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The resolution sets how many dots the page has: Letter at 600 dpi is 5100 by 6600 before
    // margins. The margins are given in inches, so they keep their physical size at 300 dpi.
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(kPdfMarginInches, kPdfMarginInches, kPdfMarginInches,
                                               kPdfMarginInches),
                                     QPageLayout::Inch));
    paintPrintedPage(writer, draw);
    // Nothing written after this close reaches pdf, so the painting has to be finished inside
    // paintPrintedPage.
    buffer.close();
    return pdf;
}

void BM_PrintPageToPdf(benchmark::State& state) {
    // Built outside the timed loop, which leaves filling the store and computing the averages out
    // of the result.
    Page page(static_cast<int>(state.range(0)), state.range(1) != 0);
    const plotter::PageDrawer draw = page.drawer();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = PdfOf(draw, static_cast<int>(state.range(2)));
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    // A plain counter, not a rate: it reports the size of the last PDF made, to hold against the
    // size goal.
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
    state.SetLabel(state.range(1) != 0 ? "every series filled" : "every series as lines");
}
// The last case keeps the lines and the 600 dpi of the first with a tenth of the records, which
// shows how the cost grows with the data.
BENCHMARK(BM_PrintPageToPdf)
    ->ArgNames({"records", "filled", "dpi"})
    ->Args({30000, 0, 600})
    ->Args({30000, 1, 600})
    ->Args({30000, 0, plotter::app::kPageDotsPerInch})
    ->Args({3000, 0, 600})
    ->Unit(benchmark::kMillisecond);

// A canvas that draws nothing: what building the page costs without a device.
class CountingCanvas final : public platform::Canvas {
public:
    // 4800 by 6300 leaves 150 dots, a quarter of an inch, at each edge of the 5100 by 6600 page.
    platform::Size deviceSize() const override { return {4800, 6300}; }  // Letter at 600 dpi less margins
    // The select and set calls return their argument and keep no state.
    platform::Pen selectPen(const platform::Pen& p) override { return p; }
    platform::Brush selectBrush(const platform::Brush& b) override { return b; }
    void rectangle(int, int, int, int) override {}
    void moveTo(int, int) override {}
    void lineTo(int, int) override {}
    // Only polylines and polygons add to the count; single lines, rectangles and text do not.
    void polyline(std::span<const platform::Point> p) override { points += p.size(); }
    void polygon(std::span<const platform::Point> p) override { points += p.size(); }
    void textOut(int, int, std::string_view) override {}
    platform::Size textExtent(std::string_view t) const override {
        // Each byte counts as 50 wide, so a five-byte label measures 250 by 100 whatever fonts are
        // installed.
        return {static_cast<int>(t.size()) * 50, 100};
    }
    platform::TextMetrics textMetrics() const override { return {100, 80, 20, 0, 50, 100}; }
    platform::BackgroundMode setBkMode(platform::BackgroundMode m) override { return m; }
    platform::Color setBkColor(platform::Color c) override { return c; }
    platform::Color setTextColor(platform::Color c) override { return c; }
    void bitBltAnd(int, int, int, int, const platform::Bitmap&, int, int) override {}
    std::size_t points = 0;
};

void BM_PrintPageWithoutDevice(benchmark::State& state) {
    Page page(static_cast<int>(state.range(0)), false);
    const plotter::PageDrawer draw = page.drawer();
    // One canvas serves all iterations, so points is a running total over the pages drawn, not a
    // figure for one page.
    CountingCanvas canvas;
    for (auto _ : state) {
        draw(canvas);
        benchmark::DoNotOptimize(canvas.points);
    }
}
BENCHMARK(BM_PrintPageWithoutDevice)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace

// QGuiApplication is enough because text in a PDF needs Qt's fonts but no widgets are shown.
int main(int argc, char** argv) { return bench::RunQtBenchmarks<QGuiApplication>(argc, argv); }
