/*
 * Keeps registration pairs in memory and in a list file, and derives desktop file associations
 * from them. The constructor loads the pairs; setValue and removeValue change them, rewrite the
 * whole file and then run registerAssociations, which links extension keys to classes and classes
 * to their open commands. Each association consists of a mime package, an opener entry and a line
 * in mimeapps.list. For undoing, restoreValue goes through the same two setters, while
 * forgetAssociation takes an association's files and line away. Keys are matched without regard to
 * letter case throughout.
 */
#include "install/registration_database.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "install/percent_encoding.h"
#include "platform/ansi_text.h"
#include "platform/ascii_text.h"
#include "platform/safe_file.h"

namespace install {

namespace {

using platform::equalsIgnoringCase;

std::string lowerCased(std::string_view text) { return platform::asciiLowerCased(text); }

std::string trimmed(std::string_view text) {
    // The carriage return counts as blank, so lines ending in CR LF compare equal to those ending
    // in LF. Text of blanks alone gives an empty string.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string{text.substr(first, last - first + 1)};
}

// The lines of a list file, without their line feeds; a last line feed
// starts no line of its own.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Empty lines in the middle are kept: "a\n\nb\n" gives "a", "" and "b". An empty text gives no
    // lines at all.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Lines back into a file, each ended by a line feed.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// '=' is escaped in keys only, because the constructor splits a line at its first '='. Key "a=b"
// with value "c=d" is stored as "a%3Db=c=d" and reads back unchanged. '%' is in both sets so that
// a literal one is not taken for an escape, and line ends are there because each pair is one line.
const std::string kKeySpecials{"%=\r\n", 4};
const std::string kValueSpecials{"%\r\n", 3};

// An extension key that can become a file-name pattern: ".dat", not a key
// path, not a bare point, nothing that a pattern would read as a wildcard.
bool isExtensionKey(std::string_view key) {
    return key.size() > 1 && key.front() == '.' && key.find_first_of("\\/*?[]") == std::string_view::npos;
}

bool exists(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as existing. A path that
    // cannot be examined counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool removeFile(const std::string& path) {
    std::error_code error;
    // True only when something was really removed; a path that was not there gives false, as does
    // an error.
    return std::filesystem::remove(path, error);
}

}  // namespace

RegistrationFile::RegistrationFile(DesktopFolders folders) : folders_(std::move(folders)) {
    std::string text;
    // Without a readable file the object starts with no pairs.
    if (!platform::readWholeFile(pairsFilePath(), text)) return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view{text}.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        // A line without '=' holds no pair and is skipped.
        if (equals == std::string_view::npos) continue;
        pairs_.emplace_back(percentDecodedLeniently(line.substr(0, equals)),
                            percentDecodedLeniently(line.substr(equals + 1)));
    }
}

std::string RegistrationFile::pairsFilePath() const {
    return folders_.configHome + "/heliox-install/registrations.list";
}

const std::string* RegistrationFile::find(std::string_view keyName) const {
    // The first match wins, as in setValue. The pointer leads into pairs_, so it must not be used
    // after a pair has been added or erased.
    for (const auto& [key, value] : pairs_)
        if (equalsIgnoringCase(key, keyName)) return &value;
    return nullptr;
}

