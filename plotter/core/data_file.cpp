#include "plotter/core/data_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/ini_profile.h"
#include "platform/number_text.h"
#include "platform/safe_file.h"
#include "plotter/core/data_file_guard.h"
#include "plotter/core/message_texts.h"

namespace plotter {

using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_DEFBUTTON2;
using platform::MB_ICONSTOP;
using platform::MB_YESNO;
using texts::kCaptionGlobalAlloc;
using texts::kCaptionPointArray;
using texts::kCaptionReadData;
using texts::kNoMemory;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kShortLineChars = 23;
constexpr std::size_t kStartDayChars = 8;

constexpr const char* kAskSaveBeforeOpen = "Data File Has Changed - Do You Want To Save It First?";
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

// Walks the file piece by piece, numbering pieces as lines from 1. The file
// is read in blocks, so memory stays the same however long the file is.
class PieceReader {
public:
    explicit PieceReader(platform::InputFile& file) : file_(file) { piece_.reserve(kLinePieceChars); }

    // False at the end of the file, or when a read fails (failed() tells).
    //
    // A piece ends at a line feed, or at a CR LF pair, found among its first
    // kLinePieceChars characters (the pair may end just after them), and is
    // otherwise cut after kLinePieceChars characters. Whole runs of the block
    // are looked at and copied at once.
    //
    // out.body stays valid until the next call.
    bool next(Piece& out) {
        if (!available(1)) return false;
        ++line_;
        // The usual case, a whole line inside the block: its view is given
        // without a copy.
        {
            const char* start = block_ + pos_;
            const std::size_t span = std::min(kLinePieceChars + 1, end_ - pos_);
            if (const auto* feed = static_cast<const char*>(std::memchr(start, '\n', span))) {
                const std::size_t before = static_cast<std::size_t>(feed - start);
                if (before < kLinePieceChars || start[before - 1] == '\r') {
                    const bool pair = before > 0 && start[before - 1] == '\r';
                    pos_ += before + 1;
                    out.body = std::string_view(start, before - (pair ? 1 : 0));
                    out.lineEnd = true;
                    out.used = true;
                    return true;
                }
            }
        }
        piece_.clear();
        for (;;) {
            // A last piece without a line end.
            if (!available(1)) return deliver(out, false, false);
            const std::size_t span = std::min(kLinePieceChars + 1 - piece_.size(), end_ - pos_);
            const char* start = block_ + pos_;
            const char* feed = static_cast<const char*>(std::memchr(start, '\n', span));
            if (feed) {
                const std::size_t before = static_cast<std::size_t>(feed - start);
                piece_.append(start, before);
                const std::size_t at = piece_.size();  // where the line feed stands
                if (at < kLinePieceChars || piece_.back() == '\r') {
                    pos_ += before + 1;
                    if (!piece_.empty() && piece_.back() == '\r') piece_.pop_back();
                    return deliver(out, true, true);
                }
                pos_ += before;
                return deliver(out, false, true);
            }
            if (piece_.size() + span > kLinePieceChars) {
                // No line end in reach: cut, the rest is the next piece.
                const std::size_t take = kLinePieceChars - piece_.size();
                piece_.append(start, take);
                pos_ += take;
                return deliver(out, false, true);
            }
            piece_.append(start, span);
            pos_ += span;
            if (piece_.size() == kLinePieceChars) {
                // The block ended at the cut: a CR LF pair may straddle it.
                if (!available(1)) return deliver(out, false, false);
                if (block_[pos_] == '\n' && piece_.back() == '\r') {
                    ++pos_;
                    piece_.pop_back();
                    return deliver(out, true, true);
                }
                return deliver(out, false, true);
            }
        }
    }

    // Back to the start, with the first line passed over.
    bool restartAfterFirstLine() {
        if (!file_.rewind()) {
            failed_ = true;
            return false;
        }
        pos_ = end_ = 0;
        atEnd_ = false;
        line_ = 0;
        Piece first;
        next(first);
        return !failed_;
    }

