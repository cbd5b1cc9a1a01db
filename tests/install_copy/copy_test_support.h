#pragma once
// Helpers for the copy step's tests: a scratch folder, file contents, the
// reference compressor run as a separate program, and a small mounted file
// system to fill up.

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "tests/support/temp_dir.h"

namespace install::testing {

using Bytes = std::vector<std::uint8_t>;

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

// Text-like data: words from a small vocabulary in lines, as in a read-me.
inline Bytes textLike(std::size_t size, unsigned seed = 1) {
    static const char* const kWords[] = {"the ", "solar ", "flux ", "data ", "spot ", "number ", "cycle ",
                                         "of ",  "and ",   "plot ", "day ",  "in ",   "\r\n",    "file "};
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size + 16);
    while (out.size() < size) {
        const char* word = kWords[random() % std::size(kWords)];
        out.insert(out.end(), word, word + std::strlen(word));
    }
    out.resize(size);
    return out;
}

// Binary-like data: a program image of sorts, with small integers, zero runs
// and repeated instruction-like patterns.
inline Bytes binaryLike(std::size_t size, unsigned seed = 2) {
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        switch (random() % 4) {
            case 0: out.insert(out.end(), random() % 40, 0); break;
            case 1: for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(random() % 16)); break;
            case 2: { std::uint8_t op[] = {0x55, 0x8B, 0xEC, 0x83, 0xEC, static_cast<std::uint8_t>(random())};
                      out.insert(out.end(), std::begin(op), std::end(op)); break; }
            default: out.push_back(static_cast<std::uint8_t>(random())); break;
        }
    }
    out.resize(size);
    return out;
}

inline Bytes randomBytes(std::size_t size, unsigned seed = 3) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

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
    Bytes out = {0x53, 0x5A, 0x44, 0x44, 0x88, 0xF0, 0x27, 0x33, mode, 0,
                 static_cast<std::uint8_t>(declared), static_cast<std::uint8_t>(declared >> 8),
                 static_cast<std::uint8_t>(declared >> 16), static_cast<std::uint8_t>(declared >> 24)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace install::testing
