#pragma once
// A picture whose pixels are one large block of memory (platform/large_block.h):
// taken in huge pages where the system offers them, so that a picture of a
// few megabytes costs a few page faults instead of over a thousand, which in
// a render of a second's fraction cost as much as filling it.

#include <QImage>

namespace platform {

// A null image when the memory cannot be had. The pixels start as zero.
QImage largeImage(int width, int height, QImage::Format format);

}  // namespace platform
