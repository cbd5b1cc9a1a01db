#include "install/desktop_menu.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/safe_file.h"

namespace install {

namespace {

// Shared start of the names of a group's directory entry, menu file and item entries.
// entryFileNames finds the items again by this text, so writing and searching must both build it
// here.
std::string groupStem(std::string_view group) {
    return std::string{kDesktopFilePrefix} + "g-" + fileNamePart(group);
}

// The file name of a command line's program, without its extension: the
// name Program Manager gives an item that has none.
std::string programTitle(const std::vector<std::string>& words) {
    // Both kinds of slash end the folder part, and a dot in first place is kept:
    // "/opt/edit.v2.exe" gives "edit.v2", ".tool" stays ".tool". A path ending in a slash gives an
    // empty name, which addItem refuses.
    if (words.empty()) return {};
    std::string name = words.front();
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Fields at commas; a comma inside the double quotes of the command line
// (the first field) belongs to it.
std::vector<std::string> splitAtCommas(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    bool quoted = false;
    std::size_t firstEnd = 0;
    // Quotes matter in this first scan alone: in "/opt/a,b" -x,Edit the quoted comma is passed
    // over and the scan stops at the one before Edit. Inside quotes a backslash hides the next
    // character, so an escaped quote does not end the quoted part.
    for (; firstEnd < text.size(); ++firstEnd) {
        const char c = text[firstEnd];
        if (c == '"') quoted = !quoted;
        else if (quoted && c == '\\' && firstEnd + 1 < text.size()) ++firstEnd;
        else if (!quoted && c == ',') break;
    }
    // No comma outside quotes, or a quote left open: the whole text is the command line.
    if (firstEnd >= text.size()) return {std::string{text}};
    fields.emplace_back(text.substr(0, firstEnd));
    start = firstEnd + 1;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty fields are kept, because addItem goes by position: "a,,b" gives three fields.
        fields.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

bool usableFolder(const std::string& path, InstallRecorder* recorder) {
    return makeFolders(path, recorder) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool removeFile(const std::string& path) { return removeDesktopFile(path); }

}  // namespace

DesktopMenu::DesktopMenu(DesktopFolders folders) : folders_(std::move(folders)) {}

std::string DesktopMenu::applicationsFolder() const { return folders_.dataHome + "/applications"; }

std::string DesktopMenu::directoriesFolder() const {
    return folders_.dataHome + "/desktop-directories";
}

std::string DesktopMenu::menusFolder() const {
    return folders_.configHome + "/menus/applications-merged";
}

std::string DesktopMenu::directoryEntryPath(std::string_view group) const {
    return directoriesFolder() + "/" + groupStem(group) + ".directory";
}

std::string DesktopMenu::menuFilePath(std::string_view group) const {
    return menusFolder() + "/" + groupStem(group) + ".menu";
}

std::string DesktopMenu::itemEntryPath(std::string_view group, std::string_view item) const {
    return applicationsFolder() + "/" + groupStem(group) + "-" + fileNamePart(item) + ".desktop";
}

bool DesktopMenu::start() {
    return usableFolder(applicationsFolder(), recorder_) && usableFolder(directoriesFolder(), recorder_) &&
           usableFolder(menusFolder(), recorder_);
}

bool DesktopMenu::execute(std::string_view command) {
    // "[Name(arguments)]": the arguments run to the last ")]", so a name
    // holding brackets or commas stays one name.
    if (command.size() < 4 || command.front() != '[' || !command.ends_with(")]")) return false;
    // The first opening bracket ends the name. In "[ShowGroup(Main,1)]" it is at 10 and the length
    // is 19, so the arguments are the 19 - 2 - 11 = 6 characters "Main,1".
    const std::size_t open = command.find('(');
    if (open == std::string_view::npos || open > command.size() - 2) return false;
    const std::string_view name = command.substr(1, open - 1);
    const std::string_view arguments = command.substr(open + 1, command.size() - 2 - (open + 1));

    if (name == "CreateGroup") return createGroup(arguments);
    if (name == "DeleteGroup") return deleteGroup(arguments);
    if (name == "ShowGroup") return showGroup(arguments);
    if (name == "AddItem") return addItem(arguments);
    if (name == "DeleteItem") return deleteItem(arguments);
    return false;
}

bool DesktopMenu::createGroup(std::string_view group) {
    // A group that could not be made leaves none current, so that the items
    // meant for it never land in (or are deleted from) the previous group.
    currentGroup_.reset();
    if (group.empty()) return false;
    const std::string entry =
        "[Desktop Entry]\nType=Directory\nName=" + desktopStringValue(platform::utf8FromAnsi(group)) + "\n";
    const bool isNew = !exists(directoryEntryPath(group));
    if (recorder_ != nullptr) {
        if (isNew) recorder_->madeMenuGroup(group);
        else recorder_->foundExisting("group", group);
    }
    if (!writeFileIfChanged(directoryEntryPath(group), entry)) return false;
    if (!writeMenuFile(group)) return false;
    currentGroup_ = std::string{group};
    return true;
}

bool DesktopMenu::deleteGroup(std::string_view group) {
    if (group.empty()) return false;
    bool removed = false;
    // removeFile stands before the "or" so that it runs for every file, even once removed is true.
    // The result tells whether at least one file went.
    for (const std::string& file : entryFileNames(group))
        removed = removeFile(applicationsFolder() + "/" + file) || removed;
    removed = removeFile(menuFilePath(group)) || removed;
    removed = removeFile(directoryEntryPath(group)) || removed;
    if (currentGroup_ && *currentGroup_ == group) currentGroup_.reset();
    return removed;
}

bool DesktopMenu::showGroup(std::string_view arguments) {
    // The show command after the last comma; what comes before is the group.
    const std::size_t comma = arguments.rfind(',');
    // The last comma counts because a group name may hold commas itself: "Tools, Extra,5" gives
    // "Tools, Extra". Without a comma the whole text is the group.
    const std::string_view group = arguments.substr(0, comma);
    currentGroup_.reset();
    std::error_code error;
    if (group.empty() || !std::filesystem::exists(directoryEntryPath(group), error)) return false;
    currentGroup_ = std::string{group};
    return true;
}

bool DesktopMenu::addItem(std::string_view arguments) {
    if (!currentGroup_) return false;
    // Fields as Program Manager reads them: command line, name, icon file,
    // icon index, two positions, working directory (which takes any commas left).
    std::vector<std::string> fields = splitAtCommas(arguments);
    // The command line is words quoted as joinQuotedWords writes them.
    const std::vector<std::string> words = splitQuotedWords(fields[0]);
    const std::string exec = execValue(words);
    if (exec.empty()) return false;
    std::string itemName = fields.size() > 1 ? fields[1] : std::string{};
    if (itemName.empty()) itemName = programTitle(words);
    if (itemName.empty()) return false;
    const std::string iconPath = fields.size() > 2 ? fields[2] : std::string{};
    std::string workDir;
    for (std::size_t i = 6; i < fields.size(); ++i) workDir += (i > 6 ? "," : "") + fields[i];

    std::string entry = "[Desktop Entry]\nType=Application\nName=" +
                        desktopStringValue(platform::utf8FromAnsi(itemName)) +
                        "\nExec=" + exec + "\n";
    if (!iconPath.empty()) entry += "Icon=" + desktopStringValue(iconPath) + "\n";
    if (!workDir.empty()) entry += "Path=" + desktopStringValue(workDir) + "\n";
    if (recorder_ != nullptr) recorder_->madeMenuItem(*currentGroup_, itemName, entry);
    if (!writeFileIfChanged(itemEntryPath(*currentGroup_, itemName), entry)) return false;
    return writeMenuFile(*currentGroup_);
}

bool DesktopMenu::deleteItem(std::string_view item) {
    if (!currentGroup_) return false;
    const bool removed = removeFile(itemEntryPath(*currentGroup_, item));
    // The menu file is rewritten even when nothing was removed; its write comes first in the
    // condition so that it is not skipped.
    return writeMenuFile(*currentGroup_) && removed;
}

bool DesktopMenu::removeItem(std::string_view group, std::string_view item) {
    const bool removed = removeFile(itemEntryPath(group, item));
    // Rewritten only where a menu file exists, so that undoing does not create one for a group
    // that is gone. The result speaks of the entry alone.
    if (exists(menuFilePath(group))) writeMenuFile(group);
    return removed;
}

bool DesktopMenu::putBackItem(std::string_view group, std::string_view item, std::string_view ours,
                              std::string_view theirs) {
    std::string now;
    if (!platform::readWholeFile(itemEntryPath(group, item), now) || now != ours) return false;
    return writeFileIfChanged(itemEntryPath(group, item), theirs);
}

DesktopMenu::GroupRemoval DesktopMenu::removeGroupIfEmpty(std::string_view group) {
    if (!exists(directoryEntryPath(group)) && !exists(menuFilePath(group))) {
        // What a run killed before the group's files were in place may have left.
        removeFile(directoryEntryPath(group));
        removeFile(menuFilePath(group));
        return GroupRemoval::AlreadyGone;
    }
    if (!entryFileNames(group).empty()) return GroupRemoval::NotEmpty;
    return deleteGroup(group) ? GroupRemoval::Removed : GroupRemoval::AlreadyGone;
}

std::vector<std::string> DesktopMenu::entryFileNames(std::string_view group) const {
    const std::string prefix = groupStem(group) + "-";
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it{applicationsFolder(), error}, end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".desktop")) names.push_back(name);
    }
    // Directory order is unspecified. Sorting gives the same menu text for the same files, so
    // writeFileIfChanged can see that nothing changed.
    std::sort(names.begin(), names.end());
    return names;
}

bool DesktopMenu::writeMenuFile(std::string_view group) const {
    const std::string stem = groupStem(group);
    // The outer menu bears the name of the applications menu, so that merging adds the inner one
    // to it as a submenu. The stem is only the inner menu's internal name; the shown name is in
    // the directory entry.
    std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" + stem + "</Name>\n"
        "    <Directory>" + stem + ".directory</Directory>\n"
        "    <Include>\n";
    for (const std::string& file : entryFileNames(group))
        menu += "      <Filename>" + xmlEscaped(file) + "</Filename>\n";
    menu +=
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    return writeFileIfChanged(menuFilePath(group), menu);
}

}  // namespace install
