/*
 * Runs the install copy step against real files in a scratch folder and checks the files written,
 * the boxes shown and the calls made to the progress dialog. The fixture points an application
 * object at a source and a destination folder and gives the step scripted boxes and a recording
 * window. A test first fills the sections and sets the answers or the moment of Cancel, then
 * starts the copy and compares results. Both fakes can act while the step runs: the window cancels
 * from inside a message pump, and the box wrapper can change the disk before a prompt is answered.
 */
#include "install/copy_step.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "copy_test_support.h"
#include "platform/scripted_message_boxes.h"

namespace install {
namespace {

using platform::IDCANCEL;
using platform::IDOK;
using platform::MB_ICONHAND;
using platform::MB_ICONSTOP;
using platform::MB_OK;
using platform::MB_OKCANCEL;
using testing::Bytes;

// Records what the copy step does to the dialog's window. Its bar keeps a
// position only from 0 to 100, as the real one does.
class RecordingWindow final : public CopyDialogWindow {
public:
    // Keeps the dialog so that a later pump can cancel it. The counters and logs are not reset
    // here, so they add up over several runs in one test.
    void create(CCopyDlg& dialog) override {
        dialog_ = &dialog;
        ++creates;
    }
    void destroy() override {
        // After this a pump no longer reaches the dialog, whatever cancelAtPump says.
        dialog_ = nullptr;
        ++destroys;
    }
    void showFileNames(std::string_view source, std::string_view target) override {
        names.push_back(std::string(source) + " -> " + std::string(target));
    }
    void setBarPosition(std::int16_t position) override {
        // The raw value is logged before the range check, so a test can tell a position that was
        // never sent from one the bar ignored.
        handed.push_back(position);
        if (position >= 0 && position <= 100) bar = position;
    }
    void pumpMessages() override {
        ++pumps;
        // The counter goes up first, so the first pump is number 1 and the default cancelAtPump of
        // 0 never matches.
        if (pumps == cancelAtPump && dialog_ != nullptr) dialog_->cancel();
    }

    int creates = 0;
    int destroys = 0;
    int pumps = 0;
    int cancelAtPump = 0;  // the user presses Cancel while this pump runs
    std::vector<std::string> names;
    std::vector<std::int16_t> handed;
    std::int16_t bar = 0;

private:
    CCopyDlg* dialog_ = nullptr;
};

// Forwards to the scripted boxes and runs a hook before each box, so that a
// test can "insert the disk" while a prompt is up.
class HookedBoxes final : public platform::MessageBoxes {
public:
    explicit HookedBoxes(platform::MessageBoxes& inner) : inner_(inner) {}
    int show(std::string_view text, std::string_view caption, unsigned style) override {
        // The hook runs before the scripted answer is returned, so whatever it changes on disk is
        // in place when the step acts on that answer. An empty hook is skipped, since calling an
        // empty std::function throws.
        if (beforeShow) beforeShow();
        return inner_.show(text, caption, style);
    }
    void beep(unsigned iconStyle) override { inner_.beep(iconStyle); }
    std::function<void()> beforeShow;

private:
    platform::MessageBoxes& inner_;
};

// Holds the whole setup for one test. Members are built in declaration order and destroyed in
// reverse, so step must stay last and hooked must follow boxes: each is constructed from members
// above it.
class CopyStepTest : public ::testing::Test {
protected:
    CopyStepTest() : hooked(boxes), step(app, hooked, window) {
        app.messageBoxTitle = "Plot Setup";
        app.sourceDir = dir.file("disk");
        // Only the source folder is created by the fixture. The destination does not exist until a
        // section's directory makes it or a test does so itself.
        app.destination = dir.file("dest");
        ::mkdir(app.sourceDir.c_str(), 0755);
    }

