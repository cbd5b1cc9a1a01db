#pragma once
// The checksum a manifest keeps of each file an installation writes, to tell
// later whether the file is still the one installed: XXH3-128 (Debian's
// libxxhash). It is made for detecting change, not for resisting a forger,
// which is all this needs: someone who can rewrite a file in the user's own
// folder gains nothing by making the uninstall remove it. It runs at memory
// speed, so the copy step hashes the bytes as it writes them at no cost that
// shows. Manifests of version 1 kept SHA-256 (sha256.h), which stays for
// reading them.

#include <cstdint>
#include <string>
#include <string_view>

namespace install {

class ContentHash {
public:
    ContentHash();
    ~ContentHash();
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    void add(const void* data, std::size_t size);
    void add(std::string_view bytes) { add(bytes.data(), bytes.size()); }
    // The digest of everything added so far, as 32 lower-case hex digits.
    std::string hexDigest() const;
    std::uint64_t size() const { return size_; }

private:
    void* state_;
    std::uint64_t size_ = 0;
};

inline constexpr std::size_t kContentHashHexDigits = 32;

std::string contentHashHex(std::string_view bytes);

// The size and checksum of the regular file open on fd, read from its start;
// false when it cannot be read.
bool fdContentHash(int fd, std::uint64_t& size, std::string& hexDigest);

}  // namespace install
