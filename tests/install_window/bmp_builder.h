#pragma once
// Small BMP files made in memory for the picture and window tests.

#include <cstdint>
#include <string>
#include <vector>

namespace install::testing {

struct BmpSpec {
    std::uint32_t headerSize = 40;  // 40 for a Windows header, 12 for a core header
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint8_t> colourTable;  // as stored: BGRA or BGR entries
    std::vector<std::uint8_t> rows;         // as stored, padded to 4 bytes
    // The file header's offset of the pixel rows; 0 puts the usual value.
    std::uint32_t fileOffset = 0;
};

inline void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The whole file: file header, bitmap header, colour table, rows.
inline std::string makeBmp(const BmpSpec& spec) {
    std::string header;
    put32(header, spec.headerSize);
    if (spec.headerSize == 40) {
        put32(header, static_cast<std::uint32_t>(spec.width));
        put32(header, static_cast<std::uint32_t>(spec.height));
        put16(header, 1);
        put16(header, spec.bitCount);
        put32(header, spec.compression);
        put32(header, static_cast<std::uint32_t>(spec.rows.size()));
        put32(header, 2835);
        put32(header, 2835);
        put32(header, spec.coloursUsed);
        put32(header, 0);
    } else {
        put16(header, static_cast<std::uint32_t>(spec.width));
        put16(header, static_cast<std::uint32_t>(spec.height));
        put16(header, 1);
        put16(header, spec.bitCount);
    }
    const std::uint32_t offset =
        spec.fileOffset != 0
            ? spec.fileOffset
            : static_cast<std::uint32_t>(14 + header.size() + spec.colourTable.size());
    const std::size_t size = 14 + header.size() + spec.colourTable.size() + spec.rows.size();

    std::string file = "BM";
    put32(file, static_cast<std::uint32_t>(size));
    put32(file, 0);
    put32(file, offset);
    file += header;
    file.append(spec.colourTable.begin(), spec.colourTable.end());
    file.append(spec.rows.begin(), spec.rows.end());
    return file;
}

// A Windows colour table entry (blue, green, red, reserved) for 0xRRGGBB.
inline void addColour(std::vector<std::uint8_t>& table, std::uint32_t rgb, bool core = false) {
    table.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
    table.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
    table.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
    if (!core) table.push_back(0);
}

// A solid 24-bit picture of the given size and 0xRRGGBB colour.
inline std::string solidBmp(int width, int height, std::uint32_t rgb) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(rgb & 0xFF);
            row[3 * x + 1] = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
        }
        spec.rows.insert(spec.rows.end(), row.begin(), row.end());
    }
    return makeBmp(spec);
}

}  // namespace install::testing
