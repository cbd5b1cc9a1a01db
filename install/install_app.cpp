/*
 * Turns an installation script into the model the installer works from: a few texts and numbers,
 * and a list of parts with their entries. The file's bytes go through a bounded read into an
 * IniDocument; ScriptReader then looks up each key, and list values are split into fields that
 * fill the entry records. readParameters sets destination and setStandardDirectories the other
 * three folders. expandMacros inserts whatever these hold at that moment, so both must have run
 * before a path is expanded. The rules member selects Posix or Windows handling in the path
 * operations.
 */
#include "install/install_app.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/ascii_text.h"
#include "platform/ini_profile.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace install {

namespace {

using platform::equalsIgnoringCase;
using platform::isAsciiLetter;

// Only the ASCII letters change: the text may be UTF-8, whose bytes must stay intact.
std::string upperCased(std::string text) { return platform::asciiUpperCased(text); }

// Going through unsigned types keeps just the low 16 bits, so a large number wraps and is not
// clamped: 65537 gives 1 and 40000 gives -25536.
std::int16_t low16(long value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(value)));
}

// The same for 32 bits, which matters where long is wider: 4294967297 gives 1.
std::int32_t low32(long value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long>(value)));
}

// A sum held within 32 bits: a total that does not fit stays at the limit
// rather than wrapping into a small or negative need.
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    // Two 32-bit values cannot overflow a 64-bit sum, so the clamp sees the true total: 2147483647
    // + 1 comes back as 2147483647.
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The script's reads, as the profile calls make them.
class ScriptReader {
public:
    explicit ScriptReader(const platform::IniDocument& script) : script_(script) {}

    std::string text(std::string_view section, std::string_view key,
                     std::string_view defaultValue = {}) const {
        return std::string{view(section, key, defaultValue)};
    }

    // The text as a view into the script (or into defaultValue), for the
    // entries that are taken apart at once.
    std::string_view view(std::string_view section, std::string_view key,
                          std::string_view defaultValue = {}) const {
        // The default stands in only when the key is not found; a value found empty stays empty,
        // unlike in number(). The result is valid only while the script, or the text behind
        // defaultValue, lives.
        return cutToValueBuffer(script_.valueView(section, key, &cursor_).value_or(defaultValue));
    }

    // A missing key and an empty value both give the default. The digits are parsed from the full
    // value, not from one cut to the buffer length.
    long number(std::string_view section, std::string_view key, long defaultValue) const {
        const auto value = script_.valueView(section, key, &cursor_);
        if (!value || value->empty()) return defaultValue;
        return platform::parseLenientLong(*value);
    }

private:
    // Held by reference, so the document must outlive the reader and every view taken from it.
    const platform::IniDocument& script_;
    // The entries are read in the order a script usually holds them.
    mutable platform::IniDocument::Cursor cursor_;
};

// Reads the numbered keys "<prefix>1" ... "<prefix><count>" of a section and
// appends one entry per key, present or not, while the budget lasts.
template <typename Entry, typename Parse>
void readEntries(const ScriptReader& reader, const std::string& section, std::string_view prefix,
                 long count, std::size_t& budget, std::vector<Entry>& out, Parse parse) {
    // The prefix is written once and only the digits after it change from key to key. The copy is
    // not bounded, so a prefix must leave room in these 48 bytes; the longest one used here,
    // "DeleteItem", takes 10.
    char key[48];
    prefix.copy(key, prefix.size());
    char* const digits = key + prefix.size();
    // The count comes from the script, so it is held between 0 and the remaining budget before
    // memory is reserved: -5 reserves nothing more, and a count of a billion reserves no more than
    // the budget allows.
    out.reserve(out.size() + static_cast<std::size_t>(std::clamp<long>(count, 0, static_cast<long>(budget))));
    // The budget belongs to the caller and is shared by all lists of all parts. Once it reaches 0,
    // later lists stay empty.
    for (long i = 1; i <= count && budget > 0; ++i, --budget) {
        const auto end = std::to_chars(digits, key + sizeof key, i).ptr;
        out.push_back(parse(reader.view(section, std::string_view(key, static_cast<std::size_t>(end - key)))));
    }
}

