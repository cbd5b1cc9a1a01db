#include "plotter/app/chart_export.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/canvas.h"
#include "platform/number_text.h"
#include "platform/qt/large_image.h"
#include "platform/qt/png_encoder.h"
#include "platform/qt/qt_color.h"
#include "platform/safe_file.h"
#include "plotter/app/headless_print.h"
#include "plotter/app/headless_render.h"
#include "plotter/app/headless_session.h"

namespace plotter::app {

namespace {

constexpr const char* kExportCaption = "Export";

// The canvas of the shared chart: anti-aliased QPainter strokes and text in
// units `factor` times finer than the output's pixels, so that lines keep
// fractions of a pixel on the canvas's whole-number coordinates. Text is
// UTF-8 (file names). The window's QtCanvas stays pixel-exact instead.
class ExportCanvas final : public platform::Canvas {
public:
    // rasterHairlines: the output is a picture, so one-pixel lines may take
    // Qt's much faster path for hairlines (its cosmetic pen), which a vector
    // file would turn into lines of the viewer's thinnest width instead.
    // stripLeft .. stripRight: the columns of pixels this canvas is
    // drawing for (all of them unless set); what cannot reach them is
    // left out.
    ExportCanvas(QPainter& painter, QSize pixels, int factor, bool rasterHairlines,
                 int stripLeft = INT_MIN / 8, int stripRight = INT_MAX / 8)
        : painter_(painter),
          factor_(factor),
          rasterHairlines_(rasterHairlines),
          stripLeft_(stripLeft * factor),
          stripRight_(stripRight * factor),
          size_{pixels.width() * factor, pixels.height() * factor},
          font_(QStringLiteral("DejaVu Sans")),
          metrics_(font_) {
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        painter_.scale(1.0 / factor, 1.0 / factor);
        // Text for reading at the picture's size: about a fiftieth of its
        // height, and narrow pictures a little smaller.
        const double pixelsHigh =
            std::clamp(std::min(pixels.height() / 50.0, pixels.width() / 80.0), 9.0, 96.0);
        font_.setStyleHint(QFont::SansSerif);
        font_.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelsHigh * factor))));
        metrics_ = QFontMetrics(font_);
        painter_.setFont(font_);
        applyPen();
        painter_.setBrush(Qt::NoBrush);
    }
    ~ExportCanvas() override { painter_.restore(); }
    ExportCanvas(const ExportCanvas&) = delete;
    ExportCanvas& operator=(const ExportCanvas&) = delete;

    platform::Size deviceSize() const override { return size_; }
    platform::Pen selectPen(const platform::Pen& pen) override {
        const platform::Pen old = pen_;
        pen_ = pen;
        applyPen();
        return old;
    }
    platform::Brush selectBrush(const platform::Brush& brush) override {
        const platform::Brush old = brush_;
        brush_ = brush;
        if (brush.style == platform::BrushStyle::Null)
            painter_.setBrush(Qt::NoBrush);
        else
            painter_.setBrush(platform::toQColor(brush.color));
        return old;
    }
    void rectangle(int left, int top, int right, int bottom) override {
        if (!reaches(std::min(left, right), std::max(left, right))) return;
        painter_.drawRect(QRectF(left, top, right - left, bottom - top));
    }
    void moveTo(int x, int y) override { position_ = QPoint(x, y); }
    void lineTo(int x, int y) override {
        if (reaches(std::min(x, position_.x()), std::max(x, position_.x())))
            painter_.drawLine(position_, QPoint(x, y));
        position_ = QPoint(x, y);
    }
    // In pieces: Qt strokes a wide anti-aliased polyline as one path, in
    // time that grows much faster than its length; the round joins and
    // caps hide where the pieces meet.
    void polyline(std::span<const platform::Point> points) override {
        toQt(points);
        constexpr std::size_t kPiece = 16;
        for (std::size_t start = 0; start + 1 < points_.size(); start += kPiece) {
            const std::size_t count = std::min(kPiece + 1, points_.size() - start);
            const auto [low, high] = std::minmax_element(
                points_.begin() + std::ptrdiff_t(start), points_.begin() + std::ptrdiff_t(start + count),
                [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
            if (reaches(low->x(), high->x())) painter_.drawPolyline(points_.data() + start, int(count));
        }
        if (!points.empty()) position_ = points_.back();
    }
    void polygon(std::span<const platform::Point> points) override {
        toQt(points);
        if (points_.empty()) return;
        const auto [low, high] = std::minmax_element(
            points_.begin(), points_.end(), [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
        if (!reaches(low->x(), high->x())) return;
        painter_.drawPolygon(points_.data(), int(points_.size()), Qt::OddEvenFill);
    }
    void textOut(int x, int y, std::string_view text) override {
        const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
        const int advance = metrics_.horizontalAdvance(s);
        // A glyph may reach past its advance by a fraction of the height.
        if (!reaches(x - metrics_.height(), x + advance + metrics_.height())) return;
        if (bkMode_ == platform::BackgroundMode::Opaque)
            painter_.fillRect(QRect(x, y, advance, metrics_.height()),
                              platform::toQColor(bkColor_));
        painter_.setPen(platform::toQColor(textColor_));
        painter_.drawText(QPoint(x, y + metrics_.ascent()), s);
        applyPen();
    }
    platform::Size textExtent(std::string_view text) const override {
        const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
        return {metrics_.horizontalAdvance(s), metrics_.height()};
    }
    platform::TextMetrics textMetrics() const override {
        return {metrics_.height(),  metrics_.ascent(),           metrics_.descent(),
                metrics_.leading(), metrics_.averageCharWidth(), metrics_.maxWidth()};
    }
    platform::BackgroundMode setBkMode(platform::BackgroundMode mode) override {
        return std::exchange(bkMode_, mode);
    }
    platform::Color setBkColor(platform::Color color) override { return std::exchange(bkColor_, color); }
    platform::Color setTextColor(platform::Color color) override {
        return std::exchange(textColor_, color);
    }
    // A vector page has no pixels to combine; the shared chart uses no bitmaps.
    void bitBltAnd(int, int, int, int, const platform::Bitmap&, int, int) override {}

private:
    // Whether a drawing from x = low to high (canvas units) can touch the
    // strip: its pen's half width, a pixel of smoothing and some to spare.
    bool reaches(int low, int high) const {
        const int margin = std::max(pen_.width, factor_) + 3 * factor_;
        return high + margin >= stripLeft_ && low - margin < stripRight_;
    }
    void applyPen() {
        if (pen_.style == platform::PenStyle::Null) {
            painter_.setPen(Qt::NoPen);
            return;
        }
        QPen pen(platform::toQColor(pen_.color), std::max(1, pen_.width),
                 pen_.style == platform::PenStyle::Dot ? Qt::DotLine : Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        if (rasterHairlines_ && 2 * pen_.width <= 3 * factor_) {  // up to 1.5 pixels
            pen.setWidth(1);
            pen.setCosmetic(true);
        }
        painter_.setPen(pen);
    }
    void toQt(std::span<const platform::Point> points) {
        points_.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) points_[i] = QPoint(points[i].x, points[i].y);
    }

    QPainter& painter_;
    int factor_;
    bool rasterHairlines_;
    int stripLeft_, stripRight_;
    platform::Size size_;
    QFont font_;
    QFontMetrics metrics_;
    platform::Pen pen_ = platform::stock::blackPen;
    platform::Brush brush_ = platform::stock::whiteBrush;
    platform::BackgroundMode bkMode_ = platform::BackgroundMode::Opaque;
    platform::Color bkColor_ = platform::rgb(255, 255, 255);
    platform::Color textColor_ = platform::rgb(0, 0, 0);
    QPoint position_;
    std::vector<QPoint> points_;
};

// As fine as the canvas's signed 16-bit coordinates allow, at most four
// units a pixel.
int unitsPerPixel(int width, int height) {
    // A side of 1600 gives 20, cut to 4 (6400 units); 10000 gives 3 (30000 units); 32767 gives 0,
    // raised to 1. The 1 inside max keeps a zero size from dividing by zero.
    return std::clamp(32000 / std::max({width, height, 1}), 1, 4);
}

void paintOn(QPainter& painter, const ExportChart& chart, int width, int height, bool raster,
             int stripLeft = INT_MIN / 8, int stripRight = INT_MAX / 8) {
    const int factor = unitsPerPixel(width, height);
    ExportCanvas canvas(painter, QSize(width, height), factor, raster, stripLeft, stripRight);
    paintExportChart(canvas, chart, factor);
}

// The chart on a white picture of the columns x = left .. right - 1 of the
// whole chart, which is `width` x `height`.
bool paintStrip(QImage& image, const ExportChart& chart, int width, int height, int left, int right) {
    image = platform::largeImage(right - left, height, QImage::Format_RGB32);
    if (image.isNull()) return false;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-left, 0);
    paintOn(painter, chart, width, height, true, left, right);
    return true;
}

// A picture of the chart in strips side by side, each of the columns
// edge(i) .. edge(i + 1) - 1, on a picture of its own that starts at
// column `from[i]`.
struct RasterStrips {
    std::vector<QImage> pictures;
    std::vector<int> edges, from;
};

// The strips are drawn at once, each by the whole chart less what cannot
// reach it (most of a long series). Each pixel is drawn by the same strokes
// in the same order as in one picture, so it is the same. A strip's picture
// reaches past it by a margin, because Qt starts a dotted line's pattern
// afresh where a picture's edge cuts the line. Narrow pictures, never put
// together into one, keep the fresh memory a picture needs (slow to fill
// the first time) to little more than one picture's worth.
std::optional<RasterStrips> paintRaster(const ExportChart& chart, int width, int height, int wanted) {
    constexpr int kMargin = 64;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // More strips than four cost more than they gain: each thread loads
    // its own fonts, under a lock the others wait on, and takes fresh
    // memory, slow to touch the first time.
    const int count = std::clamp(wanted > 0 ? wanted : std::min(int(cores), width / 128), 1,
                                 wanted > 0 ? std::max(1, width) : 4);
    RasterStrips strips;
    for (int i = 0; i <= count; ++i) strips.edges.push_back(int(std::int64_t(width) * i / count));
    for (int i = 0; i < count; ++i)
        strips.from.push_back(std::max(0, strips.edges[std::size_t(i)] - kMargin));
    strips.pictures.resize(std::size_t(count));
    std::vector<char> drawn(std::size_t(count), 0);
    const auto draw = [&](std::size_t i) noexcept {
        try {
            drawn[i] = paintStrip(strips.pictures[i], chart, width, height, strips.from[i],
                                  std::min(width, strips.edges[i + 1] + kMargin));
        } catch (const std::bad_alloc&) {
            strips.pictures[i] = QImage();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < strips.pictures.size(); ++i) {
        try {
            threads.emplace_back(draw, i);
        } catch (const std::system_error&) {
            draw(i);
        }
    }
    draw(0);
    for (std::thread& t : threads) t.join();
    for (char ok : drawn)
        if (!ok) return std::nullopt;
    return strips;
}

QByteArray encodeStrips(const RasterStrips& strips, int width, int height) {
    const platform::PngPicture picture{width, height, false, strips.pictures[0].dotsPerMeterX(),
                                       strips.pictures[0].dotsPerMeterY()};
    const auto rowOf = [&](std::size_t i, int y) {
        return reinterpret_cast<const QRgb*>(strips.pictures[i].constScanLine(y)) +
               (strips.edges[i] - strips.from[i]);
    };
    if (strips.pictures.size() == 1)
        return platform::encodePng(picture, platform::PngContent::SmoothChart,
                                   [&](int y) { return rowOf(0, y); });
    std::vector<QRgb> row(static_cast<std::size_t>(width));
    return platform::encodePng(picture, platform::PngContent::SmoothChart, [&](int y) {
        for (std::size_t i = 0; i < strips.pictures.size(); ++i)
            std::copy_n(rowOf(i, y), strips.edges[i + 1] - strips.edges[i], row.data() + strips.edges[i]);
        return row.data();
    });
}

// A vector file's page: its hairlines stay lines of their own width.
bool paintVector(QPaintDevice& device, const ExportChart& chart, int width, int height) {
    QPainter painter;
    // When the device cannot be painted on, false travels up and exportChartBytes returns no
    // bytes, which exportToFile reports as a drawing failure.
    if (!painter.begin(&device)) return false;
    paintOn(painter, chart, width, height, false);
    painter.end();
    return true;
}

}  // namespace

std::optional<ExportFormat> exportFormatOf(std::string_view path) {
    // Takes what follows the last dot of the whole path, so "plot.v2.PDF" gives "pdf", and
    // "a.b/plot" gives "b/plot", which matches no format.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string suffix(path.substr(dot + 1));
    for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (suffix == "svg") return ExportFormat::Svg;
    if (suffix == "pdf") return ExportFormat::Pdf;
    if (suffix == "png") return ExportFormat::Png;
    return std::nullopt;
}

QByteArray exportChartBytes(const ExportChart& chart, ExportFormat format, int width, int height,
                            int strips) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QString title = QString::fromStdString(chart.title);
    switch (format) {
    case ExportFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(96);
        svg.setTitle(title);
        svg.setDescription(QString::fromStdString(chart.credit));
        if (!paintVector(svg, chart, width, height)) return {};
        break;
    }
    case ExportFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(width * 0.75, height * 0.75), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("hlx202w"));
        if (!paintVector(pdf, chart, width, height)) return {};
        break;
    }
    case ExportFormat::Png: {
        const std::optional<RasterStrips> drawn = paintRaster(chart, width, height, strips);
        if (!drawn) return {};
        bytes = encodeStrips(*drawn, width, height);
        break;
    }
    }
    return bytes;
}

