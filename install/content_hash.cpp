/*
 * Computes XXH3-128 checksums piece by piece, for data in memory or an open file, and gives them
 * as hex text. Both free functions feed a ContentHash, which owns the library's state and counts
 * the bytes.
 */
#include "install/content_hash.h"

#include <unistd.h>

#include <cerrno>
#include <new>

// Inlined from the header, so that the installer, which travels with a
// distribution, needs no xxhash library on the machine it installs on.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace install {

ContentHash::ContentHash() : state_(XXH3_createState()) {
    if (state_ == nullptr) throw std::bad_alloc();
    // A newly created state is not ready for use until it is reset.
    XXH3_128bits_reset(static_cast<XXH3_state_t*>(state_));
}

ContentHash::~ContentHash() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }

void ContentHash::add(const void* data, std::size_t size) {
    // Keeps the null pointer of an empty view away from the library.
    if (size == 0) return;
    XXH3_128bits_update(static_cast<XXH3_state_t*>(state_), data, size);
    size_ += size;
}

std::string ContentHash::hexDigest() const {
    XXH128_canonical_t canonical;
    // The canonical form fixes the byte order, so the text is the same on every machine.
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(static_cast<XXH3_state_t*>(state_)));
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : canonical.digest) {
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
    }
    return out;
}

std::string contentHashHex(std::string_view bytes) {
    ContentHash hash;
    hash.add(bytes);
    return hash.hexDigest();
}

bool fdContentHash(int fd, std::uint64_t& size, std::string& hexDigest) {
    ContentHash hash;
    static thread_local char chunk[1 << 16];
    for (off_t at = 0;;) {
        // Reads at an explicit offset, leaving the descriptor's own position alone; a short read
        // just continues from there.
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        hash.add(chunk, static_cast<std::size_t>(got));
        at += got;
    }
    size = hash.size();
    hexDigest = hash.hexDigest();
    return true;
}

}  // namespace install
