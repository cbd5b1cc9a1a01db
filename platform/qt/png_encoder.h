#pragma once
// A picture as PNG bytes, encoded by libpng with one fixed row filter and a
// fast zlib setting. Qt's own PNG writer lets libpng try every filter on
// every row, which costs more than drawing a chart; one filter chosen for
// the kind of picture gives a smaller file in a third of the time. The
// pixels are the picture's exactly: 8-bit RGB, the alpha of an opaque
// picture (Format_RGB32 and the like) dropped, as Qt writes it; a picture
// with real transparency keeps it as RGBA.

#include <QByteArray>
#include <QImage>
#include <functional>

namespace platform {

enum class PngContent {
    // Flat areas, one-pixel lines and text without smoothing (the window's
    // chart): the Sub filter with zlib's level 3.
    FlatChart,
    // Anti-aliased lines and text (the shared chart): the Up filter with
    // zlib's level 2 (zlib's run-length strategy is faster still but loses
    // to Qt's writer on dense series).
    SmoothChart,
};

// Empty when the picture is null or libpng fails (no memory).
QByteArray encodePng(const QImage& image, PngContent content);

// A picture that is not one QImage (strips drawn side by side): its size,
// whether to keep an alpha channel, and its resolution (0: none written).
struct PngPicture {
    int width = 0, height = 0;
    bool alpha = false;
    int dotsPerMeterX = 0, dotsPerMeterY = 0;
};
// Row y's `width` pixels as Qt's 32-bit words (Format_RGB32, or
// Format_ARGB32 with alpha), asked for once each from the top; the words
// need last only until the next call.
using PngRows = std::function<const QRgb*(int y)>;
QByteArray encodePng(const PngPicture& picture, PngContent content, const PngRows& rows);

}  // namespace platform
