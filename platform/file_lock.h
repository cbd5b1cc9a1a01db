#pragma once
// One writer at a time for a file that is changed in place, and a way to
// tell that a file changed on disk since it was read.
//
// The lock is an advisory flock() on the file itself, not a lock file
// beside it. Our writers replace a file by renaming a new one over it, so a
// lock on the old file says nothing about the new one: whoever gets the
// lock checks that the path still names the file it locked, and starts
// again on the new one when it does not. That costs one stat(), leaves no
// lock file behind for a kill to strand or a user to wonder at, and needs
// no write permission on the folder beyond what the save needs anyway.
// Readers take no lock: the rename shows them the old file or the new one,
// never a mixture.

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// What tells one version of a file from another: which file the path names
// (device and inode), when it was last changed and its length.
struct FileStamp {
    bool known = false;  // false: no file (or not a regular file) when taken
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file path names now (following links); unknown
// when there is none.
FileStamp fileStamp(const std::string& path);
// The stamp of an open descriptor's file.
FileStamp fileStampOf(int fd);

// How long a writer waits for another to finish before giving up:
// HLX_LOCK_WAIT seconds (0 refuses at once) when set to a number, else 10.
std::chrono::milliseconds lockWaitFromEnvironment();

// The lock on one file for the life of the object. A process that already
// holds the lock on a file gets it again at once (a command that locked the
// file for its whole read, change and write may save through code that
// locks it too); the lock goes when the first holder goes.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file path names, waiting at most `wait` for another holder.
    // True with nothing locked when there is no file yet (a new file has
    // nothing to lose), or the path cannot be opened for reading or is not
    // a regular file (the writer then refuses it with its own reason).
    // False when the wait ran out (error() says another program is changing
    // the file) or flock() itself failed.
    // Once locked, the temporary files a killed save of this file left
    // behind (older than now, of our naming, the user's) are removed.
    bool acquire(const std::string& path, std::chrono::milliseconds wait);
    void release();
    bool held() const { return fd_ >= 0 || nested_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool nested_ = false;
    std::uint64_t device_ = 0, inode_ = 0;
    std::string error_;
};

}  // namespace platform
