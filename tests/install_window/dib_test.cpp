/*
 * Follows bitmap files through three stages: loading into a memory block, measuring the block's
 * header, and converting the block to pixels. Loading looks at the "BM" mark and the length of the
 * file header, so damaged or unsupported pictures still load and are turned down by the
 * conversion. The measures build on each other: header size and colour count give the table size,
 * and those give the place where the rows start. Most inputs are described by a BmpSpec and turned
 * into bytes by makeBmp, so one field can be made wrong while the others stay right.
 */
#include "install/dib.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/install_window/bmp_builder.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

using testing::addColour;
using testing::BmpSpec;
using testing::makeBmp;

// An ASSERT cannot be used in a function that returns a value, so a failed load is recorded and
// the block is returned as it stands.
DibBlock blockOf(const std::string& file) {
    DibBlock block;
    EXPECT_TRUE(loadDibFromBytes(file, block));
    return block;
}

// With core set, a colour takes the three bytes used after a 12-byte header; otherwise it takes
// four.
std::vector<std::uint8_t> table(std::initializer_list<std::uint32_t> colours, bool core = false) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t colour : colours) addColour(out, colour, core);
    return out;
}

// Converted pixels carry full alpha in the top byte: 0x102030 is expected as 0xFF102030.
constexpr std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

TEST(LoadDib, APipeNamedLikeThePictureIsNotRead) {
    testsupport::TempDir dir;
    const std::string fifo = dir.file("setup.bmp");
    // Mode 0600 lets the test's own user open the pipe, so the refusal cannot come from missing
    // permission.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    DibBlock block;
    EXPECT_FALSE(loadDib(fifo, block));  // returns at once instead of waiting for a writer
}

TEST(LoadDib, MissingFileIsNotLoaded) {
    testsupport::TempDir dir;
    DibBlock block;
    EXPECT_FALSE(loadDib(dir.file("nothing.bmp"), block));
    EXPECT_TRUE(block.empty());
}

TEST(LoadDib, ReadsTheFileFromDisk) {
    testsupport::TempDir dir;
    const std::string file = testing::solidBmp(2, 2, 0x123456);
    testsupport::writeText(dir.file("setup.bmp"), file);
    DibBlock block;
    ASSERT_TRUE(loadDib(dir.file("setup.bmp"), block));
    EXPECT_EQ(block.size(), file.size());
}

