#include "plotter/core/data_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/ini_profile.h"
#include "platform/number_text.h"
#include "platform/safe_file.h"

namespace plotter {

using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_ICONSTOP;
using platform::MB_YESNO;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kShortLineChars = 23;
constexpr std::size_t kStartDayChars = 8;

constexpr const char* kAskSaveBeforeRead = "Data File Has Changed - Do You Want To Save It?";
constexpr const char* kAskSaveBeforeOpen = "Data File Has Changed - Do You Want To Save It First?";
constexpr const char* kCaptionChanged = "FILE CHANGED";
constexpr const char* kCaptionRead = "ReadData";
constexpr const char* kCaptionIncorrect = "INCORRECT FILE";
constexpr const char* kAskUpgrade =
    "This is not a HLX20W Version 2 Data File.  If it is a Version 1.x\n"
    "File This Function Can Update It To Version 2.  If it is NOT a\n"
    "Version 1.x File DO NOT Let This Function Update It!\n\n"
    "Do You Want To Update The File?";
constexpr const char* kUnableToRead =
    "Unable To Read Data File\n\nSee the ERROR MESSAGES In The\nHELP File For More Information!";
constexpr const char* kDayNotFound = "Specified Stagger Plot Day Not Found\nStagger Plot Disabled";
constexpr const char* kCaptionDayNotFound = "Day Not Found";
constexpr const char* kNoMemory = "Could Not Allocate Memory";
constexpr const char* kCaptionGlobalAlloc = "GlobalAlloc";
constexpr const char* kCaptionPointArray = "PointArray";
constexpr const char* kCaptionSave = "SaveData";

const std::string kHyphens = "!" + std::string(75, '-');

// One piece of the file as the reader takes it: at most kLinePieceChars
// characters, counting a line end as one (a carriage return before a line
// feed is dropped, as a text-mode read does).
struct Piece {
    std::string_view body;  // without its line end
    bool lineEnd = false;
    // A last piece without a line end is not used: only a line that was
    // written completely counts.
    bool used = false;
};

// Walks the file text piece by piece, numbering pieces as lines from 1.
class PieceReader {
public:
    explicit PieceReader(std::string_view text) : text_(text) {}

    bool next(Piece& out) {
        const std::size_t n = text_.size();
        if (pos_ >= n) return false;
        const std::size_t start = pos_;
        std::size_t p = start;
        std::size_t count = 0;
        ++line_;
        while (p < n && count < kLinePieceChars) {
            const bool crlf = text_[p] == '\r' && p + 1 < n && text_[p + 1] == '\n';
            if (text_[p] == '\n' || crlf) {
                out.body = text_.substr(start, p - start);
                out.lineEnd = true;
                out.used = true;
                pos_ = p + (crlf ? 2 : 1);
                return true;
            }
            ++p;
            ++count;
        }
        out.body = text_.substr(start, p - start);
        out.lineEnd = false;
        out.used = p < n;
        pos_ = p;
        return true;
    }

    // Back to the start, with the first line passed over.
    void restartAfterFirstLine() {
        pos_ = 0;
        line_ = 0;
        Piece first;
        next(first);
    }

