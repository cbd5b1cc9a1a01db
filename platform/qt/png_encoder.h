#pragma once
// A picture as PNG bytes, with one fixed row filter and a fast zlib
// setting, filtered and deflated in up to eight bands of rows at once (one
// zlib stream all the same: each band primed with the window before it).
// Qt's own PNG writer lets libpng try every filter on every row, which costs more than drawing a chart; one filter chosen for
// the kind of picture gives a smaller file in a third of the time. The
// pixels are the picture's exactly: 8-bit RGB, the alpha of an opaque
// picture (Format_RGB32 and the like) dropped, as Qt writes it; a picture
// with real transparency keeps it as RGBA.

#include <QByteArray>
#include <QImage>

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

// Empty when the picture is null or there is no memory for it.
QByteArray encodePng(const QImage& image, PngContent content);

}  // namespace platform