int exportToFile(const CommandLine& line, platform::MessageBoxes& boxes,
                 const std::optional<PageTime>& pdfTime) {
    if (!line.exportOut) return kRenderUsage;
    const auto format = exportFormatOf(*line.exportOut);
    if (!format) return kRenderUsage;

    HeadlessSession headless(line, boxes);
    ProgramState& state = headless.state();
    if (state.store.empty()) return kRenderDataUnusable;
    return exportChartFile(state.store, headless.session().chart().settings, state.dataFilePath,
                           line, boxes, pdfTime);
}

int exportChartFile(RecordStore& store, const PlotSettings& settings,
                    const std::string& dataFilePath, const CommandLine& line,
                    platform::MessageBoxes& boxes, const std::optional<PageTime>& pdfTime) {
    if (!line.exportOut) return kRenderUsage;
    const auto format = exportFormatOf(*line.exportOut);
    if (!format) return kRenderUsage;
    const std::string fileName = std::filesystem::path(dataFilePath).filename().string();
    const ExportChartBuild build =
        buildExportChart(store, settings, fileName, line.exportFrom, line.exportTo,
                         line.forecastMonths);
    if (build.undated > 0) {
        const std::string count = platform::formatInteger(build.undated);
        boxes.show(count + (build.undated == 1 ? " record was" : " records were") +
                       " left out: the date is not a real day (MM/DD/YY).",
                   kExportCaption, platform::MB_ICONINFORMATION);
    }
    if (!build.chart) {
        boxes.show(build.error, kExportCaption, platform::MB_ICONSTOP);
        return kRenderDataUnusable;
    }
    // Shown only when asked for: by default a short file draws without one.
    if (line.forecastGiven && !build.forecastNote.empty())
        boxes.show(build.forecastNote, kExportCaption, platform::MB_ICONINFORMATION);

    QByteArray bytes = exportChartBytes(*build.chart, *format, line.width, line.height);
    if (pdfTime && *format == ExportFormat::Pdf) stampPdfCreationDate(bytes, *pdfTime);
    if (bytes.isEmpty()) {
        boxes.show("Could Not Draw The Chart\n" + *line.exportOut, kExportCaption,
                   platform::MB_ICONSTOP);
        return kRenderDataUnusable;
    }
    std::string reason;
    if (!platform::writeFileSafely(*line.exportOut,
                                   std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                   &reason)) {
        boxes.show("Could Not Write The Chart\n" + *line.exportOut + "\n" + reason, kExportCaption,
                   platform::MB_ICONSTOP);
        return kRenderDataUnusable;
    }
    return kRenderOk;
}

}  // namespace plotter::app
