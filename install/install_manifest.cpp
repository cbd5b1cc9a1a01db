#include "install/install_manifest.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include "install/content_hash.h"
#include "install/desktop_entry.h"
#include "install/percent_encoding.h"
#include "platform/ascii_text.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"

namespace install {

namespace {

// The bytes a field cannot hold as they are: the escape itself and the
// record's separators.
constexpr std::string_view kFieldSpecials{"%\t\n\r", 4};
constexpr std::size_t kTokenHexDigits = 32;

bool allOf(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

bool isHex(std::string_view text, std::size_t digits) {
    return text.size() == digits && allOf(text, "0123456789abcdef");
}

// Fields after the kind: the fewest and the most a record may have.
const std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> kShapes = {
    {"id", {4, 4}},   {"dir", {1, 1}},  {"part", {1, 1}},     {"file", {3, 3}},  {"shared", {1, 1}},
    {"group", {1, 1}}, {"item", {2, 3}}, {"reg", {2, 3}}, {"regowner", {2, 3}}, {"assoc", {1, 1}},
};

std::string systemError() { return std::strerror(errno); }

std::string randomToken() {
    unsigned char bytes[kTokenHexDigits / 2];
    std::size_t have = 0;
    while (have < sizeof bytes) {
        const ssize_t got = ::getrandom(bytes + have, sizeof bytes - have, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return {};
        have += static_cast<std::size_t>(got);
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += hex[byte >> 4];
        token += hex[byte & 0xF];
    }
    return token;
}

// Reads a small file of ours that decides what may be deleted: only a
// regular file that the user owns and nobody else may change, opened without
// following a link, is taken. Returns an empty text when all is well, else
// why not; missing is what a file that is not there gives.
std::string readOwnFile(const std::string& path, std::string& text, const std::string& missing,
                        const char* what) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) return path + ": a link in the " + what + "'s place is not followed";
        return missing;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return missing;
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + ": the " + what + " belongs to another user or others may write to it";
    std::string data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return path + ": " + systemError();
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        if (data.size() > platform::kDefaultReadLimit) return path + ": too large for a " + what;
    }
    text = std::move(data);
    return {};
}

std::string tokenFilePath(std::string_view token) { return installsFolder() + "/" + std::string{token}; }

// The record of an installation: the destination, then the folders it was
// about to make when the record was kept before them (none when the
// destination was already there).
std::string tokenFileText(const std::string& destination, const std::vector<std::string>& folders = {}) {
    std::string text = std::string{kTokenFileHeader} + "\n" + manifestLine({normalFolder(destination)});
    for (const std::string& folder : folders) text += manifestLine({"dir", folder});
    return text;
}

struct TokenFile {
    std::string destination;
    std::vector<std::string> folders;
};

// A record of an installation (either version), or nothing when it is not one.
std::optional<TokenFile> readTokenFile(const std::string& path) {
    std::string text;
    if (!readOwnFile(path, text, "missing", "record").empty() || !text.ends_with("\n")) return std::nullopt;
    const bool first = text.starts_with(std::string{kTokenFileHeaderV1} + "\n");
    if (!first && !text.starts_with(std::string{kTokenFileHeader} + "\n")) return std::nullopt;
    std::vector<std::string_view> lines;
    for (std::size_t at = text.find('\n') + 1; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.emplace_back(std::string_view{text}.substr(at, end - at));
        at = end + 1;
    }
    if (lines.empty() || (first && lines.size() != 1)) return std::nullopt;
    TokenFile file;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (i > 0 && !line.starts_with("dir\t")) return std::nullopt;
        if (i > 0) line.remove_prefix(4);
        const auto field = line.find('\t') == std::string_view::npos ? percentDecoded(line) : std::nullopt;
        if (!field || field->empty() || field->front() != '/') return std::nullopt;
        if (i == 0) file.destination = *field;
        else file.folders.push_back(*field);
    }
    return file;
}

// The folder a token file names, or nothing when it is not one.
std::optional<std::string> tokenFileDestination(std::string_view token) {
    auto file = readTokenFile(tokenFilePath(token));
    if (!file) return std::nullopt;
    return std::move(file->destination);
}

// A folder that the record of an installation into folder may name: the
// folder itself, or one on the way to installsFolder().
bool folderForRecord(const std::string& path, const std::string& folder, const std::string& installs) {
    return path == folder || installs == path || installs.starts_with(path + "/");
}