bool RegistrationFile::setValue(std::string_view keyName, std::string_view value) {
    bool replaced = false;
    for (auto& [key, old] : pairs_) {
        if (equalsIgnoringCase(key, keyName)) {
            // Reported before the assignment, while old still holds the replaced value. The key
            // goes out in its stored spelling, which stays even when keyName differs in letter
            // case.
            if (recorder_ != nullptr) recorder_->setRegistration(key, value, old);
            old = value;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        // No previous value marks a new key, which restoreValue later undoes by removing the pair
        // instead of setting one.
        if (recorder_ != nullptr) recorder_->setRegistration(keyName, value, std::nullopt);
        pairs_.emplace_back(std::string{keyName}, std::string{value});
    }
    // Associations are derived only once the pairs are on disk. The result tells about the list
    // file alone: an association that could not be made does not turn it false.
    if (!writePairs()) return false;
    registerAssociations();
    return true;
}

bool RegistrationFile::writePairs() {
    std::string text;
    for (const auto& [key, stored] : pairs_)
        text += percentEncoded(key, kKeySpecials) + "=" + percentEncoded(stored, kValueSpecials) +
                "\n";
    if (!makeFolders(folders_.configHome + "/heliox-install", recorder_)) return false;
    // Must be looked up before the write, after which the file is there in any case. Only a file
    // that was absent is reported as made.
    const bool existed = exists(pairsFilePath());
    if (!platform::writeFileSafely(pairsFilePath(), text)) return false;
    if (!existed && recorder_ != nullptr) recorder_->madeSharedFile(pairsFilePath());
    return true;
}

bool RegistrationFile::removeValue(std::string_view keyName) {
    const auto it = std::find_if(pairs_.begin(), pairs_.end(),
                                 [&](const auto& pair) { return equalsIgnoringCase(pair.first, keyName); });
    if (it == pairs_.end()) return false;
    pairs_.erase(it);
    if (!writePairs()) return false;
    registerAssociations();
    return true;
}

RegistrationFile::Restore RegistrationFile::restoreValue(std::string_view keyName, std::string_view installed,
                                                         const std::optional<std::string>& previous) {
    const std::string* current = find(keyName);
    if (current == nullptr) return Restore::AlreadyGone;
    // A value changed after the installation belongs to someone else and is left alone. If "A" was
    // replaced by "B", "A" comes back only while the current value is still exactly "B", letter
    // case included.
    if (*current != installed) return Restore::ChangedSince;
    const bool done = previous ? setValue(keyName, *previous) : removeValue(keyName);
    return done ? Restore::Restored : Restore::Failed;
}

bool RegistrationFile::forgetAssociation(std::string_view className, bool mimeFolderIsOurs) {
    const std::string name{className};
    bool removed = false;
    // The package goes first, so that update-mime-database, when it runs, rebuilds its data
    // without it. If no package was removed, the mime folder is not touched.
    if (removeFile(mimePackagePath(name))) {
        removed = true;
        const std::string packages = mimeFolder() + "/packages";
        std::error_code error;
        // The whole folder may go only when the caller says it is ours and no package of another
        // program remains. If the packages folder cannot be read, the tool is run instead and
        // nothing more is deleted.
        if (mimeFolderIsOurs && std::filesystem::is_empty(packages, error) && !error) {
            // Without any package, everything left in the folder was derived
            // from ours by update-mime-database.
            std::filesystem::remove_all(mimeFolder(), error);
        } else {
            runTool({"update-mime-database", mimeFolder()});
        }
    }
    // removeFile stands left of the || so that it runs even when removed is already true; the
    // write below is ordered the same way.
    removed = removeFile(openerEntryPath(name)) || removed;
    std::string list;
    if (platform::readWholeFile(mimeAppsListPath(), list)) {
        const std::string entryName = std::filesystem::path{openerEntryPath(name)}.filename().string();
        // Only a line that names our own opener is dropped, so a default the user has since given
        // to another application stays.
        const std::string without = withoutDefaultApplication(list, mimeTypeFor(name), entryName);
        if (without != list) removed = writeFileIfChanged(mimeAppsListPath(), without) || removed;
    }
    return removed;
}

std::string RegistrationFile::mimeTypeFor(std::string_view className) {
    const std::string lowered = lowerCased(className);
    std::string subtype;
    for (char c : lowered) {
        // Other bytes become '_' and two hex digits: "My File" gives "my_20file". '_' is itself
        // escaped, as "_5F", so "a b" and "a_20b" stay different types.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
            subtype += c;
        } else {
            appendEscapedByte(subtype, '_', c);
        }
    }
    // The limit counts the escaped subtype without its prefix; a longer one is replaced by the
    // name fileNamePart makes from the lowered class.
    if (subtype.size() > 80) subtype = fileNamePart(lowered);
    return "application/x-heliox-install-" + subtype;
}

