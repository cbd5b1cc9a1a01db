#pragma once
// The open and save file choosers, behind an interface so that the File
// commands run in tests with scripted answers.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct FileFilter {
    std::string description;  // "Data Files (*.dat)"
    std::string pattern;      // "*.dat"; matched without regard to letter case
};

struct FileChooserOptions {
    std::string defaultExtension;  // "DAT": appended when a typed name has none
    std::string initialPath;       // the file name the chooser starts with
    std::vector<FileFilter> filters;  // the first one is selected
    bool fileMustExist = true;     // false lets a save name a new file
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen full path, or nothing when the user cancelled.
    virtual std::optional<std::string> chooseOpen(const FileChooserOptions& options) = 0;
    virtual std::optional<std::string> chooseSave(const FileChooserOptions& options) = 0;
};

}  // namespace platform
