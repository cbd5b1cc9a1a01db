#pragma once
// SHA-256 (FIPS 180-4), for the checksums of the files an installation
// writes. Small and unhurried; it needs nothing beyond the standard library.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace install {

class Sha256 {
public:
    Sha256();
    void add(std::string_view bytes);
    // The digest of everything added, as 64 lower-case hex digits. The
    // object is spent afterwards.
    std::string hexDigest();

private:
    void block(const unsigned char* data);

    std::array<std::uint32_t, 8> state_{};
    std::array<unsigned char, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

std::string sha256Hex(std::string_view bytes);

// The size and checksum of a regular file; false when it cannot be read.
bool fileSha256(const std::string& path, std::uint64_t& size, std::string& hexDigest);
// The same for the regular file open on fd, read from its start.
bool fdSha256(int fd, std::uint64_t& size, std::string& hexDigest);

}  // namespace install