// Writes a record of an installation whole before it gets its name (an
// unnamed file in folder where the file system allows, else one that is
// removed again if it cannot be written), so that a kill never leaves half
// a record.
bool writeRecordFile(const std::string& folder, const std::string& path, const std::string& record) {
    const auto writeAll = [&](int fd) {
        const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        return ::fdatasync(fd) == 0 && written;
    };
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
        const bool named = writeAll(fd) && ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        ::close(fd);
        if (named) return true;
    }
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = writeAll(fd);
    ::close(fd);
    if (!written) ::unlink(path.c_str());
    return written;
}

// An installation killed between starting its manifest and keeping the
// record of it leaves a manifest whose token is nowhere. Such a manifest is
// followed only when all it could remove is harmless: the destination
// folder and the folders for the records (each only when empty), and copies
// in progress inside the destination under the copy step's own names.
bool tokenlessButHarmless(const std::vector<ManifestRecord>& records, const std::string& destination) {
    const std::string folder = normalFolder(destination);
    const std::string installs = installsFolder();
    for (std::size_t i = 1; i < records.size(); ++i) {
        const ManifestRecord& record = records[i];
        const std::string& path = record.fields[0];
        const bool inside = path == folder || path.starts_with(folder + "/");
        if (record.kind == "dir" && (inside || folderForRecord(path, folder, installs))) continue;
        if (record.kind == "part" && inside &&
            std::filesystem::path{path}.filename().string().find(".heliox-part-") != std::string::npos)
            continue;
        return false;
    }
    return true;
}

// Moves a file to NAME.set-aside, or NAME.set-aside.2, .3 ... when that is
// taken, never replacing what is there (an earlier file set aside may be all
// that is left of someone's manifest). Returns the new name, or an empty
// text with errno set.
std::string moveAside(const std::string& path) {
    for (int number = 1; number <= 100; ++number) {
        std::string aside = path + std::string{kSetAsideSuffix};
        if (number > 1) aside += "." + std::to_string(number);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        // A file system that cannot refuse to replace: a link never replaces.
        if (errno == EINVAL && ::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) == 0) return aside;
            ::unlink(aside.c_str());
            return {};
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace

std::string manifestPath(std::string_view destination) {
    std::string path{destination};
    if (path.empty() || path.back() != '/') path += '/';
    return path + std::string{kManifestName};
}

std::string installsFolder() { return platform::userDataFolder() + "/heliox/installs"; }

std::string normalFolder(std::string_view path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::string{path}, error);
    if (error) absolute = std::string{path};
    std::string text = absolute.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

bool namesItsOwnFolder(std::string_view path) {
    std::error_code error;
    const std::filesystem::path found = std::filesystem::weakly_canonical(std::string{path}, error);
    if (error) return true;  // not for this test to judge; making or reading it fails on its own
    const std::filesystem::path normal = std::filesystem::weakly_canonical(normalFolder(path), error);
    return error || normalFolder(found.string()) == normalFolder(normal.string());
}

std::string manifestLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += '\t';
        line += percentEncoded(fields[i], kFieldSpecials);
    }
    return line + '\n';
}

std::optional<std::vector<ManifestRecord>> parseManifest(std::string_view text, std::string& error, int* version) {
    const std::size_t firstEnd = text.find('\n');
    const std::string_view header = firstEnd == std::string_view::npos ? text : text.substr(0, firstEnd);
    const int found = header == kManifestHeader ? 2 : header == kManifestHeaderV1 ? 1 : 0;
    if (firstEnd == std::string_view::npos || found == 0) {
        error = "not an installation manifest (its first line is not \"" + std::string{kManifestHeader} + "\")";
        return std::nullopt;
    }
    if (version != nullptr) *version = found;
    std::vector<ManifestRecord> records;
    std::size_t start = firstEnd + 1;
    for (std::size_t number = 2;; ++number) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;  // an unfinished last line is ignored
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            const auto field = percentDecoded(line.substr(at, tab - at));
            if (!field) {
                error = "line " + std::to_string(number) + " is malformed";
                return std::nullopt;
            }
            fields.push_back(*field);
            if (tab == std::string_view::npos) break;
            at = tab + 1;
        }
        ManifestRecord record{fields.front(), {fields.begin() + 1, fields.end()}};
        const auto shape = kShapes.find(record.kind);
        bool good = shape != kShapes.end() && record.fields.size() >= shape->second.first &&
                    record.fields.size() <= shape->second.second;
        // Version 1 knew neither ids nor temporary files nor shared keys.
        if (good && found == 1) good = record.kind != "id" && record.kind != "part" && record.kind != "regowner";
        // The id comes first and only there.
        if (good && found == 2) good = (record.kind == "id") == records.empty();
        if (good && record.kind == "id")
            good = isHex(record.fields[0], kTokenHexDigits) && allOf(record.fields[1], "0123456789") &&
                   allOf(record.fields[2], "0123456789");
        if (good && record.kind == "file")
            good = allOf(record.fields[0], "0123456789") && record.fields[0].size() <= 19 &&
                   isHex(record.fields[1], found == 1 ? 64 : kContentHashHexDigits);
        if (!good) {
            error = "line " + std::to_string(number) + " is not a record this installer writes";
            return std::nullopt;
        }
        records.push_back(std::move(record));
    }
    if (found == 2 && records.empty()) {
        error = "the manifest does not say which installation wrote it";
        return std::nullopt;
    }
    return records;
}