// The bytes are a std::string because a case may contain zero bytes, which would end a C string
// early.
struct RejectedFile {
    const char* name;
    std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of dumping
// the bytes, so it must stay in the namespace of the type.
void PrintTo(const RejectedFile& c, std::ostream* os) { *os << c.name; }

class RejectedFiles : public ::testing::TestWithParam<RejectedFile> {};

TEST_P(RejectedFiles, AreNotLoaded) {
    DibBlock block;
    EXPECT_FALSE(loadDibFromBytes(GetParam().bytes, block));
    EXPECT_TRUE(block.empty());
}

// ShortFileHeader has 2 + 11 = 13 bytes, one fewer than a file header. With 14 the load succeeds,
// as FileHeaderAloneLoadsButShowsNothing demonstrates.
INSTANTIATE_TEST_SUITE_P(
    Files, RejectedFiles,
    ::testing::Values(RejectedFile{"Empty", ""},
                      RejectedFile{"ShortFileHeader", std::string("BM") + std::string(11, '\0')},
                      RejectedFile{"OtherMagic", "MB" + testing::solidBmp(1, 1, 0).substr(2)},
                      RejectedFile{"LowerCaseMagic", "bm" + testing::solidBmp(1, 1, 0).substr(2)},
                      RejectedFile{"TextFile", "This is not a picture at all.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadDib, BlockIsTheFileAfterItsHeaderWithFourteenZeroBytesAtTheEnd) {
    const std::string file = testing::solidBmp(3, 2, 0xA0B0C0);
    const DibBlock block = blockOf(file);
    // Dropping the 14-byte file header does not shorten the block: the contents move forward by 14
    // and zeros fill the end. An offset in the block is therefore the file offset less 14.
    ASSERT_EQ(block.size(), file.size());
    EXPECT_EQ(std::string(block.begin(), block.end() - 14), file.substr(14));
    EXPECT_EQ(std::vector<std::uint8_t>(block.end() - 14, block.end()),
              std::vector<std::uint8_t>(14, 0));
}

TEST(LoadDib, KeepsAPictureAlreadyLoaded) {
    DibBlock block = blockOf(testing::solidBmp(1, 1, 0x010203));
    const DibBlock before = block;
    // The second file is valid, so the refusal is due to the block being in use. A caller that
    // wants another picture has to start with an empty block.
    EXPECT_FALSE(loadDibFromBytes(testing::solidBmp(4, 4, 0xFFFFFF), block));
    EXPECT_EQ(block, before);
}

TEST(LoadDib, FileHeaderAloneLoadsButShowsNothing) {
    // This is the shortest input that loads. None of its 0x7F bytes may appear in the block, which
    // consists of padding alone.
    const DibBlock block = blockOf(std::string("BM") + std::string(12, '\x7f'));
    EXPECT_EQ(block, DibBlock(14, 0));
    EXPECT_FALSE(convertDib(block).has_value());
}

// Holds a header and what the measures should make of it. bitsOffset counts from the start of the
// block, so it is header size plus table size: 40 + 16 * 4 = 104 for Windows4Bit.
struct MeasureCase {
    const char* name;
    BmpSpec spec;
    bool windows;
    std::uint16_t width, height;
    std::uint32_t colours;
    std::uint64_t tableSize;
    std::uint64_t bitsOffset;
};

// Leaving used at 0 makes the colour count follow the bit depth: 2, 16 or 256 colours for 1, 4 or
// 8 bits, and none for 16 or 24.
BmpSpec spec(std::uint32_t headerSize, std::int32_t width, std::int32_t height,
             std::uint16_t bits, std::uint32_t used = 0) {
    BmpSpec out;
    out.headerSize = headerSize;
    out.width = width;
    out.height = height;
    out.bitCount = bits;
    out.coloursUsed = used;
    return out;
}

void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }

class Measures : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(Measures, FollowTheHeader) {
    const MeasureCase& c = GetParam();
    const DibBlock block = blockOf(makeBmp(c.spec));
    EXPECT_EQ(dibIsWindowsHeader(block), c.windows);
    EXPECT_EQ(dibWidth(block), c.width);
    EXPECT_EQ(dibHeight(block), c.height);
    EXPECT_EQ(dibColourCount(block), c.colours);
    EXPECT_EQ(dibColourTableSize(block), c.tableSize);
    EXPECT_EQ(dibBitsOffset(block), c.bitsOffset);
}

// A colour takes 4 bytes after a 40-byte header and 3 after a 12-byte one, so five used colours
// give 40 + 20 = 60 and Core4Bit gives 12 + 48 = 60. Sizes keep their low 16 bits: 70000 - 65536 =
// 4464 and 65537 - 65536 = 1.
INSTANTIATE_TEST_SUITE_P(
    Headers, Measures,
    ::testing::Values(
        MeasureCase{"Windows1Bit", spec(40, 9, 3, 1), true, 9, 3, 2, 8, 48},
        MeasureCase{"Windows4Bit", spec(40, 9, 3, 4), true, 9, 3, 16, 64, 104},
        MeasureCase{"Windows8Bit", spec(40, 9, 3, 8), true, 9, 3, 256, 1024, 1064},
        MeasureCase{"Windows8BitFiveUsed", spec(40, 9, 3, 8, 5), true, 9, 3, 5, 20, 60},
        MeasureCase{"Windows1BitOneUsed", spec(40, 9, 3, 1, 1), true, 9, 3, 1, 4, 44},
        MeasureCase{"Windows24Bit", spec(40, 9, 3, 24), true, 9, 3, 0, 0, 40},
        MeasureCase{"Windows24BitThreeUsed", spec(40, 9, 3, 24, 3), true, 9, 3, 3, 12, 52},
        MeasureCase{"Windows16Bit", spec(40, 9, 3, 16), true, 9, 3, 0, 0, 40},
        MeasureCase{"Core1Bit", spec(12, 7, 5, 1), false, 7, 5, 2, 6, 18},
        MeasureCase{"Core4Bit", spec(12, 7, 5, 4), false, 7, 5, 16, 48, 60},
        MeasureCase{"Core8Bit", spec(12, 7, 5, 8), false, 7, 5, 256, 768, 780},
        MeasureCase{"Core24Bit", spec(12, 7, 5, 24), false, 7, 5, 0, 0, 12},
        MeasureCase{"WideWindowsKeepsLow16Bits", spec(40, 70000, 65537, 24), true, 4464, 1, 0,
                    0, 40},
        MeasureCase{"TopDownHeightIsItsMagnitude", spec(40, 4, -3, 24), true, 4, 3, 0, 0, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Measures, AnyOtherHeaderSizeIsReadAsACoreHeader) {
    // A 108-byte header is not the 40-byte one: its fields are read where a
    // core header has them, and the rows are taken to follow 108 bytes.
    BmpSpec big = spec(40, 9, 3, 8);
    std::string file = makeBmp(big);
    // Byte 14 is the low byte of the header size, right behind the file header. The upper bytes
    // are zero, so the size changes from 40 to 108.
    file[14] = 108;
    const DibBlock block = blockOf(file);
    EXPECT_FALSE(dibIsWindowsHeader(block));
    EXPECT_EQ(dibWidth(block), 9);
    EXPECT_EQ(dibHeight(block), 0);  // the high half of the 32-bit width
    EXPECT_EQ(dibBitCount(block), 0);  // the high half of the height
    EXPECT_EQ(dibColourCount(block), 0u);
    // With no colours the table takes no room, which leaves the header size alone.
    EXPECT_EQ(dibBitsOffset(block), 108u);
    EXPECT_FALSE(convertDib(block).has_value());
}

TEST(Measures, FieldsPastTheEndOfAShortBlockReadAsZero) {
    // A file cut inside its bitmap header.
    std::string file = makeBmp(spec(40, 9, 3, 8, 7)).substr(0, 14 + 20);
    // Twenty header bytes remain, enough for the fields up to compression. With 14 zeros the block
    // has 34 bytes, so the four-byte field at offset 32 does not fit and the 7 given above is
    // lost.
    const DibBlock block = blockOf(file);
    EXPECT_TRUE(dibIsWindowsHeader(block));
    EXPECT_EQ(dibWidth(block), 9);
    EXPECT_EQ(dibBitCount(block), 8);
    // Colours-used lies past the end: the count comes from the bit count.
    EXPECT_EQ(dibColourCount(block), 256u);
    // Header and colour table alone would need 40 + 1024 bytes of this 34-byte block.
    EXPECT_FALSE(convertDib(block).has_value());
}

TEST(ConvertDib, OneBitRowsAreBottomUpWithTheColourTable) {
    BmpSpec s = spec(40, 3, 2, 1);
    s.colourTable = table({0x102030, 0xE0D0C0});
    // Bottom row first: 0 1 0, then the top row 1 1 0; each padded to 4 bytes.
    s.rows = {0x40, 0, 0, 0, 0xC0, 0, 0, 0};
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    ASSERT_EQ(pixels->width, 3);
    ASSERT_EQ(pixels->height, 2);
    const std::uint32_t a = opaque(0x102030), b = opaque(0xE0D0C0);
    // 0xC0 begins with bits 1 1 0, so the top row is b b a; 0x40 begins with 0 1 0, so the bottom
    // row is a b a. The result lists the top row first, the reverse of the stored order.
    EXPECT_EQ(pixels->pixels, (std::vector<std::uint32_t>{b, b, a, a, b, a}));
}

TEST(ConvertDib, FourBitPixelsTakeTheHighNibbleFirst) {
    BmpSpec s = spec(40, 3, 1, 4, 3);
    s.colourTable = table({0x000001, 0x000002, 0x000003});
    // The nibbles 2, 1 and 0 select the third, second and first colour; the last nibble of the
    // second byte is beyond the width and goes unused.
    s.rows = {0x21, 0x00, 0, 0};
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels,
              (std::vector<std::uint32_t>{opaque(3), opaque(2), opaque(1)}));
}

TEST(ConvertDib, EightBitIndexesPastTheTableAreBlack) {
    BmpSpec s = spec(40, 4, 1, 8, 2);
    s.colourTable = table({0xFF0000, 0x00FF00});
    // Index 2 is the first one past the two colours and 255 the largest possible. Both must give
    // black instead of taking the row bytes that follow the table for colours.
    s.rows = {1, 0, 2, 255};
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels, (std::vector<std::uint32_t>{opaque(0x00FF00), opaque(0xFF0000),
                                                          opaque(0), opaque(0)}));
}

TEST(ConvertDib, TwentyFourBitRowsStartRightAfterTheHeader) {
    BmpSpec s = spec(40, 2, 2, 24);
    // Blue, green, red bytes; rows of 6 bytes padded to 8.
    s.rows = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xEE, 0xEE,
              0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0xEE, 0xEE};
    // The bytes 11 12 13 become 0x131211. A row step of 6 instead of 8 would bring the EE padding
    // into the pixels of the second stored row.
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels, (std::vector<std::uint32_t>{opaque(0x131211), opaque(0x161514),
                                                          opaque(0x030201), opaque(0x060504)}));
}

