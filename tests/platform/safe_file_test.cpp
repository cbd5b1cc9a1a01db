/*
 * Checks that a file is replaced as a whole or not at all, and that reads refuse what they cannot
 * take in. Saves go through a table of file operations; the fakes here fail or shorten single
 * steps as the shared script says, and otherwise pass the call on to the system. The fixture
 * resets the script and gives each test a folder of its own. After a save the tests look at the
 * target's contents and at the names in the folder, since a leftover temporary file counts as a
 * failure. Permissions, ownership, symbolic links and devices are tried on real files.
 */
#include "platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    // Every write takes nothing and reports no error. This goes before the other write settings,
    // and such calls are not counted.
    bool writeReturnsZero = false;
    int fsyncErrno = 0;
    int closeErrno = 0;
    int renameErrno = 0;
    // Calls that reached the counter in fakeWrite. It has to be 0 at the start of a save, or the
    // first write would be treated as a later one and fail at once.
    int writes = 0;
};
Script script;

long fakeWrite(int fd, const void* data, unsigned long size) {
    if (script.writeReturnsZero) return 0;
    // The count is compared before it goes up, so the first call sees 0 and passes even when an
    // error is set. With a cap of 3 it puts "new" on the disk and the second call fails, leaving a
    // half-written temporary file to clean up.
    if (script.writes++ > 0 && script.writeErrno != 0) {
        errno = script.writeErrno;
        return -1;
    }
    // The cap applies to each write that gets this far, which is how ShortWritesAreContinued
    // forces a thousand writes of one byte.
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
        // Set after the real close, which could otherwise overwrite it.
        errno = script.closeErrno;
        return -1;
    }
    return 0;
}

// On a scripted failure nothing is moved, so the old target is still in place and the new file is
// still the writer's to remove.
int fakeRename(const char* from, const char* to) {
    if (script.renameErrno != 0) {
        errno = script.renameErrno;
        return -1;
    }
    return ::rename(from, to);
}

// Starting from the system's table keeps the operations without a fake working, linkTemporary
// among them.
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
    // The script is global and outlives a test, so settings from the one before would otherwise
    // carry over.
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
    // The fake sets no errno here, so the expected ENOSPC is the error that a write without
    // progress is to be reported as. A writer that simply tried again would loop for ever.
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
        // The copy also brings a write count of 0, so each case starts with its first write.
        script = c.script;
        std::string error;
        EXPECT_FALSE(writeFileSafely(target, "new and longer contents", &error, fakeOps()));
        // The message must be that of the step that failed. Closing and removing the temporary
        // file afterwards also make system calls, and their errno must not replace it.
        EXPECT_EQ(error, std::strerror(c.expectedErrno));
        EXPECT_EQ(contents(), "old contents");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"GRAPH.DAT"});
    }
}

// The new contents get a name only at the commit (O_TMPFILE); without that
// (no link operation, as where the file system has no unnamed files) the
// hidden temporary file is named from the start. A link that fails keeps
// the old file and leaves nothing.
TEST_F(SafeFileTest, TheTemporaryFileIsNamedOnlyWhereItMustBe) {
    ASSERT_TRUE(writeFileSafely(target, "old contents"));
    const std::vector<std::string> alone{"GRAPH.DAT"};
    {
        SafeFileWriter writer;
        ASSERT_TRUE(writer.begin(target));
        ASSERT_TRUE(writer.write("unnamed"));
        // The contents are written but have no name yet, so the folder shows the old file alone
        // until commit.
        EXPECT_EQ(folder.names(), alone);
        ASSERT_TRUE(writer.commit());
        EXPECT_EQ(contents(), "unnamed");
    }
    FileOps named = FileOps::system();
    // A null operation tells the writer to use a named temporary file from the start.
    named.linkTemporary = nullptr;
    {
        SafeFileWriter writer(named);
        ASSERT_TRUE(writer.begin(target));
        ASSERT_TRUE(writer.write("named"));
        const auto names = folder.names();
        ASSERT_EQ(names.size(), 2u);
        // The 11 characters are the hidden prefix ".GRAPH.DAT." with the target's name in it. It
        // is looked for at index 0, as '.' comes before 'G' in byte order.
        EXPECT_EQ(names[0].substr(0, 11), ".GRAPH.DAT.");
        ASSERT_TRUE(writer.commit());
        EXPECT_EQ(contents(), "named");
        EXPECT_EQ(folder.names(), alone);
    }
    FileOps failingLink = FileOps::system();
    // A lambda without captures converts to the plain function pointer that the table holds.
    failingLink.linkTemporary = [](int, const char*) {
        errno = ENOSPC;
        return -1;
    };
    std::string error;
    EXPECT_FALSE(writeFileSafely(target, "lost", &error, failingLink));
    EXPECT_EQ(error, std::strerror(ENOSPC));
    EXPECT_EQ(contents(), "named");
    EXPECT_EQ(folder.names(), alone);
}

