#pragma once
// Replacing a file without ever losing the old one.
//
// The new contents go to a temporary file in the same directory; every write
// and the close are checked and the data is synced to the disk before the
// temporary file is renamed over the target. Any failure removes the
// temporary file and leaves the target exactly as it was.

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
    static const FileOps& system();
};

// Writes contents to path safely. On failure returns false and, when error
// is given, a short description ("No space left on device" and the like).
// A new file gets mode 0666 less the umask; a replaced file keeps its mode.
bool writeFileSafely(const std::string& path, std::string_view contents,
                     std::string* error = nullptr, const FileOps& ops = FileOps::system());

// The whole file as bytes, or nothing when it cannot be read. On failure
// contents is left alone and errno tells why (ENOENT for a missing file), so
// that a writer can tell a new file from one it must not overwrite.
bool readWholeFile(const std::string& path, std::string& contents);

}  // namespace platform
