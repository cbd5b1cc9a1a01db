#include "install/uninstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "install/content_hash.h"
#include "install/install_manifest.h"
#include "install/sha256.h"
#include "platform/ascii_text.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace install {

namespace {

std::string quotedName(std::string_view text) { return "\"" + std::string{text} + "\""; }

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

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// Where the uninstall may remove things: inside the destination, reached
// from it without following a link, and the desktop folders this installer
// makes (with the levels above them that it may have had to make).
class Places {
public:
    Places(const std::string& destination, const DesktopMenu& menu, const RegistrationFile& registry)
        : destination_(normalFolder(destination)) {
        const std::string data = platform::userDataFolder();
        const std::string config = platform::userConfigFolder();
        const std::filesystem::path home = platform::homeFolder();
        const std::string folders[] = {
            std::filesystem::path{menu.itemEntryPath("g", "i")}.parent_path().string(),
            std::filesystem::path{menu.directoryEntryPath("g")}.parent_path().string(),
            std::filesystem::path{menu.menuFilePath("g")}.parent_path().string(),
            registry.mimeFolder() + "/packages",
            std::filesystem::path{registry.pairsFilePath()}.parent_path().string(),
            std::filesystem::path{registry.mimeAppsListPath()}.parent_path().string(),
            installsFolder(),
        };
        // Each folder, and the levels above it that making it may have
        // needed, inside the home folder or the two XDG folders.
        const auto within = [&](const std::string& level) {
            for (const std::string& base : {home.string(), data, config})
                if (level == base || level.starts_with(base + "/")) return true;
            return false;
        };
        for (const std::string& folder : folders)
            for (std::string level = normalFolder(folder); within(level) && level != home.string();
                 level = std::filesystem::path{level}.parent_path().string())
                desktopFolders_.insert(level);
    }

    const std::string& destination() const { return destination_; }
    bool isDesktopFolder(const std::string& path) const { return desktopFolders_.contains(path); }

    // The path's name inside the destination's tree, with its folder open
    // (walked from the destination without following a link), or -1 when
    // the path is not inside it or cannot be reached that way.
    int openParent(const std::string& path, std::string& leaf, bool& inside) const {
        inside = false;
        const std::string prefix = destination_ == "/" ? "/" : destination_ + "/";
        if (!path.starts_with(prefix) || path.size() == prefix.size()) return -1;
        std::vector<std::string> parts;
        for (std::size_t at = prefix.size(); at <= path.size();) {
            const std::size_t slash = std::min(path.find('/', at), path.size());
            parts.push_back(path.substr(at, slash - at));
            at = slash + 1;
        }
        for (const std::string& part : parts)
            if (part.empty() || part == "." || part == "..") return -1;
        inside = true;
        leaf = parts.back();
        int fd = ::open(destination_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (std::size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
            const int child = ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            fd = child;
        }
        return fd;
    }

private:
    std::string destination_;
    std::set<std::string> desktopFolders_;
};

class Undo {
public:
    Undo(DesktopMenu& menu, RegistrationFile& registry, UninstallReport& report, const Places& places,
         const OtherInstallations& others)
        : menu_(menu), registry_(registry), report_(report), places_(places), others_(others) {}