    // Adds a part whose files the test supplies. Optional and chosen are set as opposites, so a
    // part is either required and chosen or optional and left out. Fill a part before adding the
    // next, because growing a container such as a vector can invalidate the earlier reference.
    SetupSection& addSection(const std::string& directory, bool chosen = true) {
        SetupSection& s = app.sections.emplace_back();
        s.directory = directory;
        s.optional = !chosen;
        s.chosen = chosen;
        return s;
    }
    // Writes the source file and lists it in the section. The size is what the section declares,
    // not the length of the content, so progress tests can claim 100 bytes for a one-byte file.
    // Without a targetName the file keeps its source name.
    void addFile(SetupSection& s, const std::string& name, const Bytes& content, std::int32_t size,
                 const std::string& targetName = "") {
        testing::writeBytes(app.sourceDir + "/" + name, content);
        s.files.push_back({"%I/" + name, "%O/" + (targetName.empty() ? name : targetName), size, 1});
        s.totalBytes += size;
    }
    void expectStopBoxes(const std::vector<std::string>& texts, unsigned buttons = MB_OK) {
        // The texts must match in number and order before the styles are looked at. A failed
        // ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(boxes.texts(), texts);
        for (const auto& call : boxes.calls()) {
            EXPECT_EQ(call.caption, "Plot Setup");
            EXPECT_EQ(call.style, MB_ICONSTOP | buttons);
        }
        // One MB_ICONHAND beep is expected for each box, so an empty list of texts would also
        // demand silence.
        EXPECT_EQ(boxes.beeps(), std::vector<unsigned>(texts.size(), MB_ICONHAND));
    }
    std::string dest(const std::string& name) const { return app.destination + "/" + name; }

