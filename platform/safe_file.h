#pragma once
// Replacing a file without ever losing the old one, and reading one
// without hanging on what is not a file.
//
// The new contents go to a temporary file in the same directory; every write
// and the close are checked and the data is synced to the disk before the
// temporary file is renamed over the target. Any failure removes the
// temporary file and leaves the target exactly as it was.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The system calls the writer uses. Tests replace some of them to act out a
// full disk (a short write, or a failure that shows only at sync or close).
struct FileOps {
    int (*open)(const char* path, int flags, unsigned mode);
    long (*write)(int fd, const void* data, unsigned long size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    // Gives the temporary file the replaced file's permission bits; may be
    // null, and a failure here does not stop the write.
    int (*fchmod)(int fd, unsigned mode) = nullptr;
    // Gives the temporary file the replaced file's owner and group; may be
    // null, and a failure here (a user may not give files away) is ignored.
    int (*fchown)(int fd, unsigned uid, unsigned gid) = nullptr;
    // Gives a file opened with O_TMPFILE the name path; may be null, and
    // then the temporary file is named from the start, as where the file
    // system has no unnamed files.
    int (*linkTemporary)(int fd, const char* path) = nullptr;
    static const FileOps& system();
};

// The errno-style code for a path that exists but is neither a regular file
// nor a folder (a FIFO, a device, a socket); errorText() words it.
inline constexpr int kNotRegularFile = -1;

// The system's reason for a failure code, as the user is shown it.
std::string errorText(int code);

// A replacement in progress: begin() creates the temporary file, write()
// adds to it, commit() puts it in the target's place, and anything short of
// a commit (a failure, or the writer going away) removes it again.
//
// Where the file system allows it the temporary file has no name until the
// commit (O_TMPFILE, named by linkat() just before the rename), so a writer
// killed while writing leaves nothing behind; elsewhere it is the hidden
// ".NAME.xxxxxxxx.tmp" beside the target from the start.
//
// The target is the file a symbolic link at path leads to, so that saving
// through a link keeps the link. An existing target must be a regular file
// the user may write (as the system says when asked to open it for writing);
// anything else is refused, the target untouched. A file with no write
// permission bit at all is refused even to root. A new file gets mode 0666
// less the umask; a replaced file keeps its permission bits and, where the
// user may keep them, its owner and group.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const FileOps& ops = FileOps::system()) : ops_(ops) {}
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool begin(const std::string& path);
    bool write(std::string_view data);
    bool commit();
    // The reason for the first failure ("Permission denied" and the like).
    const std::string& error() const { return error_; }

private:
    bool fail(int code);
    void abandon();
    bool openUnnamed(unsigned mode);

    const FileOps& ops_;
    std::string target_;
    std::string temp_;  // the temporary file's name, once it has one
    int fd_ = -1;
    bool unnamed_ = false;  // fd_ is an O_TMPFILE file not linked yet
    std::string error_;
};

// Removes the temporary files of our naming (".NAME.xxxxxxxx.tmp", exactly)
// that a killed replacement of path's target left beside it: only regular
// files of this user last changed before `before`. Only a writer holding the
// file's lock (file_lock.h) may call it, since then no other writer of ours
// is still filling one of them. Failures are ignored.
void removeStaleTemporaries(const std::string& path, std::chrono::system_clock::time_point before);

// Writes contents to path safely, as SafeFileWriter does. On failure returns
// false and, when error is given, a short description ("No space left on
// device" and the like).
bool writeFileSafely(const std::string& path, std::string_view contents,
                     std::string* error = nullptr, const FileOps& ops = FileOps::system());

// A file opened for reading so that nothing can hang or swamp the reader:
// the open never blocks (a FIFO without a writer, a line without carrier)
// and anything but a regular file is refused. Reads come in pieces of the
// caller's size, so memory does not grow with the file.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False, with error() telling why, when the path cannot be opened or is
    // not a regular file (EISDIR for a folder, kNotRegularFile otherwise).
    bool open(const std::string& path);
    // Standard input, whatever it is: a pipe is what "-" asks for. With
    // rewindable, input that cannot seek is first copied to an unnamed
    // temporary file, so that rewind() works.
    bool openStandardInput(bool rewindable);

    // Up to size bytes into buffer: the count, 0 at the end, -1 on failure.
    long read(char* buffer, std::size_t size);
    // Back to the first byte; false when the input cannot seek.
    bool rewind();
    // The length in bytes when known (a regular file), else -1.
    long long size() const { return size_; }

    int error() const { return error_; }
    std::string errorText() const { return platform::errorText(error_); }
    // The open descriptor (for fstat), or -1.
    int descriptor() const { return fd_; }

private:
    bool fail(int code);
    void close();

    int fd_ = -1;
    bool ownsFd_ = false;
    long long size_ = -1;
    long long start_ = 0;  // where rewind() goes back to
    int error_ = 0;
};

// The most readWholeFile takes unless told otherwise: far beyond any file
// the programs keep whole, and far below what would exhaust the memory.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{64} << 20;

// The whole file as bytes, or nothing when it cannot be read, is not a
// regular file or is longer than maxBytes (EFBIG). On failure contents is
// left alone and errno tells why (ENOENT for a missing file, EINVAL for what
// is not a regular file), so that a writer can tell a new file from one it
// must not overwrite; error, when given, gets the reason in words.
bool readWholeFile(const std::string& path, std::string& contents,
                   std::size_t maxBytes = kDefaultReadLimit, std::string* error = nullptr);

}  // namespace platform
