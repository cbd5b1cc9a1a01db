/*
 * Two text sources are merged by calendar day in one ordered map, and the merged days become
 * records that can then be written as a data file. The sunspot stream is read first and the flux
 * stream second; both fill the same map entries, so a day may be known from one source or from
 * both. Once both streams are used up, the map is walked in date order, the range is applied, and
 * days lacking a value are counted instead of turned into records. Writing is a separate step that
 * copies the records into a store and hands it to the program's writer or prints its text.
 */
#include "plotter/hlxdata/solar_import.h"

#include <charconv>
#include <cstdlib>
#include <map>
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

// The result points into the caller's characters and is good only as long as they are. Text of
// blanks alone gives an empty view.
std::string_view trim(std::string_view text) {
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

// Reads lines with or without a carriage return before the line feed.
// overlong tells that the line was cut.
bool nextLine(std::istream& in, std::string& line, bool& overlong) {
    // Characters come straight from the stream buffer, and the end of input is reported by the
    // return value.
    std::streambuf* buffer = in.rdbuf();
    line.clear();
    overlong = false;
    if (!buffer) return false;
    // The first character is taken outside the loop to tell an empty line from the end of input:
    // "a\n\nb" gives "a", "" and "b". A last line without a line feed is still returned, and the
    // next call returns false.
    int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
        return false;
    }
    while (c != std::char_traits<char>::eof() && c != '\n') {
        if (line.size() < kMaxLineChars)
            line += static_cast<char>(c);
        else
            overlong = true;
        // Reading goes on past the limit, so the rest of a cut line is used up and cannot appear
        // as the next line.
        c = buffer->sbumpc();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Empty fields are kept, so positions stay fixed: "a;;b" gives three fields, and an empty line
// gives one empty field. The views point into the line and must be used before it is read over.
std::vector<std::string_view> splitOn(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = line.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// A run of blanks is one separator and no empty field comes out, which suits columns padded to a
// width. A blank line gives an empty list.
std::vector<std::string_view> splitOnBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Nothing is left to add when the line ends in blanks.
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// What the two sources have said about one day so far. hasSpotsLine is kept apart from spots
// because a line that reports -1 was still read, and a second line for that day must be recognised
// as a repeat.
struct Day {
    bool hasSpotsLine = false;
    int spots = -1;  // -1: the source says there was no observation
    bool hasFlux = false;
    int fluxSecond = 0;  // time of day, in seconds, of the measurement kept
    double flux = 0.0;
};

// year;month;day;fraction;SN;sd;nobs;flag — only the first five matter.
bool readSunspotLine(std::string_view line, std::map<CivilDate, Day>& days) {
    auto fields = splitOn(line, ';');
    if (fields.size() < 5) return false;
    auto year = parseWholeInt(trim(fields[0]));
    auto month = parseWholeInt(trim(fields[1]));
    auto day = parseWholeInt(trim(fields[2]));
    auto spots = parseWholeInt(trim(fields[4]));
    if (!year || !month || !day || !spots) return false;
    if (!isCalendarDayAsRead(*year, *month, *day)) return false;
    // The record holds the number as a 16-bit integer, so this check is what keeps the later cast
    // exact.
    if (*spots < -32768 || *spots > 32767) return false;
    // The entry is made only after the line has passed its checks; made earlier, a malformed line
    // could add a day that is then counted as skipped too.
    Day& entry = days[CivilDate{int(*year), int(*month), int(*day)}];
    if (entry.hasSpotsLine) return false;
    entry.hasSpotsLine = true;
    entry.spots = int(*spots);
    return true;
}

// A heading is the line of column names or a rule whose first field is dashes alone. The caller
// deals with blank lines itself.
bool isFluxHeading(const std::vector<std::string_view>& fields) {
    if (fields.empty()) return false;
    if (fields[0] == "fluxdate") return true;
    return fields[0].find_first_not_of('-') == std::string_view::npos;
}

// fluxdate fluxtime fluxjulian fluxcarrington fluxobsflux fluxadjflux fluxursi
bool readFluxLine(const std::vector<std::string_view>& fields, std::map<CivilDate, Day>& days) {
    if (fields.size() < 5) return false;
    std::string_view date = fields[0], time = fields[1];
    // The exact widths keep the substr calls in bounds, and the digit test lets the parse results
    // be dereferenced unchecked.
    if (date.size() != 8 || !allDigits(date) || time.size() != 6 || !allDigits(time)) return false;
    int year = int(*parseWholeInt(date.substr(0, 4)));
    int month = int(*parseWholeInt(date.substr(4, 2)));
    int day = int(*parseWholeInt(date.substr(6, 2)));
    int hours = int(*parseWholeInt(time.substr(0, 2)));
    int minutes = int(*parseWholeInt(time.substr(2, 2)));
    int seconds = int(*parseWholeInt(time.substr(4, 2)));
    if (!isCalendarDay(year, month, day) || hours > 23 || minutes > 59 || seconds > 59) return false;
    auto observed = parseWholeDouble(fields[4]);
    if (!observed) return false;

    int secondOfDay = hours * 3600 + minutes * 60 + seconds;
    int distance = std::abs(secondOfDay - kPreferredFluxSeconds);
    // The table is in time order, but the choice must not depend on that:
    // the nearer measurement wins, and of two equally near the earlier.
    Day& entry = days[CivilDate{year, month, day}];
    // For a new entry this distance is worked out from the default time 0 and means nothing; the
    // hasFlux test comes first so that it is not used. Measurements at 18:00 and 22:00 both lie
    // 7200 seconds from 20:00, so 18:00 is kept. For a repeated time the first one read stays.
    int keptDistance = std::abs(entry.fluxSecond - kPreferredFluxSeconds);
    if (!entry.hasFlux || distance < keptDistance ||
        (distance == keptDistance && secondOfDay < entry.fluxSecond)) {
        entry.hasFlux = true;
        entry.fluxSecond = secondOfDay;
        entry.flux = *observed;
    }
    // A measurement that loses to the kept one is still well formed and is not counted.
    return true;
}

// A bound that is not set leaves that side open. If from is later than to, no day passes.
bool inRange(const CivilDate& date, const ImportOptions& options) {
    if (options.from && date < *options.from) return false;
    if (options.to && *options.to < date) return false;
    return true;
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
    std::map<CivilDate, Day> days;
    std::string line;

    bool overlong = false;
    while (nextLine(sunspots, line, overlong)) {
        // A cut line counts as malformed even when the part kept of it is blank.
        if (!overlong && trim(line).empty()) continue;
        if (overlong || !readSunspotLine(line, days)) ++result.malformedSunspotLines;
    }
    while (nextLine(flux, line, overlong)) {
        // The fields point into line, so they are used up before the next read changes it.
        auto fields = splitOnBlanks(line);
        if (!overlong && (fields.empty() || isFluxHeading(fields))) continue;
        if (overlong || !readFluxLine(fields, days)) ++result.malformedFluxLines;
    }

    // The range is applied here and not while reading, so the malformed counts cover both sources
    // whole, whatever range was asked for.
    for (const auto& [date, day] : days) {
        if (!inRange(date, options)) continue;
        if (!day.hasSpotsLine || day.spots == -1 || !day.hasFlux) {
            ++result.skippedDays;
            continue;
        }
        plotter::SolarRecord record;
        record.setDate(dataFileDate(date));
        record.spots = static_cast<std::int16_t>(day.spots);
        record.flux = day.flux;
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
