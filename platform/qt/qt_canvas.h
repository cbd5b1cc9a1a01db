#pragma once
// The canvas over a QPainter, with the device-context meanings of the
// Canvas interface carried out pixel for pixel.
//
// Lines are rasterised here, not by Qt: Qt's aliased lines leave out the end
// with the larger coordinate rather than the end the line goes to, and draw a
// pixel for a zero-length line. Each line is stepped with an integer
// Bresenham walk from its start, leaving out its end point.
//  - A 1-pixel pen lights the walked pixels.
//  - A pen w pixels wide lights a w x w square around each walked pixel; for
//    an even width the extra pixel lies above and to the left, so a 2-pixel
//    pen covers the walked pixel and the ones to its left, above it and
//    diagonally up-left.
//  - A dotted pen is always 1 pixel wide and lights every other walked
//    pixel, starting with the first; the pattern starts afresh at each
//    moveTo, polyline, polygon and rectangle and runs on through lineTo
//    calls. In the opaque background mode the gaps get the background colour.
// Rectangles and polygon fills have no antialiasing; text may be smoothed.
// Polygons are filled with the odd-even rule: a pixel is inside when its
// centre is, a centre on a left edge counting as inside and on a right edge
// as outside. The outline is then drawn with the pen as a closed path.
//
// When the painter paints on a 32-bit QImage without scaling, the lines and
// AND-blits are written straight into the image (the exact and fast path
// that exports and the view's back buffer use). On any other device
// (printer, preview) the same operations go through QPainter's own
// primitives, which look the same at print resolution but are not exact.
//
// On a PDF (the PDF option, and the printers, which are sent PDF)
// consecutive lineTo() lines of one pen are held back and handed to QPainter
// as one batch at the next other operation (or at the end), so that the
// file has a grid as one path instead of one path, with the whole pen twice,
// per line. A batch covers exactly what its lines would
// one by one: lines of one colour only add to each other, and the opaque
// dotted pen, whose gaps paint over what lies under them, is batched only
// for parallel lines side by side (a grid), which do not overlap.
//
// The canvas saves the painter's state on construction and restores it when
// destroyed. It holds no chart logic.

#include <QFont>
#include <QLine>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <vector>

#include "platform/canvas.h"

class QImage;

namespace platform {

class QtCanvas final : public Canvas {
public:
    enum class Path { Automatic, QPainterOnly };

    // deviceSize is what deviceSize() reports (the client area or page).
    // Path::QPainterOnly turns the direct image path off (for tests).
    QtCanvas(QPainter& painter, QSize deviceSize, Path path = Path::Automatic);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    // The one font every canvas uses, so that output is the same on every
    // machine: DejaVu Sans at 9 points (12 pixels at 96 dots per inch).
    static QFont defaultFont();

    // True when lines go straight into the painter's image.
    bool drawsDirectly() const { return image_ != nullptr; }

    // Solid polylines and polygons are shortened by reducePolyline() before
    // drawing (on by default; it changes no pixel). Off draws every point.
    void setReduction(bool on) { reduce_ = on; }

    // The points of the lines, polylines and polygons handed to QPainter so
    // far (not those drawn straight into an image): on a PDF, the path
    // operators the page's stream holds. Lines still held back are not counted.
    std::size_t devicePoints() const { return devicePoints_; }

    Size deviceSize() const override { return size_; }
    Pen selectPen(const Pen& pen) override;
    Brush selectBrush(const Brush& brush) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void polyline(std::span<const Point> points) override;
    void polygon(std::span<const Point> points) override;
    void textOut(int x, int y, std::string_view text) override;
    Size textExtent(std::string_view text) const override;
    TextMetrics textMetrics() const override;
    BackgroundMode setBkMode(BackgroundMode mode) override;
    Color setBkColor(Color color) override;
    Color setTextColor(Color color) override;
    void bitBltAnd(int x, int y, int width, int height, const Bitmap& bitmap, int srcX,
                   int srcY) override;

private:
    // One line from (x0, y0) to (x1, y1) with the current pen, end excluded.
    void strokeSegment(int x0, int y0, int x1, int y1);
    void plot(int x, int y, bool on);
    // A line along one axis, the common case (frames, grid): clipped once.
    void strokeStraight(int x0, int y0, int x1, int y1);
    void fillSquare(int left, int top, int size, std::uint32_t argb);
    void strokePath(std::span<const Point> points, bool closed);
    // Odd-even scan-line fill at pixel centres, straight into the image
    // (Qt's own rasteriser takes seconds on a 30,000-point series).
    void fillPolygonDirect(std::span<const Point> points, std::uint32_t argb);
    // The QPainter pen and brush for the current ones (the indirect path).
    void applyPenToPainter();
    // Draws the held-back lines (the indirect path); every other drawing
    // operation and every change of the line state does this first.
    void flushLines();
    bool batchable(const QLine& line) const;
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(bits_ + static_cast<qsizetype>(y) * bytesPerLine_);
    }

    QPainter& painter_;
    Size size_;
    QImage* image_ = nullptr;  // set when drawing directly
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    QRect clip_;               // device pixels that may be written directly
    int clipLeft_ = 0, clipTop_ = 0, clipRight_ = -1, clipBottom_ = -1;  // clip_, inclusive
    int originX_ = 0;          // the painter's integer translation
    int originY_ = 0;

    Pen pen_ = stock::blackPen;
    Brush brush_ = stock::whiteBrush;
    BackgroundMode bkMode_ = BackgroundMode::Opaque;
    Color bkColor_ = rgb(255, 255, 255);
    Color textColor_ = rgb(0, 0, 0);
    int curX_ = 0;
    int curY_ = 0;
    long dotPhase_ = 0;
    bool reduce_ = true;  // walked pixels since the last move, for the dotted pen

    std::uint32_t penArgb_ = 0xFF000000u;
    std::uint32_t bkArgb_ = 0xFFFFFFFFu;
    std::vector<Point> reduced_;  // reused between calls
    std::vector<QLine> pendingLines_;  // lineTo() lines not yet drawn, in order
    std::size_t devicePoints_ = 0;
    bool batchLines_ = false;  // lines are held back (on a PDF)

    struct Edge {
        int yTop;  // first scan line crossed (device)
        int yEnd;  // one past the last
        std::int64_t x0, y0, dx, dy;  // from the upper end, dy > 0
    };
    std::vector<Edge> edges_;
    std::vector<const Edge*> active_;
    std::vector<std::uint8_t> toggles_;  // per clip column: crossing parity
};

}  // namespace platform
