/*
 * Builds a QImage over a block from allocateZeroedBlock(). The block's address and size travel
 * with the image, which passes them to freeBlock() when the last copy sharing the pixels goes; a
 * failure on the way gives a null image.
 */
#include "platform/qt/large_image.h"

#include <cstdint>
#include <new>

#include "platform/large_block.h"

namespace platform {

namespace {

// QImage's cleanup hook gets a single pointer, but freeing needs both address and size.
struct Block {
    void* data;
    std::size_t bytes;
};

void freeBlock(void* info) {
    auto* block = static_cast<Block*>(info);
    freeZeroedBlock(block->data, block->bytes);
    delete block;
}

}  // namespace

QImage largeImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0) return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (depth <= 0) return {};
    // Rows of whole 32-bit words, as QImage lays them out itself.
    const std::int64_t bytesPerLine = (std::int64_t(width) * depth + 31) / 32 * 4;
    const std::int64_t bytes = bytesPerLine * height;
    if (bytesPerLine > INT32_MAX || bytes > (std::int64_t(1) << 40)) return {};
    void* data = allocateZeroedBlock(static_cast<std::size_t>(bytes));
    if (data == nullptr) return {};
    auto* block = new (std::nothrow) Block{data, static_cast<std::size_t>(bytes)};
    if (block == nullptr) {
        freeZeroedBlock(data, static_cast<std::size_t>(bytes));
        return {};
    }
    QImage image(static_cast<uchar*>(data), width, height, static_cast<qsizetype>(bytesPerLine),
                 format, freeBlock, block);
    // A null image took no ownership and won't call the hook, so the block is freed here.
    if (image.isNull()) freeBlock(block);
    return image;
}

}  // namespace platform