TrustedManifest readTrustedManifest(const std::string& destination) {
    TrustedManifest result;
    const std::string path = manifestPath(destination);
    std::string text;
    result.refusal = readOwnFile(path, text,
                                 "no installation manifest in " + destination + " (" + path +
                                     " is missing or unreadable)",
                                 "manifest");
    if (!result.refusal.empty()) return result;
    std::string error;
    auto records = parseManifest(text, error, &result.version);
    if (!records) {
        result.refusal = path + ": " + error;
        return result;
    }
    if (result.version == 2) {
        const ManifestRecord& id = records->front();
        const std::string notOurs = path + ": no installation of this user wrote this manifest (" +
                                    installsFolder() + " holds no record of it for this folder)";
        struct stat folder {};
        const bool sameFolder = ::stat(destination.c_str(), &folder) == 0 &&
                                std::to_string(folder.st_dev) == id.fields[1] &&
                                std::to_string(folder.st_ino) == id.fields[2];
        const auto named = tokenFileDestination(id.fields[0]);
        const bool recorded = named && *named == normalFolder(destination);
        // Missing, or empty: a kill between making the record and writing it.
        std::error_code error;
        const auto tokenStatus = std::filesystem::symlink_status(tokenFilePath(id.fields[0]), error);
        const bool missing =
            !named && (!std::filesystem::exists(tokenStatus) ||
                       (std::filesystem::is_regular_file(tokenStatus) &&
                        std::filesystem::file_size(tokenFilePath(id.fields[0]), error) == 0 && !error));
        if (!sameFolder || !(recorded || (missing && tokenlessButHarmless(*records, destination)))) {
            result.refusal = notOurs;
            return result;
        }
        result.token = id.fields[0];
    }
    result.records = std::move(*records);
    return result;
}

