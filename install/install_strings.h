#pragma once
// The installer's string table, by number. %1 is replaced by formatString1,
// %d by the caller's number formatting.

#include <string>
#include <string_view>

namespace install {

inline constexpr const char* kStrCannotCreateDirectory = "Cannot create directory %1!";  // 5
inline constexpr const char* kStrCannotAccessDirectory = "Cannot access directory %1!";  // 6
inline constexpr const char* kStrInsertDisk = "Insert disk %d.";                         // 7
inline constexpr const char* kStrCannotCreateFile = "Cannot create %1!";                 // 8
inline constexpr const char* kStrCannotLoadProgramManager = "Cannot load Program Manager!";  // 9
inline constexpr const char* kStrInvalidDriveText = "The drive you selected is not a valid drive.";  // 10
inline constexpr const char* kStrInsufficientSpace = "Insufficient space to write %1!";  // 11
inline constexpr const char* kStrErrorWriting = "Error writing %1!";                     // 12
inline constexpr const char* kStrSelectOneOption = "You must select at least one option to continue.";  // 13
inline constexpr const char* kStrInvalidDriveCaption = "Invalid Drive";                  // 14

// Ours, beside the table: the desktop's menu entries and registrations hold
// the destination as UTF-8 text, so a folder whose name is not is refused.
inline constexpr const char* kStrDestinationNotUtf8 =
    "The destination folder's name is not valid UTF-8 text, which the desktop's menu entries need. "
    "Please choose another folder.";
inline constexpr const char* kStrDestinationNotUtf8Caption = "Invalid Folder";
// The manifest and the uninstall read the destination lexically; a ".."
// after a symbolic link would make them name another folder than the copy.
inline constexpr const char* kStrDestinationThroughLink =
    "The destination folder's name goes up (..) from a symbolic link, so it does not name the folder it "
    "seems to. Please name the folder without \"..\".";

// Replaces every "%1" in format by argument (AfxFormatString1).
inline std::string formatString1(std::string_view format, std::string_view argument) {
    std::string out;
    // Makes a single pass over format alone, so a "%1" inside the inserted argument is not
    // expanded again. "Cannot create %1!" with "a%1b" gives "Cannot create a%1b!". A '%' at the
    // very end, or before another character, is copied as it stands, and an empty format gives an
    // empty text.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '1') {
            out += argument;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace install
