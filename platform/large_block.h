#pragma once
// Zero-filled blocks of memory for the few large arrays the programs keep
// (the record store). A block of kLargeBlockBytes or more is taken from the
// system in huge pages where it offers them, so that filling it costs one
// page fault instead of one per 4 KB page: in a short-lived command that
// reads a large file, those faults cost as much as the reading. Smaller
// blocks come from the heap.

#include <cstddef>

namespace platform {

inline constexpr std::size_t kLargeBlockBytes = 256 * 1024;

// A zero-filled block of `bytes` (more than 0), or null when the memory
// cannot be had.
void* allocateZeroedBlock(std::size_t bytes);

// Enlarges block, of oldBytes, to newBytes (more than oldBytes): the old
// bytes are kept and the new ones are zero. Null when the memory cannot be
// had; block is then unchanged and still owned by the caller.
void* growZeroedBlock(void* block, std::size_t oldBytes, std::size_t newBytes);

// Frees a block of `bytes` from the functions above; null is ignored.
void freeZeroedBlock(void* block, std::size_t bytes);

}  // namespace platform
