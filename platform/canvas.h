#pragma once
// The one drawing surface every chart, page and installer window paints on.
//
// The operations follow the old GDI meanings on purpose, because the chart's
// figures are given in them and tests hold the code to those figures:
//  - rectangle(l, t, r, b) fills and outlines the pixels l..r-1, t..b-1; with
//    the null pen the fill covers l..r-2, t..b-2 (one pixel less again);
//  - lineTo() draws from the current position up to, not including, its end
//    point, and moves the current position there;
//  - text is placed by its top-left corner, in the surface's default font;
//  - coordinates are whole device units; callers truncate doubles themselves.
// A canvas never owns chart logic: implementations only carry the operations
// out (QPainter) or write them down (RecordingCanvas).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A Windows colour value: 0x00BBGGRR, red in the low byte.
using Color = std::uint32_t;

constexpr Color rgb(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned redOf(Color c) { return c & 0xFFu; }
constexpr unsigned greenOf(Color c) { return (c >> 8) & 0xFFu; }
constexpr unsigned blueOf(Color c) { return (c >> 16) & 0xFFu; }

// Device coordinates are signed 16-bit, as the point arrays store them.
struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

enum class PenStyle { Solid, Dot, Null };

// A pen is a plain value; selecting one makes it current until the next.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Color color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid, Null };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = 0;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// The stock objects the programs ask for by name.
namespace stock {
constexpr Pen nullPen{PenStyle::Null, 0, 0};
constexpr Pen blackPen{PenStyle::Solid, 1, rgb(0, 0, 0)};
constexpr Pen whitePen{PenStyle::Solid, 1, rgb(255, 255, 255)};
constexpr Brush nullBrush{BrushStyle::Null, 0};
constexpr Brush blackBrush{BrushStyle::Solid, rgb(0, 0, 0)};
constexpr Brush whiteBrush{BrushStyle::Solid, rgb(255, 255, 255)};
}  // namespace stock

enum class BackgroundMode { Opaque, Transparent };

// What GetTextMetrics reports of the current font, in device units.
struct TextMetrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// A small device-independent picture for the AND-blit: rows top to bottom,
// each pixel a Color. Kept tiny on purpose; the record marker is 12 x 6.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::span<const Color> pixels;  // width * height, row by row from the top
    Color at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // The drawable size in device units (GetClientRect / GetDeviceCaps).
    virtual Size deviceSize() const = 0;

    // Select a pen or brush and return the one that was selected before.
    virtual Pen selectPen(const Pen& pen) = 0;
    virtual Brush selectBrush(const Brush& brush) = 0;

    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    virtual void polyline(std::span<const Point> points) = 0;
    virtual void polygon(std::span<const Point> points) = 0;

    virtual void textOut(int x, int y, std::string_view text) = 0;
    virtual Size textExtent(std::string_view text) const = 0;
    virtual TextMetrics textMetrics() const = 0;

    // Returns the previous mode / colour, as SetBkMode and SetBkColor do.
    virtual BackgroundMode setBkMode(BackgroundMode mode) = 0;
    virtual Color setBkColor(Color color) = 0;
    virtual Color setTextColor(Color color) = 0;

    // Combines (srcX, srcY, width, height) of the bitmap with the surface at
    // (x, y) by a bitwise AND of the colours (the SRCAND raster operation).
    virtual void bitBltAnd(int x, int y, int width, int height, const Bitmap& bitmap, int srcX,
                           int srcY) = 0;
};

}  // namespace platform
