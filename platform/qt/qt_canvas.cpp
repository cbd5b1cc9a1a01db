/*
 * Draws lines, polygons, rectangles, text and bitmaps through a QPainter, or writes lines,
 * polygons and bitmaps straight into a QImage's pixels when the constructor finds the target
 * simple enough. A non-null image_ marks the direct path, where originX_ and originY_ turn logical
 * coordinates into image pixels. Direct strokes share dotPhase_, so a dotted pattern runs on from
 * one segment to the next. On a PDF device lineTo only queues its lines, and flushLines must run
 * before other drawing or a change of pen or background.
 */
#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPolygon>
#include <QRegion>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"
#include "platform/polyline_reducer.h"

namespace platform {

namespace {

// Alpha is set to 255, where plain and premultiplied colours coincide, so one value suits all the
// formats directFormat accepts.
std::uint32_t argbOf(Color c) {
    return 0xFF000000u | (redOf(c) << 16) | (greenOf(c) << 8) | blueOf(c);
}

QString qText(std::string_view text) { return qTextFromAnsi(text); }

bool directFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

QPolygon qPolygon(std::span<const Point> points) {
    QPolygon polygon(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    return polygon;
}

// Dots are one pixel on, one off, in units of the (1-pixel) pen width.
const QList<qreal> kDotPattern{1.0, 1.0};

}  // namespace

QFont QtCanvas::defaultFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QtCanvas::QtCanvas(QPainter& painter, QSize deviceSize, Path path)
    : painter_(painter), size_{deviceSize.width(), deviceSize.height()} {
    // Paired with restore() in the destructor, which gives the caller back its font, pen, brush,
    // hints and background mode.
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setFont(defaultFont());
    painter_.setBackgroundMode(Qt::TransparentMode);

    // Only a device that keeps shapes draws a batch exactly as its lines:
    // Qt's own pixel rasteriser steps a batch's line ends differently.
    const QPaintEngine* engine = painter_.paintEngine();
    batchLines_ = engine != nullptr && engine->type() == QPaintEngine::Pdf;

    QPaintDevice* device = painter_.device();
    // Each return from here on skips setting image_, the pointer the drawing methods test before
    // writing pixels directly.
    if (path != Path::Automatic || device == nullptr || device->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(device);
    const QTransform transform = painter_.deviceTransform();
    // Direct writes need one logical unit per pixel and a whole-pixel offset; a scale, a rotation
    // or a shift of 0.5 would put points between pixels.
    if (!directFormat(image->format()) || image->devicePixelRatio() != 1.0 ||
        transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return;
    originX_ = static_cast<int>(transform.dx());
    originY_ = static_cast<int>(transform.dy());
    QRect clip = image->rect();
    if (painter_.hasClipping()) {
        // clipRegion() is in logical coordinates, so it is moved into image pixels before it is
        // cut with the image's rectangle.
        const QRegion region = painter_.clipRegion().translated(originX_, originY_);
        if (region.rectCount() > 1) return;  // not a rectangle: leave it to QPainter
        clip &= region.boundingRect();
    }
    image_ = image;
    // The clip and offset are read once, here: a change to the painter's clip or transform during
    // the canvas's life would not reach the direct path. Right and bottom are inclusive, so a clip
    // 100 pixels wide at 0 has clipRight_ 99.
    clip_ = clip;
    clipLeft_ = clip.left();
    clipTop_ = clip.top();
    clipRight_ = clip.right();
    clipBottom_ = clip.bottom();
    // The painter has already detached the image, so this does not copy it.
    bits_ = image_->bits();
    bytesPerLine_ = image_->bytesPerLine();
}

QtCanvas::~QtCanvas() {
    // Queued lines must be drawn before restore() brings back the caller's state.
    flushLines();
    painter_.restore();
}

Pen QtCanvas::selectPen(const Pen& pen) {
    // Queued lines get their pen only when flushed, so they go out before it changes. Selecting an
    // equal pen lets the batch keep growing.
    if (!(pen == pen_)) flushLines();
    const Pen previous = pen_;
    pen_ = pen;
    penArgb_ = argbOf(pen.color);
    return previous;
}

Brush QtCanvas::selectBrush(const Brush& brush) {
    // No flush here: the brush plays no part in drawing the queued lines.
    const Brush previous = brush_;
    brush_ = brush;
    return previous;
}

BackgroundMode QtCanvas::setBkMode(BackgroundMode mode) {
    // The mode decides whether a dotted pen's gaps are painted, so lines already queued are drawn
    // under the old one.
    if (mode != bkMode_) flushLines();
    const BackgroundMode previous = bkMode_;
    bkMode_ = mode;
    return previous;
}

Color QtCanvas::setBkColor(Color color) {
    if (color != bkColor_) flushLines();
    const Color previous = bkColor_;
    bkColor_ = color;
    bkArgb_ = argbOf(color);
    return previous;
}

Color QtCanvas::setTextColor(Color color) {
    const Color previous = textColor_;
    textColor_ = color;
    return previous;
}

// Text and fills also change the painter's pen, so the painter path calls this before each stroke
// instead of relying on what was set earlier.
void QtCanvas::applyPenToPainter() {
    if (pen_.style == PenStyle::Null) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(toQColor(pen_.color));
    // A flat cap ends a wide line at its end points; a square one would lengthen it by half the
    // width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (pen_.style == PenStyle::Dot) {
        // A dotted pen is one pixel wide whatever pen_.width says. In Opaque mode the painter
        // fills the gaps with the background colour set below.
        pen.setWidth(1);
        pen.setDashPattern(kDotPattern);
        painter_.setBackgroundMode(bkMode_ == BackgroundMode::Opaque ? Qt::OpaqueMode
                                                                     : Qt::TransparentMode);
        painter_.setBackground(toQColor(bkColor_));
    } else {
        pen.setWidth(std::max(pen_.width, 1));
        painter_.setBackgroundMode(Qt::TransparentMode);
    }
    painter_.setPen(pen);
}

// ---------------------------------------------------------------------------
// Lines

void QtCanvas::fillSquare(int left, int top, int size, std::uint32_t argb) {
    // Bounds are inclusive. Cutting the square to the clip first spares a test per pixel, and a
    // square wholly outside leaves an empty range.
    const int x0 = std::max(left, clip_.left());
    const int x1 = std::min(left + size - 1, clip_.right());
    const int y0 = std::max(top, clip_.top());
    const int y1 = std::min(top + size - 1, clip_.bottom());
    for (int y = y0; y <= y1; ++y) {
        std::uint32_t* line = row(y);
        for (int x = x0; x <= x1; ++x) line[x] = argb;
    }
}

void QtCanvas::plot(int x, int y, bool on) {
    x += originX_;
    y += originY_;
    if (pen_.style == PenStyle::Solid && pen_.width > 1) {
        // Width 3 covers x - 1 to x + 1, width 2 covers x - 1 to x, so even widths lean left and
        // up. strokeStraight uses the same offset, so slanted and straight parts of a path line
        // up.
        fillSquare(x - pen_.width / 2, y - pen_.width / 2, pen_.width, penArgb_);
        return;
    }
    if (x < clipLeft_ || x > clipRight_ || y < clipTop_ || y > clipBottom_) return;
    if (on)
        row(y)[x] = penArgb_;
    else if (bkMode_ == BackgroundMode::Opaque)
        row(y)[x] = bkArgb_;
}

void QtCanvas::strokeStraight(int x0, int y0, int x1, int y1) {
    // Walked pixels i = 0 .. n-1 from (x0, y0) towards the end point.
    const bool vertical = x0 == x1;
    // The end pixel is not walked: from 10 to 14, n is 4 and pixels 10 to 13 are visited. The next
    // segment then starts on 14 without counting it twice in the dot pattern.
    const int n = vertical ? std::abs(y1 - y0) : std::abs(x1 - x0);
    const int dir = vertical ? (y1 > y0 ? 1 : -1) : (x1 > x0 ? 1 : -1);
    const bool dotted = pen_.style == PenStyle::Dot;
    const int w = dotted ? 1 : std::max(pen_.width, 1);
    // The pen's square around a walked pixel spans lo .. lo + w - 1 across
    // and along the line.
    const int lo = -(w / 2);
    const int ox = x0 + originX_;
    const int oy = y0 + originY_;
    // The walked pixels whose square meets the clip, as a range of i.
    const int along0 = vertical ? oy : ox;
    const int clipLo = vertical ? clipTop_ : clipLeft_;
    const int clipHi = vertical ? clipBottom_ : clipRight_;
    int iFirst, iLast;
    if (dir > 0) {
        // Finds the first i whose square reaches the clip: a 1-pixel pen starting at -5 with
        // clipLo 0 gives iFirst 5, which is pixel 0.
        iFirst = std::max(0, clipLo - (along0 + lo + w - 1));
        iLast = std::min(n - 1, clipHi - (along0 + lo));
    } else {
        // Walking towards smaller coordinates, the far side of the clip is met first: from 105
        // with clipHi 99, iFirst is 6, again pixel 99.
        iFirst = std::max(0, (along0 + lo) - clipHi);
        iLast = std::min(n - 1, (along0 + lo + w - 1) - clipLo);
    }
    const int across0 = std::max((vertical ? ox : oy) + lo, vertical ? clipLeft_ : clipTop_);
    const int across1 =
        std::min((vertical ? ox : oy) + lo + w - 1, vertical ? clipRight_ : clipBottom_);
    if (iFirst > iLast || across0 > across1) {
        // A stretch outside the clip still advances the phase, so the dots that follow fall where
        // they would without clipping.
        if (dotted) dotPhase_ += n;
        return;
    }
    if (dotted) {
        // Walked pixel i is on when dotPhase_ + i is even. Stepping by
        // pointer: a grid line crosses hundreds of rows.
        const bool opaque = bkMode_ == BackgroundMode::Opaque;
        // Counted in 32-bit pixels, not bytes; negative when walking up or left.
        const qsizetype stride = vertical ? dir * (bytesPerLine_ / 4) : dir;
        std::uint32_t* first =
            vertical ? row(along0 + dir * iFirst) + ox : row(oy) + along0 + dir * iFirst;
        int i = iFirst;
        if (!opaque) {
            // With dotPhase_ 3 and iFirst 4 the sum is odd, so painting starts at i = 5 and takes
            // every second pixel.
            if (((dotPhase_ + i) & 1) != 0) ++i;
            for (; i <= iLast; i += 2) first[(i - iFirst) * stride] = penArgb_;
        } else {
            for (; i <= iLast; ++i)
                first[(i - iFirst) * stride] = ((dotPhase_ + i) & 1) == 0 ? penArgb_ : bkArgb_;
        }
        dotPhase_ += n;
        return;
    }
    // Solid: one block of pixels, the union of the squares.
    const int pFirst = along0 + dir * iFirst;
    const int pLast = along0 + dir * iLast;
    // Walking left or up makes pFirst the larger end, so min and max put the range in ascending
    // order before it is widened by the pen and cut to the clip.
    const int from = std::max(std::min(pFirst, pLast) + lo, clipLo);
    const int to = std::min(std::max(pFirst, pLast) + lo + w - 1, clipHi);
    if (vertical) {
        for (int a = from; a <= to; ++a) {
            std::uint32_t* line = row(a);
            for (int c = across0; c <= across1; ++c) line[c] = penArgb_;
        }
    } else {
        for (int c = across0; c <= across1; ++c) {
            std::uint32_t* line = row(c);
            for (int a = from; a <= to; ++a) line[a] = penArgb_;
        }
    }
}

void QtCanvas::strokeSegment(int x0, int y0, int x1, int y1) {
    // True when exactly one coordinate changes. A zero-length segment falls through to the loops
    // below, which then run zero times and draw nothing.
    if ((x0 == x1) != (y0 == y1)) {
        strokeStraight(x0, y0, x1, y1);
        return;
    }
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    const bool dotted = pen_.style == PenStyle::Dot;
    // The phase advances for each walked pixel, even one that plot clips away, which keeps the
    // pattern tied to the path's length.
    auto put = [&](int x, int y) {
        if (dotted)
            plot(x, y, (dotPhase_++ & 1) == 0);
        else
            plot(x, y, true);
    };
    int x = x0;
    int y = y0;
    if (dx >= dy) {
        // Bresenham's walk, with err deciding when to step sideways. For dx = 4, dy = 2 it starts
        // at 0 and visits (0,0), (1,0), (2,1), (3,1); a tie stays on the earlier row, and the end
        // point (4,2) is left out.
        int err = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            put(x, y);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        // The same walk with the axes exchanged, for lines steeper than 45 degrees, so that each
        // row gets one pixel.
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            put(x, y);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
}

void QtCanvas::strokePath(std::span<const Point> points, bool closed) {
    if (points.empty() || pen_.style == PenStyle::Null) return;
    // Dots start afresh for each path, then run on around its corners.
    dotPhase_ = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        strokeSegment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    // An open path leaves its last point unpainted. The closing segment paints that point and
    // stops just before the first, which is already drawn.
    if (closed) strokeSegment(points.back().x, points.back().y, points.front().x, points.front().y);
}

void QtCanvas::moveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
    // On the direct path, dots restart here and carry on through the lineTo calls that follow.
    dotPhase_ = 0;
}

void QtCanvas::lineTo(int x, int y) {
    if (pen_.style != PenStyle::Null) {
        if (image_ != nullptr) {
            strokeSegment(curX_, curY_, x, y);
        } else if (x != curX_ || y != curY_) {
            const QLine line(curX_, curY_, x, y);
            if (!batchLines_) {
                applyPenToPainter();
                painter_.drawLine(line);
                devicePoints_ += 2;
            } else {
                // If the new line could paint over earlier dots, the queue is drawn first and the
                // line begins a new one.
                if (!batchable(line)) flushLines();
                pendingLines_.push_back(line);
            }
        }
    }
    // The position moves even with a Null pen, so the next line starts from here.
    curX_ = x;
    curY_ = y;
}

bool QtCanvas::batchable(const QLine& line) const {
    if (pendingLines_.empty()) return true;
    // Solid lines, and dotted ones with transparent gaps, paint only the pen colour, so their
    // overlaps do not show.
    if (pen_.style != PenStyle::Dot || bkMode_ != BackgroundMode::Opaque) return true;
    // Each line's gaps would paint over the dots of the lines before it
    // where they overlap: only lines along one axis, each further along
    // than the last, cannot.
    const QLine& last = pendingLines_.back();
    // Vertical lines at x = 10 and then 20 may share a batch. A second one at 10, or a horizontal
    // line after a vertical one, may not.
    if (line.x1() == line.x2() && last.x1() == last.x2()) return line.x1() > last.x1();
    if (line.y1() == line.y2() && last.y1() == last.y2()) return line.y1() > last.y1();
    return false;
}

void QtCanvas::flushLines() {
    if (pendingLines_.empty()) return;
    applyPenToPainter();
    painter_.drawLines(pendingLines_.data(), static_cast<int>(pendingLines_.size()));
    devicePoints_ += 2 * pendingLines_.size();
    pendingLines_.clear();
}

void QtCanvas::polyline(std::span<const Point> points) {
    // Lines queued earlier must end up beneath this shape, so they are drawn first.
    flushLines();
    if (points.size() < 2 || pen_.style == PenStyle::Null) return;
    // Dots follow the path's length, so only solid lines may be shortened.
    std::span<const Point> drawn = points;
    if (pen_.style == PenStyle::Solid && reduce_) {
        // drawn becomes a view of reduced_, valid only until the next reducePolyline call refills
        // that vector.
        reducePolyline(points, reduced_);
        drawn = reduced_;
    }
    if (image_ != nullptr) {
        strokePath(drawn, false);
        return;
    }
    applyPenToPainter();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolyline(qPolygon(drawn));
    devicePoints_ += drawn.size();
}

void QtCanvas::polygon(std::span<const Point> points) {
    flushLines();
    if (points.size() < 2) return;
    // The fill is unchanged by the reduction whatever the pen; the outline
    // only for a solid one.
    std::span<const Point> shape = points;
    if (reduce_) {
        reducePolyline(points, reduced_);
        shape = reduced_;
    }
    const std::span<const Point> outline = pen_.style == PenStyle::Solid ? shape : points;
    // Fewer than three points enclose no area, and the reduction can get there too: three points
    // on a level line become two.
    if (brush_.style == BrushStyle::Solid && shape.size() >= 3) {
        if (image_ != nullptr) {
            fillPolygonDirect(shape, argbOf(brush_.color));
        } else {
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(toQColor(brush_.color));
            painter_.drawPolygon(qPolygon(shape), Qt::OddEvenFill);
            devicePoints_ += shape.size();
        }
    }
    if (pen_.style == PenStyle::Null) return;
    if (image_ != nullptr) {
        strokePath(outline, true);
        return;
    }
    applyPenToPainter();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolygon(qPolygon(outline), Qt::OddEvenFill);
    devicePoints_ += outline.size();
}

// Fills by the even-odd rule, row by row: edges sorted by top row enter active_ as the sweep
// reaches them and leave when they end. Each row's crossings are marked in toggles_, then read
// from left to right.
void QtCanvas::fillPolygonDirect(std::span<const Point> points, std::uint32_t argb) {
    edges_.clear();
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = points[i];
        // The modulo joins the last point to the first, so callers need not repeat it.
        const Point b = points[(i + 1) % n];
        if (a.y == b.y) continue;  // parallel to the scan lines: never crossed
        const Point top = a.y < b.y ? a : b;
        const Point bottom = a.y < b.y ? b : a;
        // Scan line y is sampled at y + 0.5, so a vertex (whole numbers)
        // never lies on one: the edge crosses lines top.y .. bottom.y - 1.
        edges_.push_back(Edge{top.y + originY_, bottom.y + originY_, top.x + originX_,
                              top.y + originY_, bottom.x - top.x, bottom.y - top.y});
    }
    if (edges_.empty()) return;
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& l, const Edge& r) { return l.yTop < r.yTop; });
    int yLast = edges_.front().yTop;
    for (const Edge& e : edges_) yLast = std::max(yLast, e.yEnd - 1);
    yLast = std::min(yLast, clip_.bottom());
    active_.clear();
    // One flag per clip column. The flags must be all zero when a row begins; the sweep below
    // clears each one it reads, so this is needed only once per polygon.
    toggles_.assign(static_cast<std::size_t>(std::max(clipRight_ - clipLeft_ + 1, 0)), 0);
    std::size_t next = 0;
    // When the clip starts below the polygon's top, the first pass takes in every edge begun by
    // then, and erase_if drops those already finished.
    for (int y = std::max(edges_.front().yTop, clip_.top()); y <= yLast; ++y) {
        while (next < edges_.size() && edges_[next].yTop <= y) active_.push_back(&edges_[next++]);
        std::erase_if(active_, [y](const Edge* e) { return e->yEnd <= y; });
        if (active_.empty()) continue;
        // Each crossing c (exactly x0 + (y + 0.5 - y0) dx / dy) becomes the
        // first pixel whose centre is at or right of it, ceil(c - 0.5); a
        // pixel is inside when an odd number of those are at or left of it.
        // Parities per column and one sweep avoid sorting the crossings,
        // of which a noisy series has hundreds on a line.
        int minC = clipRight_ + 1;
        int maxC = clipLeft_ - 1;
        for (const Edge* e : active_) {
            int c;
            if (e->dx == 0) {
                // A vertical edge crosses at x0 itself, and ceil(x0 - 0.5) is x0 for a whole
                // number.
                c = static_cast<int>(e->x0);
            } else {
                // Scaling by 2 dy keeps the crossing in whole numbers. An edge from (0,0) with dx
                // = 3, dy = 2 crosses row 1 at 2.25: den is 4, num is 7, q is 1 and c becomes 2,
                // which is ceil(1.75).
                const std::int64_t den = 2 * e->dy;
                const std::int64_t num = 2 * e->x0 * e->dy + (2 * (y - e->y0) + 1) * e->dx - e->dy;
                const std::int64_t q = num / den;
                // Division truncates towards zero, which is already the ceiling for a negative
                // quotient: -7 / 4 gives -1. Only a positive one with a remainder needs the extra
                // 1.
                c = static_cast<int>(q * den < num ? q + 1 : q);
            }
            if (c > clipRight_) continue;  // right of every pixel that may change
            // A crossing left of the clip still changes the parity of the pixels after it, so it
            // is moved to the first column, not dropped. Two that meet there cancel out.
            c = std::max(c, clipLeft_);
            toggles_[static_cast<std::size_t>(c - clipLeft_)] ^= 1;
            minC = std::min(minC, c);
            maxC = std::max(maxC, c);
        }
        // With no crossing at or left of the clip's right edge, the whole visible row is outside.
        if (minC > maxC) continue;
        std::uint32_t* line = row(y);
        bool inside = false;
        for (int x = minC; x <= maxC; ++x) {
            std::uint8_t& t = toggles_[static_cast<std::size_t>(x - clipLeft_)];
            // The parity flips before the pixel is written, so crossings at 3 and 7 fill pixels 3
            // to 6.
            inside ^= t != 0;
            t = 0;
            if (inside) line[x] = argb;
        }
        // Crossings right of the clip were left out, so the inside may run on.
        if (inside)
            for (int x = maxC + 1; x <= clipRight_; ++x) line[x] = argb;
    }
}