    // Files, menu entries, associations and registrations, newest first.
    void firstPass(const std::vector<ManifestRecord>& records, const std::set<std::string>& madeDirectories) {
        // A key set more than once (installed twice over) goes back to what
        // it held before the first time, once it still holds the last value.
        std::map<std::string, std::optional<std::string>> firstPrevious;
        std::map<std::string, const ManifestRecord*> firstOwner;
        for (const ManifestRecord& record : records) {
            if (record.kind == "reg")
                firstPrevious.try_emplace(platform::asciiLowerCased(record.fields[0]),
                                          record.fields.size() > 2 ? std::optional<std::string>{record.fields[2]}
                                                                   : std::nullopt);
            if (record.kind == "regowner") firstOwner.try_emplace(platform::asciiLowerCased(record.fields[0]), &record);
        }
        // Installed again after another installation set a key, this one
        // replaced that one's value: the newest such value comes back while
        // that installation is still there.
        std::map<std::string, std::string> livePrevious;
        for (const ManifestRecord& record : NewestFirst{records}) {
            if (record.kind != "reg" || record.fields.size() < 3) continue;
            const std::string lowered = platform::asciiLowerCased(record.fields[0]);
            if (!livePrevious.contains(lowered) && others_.regClaimWithValue(lowered, record.fields[2]) != nullptr)
                livePrevious.emplace(lowered, record.fields[2]);
        }
        for (const ManifestRecord& record : NewestFirst{records}) {
            const auto& f = record.fields;
            if (record.kind == "file" && once(f[2])) {
                file(f[2], f[0], f[1]);
            } else if (record.kind == "part" && once(f[0])) {
                unfinishedCopy(f[0]);
            } else if (record.kind == "item" && once("item\t" + f[0] + "\t" + f[1])) {
                const std::string what = "menu item " + quotedName(f[1]) + " of group " + quotedName(f[0]);
                if (leftToOther("item", f[0] + "\t" + f[1], what)) {
                    // Written last by this installation, it would start what
                    // is taken away now: it gets the other's entry back.
                    const std::string* theirs = others_.itemEntry(f[0] + "\t" + f[1]);
                    if (f.size() > 2 && theirs != nullptr && *theirs != f[2] &&
                        menu_.putBackItem(f[0], f[1], f[2], *theirs))
                        report_.left.back() += " (its entry put back)";
                    continue;
                }
                if (menu_.removeItem(f[0], f[1]))
                    removed("menu item " + quotedName(f[1]) + " of group " + quotedName(f[0]));
            } else if (record.kind == "group" && once("group\t" + f[0])) {
                if (leftToOther("group", f[0], "menu group " + quotedName(f[0]))) continue;
                switch (menu_.removeGroupIfEmpty(f[0])) {
                    case DesktopMenu::GroupRemoval::Removed: removed("menu group " + quotedName(f[0])); break;
                    case DesktopMenu::GroupRemoval::NotEmpty:
                        kept("menu group " + quotedName(f[0]) + ": other items are in it");
                        break;
                    case DesktopMenu::GroupRemoval::AlreadyGone: break;
                }
            } else if (record.kind == "assoc" && once("assoc\t" + platform::asciiLowerCased(f[0]))) {
                if (leftToOther("assoc", platform::asciiLowerCased(f[0]), "file association of " + quotedName(f[0])))
                    continue;
                if (registry_.forgetAssociation(f[0], madeDirectories.contains(registry_.mimeFolder())))
                    removed("file association of " + quotedName(f[0]));
            } else if (record.kind == "reg" && once("reg\t" + platform::asciiLowerCased(f[0]))) {
                const std::string lowered = platform::asciiLowerCased(f[0]);
                const auto owner = firstOwner.find(lowered);
                const auto live = livePrevious.find(lowered);
                if (live != livePrevious.end()) registration(f[0], f[1], live->second, nullptr);
                else registration(f[0], f[1], firstPrevious.at(lowered), owner == firstOwner.end() ? nullptr : owner->second);
            }
        }
    }

    // Shared files the installation created: gone once nothing is left in them.
    void sharedFiles(const std::vector<ManifestRecord>& records) {
        for (const ManifestRecord& record : NewestFirst{records}) {
            if (record.kind != "shared" || !once(record.fields[0])) continue;
            const std::string& path = record.fields[0];
            // Only the files the registrations share are ever taken for shared.
            if (path != registry_.pairsFilePath() && path != registry_.mimeAppsListPath()) {
                kept(path + ": not a file the installer shares");
                continue;
            }
            if (leftToOther("shared", path, path)) continue;
            std::string text;
            if (!platform::readWholeFile(path, text)) {
                ::unlink(temporarySibling(path).c_str());
                continue;  // gone already
            }
            if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
                kept(path + ": it holds entries made by others");
            } else if (removeDesktopFile(path)) {
                removed(path);
            } else {
                failed(path + ": " + systemError());
            }
        }
    }

    void directories(const std::vector<ManifestRecord>& records) {
        // Newest first, and a folder always before the one that holds it: a
        // share taken in a parent folder can be recorded after the folders
        // below it (a second installation finds the parent there already).
        std::vector<const std::string*> paths;
        for (const ManifestRecord& record : NewestFirst{records})
            if (record.kind == "dir" && once(record.fields[0])) paths.push_back(&record.fields[0]);
        std::stable_sort(paths.begin(), paths.end(), [](const std::string* a, const std::string* b) {
            return std::count(a->begin(), a->end(), '/') > std::count(b->begin(), b->end(), '/');
        });
        for (const std::string* folder : paths) {
            const std::string& path = *folder;
            if (leftToOther("dir", path, path + "/")) continue;
            int result = -1;
            if (path == places_.destination() || places_.isDesktopFolder(path)) {
                result = ::rmdir(path.c_str());
            } else {
                std::string leaf;
                const FdCloser parent{parentInside(path, path + "/", leaf)};
                if (parent.fd < 0) continue;
                result = ::unlinkat(parent.fd, leaf.c_str(), AT_REMOVEDIR);
            }
            if (result == 0) removed(path + "/");
            else if (errno == ENOTEMPTY || errno == EEXIST) kept(path + "/: it is not empty");
            else if (errno == ENOTDIR) kept(path + "/: it is no longer a folder");
            else if (errno != ENOENT) failed(path + "/: " + systemError());
        }
    }

