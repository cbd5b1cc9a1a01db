#include "plotter/hlxdata/solar_import.h"

#include <charconv>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/wait_cursor.h"
#include "plotter/core/data_file.h"
#include "plotter/core/message_texts.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace hlxdata {
namespace {

// The carriage return counts as a blank, so one left inside a line cannot become part of a field.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

using plotter::isCalendarDay;

// Checks the numbers as read, before any cut to int: year 4294969297 must
// not pass for 2001.
bool isCalendarDayAsRead(long year, long month, long day) {
    // Whatever passes these bounds fits an int, so the casts below lose nothing.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return isCalendarDay(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

// The whole text as a decimal integer (optional minus sign), or nothing.
std::optional<long> parseWholeInt(std::string_view text) {
    // from_chars accepts neither leading blanks nor a plus sign, so callers trim first. It stops
    // at the first character it cannot use: "12a" yields 12 with the end short of the text, which
    // the end test rejects. A number too large for long is reported through ec.
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The whole text as a decimal number, independent of the user's locale.
std::optional<double> parseWholeDouble(std::string_view text) {
    // The fixed format takes no exponent: "1e3" stops at the e and is rejected as not wholly read.
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Empty text is refused. Callers rely on this test before they dereference parseWholeInt: two to
// four digits cannot fail to parse or overflow.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Far longer than any line of either source; a longer one is malformed, and
// only this much of it is kept, so that a file without line ends cannot
// fill the memory.
constexpr std::size_t kMaxLineChars = 4096;

inline std::uint64_t load8(const char* text) {
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// True when some byte of word is below limit (at most 128), or is `byte`:
// the exact answers for "some", as eight comparisons in one.
constexpr bool hasByteBelow(std::uint64_t word, unsigned limit) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    return ((word - kOnes * limit) & ~word & (kOnes << 7)) != 0;
}
constexpr bool hasByte(std::uint64_t word, unsigned char byte) {
    return hasByteBelow(word ^ (0x0101010101010101 * byte), 1);
}

// The first line feed among size bytes, or null: the short lines of the
// sources are looked at eight bytes at a time, a long stretch by memchr.
inline const char* findLineFeed(const char* text, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size && i < 64; i += 8) {
        if (hasByte(load8(text + i), '\n')) {
            while (text[i] != '\n') ++i;
            return text + i;
        }
    }
    return static_cast<const char*>(std::memchr(text + i, '\n', size - i));
}

// The lines of a stream, read in large blocks and found with memchr: with or
// without a carriage return before the line feed, the last one with or
// without a line feed. A line longer than kMaxLineChars is cut there and
// flagged overlong. A line's text stays valid until the next call.
class LineScanner {
public:
    explicit LineScanner(std::istream& in)
        : in_(in), buffer_(in.rdbuf()), block_(new char[kBlockChars]) {}

    bool next(std::string_view& line, bool& overlong) {
        overlong = false;
        long_.clear();
        std::size_t raw = 0;  // characters before the line feed, as read
        for (;;) {
            if (pos_ == end_ && !fill()) {
                if (raw == 0) {
                    in_.setstate(std::ios::eofbit);
                    return false;
                }
                break;
            }
            const char* start = block_.get() + pos_;
            const std::size_t available = end_ - pos_;
            const char* feed = findLineFeed(start, available);
            const std::size_t take = feed ? static_cast<std::size_t>(feed - start) : available;
            pos_ += take + (feed ? 1 : 0);
            if (raw == 0 && feed && take <= kMaxLineChars) {
                // The usual case: the whole line inside the block, no copy.
                line = std::string_view(start, take);
                return finish(line, take, overlong);
            }
            if (long_.size() < kMaxLineChars)
                long_.append(start, std::min(take, kMaxLineChars - long_.size()));
            raw += take;
            if (feed) break;
        }
        line = long_;
        return finish(line, raw, overlong);
    }

private:
    static constexpr std::size_t kBlockChars = std::size_t{1} << 18;

    static bool finish(std::string_view& line, std::size_t raw, bool& overlong) {
        overlong = raw > kMaxLineChars;
        if (!line.empty() && line.back() == '\r' && !overlong) line.remove_suffix(1);
        return true;
    }

    bool fill() {
        if (!buffer_) return false;
        const std::streamsize n = buffer_->sgetn(block_.get(), static_cast<std::streamsize>(kBlockChars));
        pos_ = 0;
        end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
        return end_ > 0;
    }

    std::istream& in_;
    std::streambuf* buffer_;
    std::unique_ptr<char[]> block_;  // not zeroed: only what was read is looked at
    std::size_t pos_ = 0, end_ = 0;
    std::string long_;
};

// parseWholeInt for text already trimmed: the plain case (a sign and up to
// 18 digits) by hand, anything else as from_chars reads it. Answers through
// value, not an optional, which the hot loop would keep on the stack.
inline bool wholeInt(std::string_view text, long& value) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.size() - sign;
    if (digits == 0 || digits > 18) {
        const auto parsed = parseWholeInt(text);
        value = parsed.value_or(0);
        return parsed.has_value();
    }
    long magnitude = 0;
    for (std::size_t i = sign; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9) return false;
        magnitude = magnitude * 10 + static_cast<long>(digit);
    }
    value = sign ? -magnitude : magnitude;
    return true;
}

// A day as one ordered number, cheap to form and compare: year, month and
// day in fields of their own.
using DayKey = std::uint32_t;
constexpr DayKey dayKey(int year, int month, int day) {
    return static_cast<DayKey>(year) << 9 | static_cast<DayKey>(month) << 5 |
           static_cast<DayKey>(day);
}
constexpr DayKey dayKey(const CivilDate& date) { return dayKey(date.year, date.month, date.day); }
constexpr CivilDate civilOf(DayKey key) {
    return CivilDate{static_cast<int>(key >> 9), static_cast<int>(key >> 5 & 15),
                     static_cast<int>(key & 31)};
}
constexpr DayKey kNoDayKey = dayKey(10000, 0, 0);  // past every day of years 1 to 9999

// One bit for every day key, in chunks of 64 years made when first
// touched: the sources reach few of them.
class DaySet {
public:
    // True when the day was not in the set before.
    bool insert(DayKey key) {
        auto& chunk = chunks_[key / kChunkBits];
        if (!chunk) chunk = std::make_unique<std::uint64_t[]>(kChunkBits / 64);  // zeroed
        std::uint64_t& word = chunk[key % kChunkBits / 64];
        const std::uint64_t bit = std::uint64_t{1} << (key % 64);
        const bool fresh = (word & bit) == 0;
        word |= bit;
        return fresh;
    }

private:
    static constexpr DayKey kChunkBits = DayKey{1} << 15;
    std::array<std::unique_ptr<std::uint64_t[]>, kNoDayKey / kChunkBits + 1> chunks_;
};

struct SpotsEntry {
    DayKey key;
    int spots;  // -1: the source says there was no observation
};

struct FluxEntry {
    DayKey key;
    int second;   // time of day, in seconds
    double flux;
    bool usable;  // false: no value the data file can hold (plotter::isWritableFlux)
};

// What the parse keeps: the days inside the range, in the order read. Days
// outside it are only checked (so that a malformed line counts wherever it
// is) and, when they lie inside the range asked for but outside the years
// a data file can name, counted.
struct Parsed {
    std::vector<SpotsEntry> spots;
    std::vector<FluxEntry> flux;
    DaySet spotsSeen;   // every day with a sunspot line, for the second-line rule
    DaySet outsideSeen; // days outside the file's years counted so far
    DayKey first = 0, last = kNoDayKey;             // the range asked for
    DayKey windowFirst = 0, windowLast = kNoDayKey; // and the part a file can hold
    int outside = 0;

