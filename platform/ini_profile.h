#pragma once
// Windows-style profile (INI) files.
//
// IniDocument is the parsed text of one file; it keeps every line as it was,
// so that writing a key changes that one line and nothing else. The free
// functions behave like the Windows profile calls: each opens the file, does
// one thing and closes it again.
//
// Reading rules: section and key names match whatever their letter case;
// blanks around names and values are trimmed; a line whose first non-blank
// character is ';' is a comment; one pair of matching quotes around a value
// is removed; the first key of the first section of a name wins; CR LF, LF
// and a lone CR all end a line; a value ends at its first NUL byte, as the
// profile calls' C strings end there. A missing file, section or key gives the
// caller's default. The file is read as readWholeFile reads (never blocking,
// regular files only) and only up to kMaxProfileBytes: anything else, and a
// longer file, reads as a file that cannot be read, and a write leaves it
// alone.
//
// Writing rules: an existing key is replaced where it stands, a new key goes
// at the end of its section, a new section at the end of the file; written
// lines end with CR LF; the whole file is replaced through writeFileSafely,
// so a failed write never leaves a truncated file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Far more than any settings file holds; the limit keeps a stray huge file
// from filling the memory.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{1} << 20;

// The profile file's text, as every reader here takes it; false (errno set
// as readWholeFile sets it) when it cannot be read.
bool readProfileFile(const std::string& path, std::string& text);

class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(std::string_view text);
    // The same, keeping text itself instead of a copy of it.
    static IniDocument parseOwned(std::string text);
    // A missing or unreadable file gives an empty document.
    static IniDocument load(const std::string& path);

    // The value of the key, or nothing when the section or key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Where the last look-up through it ended. A reader that takes many keys
    // in the order the file holds them (an installer's File1, File2, ...)
    // passes one cursor to each call: a key on the line after the last one
    // found is then taken without a search. Good for one document only.
    class Cursor {
        friend class IniDocument;
        std::uint32_t section_ = static_cast<std::uint32_t>(-1);
        std::string_view sectionName_;  // as the document spells it
        std::size_t nextLine_ = 0;
    };

    // The same as a view into the document, good until it is changed or
    // destroyed: no copy for a reader that takes the value apart at once.
    std::optional<std::string_view> valueView(std::string_view section, std::string_view key,
                                              Cursor* cursor = nullptr) const;

    // Replaces or adds the key as the writing rules say. A replaced key keeps
    // the spelling it has in the file. Returns false, changing nothing, when
    // a name or the value holds a line break, or the key holds '=' or starts
    // with ';' or '[', since such a line would not read back as that key.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);

    // The file's text as it would be written.
    std::string text() const;

    // Writes the document to path safely; false (with the reason in *error
    // when given) when anything failed, the old file then being untouched.
    bool save(const std::string& path, std::string* error = nullptr) const;

private:
    // Each line is a view into storage_: the file's text as read, or a line
    // that setValue wrote. The texts are never changed once made and are
    // shared between copies, so the views stay good however the document
    // is copied or moved.
    class Line {
    public:
        Line() = default;
        // ending is "\r\n", "\n", "\r" or "" for a last line without one.
        Line(std::string_view text, std::string_view ending);
        std::string_view text() const { return {start_, length_}; }  // without its end
        std::string_view ending() const;
        void setEnding(std::string_view ending);
        // Whether it is a key that answers look-ups: the first of its name
        // in the first section of its name.
        bool answers() const { return answers_; }
        void setAnswers(bool answers) { answers_ = answers; }
        // What the parse makes: ending by its index (0 none, 1 LF, 2 CR, 3 CR LF).
        static Line ofParse(std::string_view text, std::uint8_t ending) {
            Line line;
            line.start_ = text.data();
            line.length_ = static_cast<std::uint32_t>(text.size());
            line.ending_ = ending;
            return line;
        }

    private:
        // Small, since a big script has one per entry: no line of a file
        // this reads comes near 4 GiB.
        const char* start_ = nullptr;
        std::uint32_t length_ = 0;
        std::uint8_t ending_ = 0;  // index into the four endings
        bool answers_ = false;     // in what would be padding
    };
    // Names compared and hashed without regard to ASCII letter case, so
    // that the index needs no lower-cased copies.
    struct NameHash {
        std::size_t operator()(std::string_view name) const;
    };
    struct NameEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    // Keeps text for the document's life and returns a view of it.
    std::string_view keep(std::string text);
    // Rebuilds the index from lines_; called whenever lines are added.
    void reindex();
    // The slot where a probe for hash starts.
    std::size_t firstSlot(std::uint32_t hash) const;
    // The line of the key in the section numbered section, if any.
    std::optional<std::size_t> findKey(std::uint32_t section, std::string_view name) const;

    std::vector<std::shared_ptr<const std::string>> storage_;
    bool holdsNul_ = false;  // whether any of storage_ does, so that values must be cut
    std::vector<Line> lines_;
    // The first section of each name -> its number, and (section number,
    // key name) -> the line that answers it (the first key of that name
    // there), so that a lookup does not scan the whole file: an installer
    // script can hold tens of thousands of keys.
    std::unordered_map<std::string_view, std::uint32_t, NameHash, NameEqual> sections_;
    // The keys that answer look-ups (the first of each name in the first
    // section of each name) are one flat table, open addressing over slots
    // of the name's hash (with its section's) above the line's number + 1,
    // 0 for an empty one: tens of thousands of separately allocated nodes
    // cost more than the whole parse, and the hash in the slot spares a
    // probe a look at the line.
    std::vector<std::uint64_t> keySlots_;
    // The lines of each section that answers look-ups, by its number: from
    // the one after its header to the next header or the end. A slot's line
    // is in the section asked for when it lies in them.
    struct LineRange {
        std::uint32_t first;
        std::uint32_t end;
    };
    std::vector<LineRange> sectionLines_;
    bool inSection(std::size_t line, std::uint32_t section) const {
        return line >= sectionLines_[section].first && line < sectionLines_[section].end;
    }
};

// GetPrivateProfileString: the value, or the default, cut to bufferSize - 1
// characters (a 256-character buffer gives at most 255).
std::string getProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             std::size_t bufferSize);

// GetPrivateProfileInt: a missing or empty key gives the default; otherwise an
// optional sign and the leading digits ("42A" is 42), and 0 when there are none.
long getProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   long defaultValue);

// The lenient integer conversion the profile and data files use: leading
// blanks and tabs skipped, an optional sign, then digits up to the first
// other character; no digits give 0. Never overflows (saturates at long's range).
long parseLenientLong(std::string_view text);

// WritePrivateProfileString: true when the file was written. A file that
// exists but cannot be read is left alone (false), never replaced.
bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error = nullptr);

}  // namespace platform