TEST(ConvertDib, TwentyFourBitWithColoursUsedSkipsThatTable) {
    BmpSpec s = spec(40, 1, 1, 24, 1);
    // The single table entry moves the rows from offset 40 to 44. Without that step the table
    // entry itself would be read as the pixel.
    s.colourTable = table({0xABCDEF});
    s.rows = {0x30, 0x20, 0x10, 0};
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels, std::vector<std::uint32_t>{opaque(0x102030)});
}

TEST(ConvertDib, CoreHeaderUsesThreeByteColours) {
    BmpSpec s = spec(12, 2, 1, 8);
    // A grey ramp shows a wrong entry size at once: index 7 lies at byte 21 with three-byte
    // entries, but a four-byte step would land on byte 28, inside entry 9.
    for (int i = 0; i < 256; ++i) addColour(s.colourTable, 0x010101u * i, true);
    s.rows = {7, 200, 0, 0};
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels,
              (std::vector<std::uint32_t>{opaque(0x070707), opaque(0xC8C8C8)}));
}

TEST(ConvertDib, NegativeHeightStoresTheTopRowFirst) {
    BmpSpec s = spec(40, 1, -2, 24);
    // The first stored row, of 01 bytes, has to stay first; with a positive height the two rows
    // would come out swapped.
    s.rows = {0x01, 0x01, 0x01, 0, 0x02, 0x02, 0x02, 0};
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels,
              (std::vector<std::uint32_t>{opaque(0x010101), opaque(0x020202)}));
}