std::vector<RecordWithoutManifest> recordsWithoutManifest(const std::string& destination) {
    std::vector<RecordWithoutManifest> found;
    struct stat info {};
    if (::lstat(manifestPath(destination).c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) return found;
    const std::string folder = normalFolder(destination);
    const std::string installs = installsFolder();
    // In installsFolder(), or still waiting beside the first folder made for it.
    for (std::filesystem::path level = installs;; level = level.parent_path()) {
        const bool inInstalls = level == installs;
        std::error_code error;
        for (std::filesystem::directory_iterator it{level, error}, end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            const std::string token = inInstalls ? name
                                      : name.starts_with(kWaitingRecordPrefix) ? name.substr(kWaitingRecordPrefix.size())
                                                                                : std::string{};
            if (!isHex(token, kTokenHexDigits)) continue;
            const auto file = readTokenFile(it->path().string());
            if (!file || normalFolder(file->destination) != folder || file->folders.empty() ||
                !std::all_of(file->folders.begin(), file->folders.end(),
                             [&](const std::string& path) { return folderForRecord(path, folder, installs); }))
                continue;
            RecordWithoutManifest record{it->path().string(), token, {}};
            for (const std::string& path : file->folders) record.records.push_back({"dir", {path}});
            found.push_back(std::move(record));
        }
        if (level == level.parent_path()) break;
    }
    return found;
}

OtherInstallations OtherInstallations::find(std::string_view ownToken) {
    OtherInstallations found;
    std::error_code error;
    for (std::filesystem::directory_iterator it{installsFolder(), error}, end; !error && it != end;
         it.increment(error)) {
        const std::string token = it->path().filename().string();
        if (token == ownToken || !isHex(token, kTokenHexDigits)) continue;
        const auto destination = tokenFileDestination(token);
        if (!destination) continue;
        const TrustedManifest manifest = readTrustedManifest(*destination);
        if (!manifest.refusal.empty() || manifest.token != token) continue;
        found.tokens_.insert(token);
        // A key's claim: its last value, and what it held before any of this
        // installation's records (or before the installation it took it over from).
        std::map<std::string, RegClaim> regs;
        std::map<std::string, std::string> lastEntries;  // item -> the entry it last wrote
        for (const ManifestRecord& record : manifest.records) {
            const auto& f = record.fields;
            std::string name;
            if (record.kind == "item") name = f[0] + "\t" + f[1];
            else if (record.kind == "assoc") name = platform::asciiLowerCased(f[0]);
            else if (record.kind == "dir" || record.kind == "shared" || record.kind == "group") name = f[0];
            else if (record.kind == "file") name = f[2];
            if (!name.empty()) found.claims_.try_emplace(record.kind + "\t" + name, *destination);
            if (record.kind == "item" && f.size() > 2) lastEntries[name] = f[2];
            if (record.kind == "reg") {
                const auto [at, isNew] = regs.try_emplace(platform::asciiLowerCased(f[0]));
                if (isNew) at->second.original = f.size() > 2 ? std::optional<std::string>{f[2]} : std::nullopt;
                at->second.value = f[1];
            } else if (record.kind == "regowner") {
                const auto at = regs.find(platform::asciiLowerCased(f[0]));
                if (at != regs.end() && !at->second.token.empty()) continue;
                if (at != regs.end()) {
                    at->second.token = f[1];
                    at->second.original = f.size() > 2 ? std::optional<std::string>{f[2]} : std::nullopt;
                }
            }
        }
        // The entry goes with the claim: that of the installation named for the item.
        for (auto& [name, entry] : lastEntries)
            if (*found.claimant("item", name) == *destination) found.itemEntries_.try_emplace(name, std::move(entry));
        for (auto& [key, claim] : regs) {
            claim.token = token;
            claim.destination = *destination;
            found.regs_.emplace(key, std::move(claim));
        }
    }
    return found;
}

const std::string* OtherInstallations::claimant(std::string_view kind, std::string_view name) const {
    const auto at = claims_.find(std::string{kind} + "\t" + std::string{name});
    return at == claims_.end() ? nullptr : &at->second;
}

const std::string* OtherInstallations::itemEntry(std::string_view groupTabItem) const {
    const auto at = itemEntries_.find(std::string{groupTabItem});
    return at == itemEntries_.end() ? nullptr : &at->second;
}

const OtherInstallations::RegClaim* OtherInstallations::regClaimWithValue(std::string_view loweredKey,
                                                                          std::string_view value) const {
    const auto [first, last] = regs_.equal_range(std::string{loweredKey});
    for (auto it = first; it != last; ++it)
        if (it->second.value == value) return &it->second;
    return nullptr;
}

InstallManifest::InstallManifest(std::string path) : path_(std::move(path)) {
    destination_ = std::filesystem::path{path_}.parent_path().string();
}

InstallManifest::~InstallManifest() {
    hold_ = false;
    flush();
    if (fd_ >= 0) {
        ::fdatasync(fd_);
        ::close(fd_);
    } else {
        takeBackRecord();
    }
}

const OtherInstallations& InstallManifest::others() {
    if (!others_) others_ = OtherInstallations::find(token_);
    return *others_;
}

void InstallManifest::add(const std::vector<std::string>& fields) {
    pending_ += manifestLine(fields);
    if (!hold_) flush();
}

void InstallManifest::commitRecords(bool sync) {
    flush();
    if (sync && fd_ >= 0 && pending_.empty()) ::fdatasync(fd_);
}

void InstallManifest::holdRecords(bool hold) {
    hold_ = hold;
    if (!hold_) flush();
}

bool InstallManifest::writeOut(const std::string& text) {
    // One write: with O_APPEND a record is never split by another writer, and
    // a run cut off leaves at worst one unfinished last line.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens the manifest once the folder is there: continues one of ours, or
// starts a new one with its id and the record of it in installsFolder().
bool InstallManifest::start() {
    if (givenUp_) return false;
    struct stat folder {};
    if (::stat(destination_.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return false;  // not yet
    const auto notice = [&](const std::string& text) {
        if (notice_) notice_(text);
    };
    struct stat existing {};
    if (::lstat(path_.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            // A link, a pipe, a folder: never written through, never moved.
            givenUp_ = true;
            notice(path_ + " is not a regular file; this installation keeps no manifest and cannot be uninstalled.");
            return false;
        }
        const TrustedManifest ours = readTrustedManifest(destination_);
        if (ours.refusal.empty() && ours.version == 2) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd_ < 0) {
                givenUp_ = true;
                return false;
            }
            token_ = ours.token;
            // One whose record was lost to a kill gets it now, before more is made.
            if (!std::filesystem::exists(std::filesystem::symlink_status(tokenFilePath(token_)))) keepRecord("");
            return true;
        }
        const std::string aside = moveAside(path_);
        if (aside.empty()) {
            givenUp_ = true;
            notice(path_ + " was not written by an installation of this user and could not be moved aside (" +
                   systemError() + "); this installation keeps no manifest and cannot be uninstalled.");
            return false;
        }
        notice(path_ + " was not written by an installation of this user (or by an older version); it was moved "
                       "to " + aside + " and is not used. This installation starts a manifest of its own.");
    }
    if (token_.empty()) token_ = randomToken();  // else the one of the record kept before the folder
    if (token_.empty()) {
        givenUp_ = true;
        return false;
    }
    // An installation into this folder killed before it started a manifest
    // left its record of the folders it made (this one among them): they are
    // this manifest's to take away, and that record goes once it names them.
    std::string adopted;
    std::vector<std::string> leftOver;
    for (const RecordWithoutManifest& earlier : recordsWithoutManifest(destination_)) {
        if (earlier.token == token_) continue;
        for (const ManifestRecord& record : earlier.records) adopted += manifestLine({"dir", record.fields[0]});
        leftOver.push_back(earlier.path);
    }
    // The folders already made for a record kept before the folder.
    std::string madeForRecord;
    for (const std::string& level : recordFolders_) madeForRecord += manifestLine({"dir", level});
    // The id and the records waiting (the folder itself among them) are in
    // the manifest from the moment it has its name: written to an unnamed
    // file first where the file system allows, so that a kill never leaves
    // an empty one. The record of the installation follows.
    const std::string head = std::string{kManifestHeader} + "\n" +
                             manifestLine({"id", token_, std::to_string(folder.st_dev), std::to_string(folder.st_ino),
                                           std::to_string(static_cast<long long>(std::time(nullptr)))}) +
                             adopted + pending_ + madeForRecord;
    fd_ = ::open(destination_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
        const std::string unnamed = "/proc/self/fd/" + std::to_string(fd_);
        if (!writeOut(head) ||
            ::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            ::close(fd_);
            fd_ = -1;
        } else {
            pending_.clear();
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_APPEND);
        }
    }
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd_ < 0) {
            givenUp_ = true;
            token_.clear();
            return false;
        }
        if (writeOut(head)) pending_.clear();
    }
    keepRecord("");
    if (pending_.empty())
        for (const std::string& path : leftOver) ::unlink(path.c_str());
    return true;
}

