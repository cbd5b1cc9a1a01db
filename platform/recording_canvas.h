#pragma once
// A canvas that draws nothing and writes every operation down, for tests.
//
// Each call becomes a plain value (one of the structs in namespace op), kept
// in order; dump() gives them one per line as readable text, the form the
// golden files hold. The canvas also keeps the state a device context would
// (current pen, brush, background mode and colours, current position), so
// that the select and set calls return what was current before, starting
// from what a fresh device context has: the black 1-pixel pen, the white
// brush, an opaque background in white and black text.
//
// Text metrics are fixed numbers the test chooses, so that layouts do not
// depend on any font: by default every character is 8 units wide and a line
// 16 high. Nothing here checks coordinates or clips anything.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/canvas.h"

namespace platform {

namespace op {
struct SelectPen {
    Pen pen;
    friend bool operator==(const SelectPen&, const SelectPen&) = default;
};
struct SelectBrush {
    Brush brush;
    friend bool operator==(const SelectBrush&, const SelectBrush&) = default;
};
struct Rectangle {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};
struct MoveTo {
    int x = 0, y = 0;
    friend bool operator==(const MoveTo&, const MoveTo&) = default;
};
struct LineTo {
    int x = 0, y = 0;
    friend bool operator==(const LineTo&, const LineTo&) = default;
};
struct Polyline {
    std::vector<Point> points;
    friend bool operator==(const Polyline&, const Polyline&) = default;
};
struct Polygon {
    std::vector<Point> points;
    friend bool operator==(const Polygon&, const Polygon&) = default;
};
struct TextOut {
    int x = 0, y = 0;
    std::string text;
    friend bool operator==(const TextOut&, const TextOut&) = default;
};
struct SetBkMode {
    BackgroundMode mode = BackgroundMode::Opaque;
    friend bool operator==(const SetBkMode&, const SetBkMode&) = default;
};
struct SetBkColor {
    Color color = 0;
    friend bool operator==(const SetBkColor&, const SetBkColor&) = default;
};
struct SetTextColor {
    Color color = 0;
    friend bool operator==(const SetTextColor&, const SetTextColor&) = default;
};
// The bitmap's pixels are copied, since the caller's span may not outlive the call.
struct BitBltAnd {
    int x = 0, y = 0, width = 0, height = 0, srcX = 0, srcY = 0;
    int bitmapWidth = 0, bitmapHeight = 0;
    std::vector<Color> pixels;
    friend bool operator==(const BitBltAnd&, const BitBltAnd&) = default;
};
}  // namespace op

using CanvasOp = std::variant<op::SelectPen, op::SelectBrush, op::Rectangle, op::MoveTo, op::LineTo,
                              op::Polyline, op::Polygon, op::TextOut, op::SetBkMode, op::SetBkColor,
                              op::SetTextColor, op::BitBltAnd>;

// One operation as one line of text without its end, e.g.
// "rectangle 21 21 620 185", "select_pen solid 1 RGB(255,0,0)",
// "text_out 10 4 \"03/01/92\"", "polyline 2: 10,20 30,40".
std::string toText(const CanvasOp& operation);

// The default font of the recorder: 8 units a character, 16 a line.
constexpr TextMetrics defaultRecordingMetrics{16, 13, 3, 0, 8, 16};

class RecordingCanvas final : public Canvas {
public:
    explicit RecordingCanvas(Size deviceSize = {640, 480}) : size_(deviceSize) {}

    void setDeviceSize(Size size) { size_ = size; }
    // textExtent() gives charWidth units per character and the metrics' height.
    void setTextMetrics(const TextMetrics& metrics) { metrics_ = metrics; }
    void setCharWidth(int width) { charWidth_ = width; }

    const std::vector<CanvasOp>& ops() const { return ops_; }
    // The recorded operations of one kind, in order.
    template <class T>
    std::vector<T> opsOf() const {
        std::vector<T> out;
        for (const CanvasOp& o : ops_)
            if (const T* p = std::get_if<T>(&o)) out.push_back(*p);
        return out;
    }
    // Forgets the operations; the current pen, brush and the rest stay.
    void clearOps() { ops_.clear(); }
    // Every operation, one line each, each line ending in '\n'.
    std::string dump() const;

    Pen currentPen() const { return pen_; }
    Brush currentBrush() const { return brush_; }
    BackgroundMode bkMode() const { return bkMode_; }
    Color bkColor() const { return bkColor_; }
    Color textColor() const { return textColor_; }
    Point currentPosition() const { return position_; }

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
    TextMetrics textMetrics() const override { return metrics_; }
    BackgroundMode setBkMode(BackgroundMode mode) override;
    Color setBkColor(Color color) override;
    Color setTextColor(Color color) override;
    void bitBltAnd(int x, int y, int width, int height, const Bitmap& bitmap, int srcX,
                   int srcY) override;

private:
    Size size_;
    TextMetrics metrics_ = defaultRecordingMetrics;
    int charWidth_ = 8;
    std::vector<CanvasOp> ops_;
    Pen pen_ = stock::blackPen;
    Brush brush_ = stock::whiteBrush;
    BackgroundMode bkMode_ = BackgroundMode::Opaque;
    Color bkColor_ = rgb(255, 255, 255);
    Color textColor_ = rgb(0, 0, 0);
    Point position_{};
};

}  // namespace platform
