#pragma once
// Helpers for the copy step's tests: a scratch folder, file contents, the
// reference compressor run as a separate program, and a small mounted file
// system to fill up.

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sample_bytes.h"
#include "tests/support/temp_dir.h"

namespace install::testing {

using testsupport::Bytes;

using ScratchDir = testsupport::TempDir;

inline void writeBytes(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes toBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline bool haveTool(const char* name) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Compresses path with the reference tool, which writes path + "_" (and
// refuses to replace one that is there).
inline bool referenceCompress(const std::string& path) {
    std::remove((path + "_").c_str());
    std::string command = "mscompress '" + path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

using testsupport::binaryLike;
using testsupport::randomBytes;
using testsupport::textLike;

// A tmpfs of a given size mounted on a fresh folder for one test, unmounted
// when the object goes. Mounting needs the privilege to do so; where it is
// missing, mounted() is false and reason() says why.
class SmallMount {
public:
    explicit SmallMount(const std::string& options) {
        if (::mkdir(dir_.file("mnt").c_str(), 0755) != 0) {
            reason_ = "cannot create the mount point";
            return;
        }
        if (::mount("tmpfs", dir_.file("mnt").c_str(), "tmpfs", 0, options.c_str()) != 0) {
            reason_ = std::string("mounting a small tmpfs is not permitted here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallMount() {
        if (mounted_ && ::umount(dir_.file("mnt").c_str()) != 0) ::umount2(dir_.file("mnt").c_str(), MNT_DETACH);
    }
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    std::string path() const { return dir_.file("mnt"); }
    std::string file(const std::string& name) const { return path() + "/" + name; }

private:
    ScratchDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

// An SZDD file made by hand: header with mode and declared length, then body.
inline Bytes szdd(std::uint32_t declared, const Bytes& body, std::uint8_t mode = 'A') {
    const std::uint8_t header[] = {
        0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33, mode, 0,
        static_cast<std::uint8_t>(declared), static_cast<std::uint8_t>(declared >> 8),
        static_cast<std::uint8_t>(declared >> 16), static_cast<std::uint8_t>(declared >> 24)};
    // Sized once and filled: GCC 12 at -O3 misreads a vector grown by insert.
    Bytes out(sizeof header + body.size());
    std::copy(std::begin(header), std::end(header), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + sizeof header);
    return out;
}

}  // namespace install::testing
