#pragma once
// The freedesktop application menu in Program Manager's place.
//
// A group becomes a submenu of the applications menu: a directory entry in
// $XDG_DATA_HOME/desktop-directories gives its name, and a menu file in
// $XDG_CONFIG_HOME/menus/applications-merged/ lists its entries. An item
// becomes a desktop entry in $XDG_DATA_HOME/applications. All file names
// are built from kDesktopFilePrefix and fileNamePart, so a name can never
// reach outside these folders, and only files of that shape are removed.
//
// Commands act as Program Manager's do on its active group: CreateGroup
// makes a group (or takes the existing one) and makes it current; ShowGroup
// changes nothing on disk and only makes an existing group current;
// AddItem and DeleteItem work on the current group; DeleteGroup removes the
// group's submenu and every entry in it. An item's command line is read as
// words quoted the way joinQuotedWords writes them (the group step sends it
// so), and a comma inside its quotes stays in it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/desktop_entry.h"
#include "install/program_manager.h"

namespace install {

class DesktopMenu final : public ProgramManager {
public:
    explicit DesktopMenu(DesktopFolders folders = DesktopFolders::fromEnvironment());

    // Creates the three menu folders; false when one cannot be made or written.
    bool start() override;
    // One command in the formats the group step sends; false for a text it
    // does not know, a command without a current group, or a failed write.
    bool execute(std::string_view command) override;
    void setRecorder(InstallRecorder* recorder) override { recorder_ = recorder; }

    // Undoing an installation's menu, without making any folder: removeItem
    // takes one item's entry out of its group (true when it was there);
    // removeGroupIfEmpty removes a group's submenu when no item is left in
    // it (false when items are left, or there was no such group).
    bool removeItem(std::string_view group, std::string_view item);
    // An item another installation also wrote gets that one's entry back,
    // only while it still holds ours (true when put back).
    bool putBackItem(std::string_view group, std::string_view item, std::string_view ours, std::string_view theirs);
    enum class GroupRemoval { Removed, AlreadyGone, NotEmpty };
    GroupRemoval removeGroupIfEmpty(std::string_view group);

    std::string directoryEntryPath(std::string_view group) const;
    std::string menuFilePath(std::string_view group) const;
    std::string itemEntryPath(std::string_view group, std::string_view item) const;

private:
    bool createGroup(std::string_view group);
    bool deleteGroup(std::string_view group);
    bool showGroup(std::string_view arguments);
    bool addItem(std::string_view arguments);
    bool deleteItem(std::string_view item);
    bool writeMenuFile(std::string_view group) const;
    std::vector<std::string> entryFileNames(std::string_view group) const;

    std::string applicationsFolder() const;
    std::string directoriesFolder() const;
    std::string menusFolder() const;

    DesktopFolders folders_;
    std::optional<std::string> currentGroup_;
    InstallRecorder* recorder_ = nullptr;
};

}  // namespace install
