#pragma once
// Copies a file, expanding it on the way when it is in the SZDD form written
// by the COMPRESS tool. This is the installer's replacement for the system's
// LZ expansion library.
//
// The form is decided by the 14-byte header alone, never by the file's name:
// input that does not begin with the SZDD signature is copied byte for byte.
// Expansion writes at most the length that the header declares and never
// allocates from that figure, so a header claiming 4 GiB over a few bytes of
// data costs nothing but an error. Data that goes on past the declared length
// (a header declaring fewer bytes than the data holds) is damage too: what
// was expanded up to the declared length is written, and Overlong returned. The older "SZ" form and KWAJ files are
// recognised and refused with an error; they are not expanded.
//
// Error contract: every function returns an ExpandStatus and throws nothing
// of its own (std::bad_alloc aside). On an error, whatever was written to the
// target before it stays written; nothing is undone.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace install {

enum class ExpandStatus {
    Ok,
    ReadError,          // the source could not be read
    WriteError,         // the target could not be written (not for lack of space)
    DiskFull,           // the target's file system or the user's quota is full
    Truncated,          // the compressed data ends before the declared length
    BadMode,            // an SZDD header whose mode is not 'A'
    UnsupportedFormat,  // the older "SZ" form or KWAJ: recognised, not expanded
    Overlong,           // the compressed data goes on past the declared length
};

// A short English description of a status, for diagnostics and tests.
const char* describe(ExpandStatus status);

// What the first bytes of a file say it is.
enum class SourceFormat {
    Plain,      // no known signature: copied as it is
    Szdd,       // SZDD signature with mode 'A' and a whole header
    SzddShort,  // SZDD signature, but the file ends inside the 14-byte header
    SzddBadMode,
    OldSz,      // "SZ" 88 F0 27 33 D1
    Kwaj,       // "KWAJ" 88 F0 27 D1
};

inline constexpr std::size_t kSzddHeaderSize = 14;

// Classifies a file by its first bytes (up to kSzddHeaderSize of them; fewer
// when the file is shorter).
SourceFormat detectFormat(std::span<const std::uint8_t> head);

// Where bytes come from. read() fills at most capacity bytes and returns how
// many it gave, 0 at the end of the input and a negative value on an error.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::ptrdiff_t read(std::uint8_t* buffer, std::size_t capacity) = 0;
};

// Where bytes go. write() takes all of them or reports why not: Ok,
// WriteError or DiskFull.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual ExpandStatus write(const std::uint8_t* data, std::size_t size) = 0;
};

// The core: copies or expands source into sink, in large blocks.
ExpandStatus copyOrExpand(ByteSource& source, ByteSink& sink);

// The same over memory: the result is appended to output.
ExpandStatus copyOrExpand(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& output);

// Sees every byte written to the target, in order (to checksum it on the way).
class ByteObserver {
public:
    virtual ~ByteObserver() = default;
    virtual void wrote(const std::uint8_t* data, std::size_t size) = 0;
};

// The same between two open file descriptors, reading source from its current
// offset and writing target at its own. A plain file is copied inside the
// kernel where it can be (the observer then sees the target's bytes read
// back from it, which the system has in memory: open it for reading too).
// Neither descriptor is closed.
ExpandStatus copyOrExpandFile(int sourceFd, int targetFd, ByteObserver* observer = nullptr);

}  // namespace install