TEST(ConvertDib, RowsFollowTheColourTableWhateverTheFileHeaderSays) {
    BmpSpec s = spec(40, 1, 1, 8, 2);
    s.colourTable = table({0x111111, 0x222222});
    s.rows = {1, 0, 0, 0, 0, 0, 0, 0};
    // The offset would point past the whole file; it is not used.
    s.fileOffset = 14 + 40 + 1024;
    // The rows really start at 40 + 2 * 4 = 48 in the block, where index 1 selects the second
    // colour.
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels, std::vector<std::uint32_t>{opaque(0x222222)});
}

TEST(ConvertDib, RowsRunningIntoTheZeroPaddingReadAsZero) {
    // The block is as long as the file, so up to 14 missing row bytes are
    // there as zeros: here the top row of a 1 x 2 picture.
    BmpSpec s = spec(40, 1, 2, 8, 2);
    s.colourTable = table({0x0000FF, 0x00FF00});
    // Only the bottom row is stored, and its index 1 gives 0x00FF00. The top row falls on the
    // padding, reads as index 0 and gives 0x0000FF.
    s.rows = {1, 0, 0, 0};
    const auto pixels = convertDib(blockOf(makeBmp(s)));
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->pixels, (std::vector<std::uint32_t>{opaque(0x0000FF), opaque(0x00FF00)}));
}