    int line() const { return line_; }
    bool failed() const { return failed_; }

private:
    bool deliver(Piece& out, bool lineEnd, bool used) {
        out.body = piece_;
        out.lineEnd = lineEnd;
        out.used = used;
        return true;
    }

    // At least count bytes waiting in the block, reading more as needed.
    bool available(std::size_t count) {
        while (end_ - pos_ < count) {
            if (atEnd_) return false;
            if (pos_ > 0) {
                std::copy(block_ + pos_, block_ + end_, block_);
                end_ -= pos_;
                pos_ = 0;
            }
            const long n = file_.read(block_ + end_, sizeof block_ - end_);
            if (n <= 0) {
                atEnd_ = true;
                failed_ = n < 0;
                return false;
            }
            end_ += static_cast<std::size_t>(n);
        }
        return true;
    }

    platform::InputFile& file_;
    char block_[65536];
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    std::string piece_;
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
    store.staggerEvery = 0;
    store.staggerFrom.clear();
    store.diskPath.clear();
    store.diskStamp = store.declinedStamp = {};
}

// A stagger interval below 1 cannot divide; it counts as 1 (every line).
int staggerInterval(const PlotSettings& settings) {
    return std::max<int>(settings.StaggerPlotDays, 1);
}

// The file could not be opened or read: the store is empty and the user told.
bool cannotRead(DataFileContext& ctx, int code) {
    emptyStore(ctx.store);
    ctx.boxes.show(texts::cannotOpenDataFile(ctx.dataFilePath), kCaptionReadData, MB_ICONSTOP);
    ctx.view.openFailed(platform::errorText(code));
    return false;
}

bool readRecords(DataFileContext& ctx, platform::InputFile& file, PieceReader& reader);

// input is the file to read in place of dataFilePath (standard input); a
// file given so is never offered for conversion, there being no file to
// convert in place.
bool readDataFileOnce(DataFileContext& ctx, bool mayConvert, platform::InputFile* input) {
    RecordStore& store = ctx.store;
    platform::MessageBoxes& boxes = ctx.boxes;

    // A save the user asked for that fails stops the read: going on would
    // throw away the very changes the user wanted kept.
    if (store.fileChanged &&
        platform::askYesNo(boxes, texts::kAskSaveChanges, texts::kCaptionFileChanged) &&
        !saveDataFile(ctx))
        return false;

    emptyStore(store);
    store.fileChanged = false;

    // The path keeps its letter case: file names differ by case here.
    platform::InputFile opened;
    platform::InputFile& file = input ? *input : opened;
    if (!input && !opened.open(ctx.dataFilePath)) return cannotRead(ctx, opened.error());

    PieceReader reader(file);
    Piece piece;
    const bool identified =
        reader.next(piece) && piece.body.find(kIdentification) != std::string_view::npos;
    if (reader.failed()) return cannotRead(ctx, file.error());
    if (!identified) {
        // A file that is still not identified after a conversion is not
        // offered again: the user is only told it cannot be read.
        // No is the default: Enter must not rewrite a file of another kind.
        if (input || !mayConvert ||
            boxes.show(kAskUpgrade, kCaptionIncorrect, MB_ICONSTOP | MB_YESNO | MB_DEFBUTTON2) !=
                platform::IDYES) {
            boxes.show(kUnableToRead, kCaptionIncorrect, MB_ICONSTOP);
            return false;
        }
        // The converted file starts with the identification, so the read
        // after it converts no more.
        if (!upgradeDataFile(ctx)) return false;
        return readDataFileOnce(ctx, false, nullptr);
    }

    try {
        const bool loaded = readRecords(ctx, file, reader);
        // Standard input has no file on disk to compare with later.
        if (input) {
            store.diskPath.clear();
            store.diskStamp = {};
        }
        return loaded;
    } catch (const std::bad_alloc&) {
        emptyStore(store);
        ctx.view.points().release();
        ctx.cursor.showArrow();
        boxes.show(kNoMemory, kCaptionGlobalAlloc, MB_ICONSTOP);
        return false;
    }
}

// Steps 6 on of a read: the stagger plot's start day, the store, the record
// pass and what follows it.
bool readRecords(DataFileContext& ctx, platform::InputFile& file, PieceReader& reader) {
    RecordStore& store = ctx.store;
    PlotSettings& settings = ctx.settings;
    platform::MessageBoxes& boxes = ctx.boxes;
    Piece piece;

    ctx.cursor.showWait();
    ctx.view.points().release();
    // The version read, for the check before a save over it.
    const platform::FileStamp readStamp = platform::fileStampOf(file.descriptor());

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
        if (reader.failed()) {
            ctx.cursor.showArrow();
            return cannotRead(ctx, file.error());
        }
        if (!found) {
            boxes.show(kDayNotFound, kCaptionDayNotFound, MB_ICONEXCLAMATION);
            settings.StaggerPlot = 0;
        }
        if (!reader.restartAfterFirstLine()) {
            ctx.cursor.showArrow();
            return cannotRead(ctx, file.error());
        }
    }
    const int interval = staggerInterval(settings);