    // The manifest, and the record of the installation with it.
    void manifest(const std::string& path, const std::string& token) {
        if (hadErrors_) {
            kept(path + ": kept so that the uninstall can be run again");
            return;
        }
        if (::unlink(path.c_str()) == 0) {
            removed(path);
        } else {
            failed(path + ": " + systemError());
            return;
        }
        if (token.empty()) return;
        const std::string record = installsFolder() + "/" + token;
        if (::unlink(record.c_str()) == 0) removed(record);
        else if (errno != ENOENT) failed(record + ": " + systemError());
    }

    void noteFailure() { hadErrors_ = true; }
    // Values a manifest names are written back only from one tied to its installation.
    void refusePuttingBack() { mayPutBack_ = false; }

private:
    bool once(const std::string& key) { return done_.insert(key).second; }
    void removed(std::string what) { report_.removed.push_back(std::move(what)); }
    void kept(std::string what) { report_.kept.push_back(std::move(what)); }
    void failed(std::string what) {
        hadErrors_ = true;
        kept(std::move(what));
    }
    // True (and noted) when another installation still claims the thing.
    bool leftToOther(std::string_view kind, std::string_view name, const std::string& what) {
        const std::string* other = others_.claimant(kind, name);
        if (other == nullptr) return false;
        report_.left.push_back(what + ": the installation in " + *other + " still uses it");
        return true;
    }

    // The folder that holds path, open, when path is inside the destination
    // and reached without following a link; otherwise -1, with the reason
    // noted (none when it is simply gone).
    int parentInside(const std::string& path, const std::string& shown, std::string& leaf) {
        bool inside = false;
        const int parent = places_.openParent(path, leaf, inside);
        if (!inside) kept(shown + ": outside the installation folder, not removed");
        else if (parent < 0 && errno != ENOENT) kept(shown + ": it is not reached without following a link");
        return parent;
    }

    // A file the copy step wrote: removed while it is still the file that
    // was installed, and only inside the destination.
    void file(const std::string& path, const std::string& size, const std::string& digest) {
        // One installation inside another's folder may have written it over.
        if (leftToOther("file", path, path)) return;
        std::string leaf;
        const int parent = parentInside(path, path, leaf);
        const FdCloser closer{parent};
        if (parent < 0) return;
        const int fd = ::openat(parent, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return;
            kept(path + (errno == ELOOP ? ": it is no longer the file that was installed" : ": " + systemError()));
            return;
        }
        const FdCloser fileCloser{fd};
        struct stat info {};
        std::uint64_t nowSize = 0;
        std::string nowDigest;
        const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                          (digest.size() == kContentHashHexDigits ? fdContentHash(fd, nowSize, nowDigest)
                                                                  : fdSha256(fd, nowSize, nowDigest));
        if (!read) {
            kept(path + ": it is no longer the file that was installed");
        } else if (std::to_string(nowSize) != size || nowDigest != digest) {
            kept(path + ": changed since it was installed");
        } else if (::unlinkat(parent, leaf.c_str(), 0) == 0) {
            removed(path);
        } else {
            failed(path + ": " + systemError());
        }
    }

