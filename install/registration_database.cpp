#include "install/registration_database.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/ascii_text.h"
#include "platform/safe_file.h"

namespace install {

namespace {

using platform::equalsIgnoringCase;

std::string lowerCased(std::string_view text) { return platform::asciiLowerCased(text); }

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string{text.substr(first, last - first + 1)};
}

constexpr char kHex[] = "0123456789ABCDEF";

std::string encoded(std::string_view text, std::string_view special) {
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

const std::string kKeySpecials{"%=\r\n", 4};
const std::string kValueSpecials{"%\r\n", 3};

// An extension key that can become a file-name pattern: ".dat", not a key
// path, not a bare point, nothing that a pattern would read as a wildcard.
bool isExtensionKey(std::string_view key) {
    return key.size() > 1 && key.front() == '.' && key.find_first_of("\\/*?[]") == std::string_view::npos;
}

bool makeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace

RegistrationFile::RegistrationFile(DesktopFolders folders) : folders_(std::move(folders)) {
    std::string text;
    if (!platform::readWholeFile(pairsFilePath(), text)) return;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = std::string_view{text}.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        pairs_.emplace_back(decoded(line.substr(0, equals)), decoded(line.substr(equals + 1)));
    }
}

std::string RegistrationFile::pairsFilePath() const {
    return folders_.configHome + "/heliox-install/registrations.list";
}

const std::string* RegistrationFile::find(std::string_view keyName) const {
    for (const auto& [key, value] : pairs_)
        if (equalsIgnoringCase(key, keyName)) return &value;
    return nullptr;
}

bool RegistrationFile::setValue(std::string_view keyName, std::string_view value) {
    bool replaced = false;
    for (auto& [key, old] : pairs_) {
        if (equalsIgnoringCase(key, keyName)) {
            old = value;
            replaced = true;
            break;
        }
    }
    if (!replaced) pairs_.emplace_back(std::string{keyName}, std::string{value});

    std::string text;
    for (const auto& [key, stored] : pairs_)
        text += encoded(key, kKeySpecials) + "=" + encoded(stored, kValueSpecials) + "\n";
    if (!makeFolder(folders_.configHome + "/heliox-install")) return false;
    if (!platform::writeFileSafely(pairsFilePath(), text)) return false;
    registerAssociations();
    return true;
}

std::string RegistrationFile::mimeTypeFor(std::string_view className) {
    const std::string lowered = lowerCased(className);
    std::string subtype;
    for (char c : lowered) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') {
            subtype += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            subtype += '_';
            subtype += kHex[byte >> 4];
            subtype += kHex[byte & 0xF];
        }
    }
    if (subtype.size() > 80) subtype = fileNamePart(lowered);
    return "application/x-heliox-install-" + subtype;
}

std::string RegistrationFile::mimePackagePath(std::string_view className) const {
    return folders_.dataHome + "/mime/packages/" + std::string{kDesktopFilePrefix} + "t-" +
           fileNamePart(lowerCased(className)) + ".xml";
}

std::string RegistrationFile::openerEntryPath(std::string_view className) const {
    return folders_.dataHome + "/applications/" + std::string{kDesktopFilePrefix} + "t-" +
           fileNamePart(lowerCased(className)) + ".desktop";
}

std::string RegistrationFile::mimeAppsListPath() const { return folders_.configHome + "/mimeapps.list"; }

void RegistrationFile::registerAssociations() {
    // Classes as registry keys are matched: without regard to letter case.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> classes;
    for (const auto& [key, value] : pairs_) {
        if (!isExtensionKey(key) || value.empty()) continue;
        auto& entry = classes[lowerCased(value)];
        if (entry.first.empty()) entry.first = value;
        entry.second.push_back(key);
    }
    for (const auto& [lowered, entry] : classes) {
        const std::string* command = find(entry.first + "\\shell\\open\\command");
        if (command != nullptr && !command->empty()) registerAssociation(entry.first, entry.second, *command);
    }
}

bool RegistrationFile::registerAssociation(const std::string& className,
                                           const std::vector<std::string>& extensions,
                                           const std::string& command) {
    const std::string mimeType = mimeTypeFor(className);
    const std::string* description = find(className);
    // Names may come from a script in the Windows character set; the desktop's files are UTF-8.
    const std::string title = platform::utf8FromAnsi(
        description != nullptr && !description->empty() ? *description : className);

    std::string package =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + xmlEscaped(mimeType) + "\">\n"
        "    <comment>" + xmlEscaped(title) + "</comment>\n";
    for (const std::string& extension : extensions)
        package += "    <glob pattern=\"*" + xmlEscaped(platform::utf8FromAnsi(extension)) + "\"/>\n";
    package +=
        "  </mime-type>\n"
        "</mime-info>\n";
    bool packageChanged = false;
    if (!makeFolder(folders_.dataHome + "/mime/packages") ||
        !writeFileIfChanged(mimePackagePath(className), package, &packageChanged))
        return false;
    if (packageChanged) runTool({"update-mime-database", folders_.dataHome + "/mime"});

    const std::string opener = "[Desktop Entry]\nType=Application\nName=" + desktopStringValue(title) +
                               "\nExec=" + execValue(splitQuotedWords(command), true) + "\nMimeType=" + mimeType +
                               ";\nNoDisplay=true\n";
    if (!makeFolder(folders_.dataHome + "/applications") ||
        !writeFileIfChanged(openerEntryPath(className), opener))
        return false;

    std::string list;
    platform::readWholeFile(mimeAppsListPath(), list);
    const std::string entryName = std::filesystem::path{openerEntryPath(className)}.filename().string();
    return makeFolder(folders_.configHome) &&
           writeFileIfChanged(mimeAppsListPath(), withDefaultApplication(list, mimeType, entryName));
}

std::string withDefaultApplication(std::string_view mimeAppsList, std::string_view mimeType,
                                   std::string_view desktopEntry) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < mimeAppsList.size()) {
        std::size_t end = mimeAppsList.find('\n', start);
        if (end == std::string_view::npos) end = mimeAppsList.size();
        lines.emplace_back(mimeAppsList.substr(start, end - start));
        start = end + 1;
    }
    const std::string newLine = std::string{mimeType} + "=" + std::string{desktopEntry};

    std::size_t group = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (trimmed(lines[i]) == "[Default Applications]") {
            group = i;
            break;
        }
    if (group == lines.size()) {
        if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
        lines.emplace_back("[Default Applications]");
        lines.push_back(newLine);
    } else {
        std::size_t insertAt = group + 1;
        bool done = false;
        for (std::size_t i = group + 1; i < lines.size(); ++i) {
            const std::string line = trimmed(lines[i]);
            if (line.starts_with("[")) break;
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && equalsIgnoringCase(trimmed(line.substr(0, equals)), mimeType)) {
                lines[i] = newLine;
                done = true;
                break;
            }
            if (!line.empty()) insertAt = i + 1;
        }
        if (!done) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    }

    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

}  // namespace install