    // A record line takes at least 24 bytes on disk, so this plan holds every
    // record without a stagger plot; the cap keeps a huge file from asking
    // for more than the store can index. Input of unknown length (a pipe)
    // starts small and grows.
    std::uint64_t planned =
        file.size() >= 0 ? static_cast<std::uint64_t>(file.size()) / kRecordBytes : 1000;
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
            // Only a stagger plot over a file with many short lines, or input
            // of unknown length, gets here.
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
    if (reader.failed()) {
        ctx.cursor.showArrow();
        return cannotRead(ctx, file.error());
    }
    tracker.applyTo(store);
    store.lastIndex = static_cast<std::int16_t>(count - 1);
    store.cutShort = cutShort;
    if (settings.StaggerPlot) {
        store.staggerEvery = interval;
        store.staggerFrom = std::string(settings.StaggerPlotStartDay).substr(0, kStartDayChars);
    }
    store.diskPath = ctx.dataFilePath;
    store.diskStamp = readStamp;
    ctx.cursor.showArrow();

    if (cutShort) {
        boxes.show("The Data File Holds More Than 32767 Days.\n"
                   "Only The First 32767 Days Were Read;\n"
                   "Saving The File Will Keep Only These.",
                   kCaptionReadData, MB_ICONEXCLAMATION);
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

// The body of parseLenientDouble, inline in the record pass.
inline double LenientDouble(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    std::size_t start = i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        if (text[i] == '+') start = i + 1;  // from_chars takes no plus sign
        ++i;
    }
    auto isDigit = [&](std::size_t k) { return k < n && text[k] >= '0' && text[k] <= '9'; };
    // The digits are gathered as a whole number on the way, for the quick
    // path below.
    std::int64_t whole = 0;
    std::size_t digits = 0;
    int decimals = 0;
    for (; isDigit(i); ++i, ++digits)
        if (digits < 18) whole = whole * 10 + (text[i] - '0');
    if (i < n && text[i] == '.') {
        ++i;
        for (; isDigit(i); ++i, ++digits, ++decimals)
            if (digits < 18) whole = whole * 10 + (text[i] - '0');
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
    // Up to 15 digits and no exponent: the digits as a whole number are
    // exact in a double, and so is a power of ten up to 10^22, so one
    // division gives the correctly rounded value, the one from_chars gives.
    if (end == i && digits <= 15) {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double magnitude = static_cast<double>(whole) / kPowers[decimals];
        return negative ? -magnitude : magnitude;
    }
    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + end, value,
                                        std::chars_format::general);
    if (result.ec != std::errc()) return 0.0;
    return value;
}

// The sun spots field, a run of characters without a blank: the usual
// few plain digits are taken here, anything else as parseLenientLong does.
inline std::int16_t SpotsField(std::string_view field) {
    std::size_t i = field.size() > 0 && (field[0] == '-' || field[0] == '+') ? 1 : 0;
    const std::size_t digits = field.size() - i;
    if (digits == 0 || digits > 9) return platform::saturateToInt16(platform::parseLenientLong(field));
    long value = 0;
    for (; i < field.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(field[i]) - unsigned{'0'};
        if (digit > 9) return platform::saturateToInt16(platform::parseLenientLong(field));
        value = value * 10 + static_cast<long>(digit);
    }
    return platform::saturateToInt16(field[0] == '-' ? -value : value);
}

// A field of `width` characters holding blanks and then at least one digit,
// as printf right-aligns a number: its value, or -1 when it is not such a
// field. The digits are summed without a branch on each character, the
// number of leading blanks being what varies from line to line.
inline long RightAlignedDigits(const char* field, std::size_t width) {
    long value = 0;
    bool ok = width > 0;
    bool seenDigit = false;
    for (std::size_t k = 0; k < width; ++k) {
        const unsigned digit = static_cast<unsigned char>(field[k]) - unsigned{'0'};
        const bool isDigit = digit < 10;
        ok &= isDigit | (field[k] == ' ' && !seenDigit);
        seenDigit |= isDigit;
        value = isDigit ? value * 10 + static_cast<long>(digit) : value;
    }
    return ok && seenDigit ? value : -1;
}

// RightAlignedDigits for the usual width of three, unrolled.
inline long RightAligned3(const char* field) {
    const unsigned a = static_cast<unsigned char>(field[0]) - unsigned{'0'};
    const unsigned b = static_cast<unsigned char>(field[1]) - unsigned{'0'};
    const unsigned c = static_cast<unsigned char>(field[2]) - unsigned{'0'};
    const bool aDigit = a < 10, bDigit = b < 10;
    const bool aBlank = field[0] == ' ', bBlank = field[1] == ' ';
    const bool ok = c < 10 && ((bDigit && (aDigit || aBlank)) || (bBlank && aBlank));
    const long value = (aDigit ? long(a) * 100 : 0) + (bDigit ? long(b) * 10 : 0) + long(c);
    return ok ? value : -1;
}

// True when some byte of word is `byte` (the exact answer for "some").
constexpr bool HasByte(std::uint64_t word, unsigned char byte) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    const std::uint64_t x = word ^ (kOnes * byte);
    return ((x - kOnes) & ~x & (kOnes << 7)) != 0;
}

