#pragma once
// What the installation tells as it makes things, so that they can be
// undone: the copy step and the desktop receivers report here every
// directory, file, menu group and item, registration and association they
// make. The manifest (install_manifest.h) keeps it; nothing reported is ever
// taken back while the installation runs.
//
// Each thing is reported BEFORE it is made, so that an installation killed at
// any moment leaves a manifest naming everything it made (a record of
// something that never came to be is harmless: the uninstall checks).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace install {

class InstallRecorder {
public:
    virtual ~InstallRecorder() = default;
    // A directory that does not exist and is about to be created.
    virtual void madeDirectory(const std::string& path) = 0;
    // A temporary file the copy step is about to create; it becomes a file
    // reported by wroteFile, or is removed by the uninstall.
    virtual void startingFile(const std::string& temporaryPath) = 0;
    // A file the copy step is about to put in place (complete or not), with
    // the size and checksum (content_hash.h) of the bytes it wrote.
    virtual void wroteFile(const std::string& path, std::uint64_t size, const std::string& digest) = 0;
    // A shared desktop file (registrations, default applications) that does
    // not exist and is about to be created.
    virtual void madeSharedFile(const std::string& path) = 0;
    // A menu group that does not exist and is about to be created, and an
    // item about to be written, with its entry's text (so that an uninstall
    // can give a shared item back to another installation as it wrote it).
    virtual void madeMenuGroup(std::string_view group) = 0;
    virtual void madeMenuItem(std::string_view group, std::string_view item, std::string_view entry) = 0;
    // A registration value about to be set, with the value it replaces (none
    // when the key is new).
    virtual void setRegistration(std::string_view key, std::string_view value,
                                 const std::optional<std::string>& previous) = 0;
    // A desktop file association about to be registered for a class that has none.
    virtual void madeAssociation(std::string_view className) = 0;
    // Something of the kinds above ("dir", "shared", "group", "assoc") that
    // already exists and is used as it is: the manifest takes a share in it
    // when another installation of ours made it, so that whichever of the
    // two is uninstalled last takes it away.
    virtual void foundExisting(std::string_view kind, std::string_view name) = 0;
    // Everything reported so far goes to the file now (with sync, to the
    // disk), before what it names is made. Records are also written as they
    // come unless held, as a batch of registrations holds them until the one
    // write that makes them all.
    virtual void commitRecords(bool sync) = 0;
    virtual void holdRecords(bool hold) = 0;
};

}  // namespace install
