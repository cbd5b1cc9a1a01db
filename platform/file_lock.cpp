#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/safe_file.h"

namespace platform {
namespace {

FileStamp stampOf(const struct stat& st) {
    FileStamp stamp;
    if (!S_ISREG(st.st_mode)) return stamp;
    stamp.known = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    return stamp;
}

// The files this process holds the lock of, by device and inode: flock()
// would make a second descriptor of the same process wait for the first.
std::vector<std::pair<std::uint64_t, std::uint64_t>>& heldFiles() {
    static std::vector<std::pair<std::uint64_t, std::uint64_t>> held;
    return held;
}

bool heldHere(std::uint64_t device, std::uint64_t inode) {
    const auto& held = heldFiles();
    return std::find(held.begin(), held.end(), std::make_pair(device, inode)) != held.end();
}

}  // namespace

FileStamp fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return stampOf(st);
}

FileStamp fileStampOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    return stampOf(st);
}

std::chrono::milliseconds lockWaitFromEnvironment() {
    constexpr std::chrono::milliseconds kDefault{10000};
    const char* text = std::getenv("HLX_LOCK_WAIT");
    if (!text || !*text) return kDefault;
    double seconds = 0.0;
    const std::string_view view(text);
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), seconds);
    if (ec != std::errc() || end != view.data() + view.size() || !(seconds >= 0.0) ||
        seconds > 86400.0)
        return kDefault;
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

bool FileLock::acquire(const std::string& path, std::chrono::milliseconds wait) {
    release();
    error_.clear();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const auto started = std::chrono::system_clock::now();
    for (;;) {
        // Read-only is enough for flock(), and never blocks on what is not
        // a regular file.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // No file yet, or one that cannot be opened at all: the writer tells
        // its own reason (or makes the new file), nothing to lock here.
        if (fd < 0) return true;
        const FileStamp opened = fileStampOf(fd);
        if (!opened.known) {
            ::close(fd);
            return true;
        }
        if (heldHere(opened.device, opened.inode)) {
            ::close(fd);
            nested_ = true;
            device_ = opened.device;
            inode_ = opened.inode;
            return true;
        }
        bool locked = false;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                error_ = errorText(errno);
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                error_ = "Another program is changing the file (it holds the file's lock); "
                         "try again when it has finished";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!locked) {
            ::close(fd);
            return false;
        }
        // The holder before us may have replaced the file: the lock is then
        // on a file the path no longer names.
        const FileStamp now = fileStamp(path);
        if (now.known && now.device == opened.device && now.inode == opened.inode) {
            fd_ = fd;
            device_ = opened.device;
            inode_ = opened.inode;
            heldFiles().emplace_back(device_, inode_);
            removeStaleTemporaries(path, started);
            return true;
        }
        ::close(fd);
        if (!now.known) return true;  // removed meanwhile: a new file again
    }
}

void FileLock::release() {
    if (fd_ >= 0) {
        auto& held = heldFiles();
        const auto at = std::find(held.begin(), held.end(), std::make_pair(device_, inode_));
        if (at != held.end()) held.erase(at);
        ::close(fd_);  // and with it the lock
    }
    fd_ = -1;
    nested_ = false;
}

}  // namespace platform