// A line exactly as the writer forms it ("%8s    %3d   %5.1lf" with an
// eight-character date and no sign): parsed by position, as the general
// pass below would parse it. False, with record untouched, for any other
// line.
inline bool ParseWrittenLine(const char* text, std::size_t n, SolarRecord& record) {
    // Columns: date 0-7, blanks 8-11, spots 12-14, blanks 15-17, then the
    // flux's whole part, a point and one decimal.
    if (n < 23 || n > 34) return false;
    std::uint64_t date;
    std::memcpy(&date, text, sizeof date);
    std::uint32_t gap;
    std::memcpy(&gap, text + 8, sizeof gap);
    constexpr std::uint32_t kBlanks = 0x20202020;
    const unsigned decimal = static_cast<unsigned char>(text[n - 1]) - unsigned{'0'};
    const bool ok = !HasByte(date, ' ') & (gap == kBlanks) &
                    (text[15] == ' ') & (text[16] == ' ') & (text[17] == ' ') & (text[n - 2] == '.') &
                    (decimal < 10);
    if (!ok) return false;
    const long spots = RightAligned3(text + 12);
    // At most 14 digits.
    const long whole = n == 23 ? RightAligned3(text + 18) : RightAlignedDigits(text + 18, n - 20);
    if (spots < 0 || whole < 0) return false;
    record.date.fill('\0');
    std::memcpy(record.date.data(), text, 8);
    record.spots = static_cast<std::int16_t>(spots);
    // The digits as one whole number over ten: exact, and rounded once, as
    // the lenient read's quick path does.
    record.flux = static_cast<double>(whole * 10 + static_cast<long>(decimal)) / 10.0;
    return true;
}

}  // namespace

double parseLenientDouble(std::string_view text) { return LenientDouble(text); }