    // True when the day is to be kept.
    bool take(DayKey key) {
        if (key < first || key > last) return false;
        if (key >= windowFirst && key <= windowLast) return true;
        if (outsideSeen.insert(key)) ++outside;
        return false;
    }
};

// A sunspot line's day and number, as read: false when they cannot be (no
// such day, a number out of range, a second line for the day).
bool sunspotDay(long year, long month, long day, long spots, Parsed& parsed) {
    if (!isCalendarDayAsRead(year, month, day)) return false;
    if (spots < -32768 || spots > 32767) return false;
    const DayKey key = dayKey(int(year), int(month), int(day));
    if (!parsed.spotsSeen.insert(key)) return false;
    if (parsed.take(key)) parsed.spots.push_back({key, int(spots)});
    return true;
}

// The count digits at text, or -1 when one is not a digit.
inline int fixedDigits(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9) return -1;
        value = value * 10 + static_cast<int>(digit);
    }
    return value;
}

// year;month;day;fraction;SN;sd;nobs;flag — only the first five matter.
bool readSunspotLine(std::string_view line, Parsed& parsed) {
    std::string_view fields[5];
    std::size_t start = 0;
    // The published form, "YYYY;MM;DD;", read by column; any other line
    // field by field, as the same rules read it.
    if (line.size() > 11 && line[4] == ';' && line[7] == ';' && line[10] == ';') {
        const int year = fixedDigits(line.data(), 4);
        const int month = fixedDigits(line.data() + 5, 2);
        const int day = fixedDigits(line.data() + 8, 2);
        // The published columns: the fraction in 11-18, the number in 20-23.
        if (year >= 0 && month >= 0 && day >= 0 && line.size() > 24 && line[19] == ';' &&
            line[24] == ';' && !hasByte(load8(line.data() + 11), ';')) {
            long spots = 0;
            return wholeInt(trim(line.substr(20, 4)), spots) &&
                   sunspotDay(year, month, day, spots, parsed);
        }
        if (year >= 0 && month >= 0 && day >= 0) {
            const auto* semicolon =
                static_cast<const char*>(std::memchr(line.data() + 11, ';', line.size() - 11));
            if (!semicolon) return false;
            start = static_cast<std::size_t>(semicolon - line.data()) + 1;
            const std::size_t fifthEnd = line.find(';', start);
            long spots = 0;
            return wholeInt(trim(line.substr(start, fifthEnd == std::string_view::npos
                                                        ? fifthEnd
                                                        : fifthEnd - start)),
                            spots) &&
                   sunspotDay(year, month, day, spots, parsed);
        }
    }
    for (int f = 0; f < 4; ++f) {
        const auto* semicolon =
            static_cast<const char*>(std::memchr(line.data() + start, ';', line.size() - start));
        if (!semicolon) return false;
        const std::size_t at = static_cast<std::size_t>(semicolon - line.data());
        fields[f] = line.substr(start, at - start);
        start = at + 1;
    }
    const std::size_t fifthEnd = line.find(';', start);
    fields[4] = line.substr(start, fifthEnd == std::string_view::npos ? fifthEnd : fifthEnd - start);
    long year = 0, month = 0, day = 0, spots = 0;
    if (!wholeInt(trim(fields[0]), year) || !wholeInt(trim(fields[1]), month) ||
        !wholeInt(trim(fields[2]), day) || !wholeInt(trim(fields[4]), spots))
        return false;
    return sunspotDay(year, month, day, spots, parsed);
}

