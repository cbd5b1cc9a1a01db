#pragma once
// The manifest of an installation: the file kManifestName in the destination
// folder, listing in order everything the installation made, so that
// `install --uninstall` can take exactly that away again.
//
// Format: UTF-8 or Windows text as the names are, lines ending in LF. The
// first line is kManifestHeader; every other line is one record, its fields
// separated by tabs, with '%', tab, CR and LF inside a field written %XX:
//
//   id      TOKEN DEV INO TIME     who wrote it (always the first record; see below)
//   dir     PATH                   a directory the installation created
//   part    PATH                   a temporary file of the copy step
//   file    SIZE  DIGEST  PATH     a file the copy step wrote (DIGEST: XXH3-128,
//                                  32 hex digits; SHA-256, 64, in version 1)
//   shared  PATH                   a shared desktop file it created
//   group   GROUP                  a menu group it created
//   item    GROUP  ITEM [ENTRY]    a menu item it wrote (ENTRY: the desktop
//                                  entry's text; absent in older manifests)
//   reg     KEY  VALUE [PREVIOUS]  a registration it set (PREVIOUS: the value
//                                  replaced; absent for a new key)
//   regowner KEY TOKEN [ORIGINAL]  PREVIOUS of the key was set by the
//                                  installation TOKEN, and ORIGINAL is what the
//                                  key held before that one (absent: no key)
//   assoc   CLASS                  a file association it registered
//
// Each record is written before the thing it names is made, so that an
// installation killed at any moment leaves a manifest of everything it made;
// a last line without its line end (a run cut off in the middle of a write)
// is ignored by the reader.
//
// Who wrote it: an installation starts a manifest of its own with a random
// 128-bit TOKEN, the destination folder's device and inode and the time, and
// keeps a file named TOKEN in installsFolder() that names the destination.
// The uninstall follows a manifest only when that file is there, belongs to
// the user and names this folder, and the folder is still the one recorded.
// A manifest already in the folder is continued only when it passes the same
// test (a second installation into the same folder); any other regular file
// there is moved aside to kManifestName + kSetAsideSuffix (+ ".2", ".3" ...
// when that name is taken; nothing is replaced) and not used.
// Version 1 manifests (no token) are still read; they are followed under the
// uninstall's path rules alone.
//
// Before the destination folder exists there is no manifest to write to, so
// an installation that is about to make that folder keeps the record of it
// first, naming the folders about to be made: the destination, and those for
// installsFolder() itself. Those do not exist either, so the record is
// written whole beside the first of them (kWaitingRecordPrefix + TOKEN) and
// moved into installsFolder() by one rename once they are made. At every
// moment, then, what was made is named by a record on the disk: an uninstall
// of a folder that holds no manifest follows such a record (see
// recordsWithoutManifest). The manifest, once started, names those folders
// as well. An installation that could not make the destination takes its
// record back.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "install/install_recorder.h"

namespace install {

inline constexpr std::string_view kManifestName = ".heliox-install-manifest";
inline constexpr std::string_view kManifestHeader = "heliox-install-manifest 2";
inline constexpr std::string_view kManifestHeaderV1 = "heliox-install-manifest 1";
inline constexpr std::string_view kSetAsideSuffix = ".set-aside";
inline constexpr std::string_view kTokenFileHeader = "heliox-install-token 2";
inline constexpr std::string_view kTokenFileHeaderV1 = "heliox-install-token 1";
// The name (followed by the token) of a record of an installation that waits
// beside the first of the folders for installsFolder() until they are made.
inline constexpr std::string_view kWaitingRecordPrefix = ".heliox-install-";

// The manifest's path for a destination folder.
std::string manifestPath(std::string_view destination);
// $XDG_DATA_HOME/heliox/installs: one file per installation, named by its token.
std::string installsFolder();
// A folder path as the manifest compares it: absolute, lexically normal, no
// trailing separator.
std::string normalFolder(std::string_view path);
// Whether normalFolder(path) is the folder the system finds at path: false
// when a ".." climbs out of a symbolic link (the system goes up from where
// the link leads, the lexical form from the link itself).
bool namesItsOwnFolder(std::string_view path);

struct ManifestRecord {
    std::string kind;                 // id, dir, part, file, shared, group, item, reg, regowner, assoc
    std::vector<std::string> fields;  // decoded, after the kind
    friend bool operator==(const ManifestRecord&, const ManifestRecord&) = default;
};

// The records of a manifest's text, or nothing with error set when it is not
// a manifest (wrong header, a record of an unknown kind or with the wrong
// number of fields, a file record whose size or checksum is malformed, a
// version 2 manifest that does not start with its id). version, when given,
// gets 1 or 2.
std::optional<std::vector<ManifestRecord>> parseManifest(std::string_view text, std::string& error,
                                                         int* version = nullptr);

// One record as the writer puts it in the file, line end included.
std::string manifestLine(const std::vector<std::string>& fields);

// A manifest that may be followed, or why not.
struct TrustedManifest {
    std::string refusal;  // empty when it may be followed
    int version = 0;
    std::string token;    // version 2 only
    std::vector<ManifestRecord> records;
};
TrustedManifest readTrustedManifest(const std::string& destination);

// The records of installations into destination that were kept before the
// folder was made and whose manifest was never started (a run killed in
// between): only when no manifest is in the folder's place, and only
// records of the user's that name nothing but destination itself and the
// folders on the way to installsFolder(). path is the record's file.
struct RecordWithoutManifest {
    std::string path;
    std::string token;
    std::vector<ManifestRecord> records;  // "dir" records, top first
};
std::vector<RecordWithoutManifest> recordsWithoutManifest(const std::string& destination);

// The other installations of this user whose manifests may be followed, and
// what each of them claims, so that one uninstall does not take away what
// another still uses.
class OtherInstallations {
public:
    // Every installation in installsFolder() but the one with ownToken.
    static OtherInstallations find(std::string_view ownToken);

