#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace platform {

const FileOps& FileOps::system() {
    static const FileOps ops{
        [](const char* path, int flags, unsigned mode) {
            return ::open(path, flags, static_cast<mode_t>(mode));
        },
        [](int fd, const void* data, unsigned long size) -> long {
            return ::write(fd, data, size);
        },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* path) { return ::unlink(path); },
        [](int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); },
    };
    return ops;
}

namespace {

void setError(std::string* error, int code) {
    if (error) *error = std::strerror(code);
}

// The folder part of path, with its trailing slash, or "" for a bare name.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name that no other writer is likely to pick; O_EXCL settles the rest.
std::string temporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static std::mt19937_64 random{std::random_device{}() ^
                                  static_cast<unsigned long long>(
                                      std::chrono::steady_clock::now().time_since_epoch().count())};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    unsigned long long bits =
        random() ^ (static_cast<unsigned long long>(::getpid()) << 20) ^ counter.fetch_add(1);
    for (int i = 0; i < 8; ++i) {
        suffix += digits[bits % 36];
        bits /= 36;
    }
    return folderOf(path) + "." + baseNameOf(path) + "." + suffix + ".tmp";
}

// Writes all of data or reports why not. A write that makes no progress
// counts as a full disk, since a regular file only does that when the device
// has no room left.
bool writeAll(const FileOps& ops, int fd, std::string_view data, int& code) {
    constexpr std::size_t maxChunk = std::size_t{1} << 30;
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t ask = std::min(data.size() - done, maxChunk);
        const long n = ops.write(fd, data.data() + done, ask);
        if (n < 0) {
            if (errno == EINTR) continue;
            code = errno != 0 ? errno : EIO;
            return false;
        }
        if (n == 0) {
            code = ENOSPC;
            return false;
        }
        done += std::min(static_cast<std::size_t>(n), ask);
    }
    return true;
}

// Makes the rename itself durable; not every file system allows syncing a
// folder, so a failure here is not reported.
void syncFolder(const FileOps& ops, const std::string& path) {
    std::string folder = folderOf(path);
    if (folder.empty()) folder = ".";
    const int fd = ops.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    ops.fsync(fd);
    ops.close(fd);
}

}  // namespace

bool writeFileSafely(const std::string& path, std::string_view contents, std::string* error,
                     const FileOps& ops) {
    if (path.empty() || path.back() == '/') {
        setError(error, path.empty() ? ENOENT : EISDIR);
        return false;
    }

    unsigned mode = 0666;
    bool keepMode = false;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            setError(error, EISDIR);
            return false;
        }
        mode = static_cast<unsigned>(existing.st_mode & 07777);
        keepMode = true;
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporaryName(path);
        fd =
            ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode ? 0600 : mode);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        setError(error, errno != 0 ? errno : EIO);
        return false;
    }

    auto fail = [&](int code, bool stillOpen) {
        if (stillOpen) ops.close(fd);
        ops.unlink(temp.c_str());
        setError(error, code);
        return false;
    };

    // Ignored on failure: the data matter more than the permission bits.
    if (keepMode && ops.fchmod) ops.fchmod(fd, mode);

    int code = 0;
    if (!writeAll(ops, fd, contents, code)) return fail(code, true);
    if (ops.fsync(fd) != 0) return fail(errno != 0 ? errno : EIO, true);
    // A failed close may be the first sign of lost data (network and quota
    // file systems report late), and the descriptor is gone either way.
    if (ops.close(fd) != 0) return fail(errno != 0 ? errno : EIO, false);
    if (ops.rename(temp.c_str(), path.c_str()) != 0) return fail(errno != 0 ? errno : EIO, false);
    syncFolder(ops, path);
    return true;
}

bool readFileInPieces(const std::string& path, FileKind kind, std::size_t limit,
                      const std::function<void(std::string_view)>& piece) {
    const int flags = O_RDONLY | O_CLOEXEC | (kind == FileKind::RegularOnly ? O_NONBLOCK : 0);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) return false;
    if (kind == FileKind::RegularOnly) {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return false;
        }
    }
    char buffer[65536];
    std::size_t done = 0;
    while (done < limit) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            errno = code;
            return false;
        }
        if (n == 0) break;
        piece(std::string_view(buffer, static_cast<std::size_t>(n)));
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

bool readWholeFile(const std::string& path, std::string& contents) {
    std::string data;
    if (!readFileInPieces(path, FileKind::Any, kNoReadLimit,
                          [&data](std::string_view piece) { data.append(piece); }))
        return false;
    contents = std::move(data);
    return true;
}

}  // namespace platform
