/*
 * Holds a profile as a list of lines with their endings, plus an index from lower-cased names to
 * positions in that list. Lookups go through the index and take the found line apart again, while
 * setValue() scans the lines and rebuilds the index whenever it inserts any. The free functions
 * keep nothing between calls: each one loads the file afresh, and a write replaces the whole file
 * with the edited text.
 */
#include "platform/ini_profile.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/ascii_text.h"
#include "platform/safe_file.h"

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Profile names compare without regard to letter case, in ASCII only.
bool sameName(std::string_view a, std::string_view b) { return equalsIgnoringCase(a, b); }

enum class LineKind { Blank, Comment, Section, Key, Other };

// Both views point into the line that was classified, so they hold only as long as that line's
// text is unchanged.
struct Classified {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed, quotes still on
};

Classified classify(std::string_view line) {
    const std::string_view t = trim(line);
    if (t.empty()) return {LineKind::Blank, {}, {}};
    if (t.front() == ';') return {LineKind::Comment, {}, {}};
    if (t.front() == '[') {
        // The last ']' closes the name and what follows it is ignored: "[a]b] x" names the section
        // "a]b". Without a ']' the line falls through and may still count as a key, as "[x=1"
        // does.
        const auto close = t.rfind(']');
        if (close != std::string_view::npos)
            return {LineKind::Section, trim(t.substr(1, close - 1)), {}};
    }
    // The first '=' splits the line, so a value may hold more of them: "a = b=c" gives "a" and
    // "b=c".
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return {LineKind::Other, {}, {}};
    return {LineKind::Key, trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

// The length test keeps a lone quote from being taken as both ends of a pair. Blanks inside the
// quotes survive, as trimming was done before.
std::string_view stripQuotes(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

constexpr const char* newLine = "\r\n";

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            // A last line without a break keeps an empty ending, so text() gives back exactly the
            // bytes parsed. Text that does end in a break adds no further empty line.
            doc.lines_.push_back({std::string(text.substr(start)), ""});
            break;
        }
        // CR LF must count as one ending; taken separately it would put an empty line after each
        // line.
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        const std::size_t endLength = crlf ? 2 : 1;
        doc.lines_.push_back({std::string(text.substr(start, end - start)),
                              std::string(text.substr(end, endLength))});
        start = end + endLength;
    }
    doc.reindex();
    return doc;
}

// Follows the current section through keys, which is null before the first header and inside a
// repeated section, so keys there are not indexed. The pointer stays good while sections are
// added, because an unordered_map does not move its elements when it grows.
void IniDocument::reindex() {
    index_.clear();
    std::unordered_map<std::string, std::size_t>* keys = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Classified c = classify(lines_[i].text);
        if (c.kind == LineKind::Section) {
            // Only the first section of a name counts; a repeat is never read.
            const auto [it, fresh] = index_.try_emplace(asciiLowerCased(c.name));
            keys = fresh ? &it->second : nullptr;
        } else if (keys != nullptr && c.kind == LineKind::Key) {
            // try_emplace leaves an existing entry alone, which makes the first of duplicate keys
            // win.
            keys->try_emplace(asciiLowerCased(c.name), i);
        }
    }
}

bool readProfileFile(const std::string& path, std::string& text) {
    return readWholeFile(path, text, kMaxProfileBytes);
}

IniDocument IniDocument::load(const std::string& path) {
    std::string text;
    if (!readProfileFile(path, text)) return {};
    return parse(text);
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const auto keys = index_.find(asciiLowerCased(section));
    if (keys == index_.end()) return std::nullopt;
    const auto line = keys->second.find(asciiLowerCased(key));
    if (line == keys->second.end()) return std::nullopt;
    // The index holds only the line's position, so the value is cut out of the current text here.
    // This is also where quotes come off.
    return std::string(stripQuotes(classify(lines_[line->second].text).value));
}