    testing::ScratchDir dir;
    CInstallApp app;
    platform::ScriptedMessageBoxes boxes;
    HookedBoxes hooked;
    RecordingWindow window;
    CopyStep step;
};

TEST_F(CopyStepTest, CopiesPlainAndExpandsCompressedFilesKeepingPermissionBits) {
    SetupSection& s = addSection("%O");
    Bytes program = testing::binaryLike(50000);
    addFile(s, "README.TXT", testing::toBytes("read me\r\n"), 9);
    // The low bits of 0x03 mark two literals, a and b, and the next clear bit marks a match. Its
    // bytes F0 F3 give window position 0xFF0, where output starts, and length 3 + 3 = 6. The match
    // overlaps its own output and repeats ab three times, which makes the 8 declared bytes.
    Bytes compressed = testing::szdd(8, {0x03, 'a', 'b', 0xF0, 0xF3});
    addFile(s, "PLOT.EX_", compressed, 8, "PLOT.EXE");
    ::chmod((app.sourceDir + "/PLOT.EX_").c_str(), 0755);
    // Starts from a disk number other than 1, so the check after the copy proves that the step set
    // it.
    app.currentDisk = 7;

    ASSERT_TRUE(step.copyAllFiles());
    EXPECT_EQ(app.currentDisk, 1);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(testing::readBytes(dest("README.TXT")), testing::toBytes("read me\r\n"));
    EXPECT_EQ(testing::readBytes(dest("PLOT.EXE")), testing::toBytes("abababab"));
    struct stat info {};
    ASSERT_EQ(::stat(dest("PLOT.EXE").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(window.names, (std::vector<std::string>{app.sourceDir + "/README.TXT -> " + dest("README.TXT"),
                                                      app.sourceDir + "/PLOT.EX_ -> " + dest("PLOT.EXE")}));
    EXPECT_EQ(window.creates, 1);
    EXPECT_EQ(window.destroys, 1);
    EXPECT_EQ(window.pumps, 4);
}

TEST_F(CopyStepTest, MissingSourcePromptsForDisk1UntilCancel) {
    SetupSection& s = addSection("%O");
    // The file is listed but never written to the source folder. Its last value is 3, yet the
    // prompts expected below ask for disk 1.
    s.files.push_back({"%I/MISSING.DL_", "%O/MISSING.DLL", 10, 3});
    s.totalBytes = 10;
    boxes.pushAnswers({IDOK, IDOK, IDCANCEL});

    EXPECT_FALSE(step.copyAllFiles());
    expectStopBoxes({"Insert disk 1.", "Insert disk 1.", "Insert disk 1."}, MB_OKCANCEL);
    EXPECT_FALSE(std::filesystem::exists(dest("MISSING.DLL")));
    EXPECT_EQ(window.destroys, 1);
}

TEST_F(CopyStepTest, OkAfterTheDiskIsInsertedCopiesTheFile) {
    SetupSection& s = addSection("%O");
    s.files.push_back({"%I/LATE.TXT", "%O/LATE.TXT", 4, 1});
    s.totalBytes = 4;
    int shown = 0;
    hooked.beforeShow = [&] {
        // The first OK finds the file still missing and brings up a second prompt. The file
        // appears while that one is up, so the second OK succeeds.
        if (++shown == 2) testing::writeBytes(app.sourceDir + "/LATE.TXT", testing::toBytes("late"));
    };
    boxes.pushAnswers({IDOK, IDOK});

    EXPECT_TRUE(step.copyAllFiles());
    expectStopBoxes({"Insert disk 1.", "Insert disk 1."}, MB_OKCANCEL);
    EXPECT_EQ(testing::readBytes(dest("LATE.TXT")), testing::toBytes("late"));
}

TEST_F(CopyStepTest, DirectoryFailures) {
    struct Case {
        const char* name;
        std::string directory;
        std::string message;
    };
    const Case cases[] = {
        {"empty Directory", "", "Cannot create directory !"},
        {"parent missing", "%O/SUB", "Cannot create directory " + dest("SUB") + "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.sections.clear();
        boxes.clear();
        SetupSection& s = addSection(c.directory);
        addFile(s, "A.TXT", testing::toBytes("a"), 1);
        EXPECT_FALSE(step.copyAllFiles());
        expectStopBoxes({c.message});
        EXPECT_FALSE(std::filesystem::exists(dest("A.TXT")));
    }
    // The window is not cleared between the cases, so two failed runs leave two of each. The
    // dialog is taken down on the failure path too.
    EXPECT_EQ(window.creates, 2);
    EXPECT_EQ(window.destroys, 2);
}

TEST_F(CopyStepTest, AParentMadeByAnEarlierPartServesItsChildren) {
    // This part is not chosen, but its directory is still made. It must come before the child,
    // whose own directory needs that parent.
    addSection("%O", false);
    SetupSection& child = addSection("%O/SUB");
    addFile(child, "A.TXT", testing::toBytes("a"), 1, "SUB/A.TXT");
    EXPECT_TRUE(step.copyAllFiles());
    EXPECT_EQ(testing::readBytes(dest("SUB/A.TXT")), testing::toBytes("a"));
}

TEST_F(CopyStepTest, AnUnchosenPartsDirectoryIsMadeButItsFilesAreNotCopied) {
    SetupSection& main = addSection("%O");
    addFile(main, "MAIN.TXT", testing::toBytes("main"), 4);
    SetupSection& extra = addSection("%O/EXTRA", false);
    addFile(extra, "EXTRA.TXT", testing::toBytes("extra"), 5, "EXTRA/EXTRA.TXT");

    EXPECT_TRUE(step.copyAllFiles());
    EXPECT_TRUE(std::filesystem::is_directory(dest("EXTRA")));
    EXPECT_FALSE(std::filesystem::exists(dest("EXTRA/EXTRA.TXT")));
    EXPECT_TRUE(std::filesystem::exists(dest("MAIN.TXT")));
}

TEST_F(CopyStepTest, WithoutSizesTheDialogIsNeverCreated) {
    SetupSection& s = addSection("%O");
    // A declared size of 0 leaves the total at 0, and then the copy runs without any dialog calls.
    addFile(s, "A.TXT", testing::toBytes("a"), 0);
    EXPECT_TRUE(step.copyAllFiles());
    EXPECT_TRUE(std::filesystem::exists(dest("A.TXT")));
    EXPECT_EQ(window.creates, 0);
    EXPECT_EQ(window.destroys, 0);
    EXPECT_TRUE(window.names.empty());
    EXPECT_TRUE(window.handed.empty());
}

TEST_F(CopyStepTest, ProgressOf100And150BytesShows50AndIgnores125) {
    SetupSection& s = addSection("%O");
    addFile(s, "A.TXT", testing::toBytes("a"), 100);
    addFile(s, "B.TXT", testing::toBytes("b"), 150);
    EXPECT_TRUE(step.copyAllFiles());
    // The total is 250, so one step of the bar is 250 / 100 = 2 bytes. After the first file 100 /
    // 2 = 50, and after the second 250 / 2 = 125, which the bar ignores.
    EXPECT_EQ(window.handed, (std::vector<std::int16_t>{0, 50, 125}));
    EXPECT_EQ(window.bar, 50);
}

// Both divisions are whole-number ones: per = total / 100, then done / per. For 1000 and 999 that
// is 999 / 10 = 99, and for -500 and 100 it is 100 / -5 = -20.
TEST(CopyDialogArithmetic, PositionIsDoneOverAHundredthOfTheTotal) {
    struct Case {
        std::int32_t total, done;
        std::int16_t position;
    };
    const Case cases[] = {
        {250, 100, 50},     {250, 250, 125},  {99, 50, 0},  // a total under 100 gives per = 0
        {1000, 999, 99},    {-500, 100, -20},               // negative sizes from a script still compute
        {2147483647, 2147483647, 100},
        {3000000, 2147483647, 6046},  // 71582 does not fit 16 bits: the low half is kept
        {-100, INT32_MIN, 0},         // the one overflowing quotient wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.total << " / " << c.done);
        EXPECT_EQ(CCopyDlg::positionFor(c.total, c.done), c.position);
    }
}

TEST_F(CopyStepTest, CancelIsSeenBetweenFilesAndTheFileInProgressCompletes) {
    SetupSection& s = addSection("%O");
    Bytes big = testing::randomBytes(3 << 20);
    addFile(s, "BIG.BIN", big, 3 << 20);
    addFile(s, "NEXT.TXT", testing::toBytes("next"), 4);
    // A press made while the big file copies is dispatched by the pump after it.
    window.cancelAtPump = 2;

    // Cancel makes the copy return false without showing a box, unlike the failures, which do
    // report one.
    EXPECT_FALSE(step.copyAllFiles());
    EXPECT_TRUE(testing::readBytes(dest("BIG.BIN")) == big);
    EXPECT_FALSE(std::filesystem::exists(dest("NEXT.TXT")));
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(window.pumps, 2);
    EXPECT_EQ(window.destroys, 1);
}

TEST_F(CopyStepTest, CancelBeforeTheFirstFileCopiesNothing) {
    SetupSection& s = addSection("%O");
    addFile(s, "A.TXT", testing::toBytes("a"), 1);
    window.cancelAtPump = 1;
    EXPECT_FALSE(step.copyAllFiles());
    EXPECT_FALSE(std::filesystem::exists(dest("A.TXT")));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(CopyStepTest, TargetThatCannotBeCreated) {
    SetupSection& s = addSection("%O");
    ::mkdir(app.destination.c_str(), 0755);
    // A plain file stands where the target's folder should be. This fails for the superuser as
    // well, which a permission bit would not.
    testing::writeBytes(dest("NOTADIR"), testing::toBytes("I am a file"));
    addFile(s, "A.TXT", testing::toBytes("a"), 1, "NOTADIR/A.TXT");
    EXPECT_FALSE(step.copyAllFiles());
    expectStopBoxes({"Cannot create " + dest("NOTADIR/A.TXT") + "!"});
}

TEST_F(CopyStepTest, CopyingAFileOntoItselfLeavesItWhole) {
    Bytes content = testing::toBytes("keep me");
    testing::writeBytes(app.sourceDir + "/SELF.TXT", content);
    // The extra ./ makes the two paths differ as text while they name one file, so comparing
    // strings would not catch it. Opening the target for truncation would destroy the source
    // before it was read.
    EXPECT_FALSE(step.copyOneFile(app.sourceDir + "/SELF.TXT", app.sourceDir + "/./SELF.TXT"));
    expectStopBoxes({"Cannot create " + app.sourceDir + "/./SELF.TXT!"});
    EXPECT_EQ(testing::readBytes(app.sourceDir + "/SELF.TXT"), content);
}

TEST_F(CopyStepTest, CorruptCompressedSourceIsAnErrorWriting) {
    SetupSection& s = addSection("%O");
    // The control byte 0xFF announces eight literals but only two follow, so the data ends far
    // short of the declared 1000 bytes.
    addFile(s, "CUT.EX_", testing::szdd(1000, {0xFF, 'a', 'b'}), 1000, "CUT.EXE");
    EXPECT_FALSE(step.copyAllFiles());
    expectStopBoxes({"Error writing " + dest("CUT.EXE") + "!"});
    EXPECT_EQ(testing::readBytes(dest("CUT.EXE")), testing::toBytes("ab"));  // the partial target stays
}

TEST_F(CopyStepTest, DirectoryThatCannotBeWritten) {
    std::string target;
    // Declared outside the branch because the mount is undone when the object goes, and it must
    // last until makeDirectory has run.
    std::unique_ptr<testing::SmallMount> readOnly;
    if (::geteuid() == 0) {
        // The superuser passes every permission check; a read-only file
        // system is what it cannot write.
        readOnly = std::make_unique<testing::SmallMount>("size=64k");
        if (!readOnly->mounted()) GTEST_SKIP() << readOnly->reason();
        ASSERT_EQ(::mount(nullptr, readOnly->path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        target = readOnly->path();
    } else {
        // Mode 0500 lets the owner list and enter the folder but not write in it.
        target = dir.file("locked");
        ::mkdir(target.c_str(), 0500);
    }
    // The folder already exists, so nothing has to be created. The call still fails, with the
    // access message, because the folder cannot be written.
    EXPECT_FALSE(step.makeDirectory(target));
    expectStopBoxes({"Cannot access directory " + target + "!"});
}

TEST_F(CopyStepTest, AFullDiskIsInsufficientSpace) {
    testing::SmallMount small("size=64k");
    if (!small.mounted()) GTEST_SKIP() << small.reason();
    app.destination = small.path();
    SetupSection& s = addSection("%O");
    addFile(s, "BIG.BIN", testing::randomBytes(256 * 1024), 256 * 1024);
    EXPECT_FALSE(step.copyAllFiles());
    expectStopBoxes({"Insufficient space to write " + small.file("BIG.BIN") + "!"});
    EXPECT_TRUE(std::filesystem::exists(small.file("BIG.BIN")));  // the partly written target stays

    // An expanded file runs out of room the same way.
    boxes.clear();
    // Frees the room taken by the partial file, so the second run starts with an empty file
    // system.
    std::filesystem::remove(small.file("BIG.BIN"));
    Bytes compressed = testing::szdd(300000, {});
    // Each group is a zero control byte and eight matches of 15 + 3 = 18 bytes, so 17 bytes expand
    // to 144. The loop makes 300000 / 144 + 1 = 2084 groups, enough for 300096 bytes. The matches
    // copy from the window's initial spaces.
    for (int i = 0; i < 300000 / (8 * 18) + 1; ++i) {
        compressed.push_back(0x00);
        for (int k = 0; k < 8; ++k) compressed.insert(compressed.end(), {0x00, 0x0F});
    }
    // The compressed form, about 35 KB, would fit on the 64 KB disk. Only the expanded output can
    // run out of room.
    ASSERT_LT(compressed.size(), 64u * 1024);
    s.files.clear();
    addFile(s, "SPACES.TX_", compressed, 300000, "SPACES.TXT");
    EXPECT_FALSE(step.copyAllFiles());
    expectStopBoxes({"Insufficient space to write " + small.file("SPACES.TXT") + "!"});
}


TEST_F(CopyStepTest, AHeaderDeclaringFewerBytesThanItsDataIsADamagedFile) {
    SetupSection& s = addSection("%O");
    // Two groups of eight literals give 16 bytes, while the header declares 4. The section's size
    // of 16 matches the data, so the header alone disagrees.
    Bytes data = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFF, 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'};
    addFile(s, "CUT.EX_", testing::szdd(4, data), 16, "CUT.EXE");
    EXPECT_FALSE(step.copyAllFiles());
    expectStopBoxes({"Error writing " + dest("CUT.EXE") + "!"});
}

// Hears only of the copies' temporary files.
class PartRecorder final : public InstallRecorder {
public:
    void madeDirectory(const std::string&) override {}
    void startingFile(const std::string& path) override { parts.push_back(path); }
    void wroteFile(const std::string&, std::uint64_t, const std::string&) override {}
    void madeSharedFile(const std::string&) override {}
    void madeMenuGroup(std::string_view) override {}
    void madeMenuItem(std::string_view, std::string_view, std::string_view) override {}
    void setRegistration(std::string_view, std::string_view, const std::optional<std::string>&) override {}
    void madeAssociation(std::string_view) override {}
    void foundExisting(std::string_view, std::string_view) override {}
    void commitRecords(bool) override {}
    void holdRecords(bool) override {}
    std::vector<std::string> parts;
};

// Files planted under the temporary names a copy would take are never
// named as its own (the uninstall removes what is named so), nor touched.
TEST_F(CopyStepTest, AFilePlantedUnderATemporaryNameIsNeverTakenForTheCopy) {
    ::mkdir(app.destination.c_str(), 0755);
    std::vector<std::string> planted;
    for (int n = 1; n <= 300; ++n) {
        // The names carry this process's id because the step runs inside the test process and
        // would build its own names from the same id.
        planted.push_back(dest(".A.TXT.heliox-part-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
        testing::writeBytes(planted.back(), testing::toBytes("theirs"));
    }
    PartRecorder recorder;
    step.setRecorder(&recorder);
    SetupSection& s = addSection("%O");
    addFile(s, "A.TXT", testing::toBytes("a"), 1);
    ASSERT_TRUE(step.copyAllFiles());
    ASSERT_EQ(recorder.parts.size(), 1u);
    // The step must report a name outside the planted ones, which shows that it passed over those
    // already taken.
    EXPECT_EQ(std::find(planted.begin(), planted.end(), recorder.parts[0]), planted.end()) << recorder.parts[0];
    for (const std::string& path : planted) EXPECT_EQ(testing::readBytes(path), testing::toBytes("theirs"));
    EXPECT_EQ(testing::readBytes(dest("A.TXT")), testing::toBytes("a"));
}

// A link planted at a target is replaced by the copy, not written through:
// the file it led to keeps its bytes and its mode. A link planted as a folder
// inside the destination is refused, whatever it leads to.
TEST_F(CopyStepTest, ALinkInTheDestinationNeverRedirectsTheCopy) {
    const std::string outside = dir.file("outside.txt");
    testing::writeBytes(outside, testing::toBytes("precious"));
    ::chmod(outside.c_str(), 0600);
    ::mkdir(app.destination.c_str(), 0755);
    // The link sits exactly at the target's path, so a plain open for writing would follow it and
    // overwrite the outside file.
    ASSERT_EQ(::symlink(outside.c_str(), dest("PLOT.EXE").c_str()), 0);
    ::mkdir(dir.file("elsewhere").c_str(), 0755);
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dest("lib").c_str()), 0);
    // A hard link is another name for the outside file: replaced just the same.
    ASSERT_EQ(::link(outside.c_str(), dest("HARD.TXT").c_str()), 0);

    SetupSection& s = addSection("%O");
    addFile(s, "PLOT.EX_", testing::szdd(8, {0x03, 'a', 'b', 0xF0, 0xF3}), 8, "PLOT.EXE");
    ::chmod((app.sourceDir + "/PLOT.EX_").c_str(), 0755);
    addFile(s, "HARD.TXT", testing::toBytes("new"), 3);
    ASSERT_TRUE(step.copyAllFiles());
    EXPECT_EQ(testing::readBytes(outside), testing::toBytes("precious"));
    struct stat info {};
    ASSERT_EQ(::stat(outside.c_str(), &info), 0);
    // The source of PLOT.EXE has mode 0755, so a mode set through the link would show up here as a
    // change from 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // lstat looks at the entry itself. With stat, a link left in place would pass as a regular
    // file.
    ASSERT_EQ(::lstat(dest("PLOT.EXE").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(testing::readBytes(dest("PLOT.EXE")), testing::toBytes("abababab"));
    EXPECT_EQ(testing::readBytes(dest("HARD.TXT")), testing::toBytes("new"));

    EXPECT_FALSE(step.copyOneFile(app.sourceDir + "/HARD.TXT", dest("lib/HARD.TXT")));
    expectStopBoxes({"Cannot create " + dest("lib/HARD.TXT") + "!"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere/HARD.TXT")));
    // Nothing but the targets is left in the destination.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(app.destination))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order. After sorting, capitals come before lower case, so
    // lib is last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"HARD.TXT", "PLOT.EXE", "lib"}));

    // Nor is a part's folder made through the planted folder link.
    boxes.clear();
    app.sections.clear();
    // The part has no files, so only making its folder can fail. The link leads to a real folder,
    // where a plain mkdir of lib/deep would have succeeded.
    addSection("%O/lib/deep");
    EXPECT_FALSE(step.copyAllFiles());
    expectStopBoxes({"Cannot create directory " + dest("lib/deep") + "!"});
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere/deep")));
}

}  // namespace
}  // namespace install
