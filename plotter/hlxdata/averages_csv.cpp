#include "plotter/hlxdata/averages_csv.h"

#include <cmath>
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
// can change it, and it is the most of the command's work.
char* putInteger(char* out, long value) {
    unsigned long magnitude = static_cast<unsigned long>(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0UL - magnitude;
    }
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

// "%.1f". Where the rounding is plain (a value not within a hair of a tie,
// of a size where that hair is wide) the tenths are rounded here; otherwise,
// and for infinities and NaN, the general conversion decides.
char* putOneDecimal(char* out, double value) {
    const double tenths = std::fabs(value) * 10.0;
    if (tenths < 1e9) {  // false for NaN and infinity too
        const double whole = std::floor(tenths);
        const double fraction = tenths - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const long rounded = static_cast<long>(whole) + (fraction > 0.5 ? 1 : 0);
            if (std::signbit(value)) *out++ = '-';
            out = putInteger(out, rounded / 10);
            *out++ = '.';
            *out++ = static_cast<char>('0' + rounded % 10);
            return out;
        }
    }
    const std::string text = platform::formatFixed(value, 1);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* putDate(char* out, std::string_view date) {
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
    out = putDate(out, record.dateText());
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