    int line() const { return line_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

// Compares the first characters of a line, as read with its line feed, with
// the start day the way strncmp over 8 characters does: a shorter start day
// only matches a line that ends where it does.
bool startsWithDay(const Piece& piece, std::string_view day) {
    for (std::size_t i = 0; i < kStartDayChars; ++i) {
        char a = '\0';
        if (i < piece.body.size())
            a = piece.body[i];
        else if (i == piece.body.size() && piece.lineEnd)
            a = '\n';
        const char b = i < day.size() ? day[i] : '\0';
        if (a != b) return false;
        if (a == '\0') return true;
    }
    return true;
}

std::string padLeft(std::string_view text, std::size_t width) {
    std::string out;
    if (text.size() < width) out.assign(width - text.size(), ' ');
    out.append(text);
    return out;
}




std::string_view withoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Empties the store as every read does first, and as a failed read leaves it.
void emptyStore(RecordStore& store) {
    store.releaseStore();
    store.hiSpotsIndex = store.loSpotsIndex = store.hiFluxIndex = store.loFluxIndex = -1;
    store.lastIndex = 0;
    store.closeEnd = 0;
    store.cutShort = false;
}

// A stagger interval below 1 cannot divide; it counts as 1 (every line).
int staggerInterval(const PlotSettings& settings) {
    return std::max<int>(settings.StaggerPlotDays, 1);
}

bool readDataFileOnce(DataFileContext& ctx, bool mayConvert) {
    RecordStore& store = ctx.store;
    PlotSettings& settings = ctx.settings;
    platform::MessageBoxes& boxes = ctx.boxes;

    // A save the user asked for that fails stops the read: going on would
    // throw away the very changes the user wanted kept.
    if (store.fileChanged && platform::askYesNo(boxes, kAskSaveBeforeRead, kCaptionChanged) &&
        !saveDataFile(ctx))
        return false;

    emptyStore(store);
    store.fileChanged = false;

    // The path keeps its letter case: file names differ by case here.
    std::string text;
    if (!platform::readWholeFile(ctx.dataFilePath, text)) {
        boxes.show("Could Not Open Data File\n" + ctx.dataFilePath, kCaptionRead, MB_ICONSTOP);
        return false;
    }

    PieceReader reader(text);
    Piece piece;
    const bool identified =
        reader.next(piece) && piece.body.find(kIdentification) != std::string_view::npos;
    if (!identified) {
        // A file that is still not identified after a conversion is not
        // offered again: the user is only told it cannot be read.
        if (!mayConvert || !platform::askYesNo(boxes, kAskUpgrade, kCaptionIncorrect, MB_ICONSTOP)) {
            boxes.show(kUnableToRead, kCaptionIncorrect, MB_ICONSTOP);
            return false;
        }
        // The converted file starts with the identification, so the read
        // after it converts no more.
        if (!upgradeDataFile(ctx)) return false;
        return readDataFileOnce(ctx, false);
    }

    ctx.cursor.showWait();
    ctx.view.points().release();

    int startDayLine = 0;
    if (settings.StaggerPlot) {
        const std::string_view day =
            std::string_view(settings.StaggerPlotStartDay).substr(0, kStartDayChars);
        bool found = false;
        while (reader.next(piece)) {
            if (piece.used && startsWithDay(piece, day)) {
                found = true;
                startDayLine = reader.line();
                break;
            }
        }
        if (!found) {
            boxes.show(kDayNotFound, kCaptionDayNotFound, MB_ICONEXCLAMATION);
            settings.StaggerPlot = 0;
        }
        reader.restartAfterFirstLine();
    }
    const int interval = staggerInterval(settings);

    // A record line takes at least 24 bytes on disk, so this plan holds every
    // record without a stagger plot; the cap keeps a huge file from asking
    // for more than the store can index.
    std::uint64_t planned = text.size() / kRecordBytes;
    if (settings.StaggerPlot) planned /= static_cast<std::uint64_t>(interval);
    planned = std::min<std::uint64_t>(planned, kMaxRecords);
    if (!store.allocate((planned + 32) * kRecordBytes)) {
        ctx.cursor.showArrow();
        boxes.show(kNoMemory, kCaptionGlobalAlloc, MB_ICONSTOP);
        return false;
    }

    ctx.view.setJustLoaded();
    ExtremesTracker tracker;
    int count = 0;
    bool cutShort = false;
    while (reader.next(piece)) {
        if (!piece.used) continue;
        const std::string_view body = piece.body;
        if (!body.empty() && body.front() == '!') continue;
        if (body.size() < kShortLineChars) continue;
        if (settings.StaggerPlot && (reader.line() - startDayLine) % interval != 0) continue;
        if (count == kMaxRecords) {
            cutShort = true;
            break;
        }
        if (static_cast<std::size_t>(count) >= store.capacityRecords()) {
            // Only a stagger plot over a file with many short lines gets here.
            const std::size_t grown =
                std::min<std::size_t>(store.capacityRecords() * 2, kMaxRecords);
            if (!store.growTo(grown * kRecordBytes)) {
                emptyStore(store);
                ctx.cursor.showArrow();
                boxes.show(kNoMemory, kCaptionGlobalAlloc, MB_ICONSTOP);
                return false;
            }
        }
        const SolarRecord record = parseRecordLine(body);
        store.writeRecord(count, record);
        tracker.offer(count, record);
        ++count;
    }
    tracker.applyTo(store);
    store.lastIndex = static_cast<std::int16_t>(count - 1);
    store.cutShort = cutShort;
    ctx.cursor.showArrow();

    if (cutShort) {
        boxes.show("The Data File Holds More Than 32767 Days.\n"
                   "Only The First 32767 Days Were Read;\n"
                   "Saving The File Will Keep Only These.",
                   kCaptionRead, MB_ICONEXCLAMATION);
    }

    bool loaded = true;
    if (!ctx.view.points().allocate(static_cast<std::size_t>(store.lastIndex + 5))) {
        boxes.show(kNoMemory, kCaptionPointArray, MB_ICONSTOP);
        emptyStore(store);
        loaded = false;
    } else {
        store.closeEnd = store.lastIndex;
        if (store.lastIndex < settings.CloseDays) settings.CloseDays = store.lastIndex;
        // A file of fewer than two records would leave 0 or -1, which the
        // close-up pane divides by and the settings file would keep.
        if (settings.CloseDays < 1) settings.CloseDays = 1;
        ctx.view.recordsChanged();
    }

    ctx.view.updateScrollBar(std::max(store.lastIndex - settings.CloseDays, 0));
    return loaded;
}

}  // namespace

double parseLenientDouble(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    std::size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '+') start = i + 1;  // from_chars takes no plus sign
        ++i;
    }
    auto isDigit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    std::size_t digits = 0;
    while (isDigit(i)) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (isDigit(i)) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    std::size_t end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        if (isDigit(k)) {
            while (isDigit(k)) ++k;
            end = k;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + end, value,
                                        std::chars_format::general);
    if (result.ec != std::errc()) return 0.0;
    return value;
}