TEST_F(SafeFileTest, ShortWritesAreContinued) {
    script.shortWriteBytes = 1;
    const std::string data(1000, 'z');
    ASSERT_TRUE(writeFileSafely(target, data, nullptr, fakeOps()));
    EXPECT_EQ(contents(), data);
    // One write for each byte: every call goes on where the last one stopped, with none repeated
    // and no extra call at the end.
    EXPECT_EQ(script.writes, 1000);
}

TEST_F(SafeFileTest, NewFileIsCreatedAndEmptyContentsAllowed) {
    ASSERT_TRUE(writeFileSafely(target, ""));
    EXPECT_EQ(contents(), "");
    // The explicit length keeps the bytes after the NUL, and the CR LF must come back
    // untranslated.
    ASSERT_TRUE(writeFileSafely(target, std::string("a\0b\r\n", 5)));
    EXPECT_EQ(contents(), std::string("a\0b\r\n", 5));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"GRAPH.DAT"});
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsPermissionBits) {
    ASSERT_TRUE(writeFileSafely(target, "old"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    // The new contents arrive as a different file renamed over the old one, so the mode 0640
    // survives only if it is copied across first.
    ASSERT_TRUE(writeFileSafely(target, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SafeFileTest, BadTargetsFailCleanly) {
    // A folder that does not exist, an empty name within the folder, and no path at all. Each has
    // to give an error text and leave nothing behind.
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
    // Cleared so that the ENOENT below can only come from this read.
    errno = 0;
    EXPECT_FALSE(readWholeFile(target, text));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(text, "untouched");
}

TEST_F(SafeFileTest, ReadsRefuseWhatIsNotARegularFileAtOnce) {
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        int expected;
    };
    // A FIFO without a writer would block an ordinary open for ever, and
    // /dev/zero would fill the memory.
    const Case cases[] = {
        {"FIFO", fifo, kNotRegularFile},
        {"folder", folder.path(), EISDIR},
        {"endless device", "/dev/zero", kNotRegularFile},
        {"empty device", "/dev/null", kNotRegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways of reading must refuse alike: the opened file with its error code, the
        // whole-file read with the matching text and the caller's string as it was. Even /dev/null
        // is refused, though it would read as an empty file.
        InputFile file;
        EXPECT_FALSE(file.open(c.path));
        EXPECT_EQ(file.error(), c.expected);
        std::string text = "untouched", error;
        EXPECT_FALSE(readWholeFile(c.path, text, kDefaultReadLimit, &error));
        EXPECT_EQ(error, errorText(c.expected));
        EXPECT_EQ(text, "untouched");
    }
    EXPECT_EQ(errorText(kNotRegularFile), "Not a regular file");
}

TEST_F(SafeFileTest, WholeFileReadsStopAtTheLimit) {
    // A sparse file: long without taking the disk.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // The length is 4 GiB, above the default limit. The shift is done in off_t because 1 << 32
    // does not fit an int.
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 32), 0);
    ::close(fd);
    std::string text = "untouched";
    errno = 0;
    EXPECT_FALSE(readWholeFile(target, text));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(text, "untouched");
    ASSERT_EQ(::truncate(target.c_str(), 10), 0);
    // The limit is inclusive: ten bytes fail at 9 and pass at 10.
    EXPECT_FALSE(readWholeFile(target, text, 9));
    EXPECT_TRUE(readWholeFile(target, text, 10));
    EXPECT_EQ(text, std::string(10, '\0'));
}

TEST_F(SafeFileTest, FileWithoutWritePermissionIsNotReplaced) {
    // Refused to every user, root too, as editors refuse it; the folder
    // itself may be written.
    ASSERT_TRUE(writeFileSafely(target, "old"));
    // A rename needs write permission on the folder and not on the file, so the system alone would
    // let this save through; the writer has to look at the file's mode itself.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(writeFileSafely(target, "new", &error));
    EXPECT_EQ(error, std::strerror(EACCES));
    EXPECT_EQ(contents(), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"GRAPH.DAT"});
}

TEST_F(SafeFileTest, AnotherUsersFileIsNotReplacedThoughTheFolderIsWritable) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // Root's file, mode 0644, in a folder anyone may write: a plain user
    // could rename over it, and must not.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_TRUE(writeFileSafely(target, "old"));
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    // The privileges are dropped in a child process, because the test process could not get root
    // back afterwards.
    const pid_t child = ::fork();
    // A failed EXPECT in the child would not reach the parent, so the result travels as the exit
    // status: 0 refused with EACCES, 1 written, 2 another error, 3 privileges not dropped. _exit
    // skips the exit handlers inherited from the test runner.
    if (child == 0) {
        // The group goes first; once the user has changed, the process may no longer change its
        // group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        std::string error;
        const bool written = writeFileSafely(target, "new", &error);
        ::_exit(written ? 1 : (error == std::strerror(EACCES) ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"GRAPH.DAT"});
}

TEST_F(SafeFileTest, ReplacedFileKeepsItsOwnerWhereTheUserMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
    ASSERT_TRUE(writeFileSafely(target, "old"));
    // A file newly made by root belongs to root, so the replacement keeps these ids only if it is
    // given to the old owner before or after the rename.
    ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    ASSERT_TRUE(writeFileSafely(target, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(SafeFileTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
    ASSERT_EQ(::mkdir(folder.file("data").c_str(), 0700), 0);
    const std::string real = folder.file("data/real.dat");
    ASSERT_TRUE(writeFileSafely(real, "old"));
    // A null linkTo stands for the absolute path of the real file, which is known only at run
    // time.
    struct Case {
        const char* name;
        const char* linkTo;
        std::string link;
    };
    const Case cases[] = {
        {"relative link", "data/real.dat", folder.file("rel.dat")},
        {"absolute link", nullptr, folder.file("abs.dat")},
        {"link to a link", "rel.dat", folder.file("twice.dat")},
    };
    // The order matters: the last case points at rel.dat, which the first one makes. Each save
    // writes the case's own name, so text left by an earlier case cannot pass for it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::symlink(c.linkTo ? c.linkTo : real.c_str(), c.link.c_str()), 0);
        ASSERT_TRUE(writeFileSafely(c.link, c.name));
        struct stat st {};
        // lstat looks at the link itself, where stat would follow it. Renaming over the link's own
        // path would have turned it into a regular file and left real.dat with its old text.
        ASSERT_EQ(::lstat(c.link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        std::string text;
        ASSERT_TRUE(readWholeFile(real, text));
        EXPECT_EQ(text, c.name);
    }
    // A link to a file not there yet creates it.
    const std::string dangling = folder.file("new.dat");
    // The relative target counts from the link's folder, not from the working directory, so the
    // file has to appear in data.
    ASSERT_EQ(::symlink("data/made.dat", dangling.c_str()), 0);
    ASSERT_TRUE(writeFileSafely(dangling, "made"));
    std::string text;
    ASSERT_TRUE(readWholeFile(folder.file("data/made.dat"), text));
    EXPECT_EQ(text, "made");
    // A link to a device is refused, the device left alone.
    const std::string device = folder.file("dev.dat");
    ASSERT_EQ(::symlink("/dev/null", device.c_str()), 0);
    std::string error;
    EXPECT_FALSE(writeFileSafely(device, "x", &error));
    // The refusal goes by what the link leads to; without it, a rename could put a regular file in
    // the device's place.
    EXPECT_EQ(error, errorText(kNotRegularFile));
}

}  // namespace
}  // namespace platform