// The first fields of a list value as views into it, split as
// splitListValue splits; the number of fields found (at most N).
template <std::size_t N>
std::size_t listFields(std::string_view value, std::array<std::string_view, N>& fields) {
    // For ",a,,b," and N = 4 the fields are "a" and "b" and the result is 2. A field is never
    // empty, so a value left out in the middle moves the later ones forward.
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < value.size() && count < N) {
        while (i < value.size() && value[i] == ',') ++i;
        // Only commas were left, so there is no further field.
        if (i == value.size()) break;
        // Fields are short: a plain scan beats a library search per field.
        std::size_t end = i;
        while (end < value.size() && value[end] != ',') ++end;
        fields[count++] = value.substr(i, end - i);
        i = end;
    }
    return count;
}

}  // namespace

bool readRegularFile(const std::string& path, std::string& contents, std::size_t limit) {
    platform::InputFile file;
    if (!file.open(path)) return false;
    std::string data;
    // Read straight into a string of the file's size (a byte more, to see
    // the end at once), so that a big script is neither copied nor grown.
    // Read, not mapped: the script lives as long as the installer, and a
    // mapped file that is cut short, or a medium taken out, while it runs
    // would kill it with SIGBUS instead of leaving it what it read.
    std::size_t capacity = 65536;
    // The size is just a first guess, and a negative one keeps the 64 KB start. A 100-byte file
    // gets 101 bytes of room, so the read that reports the end needs no growth.
    if (file.size() >= 0) capacity = static_cast<std::size_t>(file.size()) + 1;
    capacity = std::min(capacity, limit);
    while (data.size() < limit) {
        // Reached only when the file is longer than the guess; doubling keeps the number of copies
        // small, and the limit still caps it.
        if (data.size() == capacity) capacity = std::min(limit, capacity * 2);
        const std::size_t used = data.size();
        data.resize(capacity);
        const long n = file.read(data.data() + used, capacity - used);
        if (n < 0) return false;
        // Cuts off the part of the buffer that read() did not fill, because the loop takes
        // data.size() as the count of bytes read so far.
        data.resize(used + static_cast<std::size_t>(std::max(n, 0L)));
        if (n == 0) break;
    }
    // Handed over only after the last read succeeded, which is how contents stays untouched on
    // failure.
    contents = std::move(data);
    return true;
}

ScriptFile readScriptFile(const std::string& path) {
    ScriptFile script;
    std::string text;
    // One byte over the limit tells a long file from one exactly at it.
    if (readRegularFile(path, text, kMaxScriptBytes + 1))
        script.status = text.size() > kMaxScriptBytes ? ScriptFile::Status::TooLarge : ScriptFile::Status::Read;
    // The status was settled from the text's size above, so the text can now be moved away. Every
    // status gets a document, an empty one unless the file was read in full.
    script.document = std::make_shared<const platform::IniDocument>(
        script.status == ScriptFile::Status::Read ? platform::IniDocument::parseOwned(std::move(text)) : platform::IniDocument{});
    return script;
}

std::string scriptTooLargeText(const std::string& path) {
    return "The installation script " + path + " is larger than " + std::to_string(kMaxScriptBytes) +
           " bytes (8 MB), the most the setup program reads. Nothing was installed.";
}

// The status is dropped here: a caller that must tell a missing script from one that is too long
// needs readScriptFile.
platform::IniDocument loadScript(const std::string& path) { return *readScriptFile(path).document; }

std::string_view cutToValueBuffer(std::string_view value) {
    constexpr std::size_t kLongest = kValueBufferSize - 1;
    // A character takes at least one byte, so 255 bytes or fewer never need a cut in either
    // encoding.
    if (value.size() <= kLongest) return value;
    if (!platform::isValidUtf8(value)) return value.substr(0, kLongest);
    // Count characters by their lead bytes; the cut goes before the 256th.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
        // When 255 characters have been counted, i is at the first byte of the next one. A text of
        // 300 two-byte letters is thus cut at byte 510.
        if (characters++ == kLongest) return value.substr(0, i);
    }
    // More than 255 bytes, but at most 255 characters: the value stays whole.
    return value;
}

