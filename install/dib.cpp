/*
 * Keeps a BMP file as one block of bytes and turns it into 32-bit pixels. The loaders fill an
 * empty block; after that the dib functions read their values straight from its header at each
 * call, through read16 and read32, and no parsed copy is kept. convertDib uses them to check
 * format, size and layout before it touches the colour table or a row, so its loops need no bounds
 * checks of their own.
 */
#include "install/dib.h"

#include <algorithm>

#include "install/install_app.h"

namespace install {
namespace {

// Little-endian fields; anything past the end of the block reads as 0.
std::uint32_t read16(const DibBlock& block, std::size_t offset) {
    // Tested in this order so that the subtraction cannot wrap. A field half inside, such as
    // offset 14 in a 15-byte block, reads as 0.
    if (offset > block.size() || block.size() - offset < 2) return 0;
    return static_cast<std::uint32_t>(block[offset]) |
           static_cast<std::uint32_t>(block[offset + 1]) << 8;
}

std::uint32_t read32(const DibBlock& block, std::size_t offset) {
    if (offset > block.size() || block.size() - offset < 4) return 0;
    return read16(block, offset) | read16(block, offset + 2) << 16;
}

// A core header's height is an unsigned 16-bit field and so never negative. The 64-bit result lets
// dibHeight negate even -2,147,483,648 without overflow.
std::int64_t signedHeight(const DibBlock& block) {
    if (dibIsWindowsHeader(block)) return static_cast<std::int32_t>(read32(block, 8));
    return read16(block, 6);
}

std::uint32_t rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | static_cast<std::uint32_t>(red) << 16 |
           static_cast<std::uint32_t>(green) << 8 | blue;
}

}  // namespace

bool loadDibFromBytes(std::string_view fileBytes, DibBlock& block) {
    if (!block.empty()) return false;
    if (fileBytes.size() < kBmpFileHeaderSize) return false;
    if (fileBytes[0] != 'B' || fileBytes[1] != 'M') return false;
    // As long as the whole file, so the last 14 bytes stay zero.
    DibBlock loaded(fileBytes.size(), 0);
    const std::string_view rest = fileBytes.substr(kBmpFileHeaderSize);
    std::copy(rest.begin(), rest.end(), loaded.begin());
    block = std::move(loaded);
    return true;
}

bool loadDib(const std::string& path, DibBlock& block) {
    if (!block.empty()) return false;
    // Only a regular file of a sane size is read: a pipe or a device named
    // like the picture would otherwise hang the start-up or fill the memory.
    // The check and the read are one: the file opened is the file checked.
    constexpr std::size_t kLargestPicture = 256u * 1024u * 1024u;
    std::string contents;
    // One byte more than the limit is asked for, because readRegularFile stops quietly at its
    // limit: a larger file then shows by its length instead of passing as a cut-off picture.
    if (!readRegularFile(path, contents, kLargestPicture + 1) || contents.size() > kLargestPicture) return false;
    return loadDibFromBytes(contents, block);
}

bool dibIsWindowsHeader(const DibBlock& block) {
    return read32(block, 0) == kWindowsBitmapHeaderSize;
}

std::uint16_t dibWidth(const DibBlock& block) {
    // The Windows header's 32-bit width starts with the same low 16 bits.
    return static_cast<std::uint16_t>(read16(block, 4));
}

std::uint16_t dibHeight(const DibBlock& block) {
    const std::int64_t height = signedHeight(block);
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(height < 0 ? -height : height);
    // A height of -480 gives 480; 65,536 gives 0, which convertDib refuses.
    return static_cast<std::uint16_t>(magnitude & 0xFFFFu);
}

bool dibIsTopDown(const DibBlock& block) { return signedHeight(block) < 0; }

std::uint16_t dibBitCount(const DibBlock& block) {
    return static_cast<std::uint16_t>(read16(block, dibIsWindowsHeader(block) ? 14 : 10));
}

std::uint32_t dibColourCount(const DibBlock& block) {
    if (dibIsWindowsHeader(block)) {
        const std::uint32_t used = read32(block, 32);
        if (used != 0) return used;
    }
    switch (dibBitCount(block)) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

std::uint64_t dibColourTableSize(const DibBlock& block) {
    // Widened before the multiplication: a colours-used field near the 32-bit limit, times 4,
    // would otherwise wrap to a small size that fits the block.
    return static_cast<std::uint64_t>(dibColourCount(block)) *
           (dibIsWindowsHeader(block) ? 4u : 3u);
}

std::uint64_t dibBitsOffset(const DibBlock& block) {
    return static_cast<std::uint64_t>(read32(block, 0)) + dibColourTableSize(block);
}

std::optional<DibPixels> convertDib(const DibBlock& block) {
    if (block.empty()) return std::nullopt;
    const bool windows = dibIsWindowsHeader(block);
    if (windows && read32(block, 16) != 0) return std::nullopt;  // compressed rows
    const unsigned bits = dibBitCount(block);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;

    const std::uint64_t width = dibWidth(block);
    const std::uint64_t height = dibHeight(block);
    if (width == 0 || height == 0 || width * height > kMaxDibPixels) return std::nullopt;

    const std::uint64_t headerSize = read32(block, 0);
    const std::uint64_t tableSize = dibColourTableSize(block);
    const std::uint64_t bitsOffset = headerSize + tableSize;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes.
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    // The offset is tested first, so the subtraction after it cannot wrap.
    if (bitsOffset > block.size() || stride * height > block.size() - bitsOffset) {
        return std::nullopt;
    }

    // Only as much of the table as the indexes can reach is looked at.
    const std::uint64_t entrySize = windows ? 4 : 3;
    const std::uint64_t reachable = bits == 24 ? 0 : std::uint64_t{1} << bits;
    const std::uint64_t tableEntries = std::min<std::uint64_t>(dibColourCount(block), reachable);
    // One slot for each possible index, black at first, so a 4-bit picture with 10 colours can
    // still use index 15. With 300 colours at 8 bits only 256 slots are filled, while the rows
    // still start after all 300.
    std::vector<std::uint32_t> table(reachable, rgb(0, 0, 0));
    for (std::uint64_t i = 0; i < tableEntries; ++i) {
        // Colours are stored as blue, green, red. The check above has put the whole table inside
        // the block.
        const std::size_t at = static_cast<std::size_t>(headerSize + i * entrySize);
        table[i] = rgb(block[at + 2], block[at + 1], block[at]);
    }

    DibPixels out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(static_cast<std::size_t>(width * height));
    const bool topDown = dibIsTopDown(block);
    for (std::uint64_t row = 0; row < height; ++row) {
        // Bottom-up files store the lowest row first: of 3 rows, row 0 goes to y = 2.
        const std::uint64_t y = topDown ? row : height - 1 - row;
        const std::uint8_t* src = block.data() + bitsOffset + row * stride;
        std::uint32_t* dst = out.pixels.data() + y * width;
        for (std::uint64_t x = 0; x < width; ++x) {
            switch (bits) {
                // The leftmost pixel sits in the highest bits: at 1 bit, x = 10 is byte 1 shifted
                // right by 5; at 4 bits, an even x is the upper half of its byte.
                case 1: dst[x] = table[(src[x / 8] >> (7 - x % 8)) & 1u]; break;
                case 4: dst[x] = table[(src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu]; break;
                case 8: dst[x] = table[src[x]]; break;
                default: dst[x] = rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
            }
        }
    }
    return out;
}

}  // namespace install
