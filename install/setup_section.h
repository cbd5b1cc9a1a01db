#pragma once
// One installable part of an installation script, with its entry lists.

#include <cstdint>
#include <string>
#include <vector>

#include "install/entry_text.h"

namespace install {

// A file to copy. Paths may hold macros (%I, %O, %S, %W) and are stored unexpanded.
struct FileEntry {
    EntryText sourcePath;
    EntryText targetPath;
    std::int32_t size = 0;  // bytes, for the space check and the progress bar
    std::int16_t disk = 1;  // read and kept; the copy step always asks for disk 1
};

// A program item for the application menu (a Program Manager item).
struct ItemEntry {
    std::string commandLine;  // macros
    std::string itemName;
    std::string iconPath;     // macros
    std::int16_t iconIndex = 0;  // −1 when an icon file is given without an index
    std::string workDir;      // macros
};

struct DeleteItemEntry {
    std::string itemName;  // the whole value, commas included
};

// A registration value: a key path and its value text (macros in the value).
struct RegEntry {
    std::string keyName;
    std::string value;
};

struct SetupSection {
    std::string description;
    std::string directory;  // macros; made by the copy step
    std::vector<FileEntry> files;
    std::string addGroup;
    std::vector<ItemEntry> addItems;
    std::string deleteGroup;
    std::vector<DeleteItemEntry> deleteItems;
    std::vector<RegEntry> regs;
    bool optional = false;  // IsOptional is exactly 1
    bool chosen = true;     // only optional parts can be unchosen
    std::int32_t totalBytes = 0;  // sum of the files' sizes
};

}  // namespace install
