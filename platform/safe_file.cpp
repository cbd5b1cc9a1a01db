#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>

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
        [](int fd, unsigned uid, unsigned gid) {
            return ::fchown(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid));
        },
        [](int fd, const char* path) {
            // Through /proc, which any user may do; AT_EMPTY_PATH needs a
            // privilege most users lack.
            const std::string proc = "/proc/self/fd/" + std::to_string(fd);
            return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
        },
    };
    return ops;
}

namespace {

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

// True for a name temporaryName gives a file called base: "." base "."
// eight of its letters and digits ".tmp".
bool isTemporaryNameOf(std::string_view name, std::string_view base) {
    constexpr std::string_view kEnd = ".tmp";
    if (name.size() != 1 + base.size() + 1 + 8 + kEnd.size()) return false;
    if (name[0] != '.' || name.substr(1, base.size()) != base || name[1 + base.size()] != '.')
        return false;
    for (char c : name.substr(2 + base.size(), 8))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return name.substr(name.size() - kEnd.size()) == kEnd;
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

// The file a symbolic link at path leads to, following links of links as
// the system does; a path that is not a link is its own target. A link to
// nothing yet gives the name the new file is to have.
bool resolveTarget(const std::string& path, std::string& target, int& code) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                code = errno;
                return false;
            }
            target = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
            if (n < 0) {
                code = errno;
                return false;
            }
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        if (link.empty()) {
            code = ENOENT;
            return false;
        }
        current = link.front() == '/' ? link : folderOf(current) + link;
    }
    code = ELOOP;
    return false;
}

}  // namespace

std::string errorText(int code) {
    if (code == kNotRegularFile) return "Not a regular file";
    return std::strerror(code);
}

SafeFileWriter::~SafeFileWriter() { abandon(); }

bool SafeFileWriter::fail(int code) {
    if (error_.empty()) error_ = errorText(code);
    abandon();
    return false;
}

void SafeFileWriter::abandon() {
    if (fd_ >= 0) ops_.close(fd_);
    fd_ = -1;
    unnamed_ = false;
    if (!temp_.empty()) ops_.unlink(temp_.c_str());
    temp_.clear();
}

// An unnamed temporary file in the target's folder, when the file system
// has them and it can be named later (the link through /proc needs /proc).
bool SafeFileWriter::openUnnamed(unsigned mode) {
#ifdef O_TMPFILE
    if (!ops_.linkTemporary) return false;
    std::string folder = folderOf(target_);
    if (folder.empty()) folder = ".";
    const int fd = ops_.open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return false;
    struct stat st {};
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::stat(proc.c_str(), &st) != 0) {
        ops_.close(fd);
        return false;
    }
    fd_ = fd;
    unnamed_ = true;
    return true;
#else
    (void)mode;
    return false;
#endif
}

bool SafeFileWriter::begin(const std::string& path) {
    abandon();
    error_.clear();
    if (path.empty() || path.back() == '/') return fail(path.empty() ? ENOENT : EISDIR);
    int code = 0;
    if (!resolveTarget(path, target_, code)) return fail(code);
    if (target_.empty() || target_.back() == '/') return fail(EISDIR);

    unsigned mode = 0666;
    bool replacing = false;
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return fail(EISDIR);
        if (!S_ISREG(existing.st_mode)) return fail(kNotRegularFile);
        // A file without any write permission bit is refused even where the
        // system would let this user write it (root), as editors refuse it.
        if ((existing.st_mode & 0222) == 0) return fail(EACCES);
        // Else the system's own answer to "may this user write it?":
        // permission bits, ACLs, a read-only mount, an immutable file. The
        // file is not even opened by asking.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
        mode = static_cast<unsigned>(existing.st_mode & 07777);
        replacing = true;
    } else if (errno != ENOENT) {
        return fail(errno);
    }

    openUnnamed(replacing ? 0600 : mode);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = temporaryName(target_);
        fd_ = ops_.open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        replacing ? 0600 : mode);
        if (fd_ < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd_ < 0) {
        temp_.clear();  // never created, so nothing to remove
        return fail(errno != 0 ? errno : EIO);
    }
    if (replacing) {
        // Both ignored on failure: the data matter more. The owner goes
        // first, since a change of owner clears the set-id bits.
        if (ops_.fchown) ops_.fchown(fd_, existing.st_uid, existing.st_gid);
        if (ops_.fchmod) ops_.fchmod(fd_, mode);
    }
    return true;
}

bool SafeFileWriter::write(std::string_view data) {
    if (fd_ < 0) return false;
    int code = 0;
    if (!writeAll(ops_, fd_, data, code)) return fail(code);
    return true;
}

