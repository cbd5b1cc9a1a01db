#include "install/desktop_entry.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "install/percent_encoding.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace install {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// How a backslash inside quotes is read: as itself (the script's command
// lines), or as taking the next character as it stands (our own lines).
enum class Backslash { Plain, Escapes };

// Words of a command line, split at blanks outside double quotes; the quotes
// themselves are dropped. No file checks.
std::vector<std::string> quotedWords(std::string_view line, Backslash backslash) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size()) break;
        std::string word;
        bool quoted = false;
        for (; i < line.size() && (quoted || !isBlank(line[i])); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (backslash == Backslash::Escapes && quoted && line[i] == '\\' &&
                     i + 1 < line.size())
                word += line[++i];
            else
                word += line[i];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// An argument as the Exec rules want it, before the string escapes: the
// percent signs become %% (no field codes in our words). For the command
// lines that travel to the receivers, the percent signs stay and a comma is
// quoted too, so that it cannot end the field.
enum class Quoting { Exec, Transport };
std::string quotedArgument(std::string_view word, Quoting quoting = Quoting::Exec) {
    const std::string_view reserved =
        quoting == Quoting::Exec ? " \t\n\"'\\><~|&;$*?#()`" : " \t\n\"'\\><~|&;$*?#()`,";
    std::string body;
    for (char c : word) {
        if (c == '%' && quoting == Quoting::Exec) body += "%%";
        else body += c;
    }
    if (!word.empty() && word.find_first_of(reserved) == std::string_view::npos) return body;
    std::string out = "\"";
    for (char c : body) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

DesktopFolders DesktopFolders::fromEnvironment() {
    DesktopFolders folders;
    folders.dataHome = platform::userDataFolder();
    folders.configHome = platform::userConfigFolder();
    return folders;
}

std::string desktopStringValue(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == ' ' && i == 0) out += "\\s";
        else out += c;
    }
    return out;
}

std::string fileNamePart(std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr std::size_t kLongest = 80;
    std::string out;
    for (char c : name) {
        if (isAsciiAlnum(c)) {
            out += c;
        } else {
            appendEscapedByte(out, '_', c);
        }
    }
    if (out.size() <= kLongest) return out;

    // FNV-1a over the whole name keeps long names that share a beginning apart.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    std::size_t keep = kLongest - 18;
    // Never cut an _XX code in two.
    while (keep > 0 && (out[keep - 1] == '_' || (keep >= 2 && out[keep - 2] == '_'))) --keep;
    std::string shortened = out.substr(0, keep) + "_h";
    for (int shift = 60; shift >= 0; shift -= 4) shortened += hex[(hash >> shift) & 0xF];
    return shortened;
}

std::vector<std::string> scriptWords(std::string_view commandLine) {
    return quotedWords(commandLine, Backslash::Plain);
}

std::string joinQuotedWords(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += quotedArgument(word, Quoting::Transport);
    }
    return line;
}

std::vector<std::string> splitQuotedWords(std::string_view line) {
    return quotedWords(line, Backslash::Escapes);
}

std::string execValue(const std::vector<std::string>& words, bool fileArgument) {
    std::string exec;
    for (const std::string& word : words) {
        if (!exec.empty()) exec += ' ';
        if (fileArgument && word == "%1") exec += "%f";
        else exec += quotedArgument(word);
    }
    return desktopStringValue(exec);
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::vector<std::string> missingFolderLevels(const std::string& path) {
    std::vector<std::string> missing;
    std::error_code error;
    std::filesystem::path level;
    for (const auto& part : std::filesystem::path{path}) {
        level /= part;
        if (part.empty() || std::filesystem::is_directory(level, error)) continue;
        missing.push_back(level.string());
    }
    return missing;
}

bool makeFolders(const std::string& path, InstallRecorder* recorder) {
    std::error_code error;
    const std::vector<std::string> missing = missingFolderLevels(path);
    if (recorder != nullptr) {
        // Only the folders the desktop files need are shared, not the home above them.
        // Top first, as made folders are reported, so that undoing goes deepest first.
        const std::filesystem::path home = platform::homeFolder();
        std::vector<std::string> existing;
        for (std::filesystem::path level = path; level.has_relative_path() && level != home;
             level = level.parent_path()) {
            if (std::find(missing.begin(), missing.end(), level.string()) == missing.end())
                existing.push_back(level.string());
        }
        for (auto it = existing.rbegin(); it != existing.rend(); ++it) recorder->foundExisting("dir", *it);
    }
    for (const std::string& level : missing) {
        if (recorder != nullptr) recorder->madeDirectory(level);
        if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;  // EEXIST: made meanwhile
    }
    return std::filesystem::is_directory(path, error);
}

std::string temporarySibling(const std::string& path) {
    const std::filesystem::path file{path};
    return (file.parent_path() / ("." + file.filename().string() + ".heliox-tmp")).string();
}

bool removeDesktopFile(const std::string& path) {
    ::unlink(temporarySibling(path).c_str());
    return ::unlink(path.c_str()) == 0;
}

bool writeFileIfChanged(const std::string& path, std::string_view contents, bool* changed) {
    if (changed != nullptr) *changed = false;
    std::string existing;
    if (platform::readWholeFile(path, existing) && existing == contents) return true;
    const std::string temporary = temporarySibling(path);
    ::unlink(temporary.c_str());  // left by a run that was killed
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // A file replaced keeps its permission bits (a list the user keeps private stays so).
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) (void)::fchmod(fd, old.st_mode & 07777);
    bool good = true;
    for (std::size_t done = 0; good && done < contents.size();) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        good = n > 0;
        if (good) done += static_cast<std::size_t>(n);
    }
    good = ::fsync(fd) == 0 && good;
    good = ::close(fd) == 0 && good;
    if (!good || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (changed != nullptr) *changed = true;
    return true;
}

bool runTool(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // The tool writes into folders that an uninstall takes apart: it must
        // not go on writing there after the installation was killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace install
