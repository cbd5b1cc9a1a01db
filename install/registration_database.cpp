/*
 * Keeps the pairs in memory and brings the list file and the desktop's association files into line
 * with them. A change goes to the recorder first, then into pairs_ and index_, and then store()
 * rewrites the whole list and goes over the pairs again for associations. Within a batch that last
 * step waits for commit(). The undoing methods use the same path in reverse, but forgetAssociation
 * leaves the pairs alone: while they still describe the association, the next store() registers it
 * again, so they have to go first. The two functions at the end edit mimeapps.list purely as text.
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

// The carriage return counts as a blank here, so a list with CR LF line ends still matches its
// group headings and keys. Line feeds need no mention, as linesOf has taken them out.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string{text.substr(first, last - first + 1)};
}

// The lines of a list file, without their line feeds; a last line feed
// starts no line of its own.
std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    // "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a". Without a last line feed, end is the
    // text's size and start goes one past it, which ends the loop.
    std::size_t start = 0;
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

// '%' is escaped itself, or a stored "%1" could be read back as part of an escape: the value
// "/opt/prog %1" is written as "/opt/prog %251". '=' is special in keys only, because reading
// splits a line at its first '='.
const std::string kKeySpecials{"%=\r\n", 4};
const std::string kValueSpecials{"%\r\n", 3};

// An extension key that can become a file-name pattern: ".dat", not a key
// path, not a bare point, nothing that a pattern would read as a wildcard.
bool isExtensionKey(std::string_view key) {
    // ".dat" passes; "HLX.Data" fails for its first letter, and ".dat\shell" for the backslash.
    return key.size() > 1 && key.front() == '.' && key.find_first_of("\\/*?[]") == std::string_view::npos;
}

// A symbolic link is looked at itself and not followed, so one whose target is gone still counts
// as existing. The error code form is used so that a failing look-up does not throw.
bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

RegistrationFile::RegistrationFile(DesktopFolders folders) : folders_(std::move(folders)) {
    std::string text;
    if (!platform::readWholeFile(pairsFilePath(), text)) return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view{text}.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        // A line without '=' is no pair; it is not kept, and so is gone from the file after the
        // next write.
        if (equals == std::string_view::npos) continue;
        std::string key = percentDecodedLeniently(line.substr(0, equals));
        // A key twice in a hand-edited file: the first is the one found.
        index_.try_emplace(lowerCased(key), pairs_.size());
        pairs_.emplace_back(std::move(key), percentDecodedLeniently(line.substr(equals + 1)));
    }
}

std::string RegistrationFile::pairsFilePath() const {
    return folders_.configHome + "/heliox-install/registrations.list";
}

// Gaps left by erase() are skipped, so the result may be shorter than pairs_.
std::vector<std::pair<std::string, std::string>> RegistrationFile::pairs() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : pairs_)
        if (value) out.emplace_back(key, *value);
    return out;
}

// The pointer leads into pairs_ itself: it is good only until the next change to the pairs or the
// next store(), which may move or drop elements.
const std::string* RegistrationFile::find(std::string_view keyName) const {
    const auto at = index_.find(lowerCased(keyName));
    if (at == index_.end() || !pairs_[at->second].second) return nullptr;
    return &*pairs_[at->second].second;
}

void RegistrationFile::erase(std::string_view keyName) {
    const auto at = index_.find(lowerCased(keyName));
    if (at == index_.end()) return;
    // Only the value goes; the element stays, so the positions that index_ holds for the other
    // keys remain right. A key set again after this gets a new place at the end.
    pairs_[at->second].second.reset();
    index_.erase(at);
}

bool RegistrationFile::setValue(std::string_view keyName, std::string_view value) {
    const std::string lowered = lowerCased(keyName);
    const auto at = index_.find(lowered);
    if (at != index_.end()) {
        // The key keeps the spelling it was first set with, and that spelling is what the recorder
        // gets. The report has to come before the assignment, while old still holds the value
        // being replaced.
        auto& [key, old] = pairs_[at->second];
        if (recorder_ != nullptr) recorder_->setRegistration(key, value, old);
        old = std::string{value};
    } else {
        if (recorder_ != nullptr) recorder_->setRegistration(keyName, value, std::nullopt);
        index_.emplace(lowered, pairs_.size());
        pairs_.emplace_back(std::string{keyName}, std::string{value});
    }
    if (batch_) {
        // True here means only that the value is taken into memory; whether it reached the file is
        // commit()'s answer.
        changedInBatch_ = true;
        return true;
    }
    return store();
}

void RegistrationFile::beginBatch() {
    batch_ = true;
    if (recorder_ != nullptr) recorder_->holdRecords(true);
}

bool RegistrationFile::commit() {
    // A commit with no batch under way is a success that writes nothing.
    if (!batch_) return true;
    batch_ = false;
    if (recorder_ != nullptr) recorder_->holdRecords(false);
    if (!changedInBatch_) return true;  // nothing set: no file is written, as before
    // Cleared before the write, whatever its outcome. After a failed write the pairs are still in
    // memory and go out with the next store().
    changedInBatch_ = false;
    return store();
}

bool RegistrationFile::store() {
    // Associations follow only pairs that are in the file, and their outcome does not change the
    // answer. Outside a batch this whole round is run for each single value set or removed.
    if (!writePairs()) return false;
    registerAssociations();
    return true;
}

bool RegistrationFile::writePairs() {
    // The gaps of removed keys close here; the index follows.
    std::size_t kept = 0;
    // Positions change as the gaps close, so the index is built anew. With three pairs and the
    // middle one removed, the third moves from 2 to 1 and the resize cuts the list to two.
    // Afterwards no pair is without a value, which the writing loop relies on when it dereferences
    // stored. try_emplace keeps the first of two equal keys, as loading does.
    index_.clear();
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (!pairs_[i].second) continue;
        if (kept != i) pairs_[kept] = std::move(pairs_[i]);
        index_.try_emplace(lowerCased(pairs_[kept].first), kept);
        ++kept;
    }
    pairs_.resize(kept);
    std::string text;
    for (const auto& [key, stored] : pairs_)
        text += percentEncoded(key, kKeySpecials) + "=" + percentEncoded(*stored, kValueSpecials) + "\n";
    if (!makeFolders(folders_.configHome + "/heliox-install", recorder_)) return false;
    if (recorder_ != nullptr) {
        // Whether the file is new can only be asked before the write, since afterwards it would
        // exist in either case.
        if (!exists(pairsFilePath())) recorder_->madeSharedFile(pairsFilePath());
        else recorder_->foundExisting("shared", pairsFilePath());
        recorder_->commitRecords(true);
    }
    return writeFileIfChanged(pairsFilePath(), text);
}

bool RegistrationFile::removeValue(std::string_view keyName) {
    // Checked first, so that removing an unknown key neither rewrites the list nor marks the batch
    // as changed.
    if (find(keyName) == nullptr) return false;
    erase(keyName);
    if (batch_) {
        changedInBatch_ = true;
        return true;
    }
    return store();
}

RegistrationFile::Restore RegistrationFile::restoreValue(std::string_view keyName, std::string_view installed,
                                                         const std::optional<std::string>& previous) {
    const std::string* current = find(keyName);
    if (current == nullptr) return Restore::AlreadyGone;
    // The comparison is exact, letter case included. With installed "B" and previous "A", a key
    // holding "B" goes back to "A", while one holding "C" is left alone.
    if (*current != installed) return Restore::ChangedSince;
    // An empty previous value is still a value and is set again; only nullopt removes the key.
    const bool done = previous ? setValue(keyName, *previous) : removeValue(keyName);
    return done ? Restore::Restored : Restore::Failed;
}

bool RegistrationFile::forgetAssociation(std::string_view className, bool mimeFolderIsOurs) {
    const std::string name{className};
    bool removed = removeDesktopFile(mimePackagePath(name));
    const std::string packages = mimeFolder() + "/packages";
    std::error_code error;
    // A packages folder that does not exist counts as empty. If the folder cannot be examined,
    // error is set and the condition below keeps the whole MIME folder from being deleted.
    const bool noPackages = !std::filesystem::exists(packages, error) || std::filesystem::is_empty(packages, error);
    if (mimeFolderIsOurs && noPackages && !error) {
        // Without any package, everything left in the folder was derived
        // from ours by update-mime-database (also when a run was killed
        // before its package was in place).
        removed = std::filesystem::remove_all(mimeFolder(), error) > 0 || removed;
    } else if (removed) {
        runTool({"update-mime-database", mimeFolder()});
    }
    // The call stands left of the ||, so that it runs even when something was already removed; the
    // other way round the opener entry would be left behind.
    removed = removeDesktopFile(openerEntryPath(name)) || removed;
    std::string list;
    if (platform::readWholeFile(mimeAppsListPath(), list)) {
        const std::string entryName = std::filesystem::path{openerEntryPath(name)}.filename().string();
        const std::string without = withoutDefaultApplication(list, mimeTypeFor(name), entryName);
        if (without != list) removed = writeFileIfChanged(mimeAppsListPath(), without) || removed;
    }
    return removed;
}

std::string RegistrationFile::mimeTypeFor(std::string_view className) {
    const std::string lowered = lowerCased(className);
    std::string subtype;
    for (char c : lowered) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
            subtype += c;
        } else {
            // The underscore is escaped too, which keeps different classes apart: "a b" becomes
            // "a_20b", while a class really named "a_20b" becomes "a_5F20b".
            appendEscapedByte(subtype, '_', c);
        }
    }
    if (subtype.size() > 80) subtype = fileNamePart(lowered);
    return "application/x-heliox-install-" + subtype;
}

// Lower-cased like the MIME type, so that two spellings of one class share a single package; the
// opener entry does the same.
std::string RegistrationFile::mimePackagePath(std::string_view className) const {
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
    for (const auto& [key, stored] : pairs_) {
        if (!stored || !isExtensionKey(key) || stored->empty()) continue;
        const std::string& value = *stored;
        // Extensions are gathered per class because a class has one package file, and registering
        // them singly would overwrite it each time. ".dat" = "HLX.Data" and ".dax" = "hlx.data"
        // give one entry, named "HLX.Data" after the first spelling met, with both extensions.
        auto& entry = classes[lowerCased(value)];
        if (entry.first.empty()) entry.first = value;
        entry.second.push_back(key);
    }
    for (const auto& [lowered, entry] : classes) {
        const std::string* command = find(entry.first + "\\shell\\open\\command");
        // A class without an open command yet is passed over. As each store() looks at all pairs
        // again, the extension and the command may be set in either order.
        if (command != nullptr && !command->empty()) registerAssociation(entry.first, entry.second, *command);
    }
}

bool RegistrationFile::registerAssociation(const std::string& className,
                                           const std::vector<std::string>& extensions,
                                           const std::string& command) {
    const std::string mimeType = mimeTypeFor(className);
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
    // Each file is reported before it is made: the association first, so
    // that an uninstall after a kill at any point takes all of it away.
    if (recorder_ != nullptr) {
        if (!exists(mimePackagePath(className))) recorder_->madeAssociation(className);
        else recorder_->foundExisting("assoc", className);
    }
    if (!makeFolders(folders_.dataHome + "/mime/packages", recorder_)) return false;
    if (recorder_ != nullptr) recorder_->commitRecords(false);
    if (!writeFileIfChanged(mimePackagePath(className), package, &packageChanged)) return false;
    // The database is derived from the packages, so the tool has to run after the package is in
    // place, and need not run when its text stayed the same.
    if (packageChanged) runTool({"update-mime-database", folders_.dataHome + "/mime"});

    const std::string opener = "[Desktop Entry]\nType=Application\nName=" + desktopStringValue(title) +
                               "\nExec=" + execValue(splitQuotedWords(command), true) + "\nMimeType=" + mimeType +
                               ";\nNoDisplay=true\n";
    // The opener is written before the default-application line, and a failure returns here, so
    // mimeapps.list is not made to name an entry that could not be written.
    if (!makeFolders(folders_.dataHome + "/applications", recorder_) ||
        !writeFileIfChanged(openerEntryPath(className), opener))
        return false;

    std::string list;
    platform::readWholeFile(mimeAppsListPath(), list);
    const std::string entryName = std::filesystem::path{openerEntryPath(className)}.filename().string();
    if (!makeFolders(folders_.configHome, recorder_)) return false;
    if (recorder_ != nullptr) {
        if (!exists(mimeAppsListPath())) recorder_->madeSharedFile(mimeAppsListPath());
        else recorder_->foundExisting("shared", mimeAppsListPath());
        recorder_->commitRecords(false);
    }
    return writeFileIfChanged(mimeAppsListPath(), withDefaultApplication(list, mimeType, entryName));
}

std::string withDefaultApplication(std::string_view mimeAppsList, std::string_view mimeType,
                                   std::string_view desktopEntry) {
    std::vector<std::string> lines = linesOf(mimeAppsList);
    const std::string newLine = std::string{mimeType} + "=" + std::string{desktopEntry};

    std::size_t group = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (trimmed(lines[i]) == "[Default Applications]") {
            group = i;
            break;
        }
    if (group == lines.size()) {
        // A blank line sets the new group off from what stands before it, unless the list is empty
        // or already ends in one.
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.emplace_back("[Default Applications]");
        lines.push_back(newLine);
    } else {
        // insertAt moves past each line that is not blank, so a new line lands above the blank
        // lines that part this group from the next. With the heading at 0, "a=b" at 1, a blank at
        // 2 and another heading at 3, it is inserted at 2.
        std::size_t insertAt = group + 1;
        bool done = false;
        for (std::size_t i = group + 1; i < lines.size(); ++i) {
            const std::string line = trimmed(lines[i]);
            if (line.starts_with("[")) break;
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && equalsIgnoringCase(trimmed(line.substr(0, equals)), mimeType)) {
                lines[i] = newLine;
                done = true;
                break;
            }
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
            inGroup = line == "[Default Applications]";
            if (inGroup) group = i;
            continue;
        }
        // The whole line has to match, so a default that has since been given to another entry
        // stays.
        if (inGroup && line == ours) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (group < lines.size()) {
        std::size_t end = group + 1;
        bool empty = true;
        for (; end < lines.size() && !trimmed(lines[end]).starts_with("["); ++end)
            if (!trimmed(lines[end]).empty()) empty = false;
        // Only a group at the very end of the list is taken out, which is where
        // withDefaultApplication adds one. From "x", a blank, the heading and our line, the line
        // goes first, then the heading, then the blank, leaving "x".
        if (empty && end == lines.size()) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(group), lines.end());
            if (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
        }
    }
    return joinedLines(lines);
}

}  // namespace install
