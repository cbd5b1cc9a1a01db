// Zero-filled blocks, small and large, grown across the sizes where they
// change from heap to huge pages and back within a mapping.

#include "platform/large_block.h"

#include <cstddef>

#include <gtest/gtest.h>

namespace platform {
namespace {

unsigned char pattern(std::size_t i) { return static_cast<unsigned char>(i * 131 + 7) | 1; }

TEST(LargeBlock, GrowingKeepsTheBytesAndZeroesTheRest) {
    constexpr std::size_t kMiB = 1024 * 1024;
    const std::pair<std::size_t, std::size_t> steps[] = {
        {1000, 2000},                       // heap to heap
        {1000, kLargeBlockBytes},           // heap to mapping
        {kLargeBlockBytes, 786 * 1024},     // within one huge page
        {786 * 1024, 2 * kMiB},             // filling it exactly
        {2 * kMiB, 2 * kMiB + 1},           // one byte into a new one
        {3 * kMiB, 5 * kMiB},
    };
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(testing::Message() << from << " -> " << to);
        auto* block = static_cast<unsigned char*>(allocateZeroedBlock(from));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < from; ++i) ASSERT_EQ(block[i], 0) << i;
        for (std::size_t i = 0; i < from; ++i) block[i] = pattern(i);
        auto* grown = static_cast<unsigned char*>(growZeroedBlock(block, from, to));
        ASSERT_NE(grown, nullptr);
        for (std::size_t i = 0; i < from; ++i) ASSERT_EQ(grown[i], pattern(i)) << i;
        for (std::size_t i = from; i < to; ++i) ASSERT_EQ(grown[i], 0) << i;
        grown[to - 1] = 1;  // the whole block can be written
        freeZeroedBlock(grown, to);
    }
}

TEST(LargeBlock, NothingIsAskedForNoBytesAndNullIsFreedQuietly) {
    EXPECT_EQ(allocateZeroedBlock(0), nullptr);
    freeZeroedBlock(nullptr, 0);
    freeZeroedBlock(nullptr, kLargeBlockBytes);
    void* block = allocateZeroedBlock(16);
    EXPECT_EQ(growZeroedBlock(block, 16, 16), nullptr);  // no growth asked: refused
    freeZeroedBlock(block, 16);
}

}  // namespace
}  // namespace platform