std::string cutToValueBuffer(std::string value) {
    // The view overload always returns a prefix of its argument, so its length is enough to
    // shorten the string in place.
    value.resize(cutToValueBuffer(std::string_view{value}).size());
    return value;
}

std::string scriptText(const platform::IniDocument& script, std::string_view section,
                       std::string_view key, std::string_view defaultValue) {
    return ScriptReader{script}.text(section, key, defaultValue);
}

long scriptNumber(const platform::IniDocument& script, std::string_view section,
                  std::string_view key, long defaultValue) {
    return ScriptReader{script}.number(section, key, defaultValue);
}

SystemPlaces SystemPlaces::forPosix() {
    SystemPlaces places;
    const std::string home = platform::homeFolder();
    places.homeDirectory = home.empty() ? std::string{"/"} : home;
    places.windowsDirectory = platform::userDataFolder();
    // Uses home and not homeDirectory: when no home is known this gives "/.local/lib", where the
    // "/" fallback would give a doubled slash.
    places.systemDirectory = home + "/.local/lib";
    return places;
}

SystemPlaces SystemPlaces::forWindows() {
    return SystemPlaces{"C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", {}};
}

std::string CInstallApp::runningProgramPath() {
    std::error_code error;
    // With an error code, an unreadable link gives an empty path instead of throwing.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string{} : path.string();
}

std::string CInstallApp::siblingPath(std::string_view ext) const {
    const std::string& path = programPath;
    std::size_t nameStart = 0;
    if (rules == PathRules::Windows) {
        const std::size_t slash = path.find_last_of("\\/");
        if (slash != std::string::npos) nameStart = slash + 1;
        else if (path.size() >= 2 && path[1] == ':') nameStart = 2;
    } else {
        const std::size_t slash = path.rfind('/');
        if (slash != std::string::npos) nameStart = slash + 1;
    }
    std::size_t nameEnd = path.rfind('.');
    // A dot before nameStart belongs to a folder, not to an extension: "/opt/app.d/install"
    // becomes "/opt/app.d/install.INF".
    if (nameEnd == std::string::npos || nameEnd < nameStart) nameEnd = path.size();

    std::string sibling = path.substr(0, nameEnd) + "." + std::string{ext};
    // The Windows rules are pure text work here; the disk is not looked at.
    if (rules == PathRules::Windows) return sibling;

    std::error_code error;
    if (std::filesystem::exists(sibling, error)) return sibling;
    const std::string folder = nameStart == 0 ? std::string{"."} : path.substr(0, nameStart);
    const std::string wanted = sibling.substr(nameStart);
    std::vector<std::string> matches;
    // An error, such as an unreadable folder, ends the walk quietly, and the names matched so far
    // still count.
    for (std::filesystem::directory_iterator it{folder, error}, end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (equalsIgnoringCase(name, wanted)) matches.push_back(name);
    }
    // The exact name is returned even though no such file was found, so callers must expect the
    // path not to open.
    if (matches.empty()) return sibling;
    // Several spellings of one name: take the same one on every run.
    std::sort(matches.begin(), matches.end());
    return path.substr(0, nameStart) + matches.front();
}

// Reads the file anew on each call; the overload below lets one parsed document serve both
// readParameters and readSections.
void CInstallApp::readParameters(const std::string& scriptPath) {
    readParameters(loadScript(scriptPath));
}

void CInstallApp::readParameters(const platform::IniDocument& script) {
    const ScriptReader reader{script};
    messageBoxTitle = reader.text("Display", "MessageBoxTitle", "Application Message");
    readTitle = reader.text("Display", "ReadTitle", "Read");
    // Kept as the script has it, with macros and relative paths untouched; only the case may
    // change below.
    destination = reader.text("Parameters", "Directory");
    // File names are case-sensitive here, so only the Windows rules upper-case.
    if (rules == PathRules::Windows) destination = upperCased(destination);
    exitRun = reader.text("Parameters", "ExitRun");
    rebootLevel = low16(reader.number("Parameters", "RebootLevel", 0));
}

