/*
 * Draws nothing: each drawing or state call appends one operation, with its arguments copied, to a
 * list in call order, and dump() turns that list into text, one line per operation. The state
 * setters also keep the current value and return the one before, so a caller can save and restore
 * state as on a drawing canvas. Text measurement is not recorded and is answered from the canvas's
 * own figures, without a font.
 */
#include "platform/recording_canvas.h"

#include <cstdio>

namespace platform {

namespace {

std::string colorText(Color c) {
    return "RGB(" + std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," +
           std::to_string(blueOf(c)) + ")";
}

// The count comes first, so that an empty list still shows, as "0:"; two points give "2: 1,2 3,4".
std::string pointsText(const std::vector<Point>& points) {
    std::string out = std::to_string(points.size()) + ":";
    for (const Point& p : points) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    return out;
}

// Quoted so that blanks at either end show; quotes, backslashes and bytes
// outside printable ASCII are escaped so that a dump is always one line.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Where plain char is signed, byte 0xE9 would be negative and print with sign-extended
        // digits; as unsigned char it gives \xE9.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Each number brings its own leading blank, so the result can follow a keyword directly: {3, -1}
// gives " 3 -1".
std::string numbers(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += " " + std::to_string(v);
    return out;
}

// The visitor for toText(). std::visit needs an overload for every alternative of CanvasOp, so an
// operation added without one does not compile.
struct Describe {
    std::string operator()(const op::SelectPen& o) const {
        switch (o.pen.style) {
            case PenStyle::Null:
                return "select_pen null";
            case PenStyle::Dot:
                return "select_pen dot " + std::to_string(o.pen.width) + " " +
                       colorText(o.pen.color);
            case PenStyle::Solid:
                break;
        }
        return "select_pen solid " + std::to_string(o.pen.width) + " " + colorText(o.pen.color);
    }
    std::string operator()(const op::SelectBrush& o) const {
        // A null brush is written without its colour, so null brushes that differ only in colour
        // dump alike; null pens likewise lose width and colour.
        if (o.brush.style == BrushStyle::Null) return "select_brush null";
        return "select_brush solid " + colorText(o.brush.color);
    }
    std::string operator()(const op::Rectangle& o) const {
        return "rectangle" + numbers({o.left, o.top, o.right, o.bottom});
    }
    std::string operator()(const op::MoveTo& o) const { return "move_to" + numbers({o.x, o.y}); }
    std::string operator()(const op::LineTo& o) const { return "line_to" + numbers({o.x, o.y}); }
    std::string operator()(const op::Polyline& o) const {
        return "polyline " + pointsText(o.points);
    }
    std::string operator()(const op::Polygon& o) const { return "polygon " + pointsText(o.points); }
    std::string operator()(const op::TextOut& o) const {
        return "text_out" + numbers({o.x, o.y}) + " " + quoted(o.text);
    }
    std::string operator()(const op::SetBkMode& o) const {
        return o.mode == BackgroundMode::Transparent ? "set_bk_mode transparent"
                                                     : "set_bk_mode opaque";
    }
    std::string operator()(const op::SetBkColor& o) const {
        return "set_bk_color " + colorText(o.color);
    }
    std::string operator()(const op::SetTextColor& o) const {
        return "set_text_color " + colorText(o.color);
    }
    // Only the bitmap's size is written, so two dumps can be equal although the recorded pixels
    // differ.
    std::string operator()(const op::BitBltAnd& o) const {
        return "bitblt_and" + numbers({o.x, o.y, o.width, o.height}) + " from" +
               numbers({o.srcX, o.srcY}) + " of " + std::to_string(o.bitmapWidth) + "x" +
               std::to_string(o.bitmapHeight);
    }
};

}  // namespace

std::string toText(const CanvasOp& operation) { return std::visit(Describe{}, operation); }

// Every line ends in a newline, the last one too; an empty recording gives an empty string.
std::string RecordingCanvas::dump() const {
    std::string out;
    for (const CanvasOp& o : ops_) {
        out += toText(o);
        out += '\n';
    }
    return out;
}

// Selecting the pen already in use is recorded as well. The old pen is copied before pen_ is
// overwritten, because it is the return value.
Pen RecordingCanvas::selectPen(const Pen& pen) {
    ops_.push_back(op::SelectPen{pen});
    const Pen previous = pen_;
    pen_ = pen;
    return previous;
}

Brush RecordingCanvas::selectBrush(const Brush& brush) {
    ops_.push_back(op::SelectBrush{brush});
    const Brush previous = brush_;
    brush_ = brush;
    return previous;
}

void RecordingCanvas::rectangle(int left, int top, int right, int bottom) {
    ops_.push_back(op::Rectangle{left, top, right, bottom});
}

void RecordingCanvas::moveTo(int x, int y) {
    ops_.push_back(op::MoveTo{x, y});
    // The operation keeps the full coordinates, while the position is cut to 16 bits: x = 40000 is
    // recorded as 40000 but leaves -25536 here.
    position_ = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void RecordingCanvas::lineTo(int x, int y) {
    ops_.push_back(op::LineTo{x, y});
    position_ = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void RecordingCanvas::polyline(std::span<const Point> points) {
    // The span only borrows the caller's points, so they are copied for the recording to outlive
    // the call. The current position stays as it was.
    ops_.push_back(op::Polyline{{points.begin(), points.end()}});
}

void RecordingCanvas::polygon(std::span<const Point> points) {
    ops_.push_back(op::Polygon{{points.begin(), points.end()}});
}

void RecordingCanvas::textOut(int x, int y, std::string_view text) {
    ops_.push_back(op::TextOut{x, y, std::string(text)});
}

// Counts bytes, not characters: a two-byte UTF-8 letter is two widths wide. Empty text has width 0
// but still the full height.
Size RecordingCanvas::textExtent(std::string_view text) const {
    return {static_cast<int>(text.size()) * charWidth_, metrics_.height};
}

BackgroundMode RecordingCanvas::setBkMode(BackgroundMode mode) {
    ops_.push_back(op::SetBkMode{mode});
    const BackgroundMode previous = bkMode_;
    bkMode_ = mode;
    return previous;
}

Color RecordingCanvas::setBkColor(Color color) {
    ops_.push_back(op::SetBkColor{color});
    const Color previous = bkColor_;
    bkColor_ = color;
    return previous;
}

Color RecordingCanvas::setTextColor(Color color) {
    ops_.push_back(op::SetTextColor{color});
    const Color previous = textColor_;
    textColor_ = color;
    return previous;
}

void RecordingCanvas::bitBltAnd(int x, int y, int width, int height, const Bitmap& bitmap, int srcX,
                                int srcY) {
    // The values follow the field order of op::BitBltAnd, and a swap among these integers would
    // still compile. The pixels are copied, so the bitmap need not outlive the call.
    ops_.push_back(op::BitBltAnd{x,
                                 y,
                                 width,
                                 height,
                                 srcX,
                                 srcY,
                                 bitmap.width,
                                 bitmap.height,
                                 {bitmap.pixels.begin(), bitmap.pixels.end()}});
}

}  // namespace platform