// Refuses bad input before touching any line. After that there are three outcomes: a new section
// at the end, a key replaced in place, or a key inserted into the section found. The scan takes
// the first section and first key of a name, the same ones the index answers with.
bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view keyStart = trim(key);
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        key.find('=') != std::string_view::npos ||
        (!keyStart.empty() && (keyStart.front() == ';' || keyStart.front() == '[')))
        return false;

    std::size_t header = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Classified c = classify(lines_[i].text);
        if (c.kind == LineKind::Section && sameName(c.name, section)) {
            header = i;
            break;
        }
    }

    if (header == lines_.size()) {
        // A new section goes at the end, set off from the text before it
        // by one blank line.
        if (!lines_.empty()) {
            // Without an ending here, the added text would run on from the file's last line.
            if (lines_.back().ending.empty()) lines_.back().ending = newLine;
            if (classify(lines_.back().text).kind != LineKind::Blank)
                lines_.push_back({"", newLine});
        }
        lines_.push_back({"[" + std::string(section) + "]", newLine});
        lines_.push_back({std::string(key) + "=" + std::string(value), newLine});
        reindex();
        return true;
    }

    std::size_t end = header + 1;
    for (; end < lines_.size(); ++end) {
        const Classified c = classify(lines_[end].text);
        // Any header ends the search, even a repeat of the same name, so a key found only in the
        // repeat is added to the first section.
        if (c.kind == LineKind::Section) break;
        if (c.kind == LineKind::Key && sameName(c.name, key)) {
            // The line keeps its place, so the index still holds.
            lines_[end].text = std::string(c.name) + "=" + std::string(value);
            return true;
        }
    }

    // The new key follows the section's last line of content. Comments that
    // sit right on top of the next section's header introduce that section,
    // so the key goes in front of them, as it goes in front of blank lines.
    std::size_t limit = end;
    // In the last section no header follows, so its trailing comments count as content and the new
    // key goes after them.
    if (end < lines_.size())
        while (limit > header + 1 && classify(lines_[limit - 1].text).kind == LineKind::Comment)
            --limit;
    // With [A], a=1, a blank line, a comment and [B] at positions 0 to 4, limit drops from 4 to 3
    // and the key goes in at 2, right after a=1. A section without content takes it directly below
    // its header.
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < limit; ++i)
        if (classify(lines_[i].text).kind != LineKind::Blank) insertAt = i + 1;
    if (lines_[insertAt - 1].ending.empty()) lines_[insertAt - 1].ending = newLine;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line{std::string(key) + "=" + std::string(value), newLine});
    // Every line after the insertion has moved down by one, so the stored positions are out of
    // date.
    reindex();
    return true;
}

std::string IniDocument::text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

bool IniDocument::save(const std::string& path, std::string* error) const {
    return writeFileSafely(path, text(), error);
}

std::string getProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue,
                             std::size_t bufferSize) {
    // Returns early because bufferSize - 1 would wrap round to a huge number. The cut below
    // applies to the default as well.
    if (bufferSize == 0) return {};
    std::string result =
        IniDocument::load(path).value(section, key).value_or(std::string(defaultValue));
    if (result.size() > bufferSize - 1) result.resize(bufferSize - 1);
    return result;
}

long getProfileInt(const std::string& path, std::string_view section, std::string_view key,
                   long defaultValue) {
    const auto text = IniDocument::load(path).value(section, key);
    // Quotes are already off, so both Name= and Name="" give the default, while a value without
    // leading digits goes on and gives 0.
    if (!text || text->empty()) return defaultValue;
    return parseLenientLong(*text);
}

long parseLenientLong(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated on the negative side, which holds one value more.
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. Where long has 32 bits and
        // value is -214748364, a digit 8 still fits and gives -2147483648, but for 9 the bound is
        // -214748363 and the result saturates.
        if (value < (LONG_MIN + digit) / 10) return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // LONG_MIN has no positive counterpart, so negating it would overflow.
    return value == LONG_MIN ? LONG_MAX : -value;
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error) {
    std::string text;
    // The errno test below relies on the value left by this read, so no other call may come
    // between them.
    if (!readProfileFile(path, text)) {
        // Only a missing file may be started afresh; overwriting one that
        // merely could not be read would throw its settings away.
        if (errno != ENOENT) {
            if (error) *error = std::strerror(errno);
            return false;
        }
        text.clear();
    }
    IniDocument doc = IniDocument::parse(text);
    // A refused name or value returns before save(), so the file on disk stays as it was.
    if (!doc.setValue(section, key, value)) {
        if (error)
            *error =
                "A profile name or value may not hold a line break, nor a key name '=' or a "
                "leading ';' or '['";
        return false;
    }
    return doc.save(path, error);
}

}  // namespace platform
