#pragma once
// What the installation tells as it makes things, so that they can be
// undone: the copy step and the desktop receivers report here every
// directory, file, menu group and item, registration and association they
// make. The manifest (install_manifest.h) keeps it; nothing reported is ever
// taken back while the installation runs.

#include <optional>
#include <string>
#include <string_view>

namespace install {

class InstallRecorder {
public:
    virtual ~InstallRecorder() = default;
    // A directory that did not exist and was created.
    virtual void madeDirectory(const std::string& path) = 0;
    // A file the copy step wrote (complete or not); its size and checksum are
    // taken now.
    virtual void wroteFile(const std::string& path) = 0;
    // A shared desktop file (registrations, default applications) that did
    // not exist before and was created.
    virtual void madeSharedFile(const std::string& path) = 0;
    // A menu group that did not exist and was created, and an item written.
    virtual void madeMenuGroup(std::string_view group) = 0;
    virtual void madeMenuItem(std::string_view group, std::string_view item) = 0;
    // A registration value set, with the value it replaced (none when the
    // key was new).
    virtual void setRegistration(std::string_view key, std::string_view value,
                                 const std::optional<std::string>& previous) = 0;
    // A desktop file association registered for a class that had none.
    virtual void madeAssociation(std::string_view className) = 0;
};

}  // namespace install