std::string RegistrationFile::mimePackagePath(std::string_view className) const {
    // Lowering the class first gives "Foo" and "foo" the same file, in line with how keys are
    // matched. The opener's path is built the same way.
    return folders_.dataHome + "/mime/packages/" + std::string{kDesktopFilePrefix} + "t-" +
           fileNamePart(lowerCased(className)) + ".xml";
}

std::string RegistrationFile::openerEntryPath(std::string_view className) const {
    return folders_.dataHome + "/applications/" + std::string{kDesktopFilePrefix} + "t-" +
           fileNamePart(lowerCased(className)) + ".desktop";
}

std::string RegistrationFile::mimeAppsListPath() const { return folders_.configHome + "/mimeapps.list"; }

void RegistrationFile::registerAssociations() {
    // Classes as registry keys are matched: without regard to letter case.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> classes;
    for (const auto& [key, value] : pairs_) {
        // An extension with an empty value names no class and gets no association.
        if (!isExtensionKey(key) || value.empty()) continue;
        // Several extensions can share one class. With .dat=Foo and .bin=foo there is one entry,
        // spelled "Foo" as first seen, holding both extensions.
        auto& entry = classes[lowerCased(value)];
        if (entry.first.empty()) entry.first = value;
        entry.second.push_back(key);
    }
    for (const auto& [lowered, entry] : classes) {
        // A class without an open command gets no files. Pairs may arrive in any order: the
        // association appears with whichever setValue completes it.
        const std::string* command = find(entry.first + "\\shell\\open\\command");
        if (command != nullptr && !command->empty()) registerAssociation(entry.first, entry.second, *command);
    }
}

bool RegistrationFile::registerAssociation(const std::string& className,
                                           const std::vector<std::string>& extensions,
                                           const std::string& command) {
    const std::string mimeType = mimeTypeFor(className);
    // The value stored under the class key itself is its readable description; the class name
    // stands in when that is missing or empty.
    const std::string* description = find(className);
    // Names may come from a script in the Windows character set; the desktop's files are UTF-8.
    const std::string title = platform::utf8FromAnsi(
        description != nullptr && !description->empty() ? *description : className);

    std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + xmlEscaped(mimeType) + "\">\n"
        "    <comment>" + xmlEscaped(title) + "</comment>\n";
    for (const std::string& extension : extensions)
        package += "    <glob pattern=\"*" + xmlEscaped(platform::utf8FromAnsi(extension)) + "\"/>\n";
    package +=
        "  </mime-type>\n"
        "</mime-info>\n";
    bool packageChanged = false;
    // A new association is reported after all its files, on every way out,
    // so that undoing it (in reverse order) comes before undoing the folders
    // and shared files it needed.
    struct Report {
        InstallRecorder* recorder;
        const std::string& className;
        // Decided when report is initialised, before the package is written; looked up later, the
        // file would already be there.
        bool isNew;
        ~Report() {
            if (isNew && recorder != nullptr) recorder->madeAssociation(className);
        }
    } report{recorder_, className, !exists(mimePackagePath(className))};
    if (!makeFolders(folders_.dataHome + "/mime/packages", recorder_) ||
        !writeFileIfChanged(mimePackagePath(className), package, &packageChanged))
        return false;
    // The tool is run only for a changed package, since this function is called for every complete
    // class after each value set or removed.
    if (packageChanged) runTool({"update-mime-database", folders_.dataHome + "/mime"});

    // MimeType repeats the type the package declares, which is what ties this entry to the
    // extensions. The command is split into words again so that execValue can quote each one by
    // the desktop entry's own rules.
    const std::string opener = "[Desktop Entry]\nType=Application\nName=" + desktopStringValue(title) +
                               "\nExec=" + execValue(splitQuotedWords(command), true) + "\nMimeType=" + mimeType +
                               ";\nNoDisplay=true\n";
    if (!makeFolders(folders_.dataHome + "/applications", recorder_) ||
        !writeFileIfChanged(openerEntryPath(className), opener))
        return false;

    std::string list;
    platform::readWholeFile(mimeAppsListPath(), list);
    // mimeapps.list names an entry by its file name, without the folder.
    const std::string entryName = std::filesystem::path{openerEntryPath(className)}.filename().string();
    // Taken before the write for the same reason as in writePairs.
    const bool listExisted = exists(mimeAppsListPath());
    if (!makeFolders(folders_.configHome, recorder_) ||
        !writeFileIfChanged(mimeAppsListPath(), withDefaultApplication(list, mimeType, entryName)))
        return false;
    if (!listExisted && recorder_ != nullptr) recorder_->madeSharedFile(mimeAppsListPath());
    return true;
}

