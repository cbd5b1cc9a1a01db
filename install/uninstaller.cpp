/*
 * Undoes an installation by following the manifest it left behind. The manifest is first checked
 * for ownership and parsed, and a refusal at either step ends the run before anything is changed.
 * One Undo object then makes its passes in a fixed order: files, menu, associations and
 * registrations, next the shared files these may have emptied, then the manifest itself, and last
 * the directories. The passes share a set of things already handled and an error flag that decides
 * whether the manifest stays, and they write their outcomes into one report, which is turned into
 * text at the end.
 */
#include "install/uninstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "install/install_app.h"
#include "install/install_manifest.h"
#include "install/sha256.h"
#include "platform/ascii_text.h"
#include "platform/safe_file.h"

namespace install {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string{text} + "\""; }

// Reads errno, so it has to be called before another library call can change it.
std::string systemError() { return std::strerror(errno); }

// The records newest first. (std::views::reverse would do, but clang 14
// cannot compile libstdc++ 12's views.)
struct NewestFirst {
    // Only a reference: the vector must outlive the loop that walks it.
    const std::vector<ManifestRecord>& records;
    auto begin() const { return records.rbegin(); }
    auto end() const { return records.rend(); }
};

// Carries the state of one uninstall run. Its passes build on each other, so they are called once
// each, in the order uninstall() uses.
class Undo {
public:
    Undo(DesktopMenu& menu, RegistrationFile& registry, UninstallReport& report)
        : menu_(menu), registry_(registry), report_(report) {}

    // Files, menu entries, associations and registrations, newest first.
    void firstPass(const std::vector<ManifestRecord>& records, const std::set<std::string>& madeDirectories) {
        // A key set more than once (installed twice over) goes back to what
        // it held before the first time, once it still holds the last value.
        std::map<std::string, std::optional<std::string>> firstPrevious;
        // Walks oldest first, and try_emplace keeps the first entry, so the oldest previous value
        // wins. If a key was set to "a" over nothing and later to "b" over "a", it must now hold
        // "b" and goes back to nothing. A missing third field means there was no key before, which
        // differs from an empty earlier value.
        for (const ManifestRecord& record : records)
            if (record.kind == "reg")
                firstPrevious.try_emplace(platform::asciiLowerCased(record.fields[0]),
                                          record.fields.size() > 2 ? std::optional<std::string>{record.fields[2]}
                                                                   : std::nullopt);
        // Going backwards, the newest record of a thing is the one acted on: a file installed
        // twice is compared with the size and checksum of its last copy.
        for (const ManifestRecord& record : NewestFirst{records}) {
            const auto& f = record.fields;
            if (record.kind == "file" && once(f[2])) {
                // The record holds size, checksum and path in that order; the path goes first
                // here.
                file(f[2], f[0], f[1]);
            } else if (record.kind == "item" && once("item\t" + f[0] + "\t" + f[1])) {
                if (menu_.removeItem(f[0], f[1]))
                    removed("menu item " + quoted(f[1]) + " of group " + quoted(f[0]));
            } else if (record.kind == "group" && once("group\t" + f[0])) {
                // Items recorded after their group have had their turn by now, so they no longer
                // keep it from being empty.
                switch (menu_.removeGroupIfEmpty(f[0])) {
                    case DesktopMenu::GroupRemoval::Removed: removed("menu group " + quoted(f[0])); break;
                    case DesktopMenu::GroupRemoval::NotEmpty:
                        kept("menu group " + quoted(f[0]) + ": other items are in it");
                        break;
                    case DesktopMenu::GroupRemoval::AlreadyGone: break;
                }
            } else if (record.kind == "assoc" && once("assoc\t" + platform::asciiLowerCased(f[0]))) {
                // The MIME folder may be removed only if a "dir" record shows that the
                // installation made it.
                if (registry_.forgetAssociation(f[0], madeDirectories.contains(registry_.mimeFolder())))
                    removed("file association of " + quoted(f[0]));
            } else if (record.kind == "reg" && once("reg\t" + platform::asciiLowerCased(f[0]))) {
                // at() finds the key because the loop above entered every "reg" record under the
                // same lower-cased name.
                registration(f[0], f[1], firstPrevious.at(platform::asciiLowerCased(f[0])));
            }
        }
    }

    // Shared files the installation created: gone once nothing is left in them.
    void sharedFiles(const std::vector<ManifestRecord>& records) {
        // Has to follow firstPass, which takes the installation's own entries out of these files.
        for (const ManifestRecord& record : NewestFirst{records}) {
            if (record.kind != "shared" || !once(record.fields[0])) continue;
            const std::string& path = record.fields[0];
            // Only the files the registrations share are ever taken for shared.
            if (path != registry_.pairsFilePath() && path != registry_.mimeAppsListPath()) {
                kept(path + ": not a file the installer shares");
                continue;
            }
            std::string text;
            if (!platform::readWholeFile(path, text)) continue;  // gone already
            // Blanks and line ends alone count as empty; any other character keeps the file.
            if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
                kept(path + ": it holds entries made by others");
            } else if (::unlink(path.c_str()) == 0) {
                removed(path);
            } else {
                failed(path + ": " + systemError());
            }
        }
    }

    // Newest first, so that /a/b goes before /a when it was made after it. rmdir takes only empty
    // directories, so files added by the user survive.
    void directories(const std::vector<ManifestRecord>& records) {
        for (const ManifestRecord& record : NewestFirst{records}) {
            if (record.kind != "dir" || !once(record.fields[0])) continue;
            const std::string& path = record.fields[0];
            if (::rmdir(path.c_str()) == 0) removed(path + "/");
            else if (errno == ENOTEMPTY || errno == EEXIST) kept(path + "/: it is not empty");
            else if (errno != ENOENT) failed(path + "/: " + systemError());
        }
    }

    void manifest(const std::string& path) {
        // Only failures hold the manifest back, not things kept because they were changed. A
        // second run passes silently over files that are already gone.
        if (hadErrors_) {
            kept(path + ": kept so that the uninstall can be run again");
        } else if (::unlink(path.c_str()) == 0) {
            removed(path);
        } else {
            failed(path + ": " + systemError());
        }
    }