SolarRecord parseRecordLine(std::string_view line) {
    line = withoutLineEnd(line);
    SolarRecord record;
    if (ParseWrittenLine(line.data(), line.size(), record)) return record;
    // Plain loops over a pointer: the fields are a few characters each,
    // shorter than the setup of a library search.
    const char* const text = line.data();
    const std::size_t n = line.size();
    std::size_t i = 0;
    // A date shorter than its eight columns is written right-aligned, so it
    // starts after blanks; eight blanks are an empty date.
    while (i < n && i < 8 && text[i] == ' ') ++i;
    if (i == 8) i = 0;
    const std::size_t dateAt = i;
    while (i < n && text[i] != ' ') ++i;
    record.setDate(std::string_view(text + dateAt, i - dateAt));

    while (i < n && text[i] == ' ') ++i;
    if (i == n) return record;
    const std::size_t spotsAt = i;
    while (i < n && text[i] != ' ') ++i;
    record.spots = SpotsField(std::string_view(text + spotsAt, i - spotsAt));

    while (i < n && text[i] == ' ') ++i;
    if (i < n) record.flux = LenientDouble(std::string_view(text + i, n - i));
    return record;
}

std::string formatRecordLine(const SolarRecord& record) {
    const std::string_view date = record.dateText();
    // The reader skips the blanks a short date is padded with but takes a
    // '!' in the first column for a comment.
    std::string line = date.size() >= 8 && date.front() == '!' ? " " + std::string(date)
                                                                : padLeft(date, 8);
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

bool readDataFile(DataFileContext& ctx) { return readDataFileOnce(ctx, true, nullptr); }

bool readDataFileFrom(DataFileContext& ctx, platform::InputFile& input) {
    return readDataFileOnce(ctx, false, &input);
}

std::string dataFileText(const RecordStore& store) {
    std::string text = standardHeader();
    SolarRecord record;
    for (int i = 0; i <= store.lastIndex; ++i) {
        if (!store.readRecord(i, record)) break;
        text += formatRecordLine(record);
        text += kLineEnd;
    }
    return text;
}

bool isWritableFlux(double flux) { return std::isfinite(flux) && std::fabs(flux) < 1e100; }

int firstUnwritableRecord(const RecordStore& store, std::string* reason) {
    SolarRecord record;
    for (int i = 0; i <= store.lastIndex && store.readRecord(i, record); ++i) {
        // The usual flux is far below the bound at which the line could grow
        // too long; only a rare huge one is formatted to be measured.
        const bool finite = std::isfinite(record.flux);
        if (finite && std::fabs(record.flux) < 1e15) continue;
        if (finite && formatRecordLine(record).size() <= kLinePieceChars) continue;
        if (reason) {
            *reason = "Record " + platform::formatInteger(i + 1) + " (\"" +
                      std::string(record.dateText()) + "\") Has A Flux Value The File Cannot Hold";
        }
        return i;
    }
    return -1;
}

bool saveDataFile(DataFileContext& ctx) {
    // A stagger plot's records are a sample of the file: writing them is
    // the user's choice, never what Enter does.
    if (ctx.store.staggerEvery > 0 &&
        ctx.boxes.show(texts::askSaveStaggerSample(ctx.dataFilePath, ctx.store.staggerEvery,
                                                   ctx.store.staggerFrom),
                       texts::kCaptionStaggerSample,
                       MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON2) != platform::IDYES)
        return false;
    {
        std::string reason;
        if (firstUnwritableRecord(ctx.store, &reason) >= 0) {
            ctx.boxes.show(texts::cannotSaveDataFile(ctx.dataFilePath, reason),
                           texts::kCaptionSaveData, MB_ICONSTOP);
            return false;
        }
    }
    // One writer at a time, and never over a version this one has not seen
    // without asking.
    DataFileGuard guard(ctx);
    if (!guard.mayWrite()) return false;
    ctx.cursor.showWait();
    // The whole text is built first and replaces the old file in one step,
    // so a failed save never leaves a truncated file behind.
    std::string reason;
    bool saved = false;
    try {
        const std::string text = dataFileText(ctx.store);
        saved = platform::writeFileSafely(ctx.dataFilePath, text, &reason);
    } catch (const std::bad_alloc&) {
        guard.release();
        ctx.cursor.showArrow();
        ctx.boxes.show(kNoMemory, kCaptionGlobalAlloc, MB_ICONSTOP);
        return false;
    }
    ctx.cursor.showArrow();
    if (!saved) {
        guard.release();
        ctx.boxes.show(texts::cannotSaveDataFile(ctx.dataFilePath, reason), texts::kCaptionSaveData,
                       MB_ICONSTOP);
        return false;
    }
    ctx.store.fileChanged = false;
    guard.written();
    return true;
}

bool upgradeDataFile(DataFileContext& ctx) {
    ctx.cursor.showWait();
    platform::FileLock lock;
    auto fail = [&](const std::string& reason) {
        lock.release();  // no other writer waits on the user reading this
        ctx.cursor.showArrow();
        ctx.boxes.show("Could Not Update Data File\n" + ctx.dataFilePath + "\n" + reason +
                           "\n\nThe File Has Not Been Changed.",
                       kCaptionIncorrect, MB_ICONSTOP);
        return false;
    };

    if (!lock.acquire(ctx.dataFilePath, platform::lockWaitFromEnvironment()))
        return fail(lock.error());
    platform::InputFile old;
    if (!old.open(ctx.dataFilePath)) return fail("It could not be read.");

    // The original is kept beside it, as it was, unless a copy is there
    // already (an earlier conversion's, which is the older one). A name
    // taken by what is no file is no copy: then nothing is converted.
    const std::string keptPath = ctx.dataFilePath + ".v1";
    std::error_code statusError;
    const bool keepOriginal =
        !std::filesystem::exists(std::filesystem::symlink_status(keptPath, statusError));
    platform::SafeFileWriter kept;
    auto keptFailed = [&](const std::string& reason) {
        return fail("Its Original Could Not Be Kept As\n" + keptPath + "\n" + reason);
    };
    if (!keepOriginal &&
        !std::filesystem::is_regular_file(std::filesystem::status(keptPath, statusError)))
        return keptFailed("That Name Is Taken By What Is Not A File.");
    if (keepOriginal && !kept.begin(keptPath)) return keptFailed(kept.error());

    // Every complete line is copied unchanged behind the identification, its
    // line end made CR LF. A last line without a line end is kept as it is,
    // still without one: the reader ignores it either way, and dropping it
    // would lose data from the disk (in a file whose lines end in CR alone,
    // all of it). The copy goes block by block, so a file of any size is
    // converted in the same memory. The temporary file lies beside the data
    // file, so the final rename never crosses file systems.
    platform::SafeFileWriter writer;
    if (!writer.begin(ctx.dataFilePath)) return fail(writer.error());
    std::string out = std::string("! ") + kIdentification + std::string(kLineEnd);
    char block[65536];
    bool carriageReturn = false;  // a CR at the end of the last block, held back
    for (;;) {
        const long n = old.read(block, sizeof block);
        if (n < 0) return fail(old.errorText());
        if (n == 0) break;
        if (keepOriginal && !kept.write(std::string_view(block, static_cast<std::size_t>(n))))
            return keptFailed(kept.error());
        for (long i = 0; i < n; ++i) {
            const char c = block[i];
            if (carriageReturn) {
                carriageReturn = false;
                if (c == '\n') {
                    out += kLineEnd;
                    continue;
                }
                out += '\r';
            }
            if (c == '\r')
                carriageReturn = true;
            else if (c == '\n')
                out += kLineEnd;
            else
                out += c;
        }
        if (!writer.write(out)) return fail(writer.error());
        out.clear();
    }
    if (carriageReturn) out += '\r';
    if (keepOriginal && !kept.commit()) return keptFailed(kept.error());
    if (!writer.write(out) || !writer.commit()) return fail(writer.error());
    ctx.cursor.showArrow();
    return true;
}

void openCommand(DataFileContext& ctx, platform::FileChooser& chooser) {
    const platform::FileChooserOptions options = dataFileChooserOptions(ctx.dataFilePath);
    if (ctx.store.fileChanged) {
        // A failed save ends the command with the changes still counted as
        // changed, rather than letting the next file replace them.
        if (platform::askYesNo(ctx.boxes, kAskSaveBeforeOpen, texts::kCaptionFileChanged) && !saveDataFile(ctx))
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
