#include "install/install_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "install/percent_encoding.h"
#include "install/sha256.h"

namespace install {

namespace {

// The bytes a field cannot hold as they are: the escape itself and the
// record's separators.
constexpr std::string_view kFieldSpecials{"%\t\n\r", 4};

bool allOf(std::string_view text, std::string_view allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string_view::npos;
}

// Fields after the kind: the fewest and the most a record may have.
const std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> kShapes = {
    {"dir", {1, 1}},  {"file", {3, 3}}, {"shared", {1, 1}}, {"group", {1, 1}},
    {"item", {2, 2}}, {"reg", {2, 3}},  {"assoc", {1, 1}},
};

}  // namespace

std::string manifestPath(std::string_view destination) {
    std::string path{destination};
    if (path.empty() || path.back() != '/') path += '/';
    return path + std::string{kManifestName};
}

std::string manifestLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += '\t';
        line += percentEncoded(fields[i], kFieldSpecials);
    }
    return line + '\n';
}

InstallManifest::InstallManifest(std::string path) : path_(std::move(path)) {}

InstallManifest::~InstallManifest() {
    flush();
    if (fd_ >= 0) {
        ::fdatasync(fd_);
        ::close(fd_);
    }
}

void InstallManifest::add(const std::vector<std::string>& fields) {
    pending_ += manifestLine(fields);
    flush();
}

void InstallManifest::flush() {
    if (pending_.empty()) return;
    if (fd_ < 0) {
        // O_NOFOLLOW: a link put in the manifest's place is not written through;
        // O_NONBLOCK: a pipe there fails at once instead of waiting for a reader.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                     0644);
        if (fd_ < 0) return;  // the folder is not there yet
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        if (info.st_size == 0) pending_.insert(0, std::string{kManifestHeader} + "\n");
    }
    // One write per flush: with O_APPEND a record is never split by another
    // writer, and a run cut off leaves at worst one unfinished last line.
    std::size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    pending_.erase(0, done);
}

namespace {
// Paths are kept absolute, so that an uninstall run from anywhere finds them.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}
}  // namespace

void InstallManifest::madeDirectory(const std::string& path) { add({"dir", absolutePath(path)}); }

void InstallManifest::wroteFile(const std::string& rawPath) {
    const std::string path = absolutePath(rawPath);
    std::uint64_t size = 0;
    std::string digest;
    // A file that cannot be read back gets no checksum that could match, so
    // an uninstall keeps it rather than remove something it cannot check.
    if (!fileSha256(path, size, digest)) {
        size = 0;
        digest = std::string(64, '0');
    }
    add({"file", std::to_string(size), digest, path});
}

void InstallManifest::madeSharedFile(const std::string& path) { add({"shared", absolutePath(path)}); }

void InstallManifest::madeMenuGroup(std::string_view group) { add({"group", std::string{group}}); }

void InstallManifest::madeMenuItem(std::string_view group, std::string_view item) {
    add({"item", std::string{group}, std::string{item}});
}

void InstallManifest::setRegistration(std::string_view key, std::string_view value,
                                      const std::optional<std::string>& previous) {
    std::vector<std::string> fields = {"reg", std::string{key}, std::string{value}};
    if (previous) fields.push_back(*previous);
    add(fields);
}

void InstallManifest::madeAssociation(std::string_view className) { add({"assoc", std::string{className}}); }

std::optional<std::vector<ManifestRecord>> parseManifest(std::string_view text, std::string& error) {
    const std::size_t firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos || text.substr(0, firstEnd) != kManifestHeader) {
        error = "not an installation manifest (its first line is not \"" + std::string{kManifestHeader} + "\")";
        return std::nullopt;
    }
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
        if (good && record.kind == "file")
            good = allOf(record.fields[0], "0123456789") && record.fields[0].size() <= 19 &&
                   record.fields[1].size() == 64 && allOf(record.fields[1], "0123456789abcdef");
        if (!good) {
            error = "line " + std::to_string(number) + " is not a record this installer writes";
            return std::nullopt;
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace install