private:
    // True the first time a key is seen. Asking also marks the key, so callers test the record's
    // kind first.
    bool once(const std::string& key) { return done_.insert(key).second; }
    void removed(std::string what) { report_.removed.push_back(std::move(what)); }
    void kept(std::string what) { report_.kept.push_back(std::move(what)); }
    // A failure is listed among the kept things and also sets the flag that manifest() reads.
    void failed(std::string what) {
        hadErrors_ = true;
        kept(std::move(what));
    }

    void file(const std::string& path, const std::string& size, const std::string& digest) {
        struct stat info {};
        // lstat looks at the name itself, so a symbolic link put in the file's place fails the
        // S_ISREG test below and is kept.
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno != ENOENT) failed(path + ": " + systemError());
            return;
        }
        std::uint64_t nowSize = 0;
        std::string nowDigest;
        if (!S_ISREG(info.st_mode) || !fileSha256(path, nowSize, nowDigest)) {
            // Sizes are compared as decimal text, the way the manifest holds them.
            kept(path + ": it is no longer the file that was installed");
        } else if (std::to_string(nowSize) != size || nowDigest != digest) {
            kept(path + ": changed since it was installed");
        } else if (::unlink(path.c_str()) == 0) {
            removed(path);
        } else {
            failed(path + ": " + systemError());
        }
    }

    // Without a previous value, restoring means removing the key. A key already gone leaves no
    // line in the report.
    void registration(const std::string& key, const std::string& value, const std::optional<std::string>& previous) {
        switch (registry_.restoreValue(key, value, previous)) {
            case RegistrationFile::Restore::Restored:
                removed("registration " + quoted(key) + (previous ? " (its earlier value put back)" : ""));
                break;
            case RegistrationFile::Restore::ChangedSince:
                kept("registration " + quoted(key) + ": changed since it was installed");
                break;
            case RegistrationFile::Restore::Failed:
                failed("registration " + quoted(key) + ": the registrations could not be written");
                break;
            case RegistrationFile::Restore::AlreadyGone: break;
        }
    }

    DesktopMenu& menu_;
    RegistrationFile& registry_;
    UninstallReport& report_;
    // Files, shared files and directories are entered by bare path, the other kinds with a prefix
    // such as "item\t", so a menu group and a path of the same name do not collide.
    std::set<std::string> done_;
    bool hadErrors_ = false;
};

// The manifest says what to delete: only one that the user running the
// uninstall wrote, and that nobody else may change, is followed. The checks
// are made on the file that is read, not on its name, so that nothing can
// be put in its place between the two; a link there is not followed.
std::string readOwnManifest(const std::string& destination, const std::string& path,
                            std::string& text) {
    // An empty return means success, and only then is text filled; otherwise the return value is
    // the reason for refusing.
    const std::string missing =
        "no installation manifest in " + destination + " (" + path + " is missing or unreadable)";
    // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from hanging on a
    // FIFO, which the S_ISREG test then turns away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) return path + ": a link in the manifest's place is not followed";
        return missing;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return missing;
    // Mode 0644 passes; 0664 is refused because the group may write.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + ": the manifest belongs to another user or others may write to it";
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return path + ": " + systemError();
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        // Tested after each block, so data outgrows the limit by at most one buffer before reading
        // stops.
        if (data.size() > platform::kDefaultReadLimit) return path + ": too large for a manifest";
    }
    text = std::move(data);
    return {};
}

}  // namespace

UninstallReport uninstall(const std::string& destination, DesktopMenu& menu, RegistrationFile& registry) {
    UninstallReport report;
    const std::string path = manifestPath(destination);
    std::string text;
    if (const std::string refusal = readOwnManifest(destination, path, text); !refusal.empty()) {
        report.refused = refusal;
        return report;
    }
    std::string error;
    const auto records = parseManifest(text, error);
    if (!records) {
        report.refused = path + ": " + error;
        return report;
    }
    // Gathered beforehand because firstPass needs it while the directories themselves are removed
    // last.
    std::set<std::string> madeDirectories;
    for (const ManifestRecord& record : *records)
        if (record.kind == "dir") madeDirectories.insert(record.fields[0]);

    Undo undo(menu, registry, report);
    undo.firstPass(*records, madeDirectories);
    undo.sharedFiles(*records);
    // Comes before directories(), since a directory still holding the manifest could not be
    // removed.
    undo.manifest(path);
    undo.directories(*records);
    return report;
}

std::string uninstallReportText(const UninstallReport& report) {
    // A refusal is the whole text, as nothing was attempted.
    if (!report.refused.empty()) return "Nothing was removed: " + report.refused + "\n";
    std::string text;
    for (const std::string& line : report.removed) text += "removed " + line + "\n";
    for (const std::string& line : report.kept) text += "kept " + line + "\n";
    if (report.complete()) {
        text += "Uninstall complete: " + std::to_string(report.removed.size()) + " removed.\n";
    } else {
        text += "Uninstall incomplete: " + std::to_string(report.removed.size()) + " removed, " +
                std::to_string(report.kept.size()) + " kept.\n";
    }
    return text;
}

}  // namespace install