SolarRecord parseRecordLine(std::string_view line) {
    line = withoutLineEnd(line);
    SolarRecord record;
    // A date shorter than its eight columns is written right-aligned, so it
    // starts after blanks; eight blanks are an empty date.
    const std::size_t dateAt = line.find_first_not_of(' ');
    if (dateAt != std::string_view::npos && dateAt < 8) line.remove_prefix(dateAt);
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) space = line.size();
    record.setDate(line.substr(0, space));

    std::string_view rest = line.substr(space);
    const std::size_t spotsAt = rest.find_first_not_of(' ');
    if (spotsAt == std::string_view::npos) return record;
    rest.remove_prefix(spotsAt);
    std::size_t spotsEnd = rest.find(' ');
    if (spotsEnd == std::string_view::npos) spotsEnd = rest.size();
    record.spots = platform::saturateToInt16(platform::parseLenientLong(rest.substr(0, spotsEnd)));

    rest.remove_prefix(spotsEnd);
    const std::size_t fluxAt = rest.find_first_not_of(' ');
    if (fluxAt != std::string_view::npos) record.flux = parseLenientDouble(rest.substr(fluxAt));
    return record;
}

std::string formatRecordLine(const SolarRecord& record) {
    std::string line = padLeft(record.dateText(), 8);
    line += "    ";
    line += padLeft(platform::formatInteger(record.spots), 3);
    line += "   ";
    line += padLeft(platform::formatFixed(record.flux, 1), 5);
    return line;
}

std::string standardHeader() {
    const std::string lines[] = {
        std::string("! ") + kIdentification,
        kHyphens,
        "! DO NOT REMOVE THE PRECEEDING LINE!  It is checked when the data file is",
        "! opened to insure that this is the correct type of file!",
        kHyphens,
        "! Data in this file was compiled from various sources. Before April 18, 1991",
        "! the data came mainly from WWV transmissions (thanks to the ham who compiled",
        "! it), but WWV only transmits the solar flux values.  For this reason, Sun",
        "! Spot data before 04/18/91 was calculated using the formula:",
        "! S = 33.52 * SQRT(85.12 + F) - 408.99",
        "! This formula is on page 23-25 of the ARRL ANTENNA BOOK, 16th Edition",
        "! The other main source of data was the ARRL PROPAGATION FORECAST BULLETINS.",
        "! These are transmitted weekly by W1AW, and are available on many of the",
        "! packet BBS's around the country.",
        kHyphens,
        "! Comments may be added in the file by beginning the comment line with an",
        "! exclamation mark, as was done with the preceeding lines.",
        kHyphens,
        "! 73's es GL de HELIOX ..... 11/94",
        kHyphens,
    };
    std::string header;
    for (const std::string& line : lines) {
        header += line;
        header += kLineEnd;
    }
    return header;
}

