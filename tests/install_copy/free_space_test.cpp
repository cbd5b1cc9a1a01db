/*
 * Checks freeBytesOnDrive against a small tmpfs of known size and against statvfs on real folders.
 * Paths that do not exist yet have to report the space of their nearest existing parent.
 */
#include "install/free_space.h"

#include <sys/statvfs.h>

#include <limits>

#include <gtest/gtest.h>

#include "copy_test_support.h"

namespace install {
namespace {

std::int32_t expectedFreeBytes(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return -2;
    unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    // The product is formed in 64 bits and capped before narrowing, since a large disk would
    // otherwise overflow to a wrong or negative count.
    return static_cast<std::int32_t>(std::min<unsigned long long>(bytes, std::numeric_limits<std::int32_t>::max()));
}

TEST(FreeBytesOnDrive, AMissingDestinationCountsOnItsNearestExistingParent) {
    testing::SmallMount small("size=256k");
    if (!small.mounted()) GTEST_SKIP() << small.reason();
    EXPECT_EQ(freeBytesOnDrive(small.path()), 256 * 1024);
    EXPECT_EQ(freeBytesOnDrive(small.path() + "/PLOT/DATA"), 256 * 1024);
    EXPECT_EQ(freeBytesOnDrive(small.path() + "/PLOT/"), 256 * 1024);
}

TEST(FreeBytesOnDrive, AnExistingDirectoryGivesItsFileSystemsFreeSpaceCapped) {
    testing::ScratchDir dir;
    for (const std::string& path : {dir.path(), std::string("/"), dir.file("not/yet")}) {
        SCOPED_TRACE(path);
        std::int32_t free = freeBytesOnDrive(path);
        EXPECT_GE(free, 0);
        // The disk may change a little between the two calls.
        EXPECT_NEAR(free, expectedFreeBytes(path == dir.file("not/yet") ? dir.path() : path), 16 * 1024 * 1024);
    }
}

TEST(FreeBytesOnDrive, NoFileSystemGivesMinusOne) {
    EXPECT_EQ(freeBytesOnDrive(""), -1);
    // A relative path with no existing folder in it gives -1 and does not fall back to the current
    // directory.
    EXPECT_EQ(freeBytesOnDrive("no-such-folder-for-install-tests/sub"), -1);
}

}  // namespace
}  // namespace install