void CInstallApp::readSections(const std::string& scriptPath) {
    readSections(loadScript(scriptPath));
}

// Parts are appended to sections, which is not cleared first, so a second call would add them all
// again.
void CInstallApp::readSections(const platform::IniDocument& script) {
    const ScriptReader reader{script};
    const long sectionCount = std::min(reader.number("Parameters", "SectionCount", 0), kMaxSectionKeys);
    std::size_t budget = kMaxScriptEntries;
    for (long i = 1; i <= sectionCount; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Section%ld", i);
        const std::string name = reader.text("Parameters", key);
        // A gap in the numbering is skipped and does not end the list: Section1 and Section3 are
        // both read when Section2 is missing.
        if (name.empty()) continue;

        SetupSection part;
        part.description = reader.text(name, "Description");
        part.directory = reader.text(name, "Directory");
        readEntries(reader, name, "File", reader.number(name, "FileCount", 0), budget, part.files,
                    parseFileEntry);
        part.addGroup = reader.text(name, "AddGroup");
        readEntries(reader, name, "AddItem", reader.number(name, "AddItemCount", 0), budget,
                    part.addItems, parseItemEntry);
        part.deleteGroup = reader.text(name, "DeleteGroup");
        readEntries(reader, name, "DeleteItem", reader.number(name, "DeleteItemCount", 0), budget,
                    part.deleteItems,
                    [](std::string_view value) { return DeleteItemEntry{std::string{value}}; });
        readEntries(reader, name, "Reg", reader.number(name, "RegCount", 0), budget, part.regs,
                    parseRegEntry);
        // Only the value 1 makes a part optional; 0, 2 or a missing key does not.
        part.optional = reader.number(name, "IsOptional", 0) == 1;
        part.chosen = true;
        part.totalBytes = 0;
        // The sizes are those the script states in each file's third field, not measured ones.
        for (const FileEntry& file : part.files)
            part.totalBytes = saturatingAdd(part.totalBytes, file.size);
        sections.push_back(std::move(part));
    }
}

void CInstallApp::setStandardDirectories() {
    // Stays empty when the program path has no folder; under the Posix rules normaliseDirectory
    // then turns it into the home directory.
    std::string folder;
    if (rules == PathRules::Windows) {
        const std::size_t slash = programPath.find_last_of("\\/");
        if (slash != std::string::npos) folder = programPath.substr(0, slash + 1);
        else if (programPath.size() >= 2 && programPath[1] == ':') folder = programPath.substr(0, 2);
    } else {
        const std::size_t slash = programPath.rfind('/');
        // A program in the root folder keeps its slash: "/" and not the home directory.
        if (slash != std::string::npos) folder = programPath.substr(0, slash + 1);
    }
    sourceDir = normaliseDirectory(folder);
    windowsDir = normaliseDirectory(places.windowsDirectory);
    systemDir = normaliseDirectory(places.systemDirectory);
}

// Inserted folders are not scanned again, so a percent sign inside one is kept. With sourceDir
// "/opt/x", "%I/A%%" gives "/opt/x/A%".
std::string CInstallApp::expandMacros(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) break;  // a trailing percent sign is dropped
        switch (text[i]) {
            case 'I': out += sourceDir; break;
            case 'O': out += destination; break;
            case 'S': out += systemDir; break;
            case 'W': out += windowsDir; break;
            // Covers "%%" as well as unknown letters, which lose their percent sign. The macro
            // letters are case-sensitive: "%i" gives "i".
            default: out += text[i]; break;
        }
    }
    return out;
}