bool readDataFile(DataFileContext& ctx) { return readDataFileOnce(ctx, true); }

bool saveDataFile(DataFileContext& ctx) {
    ctx.cursor.showWait();
    // The whole text is built first and replaces the old file in one step,
    // so a failed save never leaves a truncated file behind.
    std::string text = standardHeader();
    SolarRecord record;
    for (int i = 0; i <= ctx.store.lastIndex; ++i) {
        if (!ctx.store.readRecord(i, record)) break;
        text += formatRecordLine(record);
        text += kLineEnd;
    }
    std::string reason;
    const bool saved = platform::writeFileSafely(ctx.dataFilePath, text, &reason);
    ctx.cursor.showArrow();
    if (!saved) {
        ctx.boxes.show("Could Not Save Data File\n" + ctx.dataFilePath + "\n" + reason, kCaptionSave,
                       MB_ICONSTOP);
        return false;
    }
    ctx.store.fileChanged = false;
    return true;
}

bool upgradeDataFile(DataFileContext& ctx) {
    ctx.cursor.showWait();
    auto fail = [&](const std::string& reason) {
        ctx.cursor.showArrow();
        ctx.boxes.show("Could Not Update Data File\n" + ctx.dataFilePath + "\n" + reason +
                           "\n\nThe File Has Not Been Changed.",
                       kCaptionIncorrect, MB_ICONSTOP);
        return false;
    };

    std::string old;
    if (!platform::readWholeFile(ctx.dataFilePath, old)) return fail("It could not be read.");

    // Every complete line is copied unchanged behind the identification. A
    // last line without a line end is kept as it is, still without one: the
    // reader ignores it either way, and dropping it would lose data from the
    // disk (in a file whose lines end in CR alone, all of it).
    std::string text = std::string("! ") + kIdentification + std::string(kLineEnd);
    std::size_t pos = 0;
    for (;;) {
        const std::size_t feed = old.find('\n', pos);
        if (feed == std::string::npos) break;
        text += withoutLineEnd(std::string_view(old).substr(pos, feed + 1 - pos));
        text += kLineEnd;
        pos = feed + 1;
    }
    text.append(old, pos, std::string::npos);

    // The temporary file lies beside the data file, so the final rename never
    // crosses file systems.
    std::string reason;
    if (!platform::writeFileSafely(ctx.dataFilePath, text, &reason)) return fail(reason);
    ctx.cursor.showArrow();
    return true;
}

void openCommand(DataFileContext& ctx, platform::FileChooser& chooser) {
    const platform::FileChooserOptions options = dataFileChooserOptions(ctx.dataFilePath);
    if (ctx.store.fileChanged) {
        // A failed save ends the command with the changes still counted as
        // changed, rather than letting the next file replace them.
        if (platform::askYesNo(ctx.boxes, kAskSaveBeforeOpen, kCaptionChanged) && !saveDataFile(ctx))
            return;
        // Cleared whatever the answer: the user has decided about the changes.
        ctx.store.fileChanged = false;
    }
    const std::optional<std::string> chosen = chooser.chooseOpen(options);
    if (!chosen) return;
    ctx.dataFilePath = *chosen;
    readDataFile(ctx);
    ctx.view.invalidateAll();
}

void saveCommand(DataFileContext& ctx) { saveDataFile(ctx); }

void saveAsCommand(DataFileContext& ctx, platform::FileChooser& chooser) {
    platform::FileChooserOptions options = dataFileChooserOptions(ctx.dataFilePath);
    options.fileMustExist = false;  // Save As may name a new file
    const std::optional<std::string> chosen = chooser.chooseSave(options);
    if (!chosen) return;
    // A save that fails keeps the path of the file the records came from,
    // so that a later Save or the remembered file name does not point at a
    // file that was never written.
    std::string previous = ctx.dataFilePath;
    ctx.dataFilePath = *chosen;
    if (!saveDataFile(ctx)) ctx.dataFilePath = std::move(previous);
}

platform::FileChooserOptions dataFileChooserOptions(const std::string& dataFilePath) {
    platform::FileChooserOptions options;
    options.defaultExtension = "DAT";
    options.initialPath = dataFilePath;
    options.filters = {{"Data Files (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}};
    options.fileMustExist = true;
    return options;
}

}  // namespace plotter
