#pragma once
// What the desktop menu and the registrations share: the user's desktop
// folders, the Desktop Entry value rules, file names that cannot leave
// their folder, and running a desktop tool.

#include <string>
#include <string_view>
#include <vector>

#include "install/install_recorder.h"

namespace install {

// The base folders of the freedesktop data and configuration files.
struct DesktopFolders {
    std::string dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else ~/.config

    // Relative values of the variables are ignored, as the base directory rules say.
    static DesktopFolders fromEnvironment();
};

// Every file this installer writes into shared desktop folders starts with this.
inline constexpr std::string_view kDesktopFilePrefix = "heliox-install-";

// A value of type string in a desktop entry: backslash, newline, tab and
// carriage return escaped, a leading blank written as \s.
std::string desktopStringValue(std::string_view text);

// A name made fit to be part of a file name: ASCII letters and digits stay,
// every other byte becomes _XX (its hex code), so no separator, dot or
// dash survives. Long results are shortened and end in _h and a hash, so
// the part never exceeds 80 characters and different names stay apart.
std::string fileNamePart(std::string_view name);

// The words of a command line as a script writes it: blanks and tabs
// separate words, and a pair of double quotes keeps blanks inside one word
// (the quotes go). Nothing is escaped (a script's backslash is a path
// separator) and no file is looked at. Split the script's text this way
// before macros are replaced, so that a macro's value stays one piece of
// text whatever it holds.
std::vector<std::string> scriptWords(std::string_view commandLine);

// Words joined into one command line that splitQuotedWords reads back as the
// same words: a word that is empty or holds a blank, a quote, a comma or
// another character the Desktop Entry rules reserve is put in double quotes, with
// '"', '`', '$' and '\' escaped by a backslash inside them. This is the form
// in which command lines travel to the menu and the registrations.
std::string joinQuotedWords(const std::vector<std::string>& words);
// The inverse of joinQuotedWords: blanks separate words outside quotes;
// inside double quotes a backslash takes the next character literally.
std::vector<std::string> splitQuotedWords(std::string_view commandLine);

// The value of an Exec key that runs exactly these words: each quoted as the
// Desktop Entry rules ask, percent signs doubled, then escaped as a string.
// With fileArgument, a word that is exactly %1 becomes the %f field code.
std::string execValue(const std::vector<std::string>& words, bool fileArgument = false);

// Text made safe inside XML character data and attribute values.
std::string xmlEscaped(std::string_view text);

// The levels of path, top first, that are not folders yet.
std::vector<std::string> missingFolderLevels(const std::string& path);

// Creates a folder and any missing folders above it, telling the recorder
// (when there is one) of each just before it is created, top first, and of
// each level that was there already (foundExisting), so that it can take a
// share in folders another installation made. True when path is a folder
// afterwards.
bool makeFolders(const std::string& path, InstallRecorder* recorder);

// Writes a file only when its contents differ from what is there; true
// when the file now holds contents. *changed tells whether it was written.
// The new contents go to temporarySibling(path) first, synced, and are
// renamed over path: a link at path is replaced, never written through, and
// a run killed half-way leaves only that one temporary name, which the
// uninstall removes with the file.
bool writeFileIfChanged(const std::string& path, std::string_view contents, bool* changed = nullptr);
// ".NAME.heliox-tmp" beside the file NAME.
std::string temporarySibling(const std::string& path);
// Removes a desktop file of ours and its temporary sibling (a link is
// removed, not followed); true when the file was there.
bool removeDesktopFile(const std::string& path);

// Runs a program found on PATH with these arguments (no shell), its output
// discarded, and waits for it; true when it ran and exited with 0. The
// program is killed if the installer dies first.
bool runTool(const std::vector<std::string>& arguments);

}  // namespace install
