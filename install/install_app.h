#pragma once
// The installer's model: what the script says, the parts it offers, and the
// text operations every step shares. Plain C++; the windows and the flow
// drive it.
//
// Error contract: nothing here fails. A missing or unreadable script gives
// the defaults and no parts; a missing key gives its default; a missing
// numbered entry key still gives an (empty) entry. The only limits are the
// guards against absurd counts below, which leave entries out silently, as a
// record that could not be allocated is left out.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "install/setup_section.h"

namespace platform {
class IniDocument;
}

namespace install {

// Which path conventions the text operations follow. Posix is what this
// build uses; Windows keeps the original rules (drive letters, backslashes,
// upper-casing) and is held to the original examples by tests.
enum class PathRules { Posix, Windows };

// The places the system gives the installer: the counterparts of the
// Windows and system directories, and (Posix only) the folder that relative
// directories are resolved against.
struct SystemPlaces {
    // Posix: the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
    // Windows: the Windows directory, whose drive relative paths take.
    std::string windowsDirectory;
    // Posix: the user's private library folder (~/.local/lib).
    // Windows: the Windows system directory.
    std::string systemDirectory;
    // Posix: the user's home directory; relative directories are resolved
    // against it and the empty text stands for it. Unused by the Windows rules.
    std::string homeDirectory;

    // From HOME (or the password database) and XDG_DATA_HOME.
    static SystemPlaces forPosix();
    // C:\WINDOWS and C:\WINDOWS\SYSTEM, for the Windows rules.
    static SystemPlaces forWindows();
};

// Upper bounds on what a script can make the installer build. Counts above
// them are read only up to the bound; real scripts stay far below.
inline constexpr long kMaxSectionKeys = 4096;     // Section1 ... SectionN looked at
inline constexpr std::size_t kMaxScriptEntries = 65536;  // numbered entries in all parts

// The buffer every script text value is read into: at most 255 characters.
inline constexpr std::size_t kValueBufferSize = 256;

// The largest script the installer reads (8 MiB): far more than the entry
// limit lets a script use (65,536 entries take about 3.5 MB), yet small
// enough that a stray huge file is refused at once instead of filling the
// memory.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{8} << 20;

class CInstallApp {
public:
    std::string destination;      // %O
    std::string sourceDir;        // %I
    std::string windowsDir;       // %W
    std::string systemDir;        // %S
    std::string messageBoxTitle = "Application Message";
    std::string readTitle = "Read";
    std::string exitRun;
    std::int16_t rebootLevel = 0;
    std::int16_t currentDisk = 1;
    std::list<SetupSection> sections;  // in script order
    // The script as start-up read it, once, for the model and the background
    // window alike; null until then.
    std::shared_ptr<const platform::IniDocument> script;

    PathRules rules = PathRules::Posix;
    // The running program's full path (/proc/self/exe); tests point it anywhere.
    std::string programPath = runningProgramPath();
    SystemPlaces places = SystemPlaces::forPosix();

    // The companion file beside the program: its directory and base name with
    // the extension ext ("INF", "TXT", "BMP"). Under the Posix rules, when
    // that exact name is missing, a file in the same folder whose name
    // differs only in letter case serves instead (install.inf for
    // install.INF). Formed anew on each call.
    std::string siblingPath(std::string_view ext) const;

    // [Display] and [Parameters]: messageBoxTitle, readTitle, destination,
    // exitRun, rebootLevel. A missing script gives the defaults.
    void readParameters(const std::string& scriptPath);
    void readParameters(const platform::IniDocument& script);

    // Builds sections from the part sections the script names. Always
    // succeeds; a missing script gives no parts.
    void readSections(const std::string& scriptPath);
    void readSections(const platform::IniDocument& script);

    // sourceDir, windowsDir and systemDir from the program's folder and places.
    void setStandardDirectories();

    // The four macros replaced, in one left-to-right scan.
    std::string expandMacros(std::string_view text) const;
    // The canonical form of a directory text under rules (see the reference
    // in docs/script-reference.md).
    std::string normaliseDirectory(std::string_view text) const;
    // Sum of totalBytes over the chosen sections (held within 32 bits).
    std::int32_t chosenTotal() const;

    // The path of the running program, or empty when the system cannot say.
    static std::string runningProgramPath();
};

// The script, the read-me and the other companion files are read only when
// their path names a regular file: a FIFO or a device given the script's name
// must neither hang the start-up nor feed it endless bytes. True with at most
// limit bytes in contents; false (contents untouched) for anything else.
bool readRegularFile(const std::string& path, std::string& contents,
                     std::size_t limit = static_cast<std::size_t>(-1));

// The script file as start-up reads it. A missing, unreadable or irregular
// file reads as an empty document (the defaults and no parts); one longer
// than kMaxScriptBytes is refused.
struct ScriptFile {
    enum class Status { Read, Missing, TooLarge };
    Status status = Status::Missing;
    std::shared_ptr<const platform::IniDocument> document;  // never null; empty unless Read
};
ScriptFile readScriptFile(const std::string& path);

// What the installer says when it refuses a script longer than kMaxScriptBytes.
std::string scriptTooLargeText(const std::string& path);

// The script as a document; a missing, unreadable, irregular or too long
// file gives an empty one.
platform::IniDocument loadScript(const std::string& path);

// A value as the 256-character buffer holds it: a UTF-8 text keeps its first
// 255 characters, any other (Windows) text its first 255 bytes, so that a cut
// never leaves half a character for the text to be mistaken for Windows text.
std::string cutToValueBuffer(std::string value);
std::string_view cutToValueBuffer(std::string_view value);

// A text and a number key of the script, read the way the profile calls
// read them (see ScriptReader in install_app.cpp).
std::string scriptText(const platform::IniDocument& script, std::string_view section,
                       std::string_view key, std::string_view defaultValue = {});
long scriptNumber(const platform::IniDocument& script, std::string_view section,
                  std::string_view key, long defaultValue);

// List value splitting: every run of commas is one separator, commas at the
// start or end are ignored, blanks belong to the fields.
std::vector<std::string> splitListValue(std::string_view value);

// Entry records from their script values.
FileEntry parseFileEntry(std::string_view value);
ItemEntry parseItemEntry(std::string_view value);
RegEntry parseRegEntry(std::string_view value);

}  // namespace install