bool SafeFileWriter::commit() {
    if (fd_ < 0) return false;
    if (ops_.fsync(fd_) != 0) return fail(errno != 0 ? errno : EIO);
    if (unnamed_) {
        // The name comes last, so that only a kill in the moment between
        // the link and the rename can leave the file behind.
        int linked = -1;
        for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
            temp_ = temporaryName(target_);
            linked = ops_.linkTemporary(fd_, temp_.c_str());
            if (linked != 0 && errno != EEXIST && errno != EINTR) break;
        }
        if (linked != 0) {
            const int code = errno != 0 ? errno : EIO;
            temp_.clear();  // never named, so nothing to remove
            return fail(code);
        }
        unnamed_ = false;
    }
    // A failed close may be the first sign of lost data (network and quota
    // file systems report late), and the descriptor is gone either way.
    const int closed = ops_.close(fd_);
    fd_ = -1;
    if (closed != 0) return fail(errno != 0 ? errno : EIO);
    if (ops_.rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno != 0 ? errno : EIO);
    temp_.clear();
    syncFolder(ops_, target_);
    return true;
}

void removeStaleTemporaries(const std::string& path, std::chrono::system_clock::time_point before) {
    std::string target;
    int code = 0;
    if (!resolveTarget(path, target, code)) return;
    std::string folder = folderOf(target);
    const std::string base = baseNameOf(target);
    if (base.empty()) return;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    const auto limit = std::chrono::duration_cast<std::chrono::nanoseconds>(before.time_since_epoch());
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryNameOf(entry->d_name, base)) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const auto changed = std::chrono::seconds(st.st_mtim.tv_sec) +
                             std::chrono::nanoseconds(st.st_mtim.tv_nsec);
        if (changed >= limit) continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

bool writeFileSafely(const std::string& path, std::string_view contents, std::string* error,
                     const FileOps& ops) {
    SafeFileWriter writer(ops);
    if (writer.begin(path) && writer.write(contents) && writer.commit()) return true;
    if (error) *error = writer.error();
    return false;
}

InputFile::~InputFile() { close(); }

void InputFile::close() {
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
}

bool InputFile::fail(int code) {
    close();
    error_ = code;
    return false;
}

bool InputFile::open(const std::string& path) {
    close();
    error_ = 0;
    size_ = -1;
    start_ = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    fd_ = fd;
    ownsFd_ = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(errno);
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
    // A regular file never blocks; the flag was only for the open.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<long long>(st.st_size);
    return true;
}

bool InputFile::openStandardInput(bool rewindable) {
    close();
    error_ = 0;
    size_ = -1;
    start_ = 0;
    fd_ = STDIN_FILENO;
    ownsFd_ = false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    if (here >= 0) {
        // Read from where the input stands, as other tools do.
        start_ = static_cast<long long>(here);
        if (S_ISREG(st.st_mode)) size_ = std::max<long long>(st.st_size - here, 0);
        return true;
    }
    if (!rewindable) return true;

    // A pipe cannot go back: keep what it gives in an unnamed file.
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/hlx-input-XXXXXX";
    const int spool = ::mkstemp(pattern.data());
    if (spool < 0) return fail(errno);
    ::unlink(pattern.c_str());
    ::fcntl(spool, F_SETFD, FD_CLOEXEC);
    char buffer[65536];
    long long total = 0;
    for (;;) {
        const long n = read(buffer, sizeof buffer);
        if (n < 0) {
            const int code = error_;
            ::close(spool);
            return fail(code);
        }
        if (n == 0) break;
        int code = 0;
        if (!writeAll(FileOps::system(), spool, std::string_view(buffer, static_cast<std::size_t>(n)),
                      code)) {
            ::close(spool);
            return fail(code);
        }
        total += n;
    }
    if (::lseek(spool, 0, SEEK_SET) != 0) {
        const int code = errno;
        ::close(spool);
        return fail(code);
    }
    fd_ = spool;
    ownsFd_ = true;
    size_ = total;
    return true;
}

long InputFile::read(char* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Standard input left non-blocking by whoever gave it to us.
            pollfd wait{fd_, POLLIN, 0};
            ::poll(&wait, 1, -1);
            continue;
        }
        error_ = errno;
        return -1;
    }
}

bool InputFile::rewind() {
    if (fd_ < 0) return false;
    if (::lseek(fd_, static_cast<off_t>(start_), SEEK_SET) != static_cast<off_t>(start_)) {
        error_ = errno;
        return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& contents, std::size_t maxBytes,
                   std::string* error) {
    InputFile file;
    int code = 0;
    std::string data;
    if (!file.open(path)) {
        code = file.error();
    } else if (file.size() > static_cast<long long>(maxBytes)) {
        code = EFBIG;
    } else {
        try {
            data.reserve(static_cast<std::size_t>(file.size()));
            char buffer[65536];
            for (;;) {
                const long n = file.read(buffer, sizeof buffer);
                if (n < 0) {
                    code = file.error();
                    break;
                }
                if (n == 0) break;
                // The file may grow while it is read.
                if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
                    code = EFBIG;
                    break;
                }
                data.append(buffer, static_cast<std::size_t>(n));
            }
        } catch (const std::bad_alloc&) {
            code = ENOMEM;
        }
    }
    if (code != 0) {
        if (error) *error = errorText(code);
        errno = code == kNotRegularFile ? EINVAL : code;
        return false;
    }
    contents = std::move(data);
    return true;
}

}  // namespace platform