// ---------------------------------------------------------------------------
// Rectangles, text, blits

void QtCanvas::rectangle(int left, int top, int right, int bottom) {
    flushLines();
    const bool outlined = pen_.style != PenStyle::Null;
    // Without an outline the fill stops one pixel earlier at the right and bottom: 0 to 10 fills
    // pixels 0 to 8 instead of 0 to 9.
    if (!outlined) {
        --right;
        --bottom;
    }
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return;
    const QRect area(left, top, width, height);
    if (brush_.style == BrushStyle::Solid) painter_.fillRect(area, toQColor(brush_.color));
    if (!outlined) return;
    if (pen_.style == PenStyle::Solid) {
        // The outline is the pen's square walked along the edges through
        // left, top, right - 1 and bottom - 1, as lineTo would draw them: a
        // wide pen straddles the edges rather than shrinking to fit inside.
        const int w = std::max(pen_.width, 1);
        const QColor colour = toQColor(pen_.color);
        // For left 10, right 20 and width 3, the edges run through 10 and 19; outer starts at 9
        // and is 12 wide, covering 9 to 20.
        const QRect outer(left - w / 2, top - w / 2, width - 1 + w, height - 1 + w);
        // Opposite bands would meet or overlap here, leaving no interior, so one fill covers
        // everything.
        if (2 * w >= outer.width() || 2 * w >= outer.height()) {
            painter_.fillRect(outer, colour);
            return;
        }
        // The side bands fit between the top and bottom ones, so no corner is painted twice.
        const int inner = outer.height() - 2 * w;
        painter_.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), colour);
        painter_.fillRect(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), colour);
        painter_.fillRect(QRect(outer.left(), outer.top() + w, w, inner), colour);
        painter_.fillRect(QRect(outer.right() - w + 1, outer.top() + w, w, inner), colour);
        return;
    }
    // Only a dotted outline gets this far. It is walked as one closed path from the top left,
    // rightwards first, so that the dots run on around the corners.
    const Point corners[] = {{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top)},
                             {static_cast<std::int16_t>(right - 1), static_cast<std::int16_t>(top)},
                             {static_cast<std::int16_t>(right - 1),
                              static_cast<std::int16_t>(bottom - 1)},
                             {static_cast<std::int16_t>(left), static_cast<std::int16_t>(bottom - 1)}};
    if (image_ != nullptr) {
        strokePath(corners, true);
        return;
    }
    applyPenToPainter();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPolygon(qPolygon(corners));
    devicePoints_ += std::size(corners);
}

