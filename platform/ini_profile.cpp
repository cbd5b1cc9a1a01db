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

constexpr std::string_view newLine = "\r\n";

// The first CR or LF at or after from, or size: eight bytes at a time while
// none of them is one (a zero byte of the word xor'ed with the character
// marks a match) nor a NUL, which sets sawNul, so that the one scan also
// tells whether values must be cut.
std::size_t nextLineBreak(const char* bytes, std::size_t from, std::size_t size, bool& sawNul) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    auto hasZeroByte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    while (from + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, bytes + from, sizeof word);
        if (hasZeroByte(word ^ (ones * '\n')) | hasZeroByte(word ^ (ones * '\r')) | hasZeroByte(word)) break;
        from += 8;
    }
    for (; from < size; ++from) {
        const char c = bytes[from];
        if (c == '\n' || c == '\r') break;
        if (c == '\0') sawNul = true;
    }
    return from;
}

// FNV-1a over the lower-cased bytes.
std::size_t foldedHash(std::string_view name, std::size_t seed = 14695981039346656037ull) {
    std::size_t hash = seed;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(asciiLower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::size_t IniDocument::NameHash::operator()(std::string_view name) const { return foldedHash(name); }

bool IniDocument::NameEqual::operator()(std::string_view a, std::string_view b) const {
    return sameName(a, b);
}

IniDocument::Line::Line(std::string_view text, std::string_view ending)
    : start_(text.data()), length_(static_cast<std::uint32_t>(text.size())) {
    setEnding(ending);
}

void IniDocument::Line::setEnding(std::string_view ending) {
    ending_ = ending == "\r\n" ? 3 : ending == "\r" ? 2 : ending == "\n" ? 1 : 0;
}

std::string_view IniDocument::Line::ending() const {
    constexpr std::string_view endings[] = {"", "\n", "\r", "\r\n"};
    return endings[ending_];
}

IniDocument IniDocument::parse(std::string_view text) { return parseOwned(std::string(text)); }

IniDocument IniDocument::parseOwned(std::string owned) {
    IniDocument doc;
    // The scan below finds any NUL, so keep() need not look for one.
    doc.storage_.push_back(std::make_shared<const std::string>(std::move(owned)));
    const std::string_view text = *doc.storage_.back();
    doc.lines_.reserve(text.size() / 32 + 1);
    // One pass over the bytes; only those up to CR can end a line.
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        i = nextLineBreak(bytes, i, size, doc.holdsNul_);
        if (i == size) break;
        const char c = bytes[i];
        const std::size_t endLength = c == '\r' && i + 1 < size && bytes[i + 1] == '\n' ? 2 : 1;
        doc.lines_.push_back(Line::ofParse(text.substr(start, i - start), c == '\n' ? 1 : endLength == 2 ? 3 : 2));
        i += endLength - 1;
        start = i + 1;
    }
    if (start < size) doc.lines_.push_back(Line::ofParse(text.substr(start), 0));
    doc.reindex();
    return doc;
}

std::string_view IniDocument::keep(std::string text) {
    if (text.find('\0') != std::string::npos) holdsNul_ = true;
    storage_.push_back(std::make_shared<const std::string>(std::move(text)));
    return *storage_.back();
}

namespace {

std::uint32_t keyHash(std::uint32_t section, std::string_view name) {
    std::uint64_t hash = foldedHash(name, 14695981039346656037ull ^ (section * 0x9E3779B97F4A7C15ull));
    // FNV leaves the last bytes in the low bits only, and names like File1,
    // File2, ... differ there: mixed, so that every bit of the result, the
    // high ones that pick the slot too, depends on them.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}

}  // namespace

std::size_t IniDocument::firstSlot(std::uint32_t hash) const {
    return static_cast<std::size_t>((std::uint64_t{hash} * keySlots_.size()) >> 32);
}

void IniDocument::reindex() {
    sections_.clear();
    sectionLines_.clear();
    // At most two thirds full, so that probes stay short; never full, so
    // that a probe always meets an empty slot.
    keySlots_.assign(lines_.size() + lines_.size() / 2 + 1, 0);
    const std::size_t slots = keySlots_.size();
    constexpr std::uint32_t none = static_cast<std::uint32_t>(-1);
    std::uint32_t section = none;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        line.setAnswers(false);
        const Classified c = classify(line.text());
        if (c.kind == LineKind::Section) {
            if (section != none) sectionLines_[section].end = static_cast<std::uint32_t>(i);
            // Only the first section of a name counts; a repeat is never read.
            const auto [it, fresh] = sections_.try_emplace(c.name, static_cast<std::uint32_t>(sections_.size()));
            section = fresh ? it->second : none;
            if (fresh)
                sectionLines_.push_back({static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(lines_.size())});
        } else if (section != none && c.kind == LineKind::Key) {
            const std::uint32_t hash = keyHash(section, c.name);
            std::size_t slot = firstSlot(hash);
            bool repeat = false;
            // Every line in the table answers; one past this section's
            // header is in it, as the lines are taken in order.
            for (; keySlots_[slot] != 0; slot = slot + 1 == slots ? 0 : slot + 1) {
                const std::uint64_t held = keySlots_[slot];
                if (held >> 32 != hash) continue;
                const std::size_t heldLine = static_cast<std::uint32_t>(held) - 1;
                if (heldLine >= sectionLines_[section].first &&
                    sameName(classify(lines_[heldLine].text()).name, c.name)) {
                    repeat = true;  // the first key of a name wins
                    break;
                }
            }
            if (repeat) continue;
            keySlots_[slot] = std::uint64_t{hash} << 32 | (i + 1);
            line.setAnswers(true);
        }
    }
}

std::optional<std::size_t> IniDocument::findKey(std::uint32_t section, std::string_view name) const {
    if (keySlots_.empty()) return std::nullopt;
    const std::uint32_t hash = keyHash(section, name);
    const std::size_t slots = keySlots_.size();
    for (std::size_t slot = firstSlot(hash); keySlots_[slot] != 0; slot = slot + 1 == slots ? 0 : slot + 1) {
        const std::uint64_t held = keySlots_[slot];
        if (held >> 32 != hash) continue;
        const std::size_t line = static_cast<std::uint32_t>(held) - 1;
        if (inSection(line, section) && sameName(classify(lines_[line].text()).name, name)) return line;
    }
    return std::nullopt;
}

bool readProfileFile(const std::string& path, std::string& text) {
    return readWholeFile(path, text, kMaxProfileBytes);
}

IniDocument IniDocument::load(const std::string& path) {
    std::string text;
    if (!readProfileFile(path, text)) return {};
    return parseOwned(std::move(text));
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const std::optional<std::string_view> view = valueView(section, key);
    if (!view) return std::nullopt;
    return std::string(*view);
}

std::optional<std::string_view> IniDocument::valueView(std::string_view section, std::string_view key,
                                                       Cursor* cursor) const {
    std::uint32_t number = 0;
    if (cursor != nullptr && cursor->section_ != static_cast<std::uint32_t>(-1) &&
        sameName(cursor->sectionName_, section)) {
        number = cursor->section_;
        // The line after the last one found is where an ordered reader's
        // next key usually stands.
        const std::size_t next = cursor->nextLine_;
        if (next < lines_.size() && lines_[next].answers() && inSection(next, number)) {
            const Classified c = classify(lines_[next].text());
            if (sameName(c.name, key)) {
                cursor->nextLine_ = next + 1;
                const std::string_view value = stripQuotes(c.value);
                return holdsNul_ ? value.substr(0, value.find('\0')) : value;
            }
        }
    } else {
        const auto found = sections_.find(section);
        if (found == sections_.end()) return std::nullopt;
        number = found->second;
        if (cursor != nullptr) {
            cursor->section_ = number;
            cursor->sectionName_ = found->first;
        }
    }
    const std::optional<std::size_t> line = findKey(number, key);
    if (!line) return std::nullopt;
    if (cursor != nullptr) cursor->nextLine_ = *line + 1;
    const std::string_view value = stripQuotes(classify(lines_[*line].text()).value);
    return holdsNul_ ? value.substr(0, value.find('\0')) : value;
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view keyStart = trim(key);
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) ||
        key.find('=') != std::string_view::npos ||
        (!keyStart.empty() && (keyStart.front() == ';' || keyStart.front() == '[')))
        return false;

    std::size_t header = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Classified c = classify(lines_[i].text());
        if (c.kind == LineKind::Section && sameName(c.name, section)) {
            header = i;
            break;
        }
    }

    if (header == lines_.size()) {
        // A new section goes at the end, set off from the text before it
        // by one blank line.
        if (!lines_.empty()) {
            if (lines_.back().ending().empty()) lines_.back().setEnding(newLine);
            if (classify(lines_.back().text()).kind != LineKind::Blank)
                lines_.push_back({{}, newLine});
        }
        lines_.push_back({keep("[" + std::string(section) + "]"), newLine});
        lines_.push_back({keep(std::string(key) + "=" + std::string(value)), newLine});
        reindex();
        return true;
    }

    std::size_t end = header + 1;
    for (; end < lines_.size(); ++end) {
        const Classified c = classify(lines_[end].text());
        if (c.kind == LineKind::Section) break;
        if (c.kind == LineKind::Key && sameName(c.name, key)) {
            // The line keeps its place, so the index still holds.
            Line replaced(keep(std::string(c.name) + "=" + std::string(value)), lines_[end].ending());
            replaced.setAnswers(lines_[end].answers());
            lines_[end] = replaced;
            return true;
        }
    }

    // The new key follows the section's last line of content. Comments that
    // sit right on top of the next section's header introduce that section,
    // so the key goes in front of them, as it goes in front of blank lines.
    std::size_t limit = end;
    if (end < lines_.size())
        while (limit > header + 1 && classify(lines_[limit - 1].text()).kind == LineKind::Comment)
            --limit;
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < limit; ++i)
        if (classify(lines_[i].text()).kind != LineKind::Blank) insertAt = i + 1;
    if (lines_[insertAt - 1].ending().empty()) lines_[insertAt - 1].setEnding(newLine);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  Line{keep(std::string(key) + "=" + std::string(value)), newLine});
    reindex();
    return true;
}

std::string IniDocument::text() const {
    std::size_t size = 0;
    for (const Line& line : lines_) size += line.text().size() + line.ending().size();
    std::string out;
    out.reserve(size);
    for (const Line& line : lines_) {
        out += line.text();
        out += line.ending();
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