// Writes head, the folders for the record of the installation (made or
// shared) and the records waiting, then makes those folders and the record:
// each written before it is made.
void InstallManifest::keepRecord(const std::string& head) {
    std::string text = head;
    const std::string installs = installsFolder();
    const std::vector<std::string> missing = missingFolderLevels(installs);
    for (const std::string& level : missing) text += manifestLine({"dir", level});
    std::vector<std::string> shared;  // deepest first here, written top first
    for (std::filesystem::path level = installs; level.has_relative_path(); level = level.parent_path()) {
        if (std::find(missing.begin(), missing.end(), level.string()) == missing.end() &&
            std::find(recordFolders_.begin(), recordFolders_.end(), level.string()) == recordFolders_.end() &&
            others().claimant("dir", level.string()) != nullptr && !shared_.contains("dir\t" + level.string()))
            shared.push_back(level.string());
        if (level.string() == platform::userDataFolder()) break;
    }
    for (auto it = shared.rbegin(); it != shared.rend(); ++it) {
        text += manifestLine({"dir", *it});
        shared_.insert("dir\t" + *it);
    }
    // The records waiting go out with the head, so that a run killed before
    // the record of the installation exists leaves a manifest that the
    // uninstall may still follow (see tokenlessButHarmless).
    text += pending_;
    if (!writeOut(text)) return;  // what could be written stays; the rest goes with the next records
    pending_.clear();
    for (const std::string& level : missing)
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return;
    const std::string path = tokenFilePath(token_);
    if (!recordPath_.empty()) {
        // Kept before the folder was made; one still waiting moves into place now.
        if (recordPath_ != path && ::rename(recordPath_.c_str(), path.c_str()) == 0) recordPath_ = path;
        return;
    }
    writeRecordFile(installs, path, tokenFileText(destination_));
}

