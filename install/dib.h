#pragma once
// The background picture: a device-independent bitmap kept as the BMP file
// stores it after its 14-byte file header (bitmap header, colour table,
// pixel rows), and its conversion to 32-bit pixels for drawing. Plain C++.
//
// The block is as long as the whole file, so its last 14 bytes are zero.
// The file header's offset of the pixel rows is not used: the rows are taken
// to follow the colour table directly. Every measure reads only inside the
// block (a field past its end reads as 0), and a picture whose colour table
// or rows do not fit in the block is not shown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

using DibBlock = std::vector<std::uint8_t>;

inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::uint32_t kWindowsBitmapHeaderSize = 40;

// Loads the BMP file at path into block. Not loaded (false) when block
// already holds a picture (it is kept), when the file cannot be read, is
// shorter than its 14-byte header or does not start with "BM"; block is then
// left as it was.
bool loadDib(const std::string& path, DibBlock& block);
// The same rules for a file's bytes already in memory.
bool loadDibFromBytes(std::string_view fileBytes, DibBlock& block);

// True when the header is a 40-byte Windows bitmap header; any other header
// size is read as the 12-byte core header.
bool dibIsWindowsHeader(const DibBlock& block);
// Width and height, low 16 bits. A Windows header's negative height (rows
// stored top-down) gives the low 16 bits of its magnitude.
std::uint16_t dibWidth(const DibBlock& block);
std::uint16_t dibHeight(const DibBlock& block);
// True for a Windows header with a negative height.
bool dibIsTopDown(const DibBlock& block);
std::uint16_t dibBitCount(const DibBlock& block);
// Colours-used when a Windows header sets it, else 2, 16 or 256 for 1, 4 and
// 8 bits per pixel, else 0.
std::uint32_t dibColourCount(const DibBlock& block);
// Four bytes per colour after a Windows header, three after a core header.
std::uint64_t dibColourTableSize(const DibBlock& block);
// Header size plus colour table size, from the start of the block.
std::uint64_t dibBitsOffset(const DibBlock& block);

// The picture as rows of 0xFFRRGGBB pixels, top row first.
struct DibPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// More pixels than this are not converted; a screen-sized picture is far
// below it.
inline constexpr std::uint64_t kMaxDibPixels = 16u * 1024u * 1024u;

// Converts an uncompressed 1-, 4-, 8- or 24-bit picture. Nothing (the picture
// is not shown) for an empty block, a zero width or height, another bit
// count, a compressed picture, too many pixels, or a colour table or rows
// that run past the end of the block. A colour index past the colour table
// gives black.
std::optional<DibPixels> convertDib(const DibBlock& block);

}  // namespace install