void QtCanvas::textOut(int x, int y, std::string_view text) {
    flushLines();
    const QString s = qText(text);
    const QFontMetrics metrics = painter_.fontMetrics();
    if (bkMode_ == BackgroundMode::Opaque)
        painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()),
                          toQColor(bkColor_));
    // The text's background was filled above where wanted, so the painter must not add its own.
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.setPen(toQColor(textColor_));
    // Callers give the top of the text, but drawText expects the baseline, which lies one ascent
    // lower.
    painter_.drawText(QPoint(x, y + metrics.ascent()), s);
}

Size QtCanvas::textExtent(std::string_view text) const {
    const QFontMetrics metrics = painter_.fontMetrics();
    return Size{metrics.horizontalAdvance(qText(text)), metrics.height()};
}

TextMetrics QtCanvas::textMetrics() const {
    const QFontMetrics metrics = painter_.fontMetrics();
    TextMetrics m;
    m.height = metrics.height();
    m.ascent = metrics.ascent();
    m.descent = metrics.descent();
    // A font may report negative leading, which is passed on as 0.
    m.externalLeading = std::max(metrics.leading(), 0);
    m.aveCharWidth = metrics.averageCharWidth();
    m.maxCharWidth = metrics.maxWidth();
    return m;
}

void QtCanvas::bitBltAnd(int x, int y, int width, int height, const Bitmap& bitmap, int srcX,
                         int srcY) {
    flushLines();
    // Only the part that lies inside the bitmap takes part.
    const int x0 = std::max(0, -srcX);
    // With srcY -2, height 10 and a bitmap 5 high, j runs from 2 to 6 and reads bitmap rows 0 to
    // 4.
    const int y0 = std::max(0, -srcY);
    const int x1 = std::min(width, bitmap.width - srcX);
    const int y1 = std::min(height, bitmap.height - srcY);
    if (x0 >= x1 || y0 >= y1) return;

    if (image_ != nullptr) {
        for (int j = y0; j < y1; ++j) {
            const int dy = y + j + originY_;
            if (dy < clip_.top() || dy > clip_.bottom()) continue;
            std::uint32_t* line = row(dy);
            for (int i = x0; i < x1; ++i) {
                const int dx = x + i + originX_;
                if (dx < clip_.left() || dx > clip_.right()) continue;
                // argbOf sets all alpha bits, so the AND leaves the surface's alpha alone; white
                // keeps a pixel's colour and black turns it black.
                line[dx] &= argbOf(bitmap.at(srcX + i, srcY + j));
            }
        }
        return;
    }

    // Holds only the overlapping part, hence the x0 and y0 added to the position when it is drawn.
    QImage source(x1 - x0, y1 - y0, QImage::Format_RGB32);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            source.setPixel(i - x0, j - y0, argbOf(bitmap.at(srcX + i, srcY + j)));
    QPaintEngine* engine = painter_.paintEngine();
    if (engine != nullptr && engine->hasFeature(QPaintEngine::RasterOpModes)) {
        // The mode is put back afterwards, or later drawing would be ANDed with the surface as
        // well.
        const QPainter::CompositionMode mode = painter_.compositionMode();
        painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter_.drawImage(QPoint(x + x0, y + y0), source);
        painter_.setCompositionMode(mode);
        return;
    }
    // Without raster operations (printers): AND with white keeps the
    // surface, so only the other pixels are painted.
    for (int j = 0; j < source.height(); ++j)
        for (int i = 0; i < source.width(); ++i)
            if ((source.pixel(i, j) & 0xFFFFFFu) != 0xFFFFFFu)
                painter_.fillRect(QRect(x + x0 + i, y + y0 + j, 1, 1), QColor(source.pixel(i, j)));
}

}  // namespace platform