    // The temporary file of a copy that was cut off.
    void unfinishedCopy(const std::string& path) {
        std::string leaf;
        const int parent = parentInside(path, path, leaf);
        const FdCloser closer{parent};
        struct stat info {};
        if (parent < 0 || ::fstatat(parent, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (!S_ISREG(info.st_mode)) {
            kept(path + ": it is no longer the file that was installed");
        } else if (::unlinkat(parent, leaf.c_str(), 0) == 0) {
            removed(path + " (an unfinished copy)");
        } else {
            failed(path + ": " + systemError());
        }
    }

    void registration(const std::string& key, const std::string& value, const std::optional<std::string>& previous,
                      const ManifestRecord* owner) {
        const std::string* current = registry_.value(key);
        if (current == nullptr) return;
        const std::string lowered = platform::asciiLowerCased(key);
        if (const auto* claim = others_.regClaimWithValue(lowered, *current)) {
            report_.left.push_back("registration " + quotedName(key) + ": the installation in " + claim->destination +
                                   " still uses it");
            return;
        }
        // The value replaced was another installation's, gone by now: what
        // the key held before that one comes back.
        std::optional<std::string> target = previous;
        if (owner != nullptr && !others_.isLive(owner->fields[1]))
            target = owner->fields.size() > 2 ? std::optional<std::string>{owner->fields[2]} : std::nullopt;
        // Nothing ties a version 1 manifest to an installation: one planted
        // could name any value to write (a command line among them).
        if (target && !mayPutBack_ && *current == value) {
            kept("registration " + quotedName(key) +
                 ": a manifest of version 1 cannot show that the value it would put back was there before");
            return;
        }
        switch (registry_.restoreValue(key, value, target)) {
            case RegistrationFile::Restore::Restored:
                removed("registration " + quotedName(key) + (target ? " (its earlier value put back)" : ""));
                break;
            case RegistrationFile::Restore::ChangedSince:
                kept("registration " + quotedName(key) + ": changed since it was installed");
                break;
            case RegistrationFile::Restore::Failed:
                failed("registration " + quotedName(key) + ": the registrations could not be written");
                break;
            case RegistrationFile::Restore::AlreadyGone: break;
        }
    }

    DesktopMenu& menu_;
    RegistrationFile& registry_;
    UninstallReport& report_;
    const Places& places_;
    const OtherInstallations& others_;
    std::set<std::string> done_;
    bool hadErrors_ = false;
    bool mayPutBack_ = true;
};

}  // namespace

UninstallReport uninstall(const std::string& destination, DesktopMenu& menu, RegistrationFile& registry) {
    UninstallReport report;
    // The manifest's paths are lexically normal: spelt with a ".." out of a
    // link, the folder they name is not this one.
    if (!namesItsOwnFolder(destination)) {
        report.refused = destination + ": its name climbs (..) out of a symbolic link, so it is not the folder "
                         "its lexical form names; name the folder without \"..\"";
        return report;
    }
    const TrustedManifest manifest = readTrustedManifest(destination);
    if (!manifest.refusal.empty()) {
        // Killed before its manifest was started, an installation leaves the
        // record it kept of the folders it was making, and nothing else.
        const std::vector<RecordWithoutManifest> records = recordsWithoutManifest(destination);
        if (records.empty()) report.refused = manifest.refusal;
        const Places places(destination, menu, registry);
        for (const RecordWithoutManifest& record : records) {
            const OtherInstallations others = OtherInstallations::find(record.token);
            Undo undo(menu, registry, report, places, others);
            undo.manifest(record.path, "");
            undo.directories(record.records);
        }
        return report;
    }
    std::set<std::string> madeDirectories;
    for (const ManifestRecord& record : manifest.records)
        if (record.kind == "dir") madeDirectories.insert(record.fields[0]);

    const OtherInstallations others = OtherInstallations::find(manifest.token);
    const Places places(destination, menu, registry);
    Undo undo(menu, registry, report, places, others);
    if (manifest.version == 1) undo.refusePuttingBack();
    // The registrations are written once, after all of them are put back.
    registry.beginBatch();
    undo.firstPass(manifest.records, madeDirectories);
    if (!registry.commit()) undo.noteFailure();
    undo.sharedFiles(manifest.records);
    undo.manifest(manifestPath(destination), manifest.token);
    undo.directories(manifest.records);
    return report;
}

std::string uninstallReportText(const UninstallReport& report) {
    if (!report.refused.empty()) return "Nothing was removed: " + report.refused + "\n";
    std::string text;
    for (const std::string& line : report.removed) text += "removed " + line + "\n";
    for (const std::string& line : report.left) text += "left " + line + "\n";
    for (const std::string& line : report.kept) text += "kept " + line + "\n";
    const std::string left =
        report.left.empty() ? "" : ", " + std::to_string(report.left.size()) + " left to other installations";
    if (report.complete()) {
        text += "Uninstall complete: " + std::to_string(report.removed.size()) + " removed" + left + ".\n";
    } else {
        text += "Uninstall incomplete: " + std::to_string(report.removed.size()) + " removed, " +
                std::to_string(report.kept.size()) + " kept" + left + ".\n";
    }
    return text;
}

}  // namespace install