// The first `count` blank-separated fields of line, and whether there are
// that many.
// The first `count` blank-separated fields of line, and whether there are
// that many. Runs of eight characters that hold no blank (nor anything
// below '!') and of eight blanks are passed over at once.
std::size_t leadingFields(std::string_view line, std::string_view* fields, std::size_t count) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020;
    const char* text = line.data();
    const std::size_t n = line.size();
    std::size_t found = 0, i = 0;
    while (found < count) {
        while (i + 8 <= n && load8(text + i) == kBlanks) i += 8;
        while (i < n && isBlank(text[i])) ++i;
        if (i == n) break;
        const std::size_t start = i;
        while (i + 8 <= n && !hasByteBelow(load8(text + i), '!')) i += 8;
        while (i < n && !isBlank(text[i])) ++i;
        fields[found++] = line.substr(start, i - start);
    }
    return found;
}

bool isFluxHeading(std::string_view first) {
    if (first == "fluxdate") return true;
    return first.find_first_not_of('-') == std::string_view::npos;
}

int digitsValue(std::string_view text) {
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

// fluxdate fluxtime fluxjulian fluxcarrington fluxobsflux fluxadjflux fluxursi
bool readFluxLine(const std::string_view (&fields)[5], Parsed& parsed) {
    const std::string_view date = fields[0], time = fields[1];
    if (date.size() != 8 || !allDigits(date) || time.size() != 6 || !allDigits(time)) return false;
    const int year = digitsValue(date.substr(0, 4));
    const int month = digitsValue(date.substr(4, 2));
    const int day = digitsValue(date.substr(6, 2));
    const int hours = digitsValue(time.substr(0, 2));
    const int minutes = digitsValue(time.substr(2, 2));
    const int seconds = digitsValue(time.substr(4, 2));
    if (!isCalendarDay(year, month, day) || hours > 23 || minutes > 59 || seconds > 59) return false;
    const auto observed = parseWholeDouble(fields[4]);
    if (!observed) return false;
    const DayKey key = dayKey(year, month, day);
    // "nan", "inf" and values too large for a line of the file are no
    // observation: the day is there, its value is not.
    if (parsed.take(key))
        parsed.flux.push_back({key, hours * 3600 + minutes * 60 + seconds, *observed,
                               plotter::isWritableFlux(*observed)});
    return true;
}

// The flux measurement a day keeps: the nearer to kPreferredFluxSeconds,
// and of two equally near the earlier; of two at the same time the first
// read. The choice does not depend on the order of the table.
bool better(const FluxEntry& candidate, const FluxEntry& kept) {
    const int distance = std::abs(candidate.second - kPreferredFluxSeconds);
    const int keptDistance = std::abs(kept.second - kPreferredFluxSeconds);
    return distance < keptDistance || (distance == keptDistance && candidate.second < kept.second);
}

template <typename Entry>
void putInDayOrder(std::vector<Entry>& entries) {
    auto byDay = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    // The sources come in date order; only other input pays for a sort.
    if (!std::is_sorted(entries.begin(), entries.end(), byDay))
        std::stable_sort(entries.begin(), entries.end(), byDay);
}

}  // namespace

