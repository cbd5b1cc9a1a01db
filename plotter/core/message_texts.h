#pragma once
// The message texts and captions that more than one part of the program
// shows: the data file's reader and writer, the editor, the session and
// hlxdata. They
// are kept here, below every part that shows them; the texts only the
// windowed program shows are in plotter/res/strings.h.

#include <string>

namespace plotter::texts {

// Shown when a block for the records or the points cannot be had; the
// caption names the block.
inline constexpr const char* kNoMemory = "Could Not Allocate Memory";
inline constexpr const char* kCaptionGlobalAlloc = "GlobalAlloc";
inline constexpr const char* kCaptionPointArray = "PointArray";

// Asked before unsaved changes to the records would be lost.
inline constexpr const char* kAskSaveChanges = "Data File Has Changed - Do You Want To Save It?";
inline constexpr const char* kCaptionFileChanged = "FILE CHANGED";

inline constexpr const char* kCaptionReadData = "ReadData";
inline constexpr const char* kCaptionSaveData = "SaveData";

// "Could Not Open Data File" and the path on the next line.
inline std::string cannotOpenDataFile(const std::string& path) {
    return "Could Not Open Data File\n" + path;
}

// "Could Not Save Data File", then the path and the reason, each on a line.
inline std::string cannotSaveDataFile(const std::string& path, const std::string& reason) {
    return "Could Not Save Data File\n" + path + "\n" + reason;
}

// Asked before a stagger plot's sample of the records is saved: only one
// line in `every` from the day `from` on is in memory.
inline constexpr const char* kCaptionStaggerSample = "STAGGER PLOT";
inline std::string askSaveStaggerSample(const std::string& path, int every,
                                        const std::string& from) {
    std::string read;
    if (every <= 1) {
        read = "Only The Days From " + from + " On Were Read.";
    } else {
        const int tens = every % 100;
        const int units = every % 10;
        const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                             : units == 1               ? "st"
                             : units == 2               ? "nd"
                             : units == 3               ? "rd"
                                                        : "th";
        read = "Only Every " + std::to_string(every) + suffix + " Day From " + from +
               " On Was Read.";
    }
    return "The Stagger Plot Is On: " + read + "\nSaving Now Writes Only Those Days To\n" + path +
           "\nAnd Leaves Out All The Others.\n\nDo You Want To Save Only The Sampled Days?";
}

}  // namespace plotter::texts