struct UnshownCase {
    const char* name;
    std::string file;
};

// The cut is made after the file is built, so the headers still promise the bytes that were
// removed.
std::string bmpWith(BmpSpec s, std::size_t cut = 0) {
    std::string file = makeBmp(s);
    return file.substr(0, file.size() - cut);
}

BmpSpec withRows(BmpSpec s, std::size_t bytes) {
    s.rows.assign(bytes, 0);
    return s;
}

// Four rows of four bytes fill the 16 given, and the one declared colour is present, so the
// compression field is the only thing that can cause a refusal.
BmpSpec compressed() {
    BmpSpec s = withRows(spec(40, 4, 4, 8, 1), 16);
    s.colourTable = table({0});
    s.compression = 1;
    return s;
}

std::string withHeaderSize(std::uint32_t size) {
    // A core header for a 1 x 1 24-bit picture, but for its size field.
    std::string file = makeBmp(withRows(spec(12, 1, 1, 24), 4));
    // The size is stored low byte first in bytes 14 to 17: 0xFFFFFFF0 becomes F0 FF FF FF.
    file[14] = static_cast<char>(size & 0xFF);
    file[15] = static_cast<char>((size >> 8) & 0xFF);
    file[16] = static_cast<char>((size >> 16) & 0xFF);
    file[17] = static_cast<char>((size >> 24) & 0xFF);
    return file;
}

void PrintTo(const UnshownCase& c, std::ostream* os) { *os << c.name; }

class Unshown : public ::testing::TestWithParam<UnshownCase> {};

TEST_P(Unshown, PicturesAreNotConverted) {
    DibBlock block;
    // Loading has to succeed first, so that the refusal is known to come from the conversion.
    ASSERT_TRUE(loadDibFromBytes(GetParam().file, block));
    EXPECT_FALSE(convertDib(block).has_value());
}

// Eight 24-bit pixels take 24 bytes, so eight rows take 192; cutting 15 leaves one byte missing
// after the 14 of padding. At 65535 x 65535 and 24 bits the rows need 196608 * 65535 bytes, almost
// 12.9 billion, which would wrap if worked out in 32 bits. The same holds for a table of
// 0xFFFFFFFF colours.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Unshown,
    ::testing::Values(
        UnshownCase{"TruncatedHeader", makeBmp(spec(40, 2, 2, 24)).substr(0, 14 + 30)},
        UnshownCase{"RowsShortByMoreThanThePadding", bmpWith(withRows(spec(40, 8, 8, 24), 192), 15)},
        UnshownCase{"NoRowsAtAll", bmpWith(spec(40, 16, 16, 24))},
        UnshownCase{"HugeWithTinyData", bmpWith(withRows(spec(40, 65535, 65535, 24), 16))},
        UnshownCase{"HugeOneBitWithTinyData", bmpWith(withRows(spec(40, 65535, 65535, 1), 16))},
        UnshownCase{"HugeCoreWithTinyData", bmpWith(withRows(spec(12, 65535, 65535, 8), 16))},
        UnshownCase{"ColourTableLargerThanTheFile",
                    bmpWith(withRows(spec(40, 1, 1, 8, 0xFFFFFFFF), 64))},
        UnshownCase{"MissingColourTable", bmpWith(withRows(spec(40, 2, 2, 8), 8))},
        UnshownCase{"HeaderSizePastTheBlock", withHeaderSize(0xFFFFFFF0)},
        UnshownCase{"ZeroWidth", bmpWith(withRows(spec(40, 0, 4, 24), 16))},
        UnshownCase{"ZeroHeight", bmpWith(withRows(spec(40, 4, 0, 24), 16))},
        UnshownCase{"SixteenBits", bmpWith(withRows(spec(40, 2, 2, 16), 8))},
        UnshownCase{"ThirtyTwoBits", bmpWith(withRows(spec(40, 2, 2, 32), 16))},
        UnshownCase{"NoBitCount", bmpWith(withRows(spec(40, 2, 2, 0), 16))},
        UnshownCase{"Compressed", bmpWith(compressed())}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace install
