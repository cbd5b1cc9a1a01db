#include "platform/large_block.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool isLarge(std::size_t bytes) { return bytes >= kLargeBlockBytes; }

// A large block is mapped whole huge pages long, at a huge page boundary.
std::size_t mappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

void* mapLarge(std::size_t bytes) {
    const std::size_t length = mappedBytes(bytes);
    // Mapped one huge page longer, then trimmed to the boundary.
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::size_t tail = kHugePage - (aligned - start);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Advice only: without huge pages the block is filled page by page.
    ::madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void unmapLarge(void* block, std::size_t bytes) { ::munmap(block, mappedBytes(bytes)); }

#else

bool isLarge(std::size_t) { return false; }
void* mapLarge(std::size_t) { return nullptr; }
void unmapLarge(void*, std::size_t) {}

#endif

}  // namespace

void* allocateZeroedBlock(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    return isLarge(bytes) ? mapLarge(bytes) : std::calloc(bytes, 1);
}

void* growZeroedBlock(void* block, std::size_t oldBytes, std::size_t newBytes) {
    if (block == nullptr || newBytes <= oldBytes) return nullptr;
    if (!isLarge(newBytes)) {
        void* grown = std::realloc(block, newBytes);
        if (grown == nullptr) return nullptr;  // realloc keeps the old block
        std::memset(static_cast<char*>(grown) + oldBytes, 0, newBytes - oldBytes);
        return grown;
    }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The mapping's unused end is already zero.
    if (isLarge(oldBytes) && mappedBytes(newBytes) == mappedBytes(oldBytes)) return block;
#endif
    void* grown = mapLarge(newBytes);
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, block, oldBytes);
    freeZeroedBlock(block, oldBytes);
    return grown;
}

void freeZeroedBlock(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    if (isLarge(bytes))
        unmapLarge(block, bytes);
    else
        std::free(block);
}

}  // namespace platform
