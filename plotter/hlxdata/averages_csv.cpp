#include "plotter/hlxdata/averages_csv.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/number_text.h"

namespace hlxdata {
namespace {

// Room for any one line: a quoted date of 9 doubled quotes, the widest
// fixed double (309 digits and a sign), and four small integers.
constexpr std::size_t kLineRoom = 512;

// The number text is formed by hand, neither streams nor printf: no locale
// can change it, and it is the most of the command's work. Digits go two at
// a time from a table, straight to their places.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* putUnsigned(char* out, std::uint32_t value) {
    int length = 1;
    for (std::uint32_t bound = 10; length < 10 && value >= bound; bound *= 10) ++length;
    char* const end = out + length;
    char* p = end;
    while (value >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + (value % 100) * 2, 2);
        value /= 100;
    }
    if (value >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + value * 2, 2);
    } else {
        *--p = static_cast<char>('0' + value);
    }
    return end;
}

// Numbers below 1,000, most of what the file holds, come whole from a
// table: the digits in the first three bytes of an entry, their count in the
// fourth. An entry is stored as one four-byte word; the byte past the digits
// lies within the line's room and is overwritten by what follows.
struct SmallNumbers {
    std::uint32_t plain[1000];   // "7", "42", "365"
    std::uint32_t padded[1000];  // "007", "042", "365"
};

constexpr SmallNumbers kSmallNumbers = [] {
    SmallNumbers table{};
    for (std::uint32_t v = 0; v < 1000; ++v) {
        const std::uint32_t d0 = '0' + v / 100, d1 = '0' + v / 10 % 10, d2 = '0' + v % 10;
        table.padded[v] = d0 | d1 << 8 | d2 << 16;
        if (v >= 100)
            table.plain[v] = d0 | d1 << 8 | d2 << 16 | 3U << 24;
        else if (v >= 10)
            table.plain[v] = d1 | d2 << 8 | 2U << 24;
        else
            table.plain[v] = d2 | 1U << 24;
    }
    return table;
}();

// Little-endian order: the first character is the entry's low byte.
static_assert(std::endian::native == std::endian::little);

inline char* putBelow1000(char* out, std::uint32_t value) {
    const std::uint32_t entry = kSmallNumbers.plain[value];
    std::memcpy(out, &entry, sizeof entry);
    return out + (entry >> 24);
}

inline char* putNonNegative(char* out, std::uint32_t value) {
    if (value < 1000) return putBelow1000(out, value);
    if (value >= 1000000) return putUnsigned(out, value);
    out = putBelow1000(out, value / 1000);
    const std::uint32_t entry = kSmallNumbers.padded[value % 1000];
    std::memcpy(out, &entry, sizeof entry);
    return out + 3;
}

// The index and the 16-bit fields.
inline char* putInteger(char* out, int value) {
    if (value < 0) {
        *out++ = '-';
        return putNonNegative(out, 0U - static_cast<std::uint32_t>(value));
    }
    return putNonNegative(out, static_cast<std::uint32_t>(value));
}

// "%.1f". Where the rounding is plain (a value not within a hair of a tie,
// of a size where that hair is wide) the tenths are rounded here; otherwise,
// and for infinities and NaN, the general conversion decides.
char* putOneDecimal(char* out, double value) {
    const double tenths = std::fabs(value) * 10.0;
    if (tenths < 1e9) {  // false for NaN and infinity too
        // Below 10^9 and not negative: the conversion is the floor, and
        // fits 32 bits.
        const auto whole = static_cast<std::uint32_t>(tenths);
        const double fraction = tenths - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const std::uint32_t rounded = whole + (fraction > 0.5 ? 1U : 0U);
            if (std::signbit(value)) *out++ = '-';
            out = putNonNegative(out, rounded / 10);
            *out++ = '.';
            *out++ = static_cast<char>('0' + rounded % 10);
            return out;
        }
    }
    const std::string text = platform::formatFixed(value, 1);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// True when some byte of word is `byte` (the exact answer for "some").
constexpr bool hasByte(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const std::uint64_t x = word ^ (kOnes * byte);
    return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}

char* putDate(char* out, const plotter::SolarRecord& record) {
    // The usual date, eight characters that need no quotes, as one word.
    static_assert(std::tuple_size_v<decltype(record.date)> > 8);
    std::uint64_t word;
    std::memcpy(&word, record.date.data(), sizeof word);
    if (record.date[8] == '\0' && !hasByte(word, '\0') && !hasByte(word, ',') &&
        !hasByte(word, '"')) {
        std::memcpy(out, &word, sizeof word);
        return out + sizeof word;
    }
    const std::string_view date = record.dateText();
    bool plain = true;
    for (const char c : date) plain = plain && c != ',' && c != '"';
    if (plain) {
        std::memcpy(out, date.data(), date.size());
        return out + date.size();
    }
    *out++ = '"';
    for (const char c : date) {
        if (c == '"') *out++ = '"';
        *out++ = c;
    }
    *out++ = '"';
    return out;
}

// Writes the line at out (kLineRoom free), returning its end.
char* putLine(char* out, int index, const plotter::SolarRecord& record) {
    out = putInteger(out, index);
    *out++ = ',';
    out = putDate(out, record);
    *out++ = ',';
    out = putInteger(out, record.spots);
    *out++ = ',';
    out = putOneDecimal(out, record.flux);
    *out++ = ',';
    out = putInteger(out, record.avSpots);
    *out++ = ',';
    out = putInteger(out, record.avFlux);
    *out++ = '\n';
    return out;
}

}  // namespace

void appendAveragesCsvLine(std::string& text, int index, const plotter::SolarRecord& record) {
    char line[kLineRoom];
    text.append(line, putLine(line, index, record));
}

void writeAveragesCsv(const plotter::RecordStore& store, std::ostream& out) {
    // Handed on in pieces larger than a stream's own buffer, which a stream
    // passes straight to its descriptor; the one buffer is reused, so few
    // pages of memory are touched however long the file is.
    constexpr std::size_t kBlock = 65536;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBlock + 1 + kLineRoom);
    char* const begin = buffer.get();
    const std::size_t headingLength = std::strlen(kAveragesCsvHeading);
    std::memcpy(begin, kAveragesCsvHeading, headingLength);
    char* p = begin + headingLength;
    const int count = store.empty() ? 0 : store.lastIndex + 1;
    plotter::SolarRecord record;
    for (int i = 0; i < count && store.readRecord(i, record); ++i) {
        p = putLine(p, i, record);
        if (static_cast<std::size_t>(p - begin) > kBlock) {
            out.write(begin, p - begin);
            p = begin;
        }
    }
    out.write(begin, p - begin);
}

}  // namespace hlxdata