std::string withDefaultApplication(std::string_view mimeAppsList, std::string_view mimeType,
                                   std::string_view desktopEntry) {
    std::vector<std::string> lines = linesOf(mimeAppsList);
    const std::string newLine = std::string{mimeType} + "=" + std::string{desktopEntry};

    // The line count stands for "no such group", so an empty list leads straight to appending one.
    std::size_t group = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (trimmed(lines[i]) == "[Default Applications]") {
            group = i;
            break;
        }
    if (group == lines.size()) {
        // Sets the new group off with a blank line, unless the file is empty or already ends in
        // one.
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.emplace_back("[Default Applications]");
        lines.push_back(newLine);
    } else {
        std::size_t insertAt = group + 1;
        bool done = false;
        // Stays within the group, up to the next header. An existing line for the type is replaced
        // in place, whichever application it named, so the type does not get a second line.
        for (std::size_t i = group + 1; i < lines.size(); ++i) {
            const std::string line = trimmed(lines[i]);
            if (line.starts_with("[")) break;
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && equalsIgnoringCase(trimmed(line.substr(0, equals)), mimeType)) {
                lines[i] = newLine;
                done = true;
                break;
            }
            // Moves past each line with text, so a new entry goes before the blank lines that
            // close the group. With the header at 0, one entry at 1, a blank at 2 and another
            // header at 3, it is inserted at 2.
            if (!line.empty()) insertAt = i + 1;
        }
        if (!done) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    }

    return joinedLines(lines);
}

std::string withoutDefaultApplication(std::string_view mimeAppsList, std::string_view mimeType,
                                      std::string_view desktopEntry) {
    std::vector<std::string> lines = linesOf(mimeAppsList);
    const std::string ours = std::string{mimeType} + "=" + std::string{desktopEntry};
    bool inGroup = false;
    std::size_t group = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.starts_with("[")) {
            // Any other header ends the group, so the same text under another heading is not
            // touched.
            inGroup = line == "[Default Applications]";
            if (inGroup) group = i;
            continue;
        }
        if (inGroup && line == ours) {
            // At most one line is erased, and the loop stops there because the following indexes
            // have shifted. It lies after the header, so group stays valid.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (group < lines.size()) {
        std::size_t end = group + 1;
        bool empty = true;
        for (; end < lines.size() && !trimmed(lines[end]).starts_with("["); ++end)
            if (!trimmed(lines[end]).empty()) empty = false;
        // The header is dropped only when nothing but blank lines follows it to the end of the
        // file; an emptied group with another group after it stays.
        if (empty && end == lines.size()) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(group), lines.end());
            // Takes back the one blank line withDefaultApplication may have put before the header,
            // so adding to "[Added Associations]\nx=y\n" and then removing gives that text again.
            if (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
        }
    }
    return joinedLines(lines);
}

}  // namespace install
