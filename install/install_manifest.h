#pragma once
// The manifest of an installation: the file kManifestName in the destination
// folder, listing in order everything the installation made, so that
// `install --uninstall` can take exactly that away again.
//
// Format: UTF-8 or Windows text as the names are, lines ending in LF. The
// first line is kManifestHeader; every other line is one record, its fields
// separated by tabs, with '%', tab, CR and LF inside a field written %XX:
//
//   dir     PATH                   a directory the installation created
//   file    SIZE  SHA256  PATH     a file the copy step wrote
//   shared  PATH                   a shared desktop file it created
//   group   GROUP                  a menu group it created
//   item    GROUP  ITEM            a menu item it wrote
//   reg     KEY  VALUE [PREVIOUS]  a registration it set (PREVIOUS: the value
//                                  replaced; absent for a new key)
//   assoc   CLASS                  a file association it registered
//
// The writer appends each record as it happens, in one write, so that a
// cancelled or failed run leaves a manifest of what it did; a last line
// without its line end (a run cut off in the middle of a write) is ignored
// by the reader. A second installation into the same folder appends to it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_recorder.h"

namespace install {

inline constexpr std::string_view kManifestName = ".heliox-install-manifest";
inline constexpr std::string_view kManifestHeader = "heliox-install-manifest 1";

// The manifest's path for a destination folder.
std::string manifestPath(std::string_view destination);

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

    void madeDirectory(const std::string& path) override;
    void wroteFile(const std::string& path) override;
    void madeSharedFile(const std::string& path) override;
    void madeMenuGroup(std::string_view group) override;
    void madeMenuItem(std::string_view group, std::string_view item) override;
    void setRegistration(std::string_view key, std::string_view value,
                         const std::optional<std::string>& previous) override;
    void madeAssociation(std::string_view className) override;

    // Whether every record so far is in the file.
    bool allWritten() const { return pending_.empty(); }

private:
    void add(const std::vector<std::string>& fields);
    void flush();

    std::string path_;
    std::string pending_;
    int fd_ = -1;
};

struct ManifestRecord {
    std::string kind;                 // dir, file, shared, group, item, reg, assoc
    std::vector<std::string> fields;  // decoded, after the kind
    friend bool operator==(const ManifestRecord&, const ManifestRecord&) = default;
};

// The records of a manifest's text, or nothing with error set when it is not
// a manifest (wrong header, a record of an unknown kind or with the wrong
// number of fields, a file record whose size or checksum is malformed).
std::optional<std::vector<ManifestRecord>> parseManifest(std::string_view text, std::string& error);

// One record as the writer puts it in the file, line end included.
std::string manifestLine(const std::vector<std::string>& fields);

}  // namespace install
