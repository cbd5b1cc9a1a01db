// Two writers of one data file, and records that must come back as written:
// the lock, the question when the file changed on disk, the writer's round
// trip over every date the reader accepts, and values the line cannot hold.

#include "plotter/core/data_file_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "data_file_fixture.h"
#include "platform/safe_file.h"
#include "plotter/core/message_texts.h"

namespace plotter::testing {
namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDYES;

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class GuardTest : public DataFileTest {
protected:
    const std::string original =
        crlfLines({std::string(kIdLine), recordLine("01/01/95", 10, 80.0),
                   recordLine("01/02/95", 11, 81.0)});
    // What another program (hlxdata update) made of the file meanwhile.
    const std::string outside = original + crlfLines({recordLine("01/03/95", 12, 82.0)});

    void SetUp() override {
        writeFile(original);
        ASSERT_TRUE(readDataFile(ctx));
        // The outside write must look different even on a file system with
        // coarse times: its size differs.
        ASSERT_TRUE(platform::writeFileSafely(path, outside));
    }
    // The window's own change to its records.
    void editFirstRecord() {
        SolarRecord record;
        ASSERT_TRUE(store.readRecord(0, record));
        record.spots = 99;
        store.writeRecord(0, record);
        store.fileChanged = true;
    }
};

TEST_F(GuardTest, ASaveAfterAnOutsideChangeAsksAndLosesOnlyWhatTheUserChose) {
    struct Row {
        const char* name;
        int answer;
        bool saved;
        std::string fileAfter;  // empty: the store saved
        int recordsAfter;
    } rows[] = {
        {"save over it", IDYES, true, "", 2},
        {"reload it", IDNO, false, outside, 3},
        {"cancel", IDCANCEL, false, outside, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        boxes.clear();
        writeFile(original);
        ASSERT_TRUE(readDataFile(ctx));
        ASSERT_TRUE(platform::writeFileSafely(path, outside));
        editFirstRecord();
        boxes.pushAnswer(row.answer);

        EXPECT_EQ(saveDataFile(ctx), row.saved);
        ASSERT_EQ(boxes.calls().size(), 1u) << ::testing::PrintToString(boxes.texts());
        const auto& box = boxes.calls()[0];
        EXPECT_EQ(box.caption, kCaptionChangedOnDisk);
        EXPECT_EQ(box.style, platform::MB_ICONEXCLAMATION | platform::MB_YESNOCANCEL);
        // The question names what a reload loses.
        EXPECT_NE(box.text.find("Unsaved Changes To Its 2 Records Are Lost"), std::string::npos)
            << box.text;
        EXPECT_NE(box.text.find(path), std::string::npos);
        EXPECT_EQ(fileText(), row.fileAfter.empty() ? dataFileText(store) : row.fileAfter);
        EXPECT_EQ(store.lastIndex + 1, row.recordsAfter);
        EXPECT_EQ(store.fileChanged, row.answer == IDCANCEL);
    }
}

TEST_F(GuardTest, ASaveOverAnUnchangedFileOrItsOwnLastSaveAsksNothing) {
    ASSERT_TRUE(readDataFile(ctx));  // the outside version, now the window's
    editFirstRecord();
    ASSERT_TRUE(saveDataFile(ctx));
    editFirstRecord();
    ASSERT_TRUE(saveDataFile(ctx));
    EXPECT_TRUE(boxes.calls().empty()) << ::testing::PrintToString(boxes.texts());
    // Save As to another file has nothing to compare with.
    path = dir.file("Other.dat");
    ASSERT_TRUE(saveDataFile(ctx));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(GuardTest, ComingBackToTheFrontAsksOnceForEachNewVersion) {
    boxes.pushAnswer(IDCANCEL);
    checkDataFileOnActivation(ctx);
    checkDataFileOnActivation(ctx);  // the same version: not asked again
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(store.lastIndex, 1);

    // A newer version still, and the user reloads it.
    const std::string newer = outside + crlfLines({recordLine("01/04/95", 13, 83.0)});
    ASSERT_TRUE(platform::writeFileSafely(path, newer));
    boxes.pushAnswer(IDNO);
    checkDataFileOnActivation(ctx);
    EXPECT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(store.lastIndex, 3);
    EXPECT_GE(view.invalidateCalls, 1);
    checkDataFileOnActivation(ctx);
    EXPECT_EQ(boxes.calls().size(), 2u);

    // Save over it at once.
    ASSERT_TRUE(platform::writeFileSafely(path, original));
    boxes.pushAnswer(IDYES);
    checkDataFileOnActivation(ctx);
    EXPECT_EQ(boxes.calls().size(), 3u) << ::testing::PrintToString(boxes.texts());
    EXPECT_EQ(fileText(), dataFileText(store));
    EXPECT_EQ(store.lastIndex, 3);
}

TEST_F(GuardTest, ASecondWriterWaitsABoundedTimeAndThenRefuses) {
    // Another program holds the lock (a descriptor of its own: flock() does
    // not care that it is this process).
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    ::setenv("HLX_LOCK_WAIT", "0.05", 1);
    ASSERT_TRUE(readDataFile(ctx));
    editFirstRecord();
    EXPECT_FALSE(saveDataFile(ctx));
    ::unsetenv("HLX_LOCK_WAIT");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_NE(boxes.calls()[0].text.find("Another program is changing the file"),
              std::string::npos)
        << boxes.calls()[0].text;
    EXPECT_EQ(fileText(), outside);
    EXPECT_TRUE(store.fileChanged);
    ::close(other);
    EXPECT_TRUE(saveDataFile(ctx));
}

// Boxes that note, as each one is shown, whether another program could
// take the data file's lock then (a descriptor of its own: flock() does not
// care that it is this process), and may act as that program meanwhile.
class LockProbingBoxes final : public platform::MessageBoxes {
public:
    LockProbingBoxes(platform::MessageBoxes& inner, const std::string& path)
        : inner_(inner), path_(path) {}
    int show(std::string_view text, std::string_view caption, unsigned style) override {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        lockFree.push_back(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
        if (fd >= 0) ::close(fd);
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return inner_.show(text, caption, style);
    }
    std::vector<bool> lockFree;
    std::function<void()> meanwhile;

private:
    platform::MessageBoxes& inner_;
    const std::string& path_;
};

TEST_F(GuardTest, NoBoxKeepsTheLockWhileTheUserReadsIt) {
    LockProbingBoxes probing(boxes, path);
    DataFileContext probed{store, settings, path, probing, cursor, view};
    // The question about the outside change: another program saves a newer
    // version while it is shown, so the Yes given to the version it named
    // is asked again for the newer one, which Cancel then keeps.
    const std::string newer = outside + crlfLines({recordLine("01/04/95", 13, 83.0)});
    editFirstRecord();
    probing.meanwhile = [&] { EXPECT_TRUE(platform::writeFileSafely(path, newer)); };
    boxes.pushAnswers({IDYES, IDCANCEL});
    EXPECT_FALSE(saveDataFile(probed));
    EXPECT_EQ(probing.lockFree, (std::vector<bool>{true, true}));
    ASSERT_EQ(boxes.calls().size(), 2u) << ::testing::PrintToString(boxes.texts());
    EXPECT_EQ(boxes.calls()[1].caption, kCaptionChangedOnDisk);
    EXPECT_EQ(fileText(), newer);
    EXPECT_TRUE(store.fileChanged);

    // The message of a save that failed (a file without any write bit).
    boxes.clear();
    probing.lockFree.clear();
    store.fileChanged = false;
    ASSERT_TRUE(readDataFile(probed));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    editFirstRecord();
    EXPECT_FALSE(saveDataFile(probed));
    ASSERT_EQ(boxes.calls().size(), 1u) << ::testing::PrintToString(boxes.texts());
    EXPECT_EQ(boxes.calls()[0].caption, texts::kCaptionSaveData);
    EXPECT_EQ(probing.lockFree, (std::vector<bool>{true}));
    ::chmod(path.c_str(), 0644);

    // The message of a version-1 conversion that failed (the name its
    // original is kept under is taken by a folder).
    boxes.clear();
    probing.lockFree.clear();
    store.fileChanged = false;
    writeFile("Old heading\r\n" + recordLine("01/01/95", 73, 82.4) + "\r\n");
    ASSERT_EQ(::mkdir((path + ".v1").c_str(), 0755), 0);
    boxes.pushAnswer(IDYES);
    EXPECT_FALSE(readDataFile(probed));
    ASSERT_EQ(boxes.calls().size(), 2u) << ::testing::PrintToString(boxes.texts());
    EXPECT_EQ(boxes.calls()[1].text.rfind("Could Not Update Data File\n", 0), 0u);
    EXPECT_EQ(probing.lockFree, (std::vector<bool>{true, true}));
}

TEST_F(GuardTest, TheLockFollowsAFileReplacedWhileWaiting) {
    // Locked, then replaced by rename: the lock is on a file the path no
    // longer names, so it does not keep the next writer out.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    ASSERT_TRUE(platform::writeFileSafely(path, original));
    platform::FileLock lock;
    EXPECT_TRUE(lock.acquire(path, std::chrono::milliseconds(0)));
    EXPECT_TRUE(lock.held());
    ::close(other);
}

TEST_F(GuardTest, StaleTemporariesOfOurNamingGoAndNothingElse) {
    const std::string base = "Graph.dat";
    const std::vector<std::string> stale = {"." + base + ".abcd1234.tmp", "." + base + ".0000zzzz.tmp"};
    const std::vector<std::string> kept = {
        "." + base + ".abcd123.tmp",    // seven characters
        "." + base + ".ABCD1234.tmp",   // not of our alphabet
        "." + base + ".abcd1234.tmpx",  // more after it
        ".Other.dat.abcd1234.tmp",      // another file's
        base + ".abcd1234.tmp",         // not hidden
    };
    auto plant = [&](const std::string& name, bool old) {
        writeText(dir.file(name), "left by a killed save");
        if (old) {
            const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            ::utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0);
        }
    };
    for (const auto& name : stale) plant(name, true);
    for (const auto& name : kept) plant(name, true);
    // One of ours made after the save began is some other writer's.
    const std::string fresh = "." + base + ".fresh000.tmp";
    plant(fresh, false);
    ASSERT_EQ(::symlink("elsewhere", dir.file("." + base + ".link0000.tmp").c_str()), 0);
    const timespec future[2] = {{0, UTIME_OMIT}, {4000000000, 0}};
    ::utimensat(AT_FDCWD, dir.file(fresh).c_str(), future, 0);

    ASSERT_TRUE(readDataFile(ctx));
    ASSERT_TRUE(saveDataFile(ctx));
    for (const auto& name : stale) EXPECT_FALSE(fileExists(dir.file(name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fileExists(dir.file(name))) << name;
    EXPECT_TRUE(fileExists(dir.file(fresh)));
    struct stat st {};
    EXPECT_EQ(::lstat(dir.file("." + base + ".link0000.tmp").c_str(), &st), 0);
}

// Every date the reader can give a record (no blank, line end or NUL in it,
// at most nine characters) comes back from a saved file as it was, with its
// numbers. Random short dates over the characters that matter (a '!',
// slashes, digits, a tab, other punctuation), and the cases written out.
class RoundTripTest : public DataFileTest {
protected:
    // Puts the records in the store, as an edit would.
    void fill(const std::vector<SolarRecord>& records) {
        store.releaseStore();
        store.diskStamp = {};  // records of the test's own, from no file
        ASSERT_TRUE(store.allocate(records.size() * kRecordBytes));
        for (std::size_t i = 0; i < records.size(); ++i) store.writeRecord(static_cast<int>(i), records[i]);
        store.lastIndex = static_cast<std::int16_t>(records.size() - 1);
    }
};

TEST_F(RoundTripTest, EveryDateTheReaderAcceptsComesBack) {
    std::vector<std::string> dates = {"",          "!",         "!1/01/95", "!12/01/95",
                                      "!!!!!!!!",  "!!!!!!!!!", "1/01/95",  "01/01/95",
                                      "123456789", "\t1/1/95",  "!\t",      "-"};
    std::mt19937 random(20270102);
    const std::string alphabet = "!/0123456789\t.-+e#x";
    for (int i = 0; i < 3000; ++i) {
        std::string date(random() % 10, ' ');
        for (char& c : date) c = alphabet[random() % alphabet.size()];
        dates.push_back(date);
    }
    std::vector<SolarRecord> written;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        SolarRecord record;
        record.setDate(dates[i]);
        record.spots = static_cast<std::int16_t>(static_cast<int>(i % 65536) - 32768);
        record.flux = static_cast<double>(i) / 10.0 - 50.0;
        written.push_back(record);
    }
    fill(written);
    ASSERT_TRUE(saveDataFile(ctx));
    ASSERT_TRUE(readDataFile(ctx));
    const std::vector<SolarRecord> back = records();
    ASSERT_EQ(back.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(back[i].dateText(), written[i].dateText()) << "record " << i;
        ASSERT_EQ(back[i].spots, written[i].spots) << written[i].dateText();
        ASSERT_DOUBLE_EQ(back[i].flux, std::round(written[i].flux * 10.0) / 10.0)
            << written[i].dateText();
    }
}

TEST_F(RoundTripTest, AFluxTheLineCannotHoldIsRefusedNamingTheRecord) {
    struct Row {
        double flux;
        bool saved;
    } rows[] = {
        {1e14, true},
        {-1e99, true},  // about 104 characters: the line still holds it
        {1e105, true},  // 107 characters, a line of 125
        {1e112, false},
        {1e300, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flux);
        boxes.clear();
        writeFile("untouched");
        SolarRecord first, second;
        first.setDate("01/01/95");
        second.setDate("01/02/95");
        second.flux = row.flux;
        fill({first, second});
        EXPECT_EQ(saveDataFile(ctx), row.saved);
        if (row.saved) {
            ASSERT_TRUE(readDataFile(ctx));
            ASSERT_EQ(store.lastIndex, 1);
            EXPECT_DOUBLE_EQ(store.fluxAt(1), row.flux);
            continue;
        }
        EXPECT_EQ(fileText(), "untouched");
        expectOneBox("Could Not Save Data File\n" + path +
                         "\nRecord 2 (\"01/02/95\") Has A Flux Value The File Cannot Hold",
                     "SaveData", platform::MB_ICONSTOP);
        EXPECT_FALSE(isWritableFlux(row.flux));
    }
    EXPECT_TRUE(isWritableFlux(999.9));
    EXPECT_FALSE(isWritableFlux(1e100));
}

}  // namespace
}  // namespace plotter::testing
