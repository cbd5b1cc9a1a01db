#pragma once
// Replacing a file without ever losing the old one.
//
// The new contents go to a temporary file in the same directory; every write
// and the close are checked and the data is synced to the disk before the
// temporary file is renamed over the target. Any failure removes the
// temporary file and leaves the target exactly as it was.

#include <cstddef>
#include <functional>
#include <limits>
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

// What a reader accepts at the path: any file it can open, or only a regular
// file. A regular-only open does not block, so that a FIFO or a device put in
// a file's place can neither hang the reader nor feed it endless bytes.
enum class FileKind { Any, RegularOnly };

// Reads path from its start, handing each piece to `piece` as it comes, until
// the end of the file or until limit bytes have been handed over. False when
// the file cannot be opened or read, or is not of the kind; after a failed
// open or read errno tells why.
bool readFileInPieces(const std::string& path, FileKind kind, std::size_t limit,
                      const std::function<void(std::string_view)>& piece);
inline constexpr std::size_t kNoReadLimit = std::numeric_limits<std::size_t>::max();

// The whole file as bytes, or nothing when it cannot be read. On failure
// contents is left alone and errno tells why (ENOENT for a missing file), so
// that a writer can tell a new file from one it must not overwrite.
bool readWholeFile(const std::string& path, std::string& contents);

}  // namespace platform