std::string CInstallApp::normaliseDirectory(std::string_view text) const {
    if (rules == PathRules::Windows) {
        std::string t{text};
        // A separator and a dot are added here and the last two characters removed at the end, so
        // "D:\Apps" and "D:\Apps\" both become "D:\APPS".
        if (!t.empty() && t.back() != '\\' && t.back() != '/') t += '\\';
        t += '.';
        const bool hasDrive = t.size() >= 2 && t[1] == ':';
        if (!(hasDrive && isAsciiLetter(t[0]))) {
            const std::string& windows = places.windowsDirectory;
            const bool windowsHasDrive = windows.size() >= 2 && windows[1] == ':';
            // A text without a usable drive letter takes the Windows directory's drive: with
            // "C:\WINDOWS", "\Apps" becomes "C:\APPS".
            const std::string drive = windowsHasDrive ? windows.substr(0, 2) : std::string{"C:"};
            t = drive + (hasDrive ? t.substr(2) : t);
        }
        t.resize(t.size() - 2);
        return upperCased(std::move(t));
    }

    std::string t{text};
    // Text work only: links and ".." are not resolved. With the home directory "/srv/u", "apps/"
    // becomes "/srv/u/apps".
    if (t.empty() || t.front() != '/') {
        std::string base = places.homeDirectory.empty() ? std::string{"/"} : places.homeDirectory;
        if (t.empty()) {
            t = base;
        } else {
            // Without this test a home directory of "/" would get a second slash.
            if (base.back() != '/') base += '/';
            t = base + t;
        }
    }
    while (t.size() > 1 && t.back() == '/') t.pop_back();
    return t;
}

// Added up anew on each call, so the result follows every change of a part's chosen flag.
std::int32_t CInstallApp::chosenTotal() const {
    std::int32_t total = 0;
    for (const SetupSection& part : sections)
        if (part.chosen) total = saturatingAdd(total, part.totalBytes);
    return total;
}

std::vector<std::string> splitListValue(std::string_view value) {
    std::vector<std::string> fields;
    std::array<std::string_view, 1> field;
    std::size_t i = 0;
    while (listFields(value.substr(i), field) == 1) {
        fields.emplace_back(field[0]);
        // The field is a view into value, so its end gives the offset to go on from. That is the
        // comma after the field, which the next listFields call skips, or the end of value, where
        // it finds nothing and the loop stops.
        i = static_cast<std::size_t>(field[0].data() + field[0].size() - value.data());
    }
    return fields;
}

// "a,b,1200,2" gives size 1200 and disk 2. Fields that are not there leave the entry's own
// defaults, and anything after the fourth is ignored.
FileEntry parseFileEntry(std::string_view value) {
    std::array<std::string_view, 4> f;
    const std::size_t n = listFields(value, f);
    FileEntry entry;
    if (n > 0) entry.sourcePath = f[0];
    if (n > 1) entry.targetPath = f[1];
    if (n > 2) entry.size = low32(platform::parseLenientLong(f[2]));
    if (n > 3) entry.disk = low16(platform::parseLenientLong(f[3]));
    return entry;
}

ItemEntry parseItemEntry(std::string_view value) {
    std::array<std::string_view, 5> f;
    const std::size_t n = listFields(value, f);
    ItemEntry entry;
    // Each field is read only when all before it are there.
    if (n < 1) return entry;
    entry.commandLine = f[0];
    if (n < 2) return entry;
    entry.itemName = f[1];
    if (n < 3) return entry;
    entry.iconPath = f[2];
    // An icon path without an index gets -1; with fewer than three fields the index keeps the
    // entry's default.
    entry.iconIndex = -1;
    if (n < 4) return entry;
    entry.iconIndex = low16(platform::parseLenientLong(f[3]));
    // Since empty fields do not exist, a working directory needs all four fields before it: in
    // "run,Name,,,/tmp" the "/tmp" is third and becomes the icon path.
    if (n < 5) return entry;
    entry.workDir = f[4];
    return entry;
}

// Only two fields are taken, so "Key,a,b" stores "a" as the value; a key alone leaves the value at
// its default.
RegEntry parseRegEntry(std::string_view value) {
    std::array<std::string_view, 2> f;
    const std::size_t n = listFields(value, f);
    RegEntry entry;
    if (n > 0) entry.keyName = f[0];
    if (n > 1) entry.value = f[1];
    return entry;
}

}  // namespace install
