#include "platform/safe_file.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace platform {
namespace {

// The fake system calls are plain function pointers, so what they should do
// lives here; each test sets it up afresh through the fixture.
struct Script {
    long shortWriteBytes = -1;  // >= 0: the first write takes at most this many bytes
    int writeErrno = 0;         // after the first write, every write fails with this
    bool writeReturnsZero = false;
    int fsyncErrno = 0;
    int closeErrno = 0;
    int renameErrno = 0;
    int writes = 0;
};
Script script;

long fakeWrite(int fd, const void* data, unsigned long size) {
    if (script.writeReturnsZero) return 0;
    if (script.writes++ > 0 && script.writeErrno != 0) {
        errno = script.writeErrno;
        return -1;
    }
    if (script.shortWriteBytes >= 0 && size > static_cast<unsigned long>(script.shortWriteBytes))
        size = static_cast<unsigned long>(script.shortWriteBytes);
    return ::write(fd, data, size);
}

int fakeFsync(int fd) {
    if (script.fsyncErrno != 0) {
        errno = script.fsyncErrno;
        return -1;
    }
    return ::fsync(fd);
}

int fakeClose(int fd) {
    // The descriptor is released either way, as the real call does.
    ::close(fd);
    if (script.closeErrno != 0) {
        errno = script.closeErrno;
        return -1;
    }
    return 0;
}

int fakeRename(const char* from, const char* to) {
    if (script.renameErrno != 0) {
        errno = script.renameErrno;
        return -1;
    }
    return ::rename(from, to);
}

FileOps fakeOps() {
    FileOps ops = FileOps::system();
    ops.write = fakeWrite;
    ops.fsync = fakeFsync;
    ops.close = fakeClose;
    ops.rename = fakeRename;
    return ops;
}

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override { script = Script{}; }

    testing::TempFolder folder;
    std::string target = folder.file("GRAPH.DAT");

    std::string contents() {
        std::string text;
        EXPECT_TRUE(readWholeFile(target, text));
        return text;
    }
};

TEST_F(SafeFileTest, FailuresKeepTheOldFileAndLeaveNoTemporary) {
    struct Case {
        const char* name;
        Script script;
        int expectedErrno;
    };
    Script shortThenFull;
    shortThenFull.shortWriteBytes = 3;
    shortThenFull.writeErrno = ENOSPC;
    Script noProgress;
    noProgress.writeReturnsZero = true;
    Script fsyncFails;
    fsyncFails.fsyncErrno = EIO;
    Script closeFails;
    closeFails.closeErrno = EDQUOT;
    Script renameFails;
    renameFails.renameErrno = EXDEV;
    const Case cases[] = {
        {"short write, then a full disk", shortThenFull, ENOSPC},
        {"write makes no progress", noProgress, ENOSPC},
        {"sync fails", fsyncFails, EIO},
        {"close fails", closeFails, EDQUOT},
        {"rename fails", renameFails, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script = Script{};
        ASSERT_TRUE(writeFileSafely(target, "old contents"));
        script = c.script;
        std::string error;
        EXPECT_FALSE(writeFileSafely(target, "new and longer contents", &error, fakeOps()));
        EXPECT_EQ(error, std::strerror(c.expectedErrno));
        EXPECT_EQ(contents(), "old contents");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"GRAPH.DAT"});
    }
}

TEST_F(SafeFileTest, ShortWritesAreContinued) {
    script.shortWriteBytes = 1;
    const std::string data(1000, 'z');
    ASSERT_TRUE(writeFileSafely(target, data, nullptr, fakeOps()));
    EXPECT_EQ(contents(), data);
    EXPECT_EQ(script.writes, 1000);
}

TEST_F(SafeFileTest, NewFileIsCreatedAndEmptyContentsAllowed) {
    ASSERT_TRUE(writeFileSafely(target, ""));
    EXPECT_EQ(contents(), "");
    ASSERT_TRUE(writeFileSafely(target, std::string("a\0b\r\n", 5)));
    EXPECT_EQ(contents(), std::string("a\0b\r\n", 5));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"GRAPH.DAT"});
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsPermissionBits) {
    ASSERT_TRUE(writeFileSafely(target, "old"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileSafely(target, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SafeFileTest, BadTargetsFailCleanly) {
    for (const std::string& path :
         {folder.file("missing/GRAPH.DAT"), folder.file(""), std::string()}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(writeFileSafely(path, "data", &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(SafeFileTest, MissingFileIsReportedAsSuch) {
    std::string text = "untouched";
    errno = 0;
    EXPECT_FALSE(readWholeFile(target, text));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(text, "untouched");
}

TEST_F(SafeFileTest, PiecesComeInOrderUpToTheLimitAndOnlyFromTheKindAsked) {
    // Longer than one piece, and no two pieces alike.
    std::string bytes;
    for (int i = 0; bytes.size() < 150000; ++i) bytes += std::to_string(i) + ',';
    ASSERT_TRUE(writeFileSafely(target, bytes));
    for (const FileKind kind : {FileKind::Any, FileKind::RegularOnly}) {
        for (const std::size_t limit : {kNoReadLimit, std::size_t{70000}, std::size_t{0}}) {
            SCOPED_TRACE(std::to_string(limit));
            std::string read;
            int pieces = 0;
            EXPECT_TRUE(readFileInPieces(target, kind, limit, [&](std::string_view piece) {
                read.append(piece);
                ++pieces;
            }));
            EXPECT_EQ(read, bytes.substr(0, limit));
            if (limit == kNoReadLimit) {
                EXPECT_GT(pieces, 1);
            }
        }
    }

    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, folder.file("")}) {
        SCOPED_TRACE(path);
        bool called = false;
        EXPECT_FALSE(readFileInPieces(path, FileKind::RegularOnly, kNoReadLimit,
                                      [&](std::string_view) { called = true; }));
        EXPECT_FALSE(called);
    }
    // A folder opens but cannot be read; the reason survives the close.
    std::string text = "untouched";
    errno = 0;
    EXPECT_FALSE(readWholeFile(folder.file(""), text));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(text, "untouched");
}

}  // namespace
}  // namespace platform
