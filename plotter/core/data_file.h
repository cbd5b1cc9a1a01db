#pragma once
// The version-2 data file: its reader (with the stagger plot's sampling),
// its writer, the one-way conversion of a version-1 file, and the File
// menu's Open, Save and Save As.
//
// Format: the first line holds "HELIOX Solar Data Plot Version 2 Data File"
// within its first 130 characters; later lines starting with '!' are
// comments, lines shorter than 23 characters are ignored, every other line
// is a record "%8s    %3d   %5.1lf" (date, sun spots, flux). Numbers are read
// and written in the C locale whatever the user's locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_chooser.h"
#include "platform/message_box.h"
#include "platform/safe_file.h"
#include "platform/wait_cursor.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter {

inline constexpr const char* kIdentification = "HELIOX Solar Data Plot Version 2 Data File";

// What the reader and the commands need of the view. The command-line tool
// uses the do-nothing defaults.
class DataFileView {
public:
    virtual ~DataFileView() = default;
    // The view's point array, allocated by the reader after a read.
    virtual PointArray& points() = 0;
    // Holds the cursor read-out back until the next paint.
    virtual void setJustLoaded() {}
    // The records changed: compute the averages or mark them invalid.
    virtual void recordsChanged() {}
    // After a read, when the scroll bar's owner is known: set its range
    // 0..max without redrawing and synchronise its position. False when the
    // owner is not known yet (the first paint does it then).
    virtual bool updateScrollBar(int rangeMax) { (void)rangeMax; return false; }
    // Repaint the whole client area without erasing (after Open).
    virtual void invalidateAll() {}
    // The file could not be opened or read ("Could Not Open Data File" has
    // been shown); reason is the system's, for a caller that shows it too.
    virtual void openFailed(const std::string& reason) { (void)reason; }
};

// The view of a program without a window: it only holds the point array
// the reader allocates, and draws nothing.
class PointsOnlyView : public DataFileView {
public:
    PointArray& points() override { return points_; }

private:
    PointArray points_;
};

// The program-wide state the data file works on.
struct DataFileContext {
    RecordStore& store;
    PlotSettings& settings;
    std::string& dataFilePath;
    platform::MessageBoxes& boxes;
    platform::WaitCursor& cursor;
    DataFileView& view;
};

// Parses one record line as the reader does (the date after the blanks a
// right-aligned short date starts with, up to the next space; a lenient
// integer and a lenient double from the rest). Dates longer than 9
// characters are cut to 9.
SolarRecord parseRecordLine(std::string_view line);

// Formats one record line, without its line end: "%8s    %3d   %5.1lf".
// A date of eight or nine characters starting with '!' gets one blank in
// front, so that the line does not read back as a comment.
std::string formatRecordLine(const SolarRecord& record);

// True for a flux an import or an edit may put in a record: finite, and
// small enough in magnitude (below 1e100) that the record's line, whatever
// its date and sun spots, stays within the kLinePieceChars characters the
// reader takes as one line. The limit is far above any measurement and
// well inside what the line allows, so no rounding can cross it.
bool isWritableFlux(double flux);

// The index of the first record 0..lastIndex whose line would not read back
// as written (a flux that is not finite, or a line longer than the reader
// reads), else -1; with reason given, the record named in words.
int firstUnwritableRecord(const RecordStore& store, std::string* reason = nullptr);

// The lenient floating-point read of the flux field: leading blanks are
// skipped, then the longest beginning that is a decimal number (optional
// sign, digits with an optional point, optional exponent) is converted in
// the C locale. No number, and a number outside double's range, give 0.0.
// "inf", "nan" and hexadecimal forms are not numbers here.
double parseLenientDouble(std::string_view text);

// The reader takes lines in pieces of at most this many characters; a
// longer line is handled as several lines.
inline constexpr std::size_t kLinePieceChars = 130;

// The 20 header lines, each ended with CR LF.
std::string standardHeader();

// Replaces the store by the file's contents; every outcome is shown to the
// user through the context's message boxes. True when the store is loaded;
// after a failure the store is empty. A file that is not a version-2 file
// is offered for conversion and read again once converted. At most
// kMaxRecords records are kept (the user is told when there were more).
// CloseDays is lowered to lastIndex by a read, but never below 1.
//
// The file is opened without blocking and must be a regular file (a folder,
// FIFO or device gets "Could Not Open Data File"); it is read in blocks, so
// memory does not grow with its length beyond what the store keeps. An
// allocation failure ends the read with "Could Not Allocate Memory" and an
// empty store.
bool readDataFile(DataFileContext& ctx);

// Reads as readDataFile does, from input in place of the file dataFilePath
// names (which is still the name the messages give). A version-1 file is not
// offered for conversion, there being no file to convert in place; a stagger
// plot needs input that can rewind.
bool readDataFileFrom(DataFileContext& ctx, platform::InputFile& input);

// The text saveDataFile writes: the header and every record of the store.
std::string dataFileText(const RecordStore& store);

// Writes the header and every record. True on success; on failure the old
// file, the store and fileChanged stay as they were and the user is told
// ("Could Not Save Data File", caption "SaveData", with the path and reason).
// When the store holds a stagger plot's sample the user is asked first
// (caption "STAGGER PLOT", No the default button); any answer but Yes
// writes nothing and returns false, as a failed save does.
// A record that would not read back (firstUnwritableRecord) is a failure
// of the same kind, told with the record's number and date; nothing is
// written then.
bool saveDataFile(DataFileContext& ctx);

// Converts a version-1 file in place by putting the identification line in
// front of its complete lines; the data file is never lost, whatever fails.
// The original is first kept beside it as PATH.v1, unless that name is
// taken (an earlier conversion's copy stays); without the copy there is no
// conversion. False after telling the user what failed (caption
// "INCORRECT FILE").
bool upgradeDataFile(DataFileContext& ctx);

// The File menu's commands. Save As opens its chooser with fileMustExist
// clear, and keeps the old path when the save under the new one fails.
void openCommand(DataFileContext& ctx, platform::FileChooser& chooser);
void saveCommand(DataFileContext& ctx);
void saveAsCommand(DataFileContext& ctx, platform::FileChooser& chooser);

// The options both file choosers open with.
platform::FileChooserOptions dataFileChooserOptions(const std::string& dataFilePath);

}  // namespace plotter