// The length is tested first, so the fixed positions read below exist.
std::optional<CivilDate> parseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
    if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return std::nullopt;
    CivilDate date{int(*parseWholeInt(y)), int(*parseWholeInt(m)), int(*parseWholeInt(d))};
    if (!isCalendarDay(date.year, date.month, date.day)) return std::nullopt;
    return date;
}

std::string dataFileDate(const CivilDate& date) { return plotter::formatDataFileDate(date); }

SolarImportResult importSolarData(std::istream& sunspots, std::istream& flux,
                                  const ImportOptions& options) {
    SolarImportResult result;
    Parsed parsed;
    if (options.from) parsed.first = dayKey(*options.from);
    if (options.to) parsed.last = dayKey(*options.to);
    parsed.windowFirst = dayKey(plotter::kFirstDataFileDay);
    parsed.windowLast = dayKey(plotter::kLastDataFileDay);

    std::string_view line;
    bool overlong = false;
    LineScanner sunspotLines(sunspots);
    while (sunspotLines.next(line, overlong)) {
        if (!overlong && trim(line).empty()) continue;
        if (overlong || !readSunspotLine(line, parsed)) ++result.malformedSunspotLines;
    }
    LineScanner fluxLines(flux);
    while (fluxLines.next(line, overlong)) {
        std::string_view fields[5];
        const std::size_t count = leadingFields(line, fields, 5);
        if (!overlong && (count == 0 || isFluxHeading(fields[0]))) continue;
        if (overlong || count < 5 || !readFluxLine(fields, parsed)) ++result.malformedFluxLines;
    }
    result.outsideYearsDays = parsed.outside;

    // Both lists in day order, walked side by side: every day either source
    // names, once.
    putInDayOrder(parsed.spots);
    putInDayOrder(parsed.flux);
    const std::vector<SpotsEntry>& spots = parsed.spots;
    const std::vector<FluxEntry>& fluxes = parsed.flux;
    std::size_t s = 0, f = 0;
    while (s < spots.size() || f < fluxes.size()) {
        const DayKey key = std::min(s < spots.size() ? spots[s].key : kNoDayKey,
                                    f < fluxes.size() ? fluxes[f].key : kNoDayKey);
        const SpotsEntry* spotsLine = s < spots.size() && spots[s].key == key ? &spots[s++] : nullptr;
        const FluxEntry* measurement = nullptr;
        for (; f < fluxes.size() && fluxes[f].key == key; ++f) {
            if (fluxes[f].usable && (!measurement || better(fluxes[f], *measurement)))
                measurement = &fluxes[f];
        }
        if (!spotsLine || spotsLine->spots == -1 || !measurement) {
            ++result.skippedDays;
            continue;
        }
        plotter::SolarRecord record;
        record.setDate(dataFileDate(civilOf(key)));
        record.spots = static_cast<std::int16_t>(spotsLine->spots);
        record.flux = measurement->flux;
        result.records.push_back(record);
    }
    return result;
}

bool writeImportedFile(const std::vector<plotter::SolarRecord>& records, const std::string& path,
                       platform::MessageBoxes& boxes, std::ostream* standardOutput) {
    // Checked before memory is taken or a file touched.
    if (records.size() > std::size_t(plotter::kMaxRecords)) {
        boxes.show("Too Many Days For One Data File\nNarrow The Range With --from And --to",
                   "Import", platform::MB_ICONSTOP);
        return false;
    }
    plotter::RecordStore store;
    // A store without records still needs a block, so that the writer puts
    // out the header alone.
    std::size_t slots = records.empty() ? 1 : records.size();
    if (!store.allocate(slots * plotter::kRecordBytes)) {
        boxes.show(plotter::texts::kNoMemory, plotter::texts::kCaptionGlobalAlloc,
                   platform::MB_ICONSTOP);
        return false;
    }
    for (std::size_t i = 0; i < records.size(); ++i) store.writeRecord(int(i), records[i]);
    // With no records this becomes -1, the mark of a file that has only its header.
    store.lastIndex = static_cast<std::int16_t>(int(records.size()) - 1);
    store.closeEnd = store.lastIndex;

    // Standard output gets the same text form without going through the file writer. If no stream
    // was given, "-" is an ordinary file name.
    if (path == "-" && standardOutput) {
        *standardOutput << plotter::dataFileText(store);
        return true;
    }

    // Default settings and a cursor that does nothing fill the places the writer's context asks
    // for.
    plotter::PlotSettings settings;
    std::string dataFilePath = path;
    platform::NoWaitCursor cursor;
    // The writer needs a view only for its point array; an import draws nothing.
    plotter::PointsOnlyView view;
    plotter::DataFileContext ctx{store, settings, dataFilePath, boxes, cursor, view};
    return plotter::saveDataFile(ctx);
}

}  // namespace hlxdata