    // The folder of an installation that claims a thing (kind "dir", "file",
    // "shared", "group", "assoc", "item"; name as the record has it, an
    // item as "GROUP\tITEM", a class in lower case), or null.
    const std::string* claimant(std::string_view kind, std::string_view name) const;
    // The entry the claimant of an item ("GROUP\tITEM") last wrote, when its
    // manifest has it (older ones do not).
    const std::string* itemEntry(std::string_view groupTabItem) const;
    // What another installation last set a key to (key in lower case).
    struct RegClaim {
        std::string value;
        std::string token;
        std::string destination;
        std::optional<std::string> original;  // the key's value before that installation
    };
    const RegClaim* regClaimWithValue(std::string_view loweredKey, std::string_view value) const;
    bool isLive(std::string_view token) const { return tokens_.contains(std::string{token}); }

private:
    std::unordered_map<std::string, std::string> claims_;  // "kind\tname" -> destination
    std::map<std::string, std::string> itemEntries_;       // "GROUP\tITEM" -> entry text
    std::unordered_multimap<std::string, RegClaim> regs_;
    std::unordered_set<std::string> tokens_;
};

// Writes records to the manifest as they come. Until the destination folder
// exists (the copy step makes it), records wait in memory and go out with
// the first one after it does. Writing never fails the installation: a
// manifest that cannot be written is simply incomplete.
class InstallManifest final : public InstallRecorder {
public:
    explicit InstallManifest(std::string path);
    ~InstallManifest() override;
    InstallManifest(const InstallManifest&) = delete;
    InstallManifest& operator=(const InstallManifest&) = delete;

    // Where to tell the user that a manifest found in the folder was moved
    // aside or that none could be started (null: nowhere).
    void setNotice(std::function<void(const std::string&)> notice) { notice_ = std::move(notice); }

    void madeDirectory(const std::string& path) override;
    void startingFile(const std::string& temporaryPath) override;
    void wroteFile(const std::string& path, std::uint64_t size, const std::string& digest) override;
    void madeSharedFile(const std::string& path) override;
    void madeMenuGroup(std::string_view group) override;
    void madeMenuItem(std::string_view group, std::string_view item, std::string_view entry) override;
    void setRegistration(std::string_view key, std::string_view value,
                         const std::optional<std::string>& previous) override;
    void madeAssociation(std::string_view className) override;
    void foundExisting(std::string_view kind, std::string_view name) override;
    void commitRecords(bool sync) override;
    void holdRecords(bool hold) override;

    // Whether every record so far is in the file.
    bool allWritten() const { return pending_.empty(); }
    // The installation's token once the manifest is started.
    const std::string& token() const { return token_; }

private:
    void add(const std::vector<std::string>& fields);
    void flush();
    bool start();
    void keepRecord(const std::string& head);
    void keepRecordBeforeFolder();
    void takeBackRecord();
    bool writeOut(const std::string& text);
    const OtherInstallations& others();

    std::string path_;
    std::string destination_;
    std::string pending_;
    std::string token_;
    std::string recordPath_;                  // where the record kept before the folder is
    std::vector<std::string> recordFolders_;  // the folders made for it, top first
    int fd_ = -1;
    bool hold_ = false;
    bool givenUp_ = false;
    std::optional<OtherInstallations> others_;
    std::unordered_set<std::string> shared_;  // things already taken a share in
    std::function<void(const std::string&)> notice_;
};

}  // namespace install
