// The installer's background picture reader over any bytes: every measure
// and the conversion to pixels stay inside the block.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "install/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    install::DibBlock block;
    if (!install::loadDibFromBytes(bytes, block)) return 0;
    install::dibIsWindowsHeader(block);
    install::dibWidth(block);
    install::dibHeight(block);
    install::dibIsTopDown(block);
    install::dibBitCount(block);
    install::dibColourCount(block);
    install::dibColourTableSize(block);
    install::dibBitsOffset(block);
    if (const auto pixels = install::convertDib(block)) {
        const std::size_t count = static_cast<std::size_t>(pixels->width) *
                                  static_cast<std::size_t>(pixels->height);
        if (pixels->pixels.size() != count) __builtin_trap();
    }
    return 0;
}