// The destination is about to be made and there is no manifest to name it
// yet: the record of the installation goes first (see the header).
void InstallManifest::keepRecordBeforeFolder() {
    token_ = randomToken();
    if (token_.empty()) return;
    const std::string installs = installsFolder();
    recordFolders_ = missingFolderLevels(installs);
    std::vector<std::string> folders = recordFolders_;
    folders.push_back(normalFolder(destination_));
    const std::string text = tokenFileText(destination_, folders);
    const std::string path = tokenFilePath(token_);
    const std::string folder =
        recordFolders_.empty() ? installs : std::filesystem::path{recordFolders_.front()}.parent_path().string();
    const std::string first = recordFolders_.empty() ? path : folder + "/" + std::string{kWaitingRecordPrefix} + token_;
    if (!writeRecordFile(folder, first, text)) {
        // No record to go first: the manifest starts as it would without one.
        token_.clear();
        recordFolders_.clear();
        return;
    }
    recordPath_ = first;
    if (first == path) return;
    for (const std::string& level : recordFolders_)
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return;  // it waits; the uninstall finds it there
    if (::rename(first.c_str(), path.c_str()) == 0) recordPath_ = path;
}

// An installation that never made its folder takes back the record it kept
// for it, and the folders made for the record when they are empty.
void InstallManifest::takeBackRecord() {
    struct stat folder {};
    if (recordPath_.empty() || ::lstat(destination_.c_str(), &folder) == 0 || errno != ENOENT) return;
    if (::unlink(recordPath_.c_str()) != 0) return;
    recordPath_.clear();
    for (auto it = recordFolders_.rbegin(); it != recordFolders_.rend(); ++it) ::rmdir(it->c_str());
}

void InstallManifest::flush() {
    if (pending_.empty()) return;
    if (fd_ < 0 && !start()) return;
    if (writeOut(pending_)) pending_.clear();
}

void InstallManifest::madeDirectory(const std::string& path) {
    const std::string folder = normalFolder(path);
    if (fd_ < 0 && !givenUp_ && token_.empty() && folder == normalFolder(destination_)) keepRecordBeforeFolder();
    add({"dir", folder});
}

void InstallManifest::startingFile(const std::string& temporaryPath) {
    add({"part", normalFolder(temporaryPath)});
}

void InstallManifest::wroteFile(const std::string& path, std::uint64_t size, const std::string& digest) {
    add({"file", std::to_string(size), digest, normalFolder(path)});
}

void InstallManifest::madeSharedFile(const std::string& path) { add({"shared", normalFolder(path)}); }

void InstallManifest::madeMenuGroup(std::string_view group) { add({"group", std::string{group}}); }

void InstallManifest::madeMenuItem(std::string_view group, std::string_view item, std::string_view entry) {
    add({"item", std::string{group}, std::string{item}, std::string{entry}});
}

void InstallManifest::setRegistration(std::string_view key, std::string_view value,
                                      const std::optional<std::string>& previous) {
    std::vector<std::string> fields = {"reg", std::string{key}, std::string{value}};
    if (previous) fields.push_back(*previous);
    add(fields);
    if (!previous) return;
    // The value replaced is another installation's: note whose, and what
    // the key held before it, for whichever of the two goes last.
    const OtherInstallations::RegClaim* owner = others().regClaimWithValue(platform::asciiLowerCased(key), *previous);
    if (owner == nullptr) return;
    std::vector<std::string> ownerFields = {"regowner", std::string{key}, owner->token};
    if (owner->original) ownerFields.push_back(*owner->original);
    add(ownerFields);
}

void InstallManifest::madeAssociation(std::string_view className) { add({"assoc", std::string{className}}); }

void InstallManifest::foundExisting(std::string_view kind, std::string_view name) {
    std::string key{name};
    if (kind == "dir" || kind == "shared") key = normalFolder(name);
    const std::string lookup = kind == "assoc" ? platform::asciiLowerCased(key) : key;
    if (others().claimant(kind, lookup) == nullptr) return;
    if (!shared_.insert(std::string{kind} + "\t" + lookup).second) return;
    add({std::string{kind}, key});
}

}  // namespace install
