// Saving, the version-1 conversion and the File menu's commands.

#include <cstdio>
#include <filesystem>

#include "data_file_fixture.h"
#include "platform/safe_file.h"
#include "platform/scripted_file_chooser.h"
#include "plotter/core/message_texts.h"

namespace plotter::testing {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::MB_DEFBUTTON2;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONQUESTION;
using platform::MB_ICONSTOP;
using platform::MB_YESNO;

// Drives reading, converting and saving of a data file through one shared context, and checks what
// is left on disk, in the record store, in the message boxes and in the cursor events. Each
// fixture first writes a file into a temporary folder and, outside the conversion tests, loads it
// with readDataFile, so the store holds known records before a command runs. The context follows
// the fixture's path, so a test redirects a save by assigning it, and a command that switches
// files shows up there. Answers to boxes and choosers are queued before the call that uses them,
// and the recorded calls are checked afterwards.
class SaveTest : public DataFileTest {
protected:
    // The first record carries a second decimal and trailing text, and a comment line stands above
    // it, so a later save shows what the store does not keep.
    void loadTwoRecords() {
        writeFile(crlfLines({std::string(kIdLine), "! a comment of the user's",
                             "01/01/95   73   82.46  trailing text", recordLine("01/02/95", 9, 7.0)}));
        ASSERT_TRUE(readDataFile(ctx));
        // Drops the events of the read, so that a test sees only the wait and arrow of its own
        // save.
        cursor.clear();
    }
};

TEST_F(SaveTest, WritesTheStandardHeaderAndRoundsFlux) {
    loadTwoRecords();
    store.fileChanged = true;
    ASSERT_TRUE(saveDataFile(ctx));
    EXPECT_FALSE(store.fileChanged);
    // The file is written anew from the store: the user's comment line and the trailing text are
    // gone, and 82.46 comes out with one decimal as 82.5.
    EXPECT_EQ(fileText(), standardHeader() + "01/01/95     73    82.5\r\n" +
                              "01/02/95      9     7.0\r\n");
    EXPECT_EQ(cursor.events(), (std::vector<std::string>{"wait", "arrow"}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Graph.dat"}) << "no temporary file is left";

    // The save has cleared fileChanged, so this read goes through without the question about
    // saving first. It shows that the rounded flux, 82.5, is what lasts.
    ASSERT_TRUE(readDataFile(ctx));
    ASSERT_EQ(records().size(), 2u);
    EXPECT_EQ(records()[0].dateText(), "01/01/95");
    EXPECT_EQ(records()[0].spots, 73);
    EXPECT_DOUBLE_EQ(records()[0].flux, 82.5);
}

TEST_F(SaveTest, EmptyStoreSavesTheHeaderAlone) {
    // Nothing was read before, so there are no records to write; the save still succeeds and
    // produces a file.
    ASSERT_TRUE(saveDataFile(ctx));
    EXPECT_EQ(fileText(), standardHeader());
}

TEST_F(SaveTest, OneRecordIsSaved) {
    writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 5, 6.0)}));
    ASSERT_TRUE(readDataFile(ctx));
    // lastIndex is the index of the last record, one less than their count, so 0 means one record
    // and not an empty store.
    EXPECT_EQ(store.lastIndex, 0);
    ASSERT_TRUE(saveDataFile(ctx));
    EXPECT_EQ(fileText(), standardHeader() + recordLine("01/01/95", 5, 6.0) + "\r\n");
}

TEST_F(SaveTest, FailedSaveKeepsEverythingAndTellsWhy) {
    // The records must be loaded while path still names the good file; only then is path turned to
    // a place where the save fails.
    loadTwoRecords();
    const std::string before = fileText();
    store.fileChanged = true;
    // A folder that is a regular file cannot hold the new file, even for root.
    const std::string original = path;
    writeText(dir.file("plain"), "x");
    path = dir.file("plain/GRAPH.DAT");

    EXPECT_FALSE(saveDataFile(ctx));
    ASSERT_EQ(boxes.calls().size(), 1u);
    // The last line is the system's own text for a path that runs through something other than a
    // directory.
    EXPECT_EQ(boxes.calls()[0].text, "Could Not Save Data File\n" + path + "\nNot a directory");
    EXPECT_EQ(boxes.calls()[0].caption, "SaveData");
    EXPECT_EQ(boxes.calls()[0].style, MB_ICONSTOP);
    // The flag and both records outlast the failure, so the user can still save them elsewhere.
    EXPECT_TRUE(store.fileChanged);
    EXPECT_EQ(store.lastIndex, 1);
    EXPECT_EQ(readText(original), before);
    // The arrow must come back on the failing way out too, or the window would keep the wait
    // cursor.
    EXPECT_EQ(cursor.events(), (std::vector<std::string>{"wait", "arrow"}));
}

class UpgradeTest : public DataFileTest {
protected:
    // Each line tests something different: a heading too short for a record, a line ended by a
    // bare line feed, one too long for the reader to take in one piece, and a last one with no
    // line end. The bare line feed becomes a carriage return and line feed in the converted file.
    const std::string versionOne = "Old heading\r\n" + recordLine("01/01/95", 73, 82.4) + "\n" +
                                   std::string(150, 'L') + "\r\n" + recordLine("01/02/95", 8, 9.0);
};

TEST_F(UpgradeTest, YesConvertsInPlaceAndReads) {
    writeFile(versionOne);
    boxes.pushAnswer(IDYES);
    ASSERT_TRUE(readDataFile(ctx));

    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text,
              "This is not a HLX20W Version 2 Data File.  If it is a Version 1.x\n"
              "File This Function Can Update It To Version 2.  If it is NOT a\n"
              "Version 1.x File DO NOT Let This Function Update It!\n\n"
              "Do You Want To Update The File?");
    EXPECT_EQ(boxes.calls()[0].caption, "INCORRECT FILE");
    EXPECT_EQ(boxes.calls()[0].style, MB_ICONSTOP | MB_YESNO | MB_DEFBUTTON2);
    // Complete lines are copied unchanged; the unended last one stays on
    // disk as it was, and the reader ignores it as before.
    EXPECT_EQ(fileText(), std::string(kIdLine) + "\r\nOld heading\r\n" +
                              recordLine("01/01/95", 73, 82.4) + "\r\n" + std::string(150, 'L') +
                              "\r\n" + recordLine("01/02/95", 8, 9.0));
    // The original is kept beside it, byte for byte.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"Graph.dat", "Graph.dat.v1"}));
    // The copy still has the bare line feed after the first record, which the converted file no
    // longer has.
    EXPECT_EQ(readText(path + ".v1"), versionOne);
    // The old heading is short; of the long line's two pieces only the first
    // is long enough for a record.
    ASSERT_EQ(records().size(), 2u);
    // Two records from four lines: the heading is skipped, the 73 line counts, the long line gives
    // one, and the unended 01/02/95 line gives none.
    EXPECT_EQ(records()[0].spots, 73);
    // A date holds at most nine characters, so nine of the 150 letters are left.
    EXPECT_EQ(records()[1].dateText(), "LLLLLLLLL");
}

// Enter answers the question with No: a file of another kind is left alone.
TEST_F(UpgradeTest, EnterLeavesTheFileAsItWas) {
    writeFile(versionOne);
    boxes.pushAnswer(platform::ScriptedMessageBoxes::kEnter);
    EXPECT_FALSE(readDataFile(ctx));
    // rfind with position 0 matches only at the start, so this checks how the last message begins
    // and not its whole text.
    EXPECT_EQ(boxes.texts().back().rfind("Unable To Read Data File", 0), 0u);
    EXPECT_EQ(fileText(), versionOne);
    // No .v1 copy appears either: it is made only once the user has agreed.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"Graph.dat"});
}

// A copy already there is the older original: a second conversion (of a
// file given its old contents back) keeps it.
TEST_F(UpgradeTest, AnExistingCopyIsNotReplaced) {
    writeText(path + ".v1", "the first original\r\n");
    writeFile(versionOne);
    boxes.pushAnswer(IDYES);
    ASSERT_TRUE(readDataFile(ctx));
    EXPECT_EQ(readText(path + ".v1"), "the first original\r\n");
    // The conversion itself still goes ahead; only the making of a new copy is left out.
    EXPECT_EQ(fileText().rfind(std::string(kIdLine) + "\r\nOld heading\r\n", 0), 0u);
}

// A name taken by a folder (or a link to nothing) holds no copy: the file
// is not converted and the user is told why.
TEST_F(UpgradeTest, NoConversionWhereTheCopysNameIsTakenByNoFile) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "folder" : "dangling link");
        // Clears what the round before put there, or the link could not be created over the
        // folder. For a link, remove_all takes away the link itself and not its target.
        std::filesystem::remove_all(path + ".v1");
        if (folder)
            std::filesystem::create_directory(path + ".v1");
        else
            std::filesystem::create_symlink(dir.file("nowhere"), path + ".v1");
        writeFile(versionOne);
        boxes.clear();
        boxes.pushAnswer(IDYES);
        EXPECT_FALSE(readDataFile(ctx));
        // The first box is the question answered with Yes, the second tells why the conversion was
        // given up.
        ASSERT_EQ(boxes.calls().size(), 2u);
        EXPECT_EQ(boxes.calls()[1].text,
                  "Could Not Update Data File\n" + path + "\nIts Original Could Not Be Kept As\n" +
                      path + ".v1\nThat Name Is Taken By What Is Not A File.\n\nThe File Has Not "
                      "Been Changed.");
        EXPECT_EQ(fileText(), versionOne);
        expectEmptyStore();
    }
}

TEST_F(UpgradeTest, LinesEndingInCarriageReturnsAloneAreNotLost) {
    // Such a file has no line feed at all: the reader sees one unended line,
    // and the conversion must still keep every byte of it.
    const std::string crOnly = "Old heading\r" + recordLine("01/01/95", 73, 82.4) + "\r";
    writeFile(crOnly);
    boxes.pushAnswer(IDYES);
    // The result is not checked, because a file without a line feed offers the reader no complete
    // line; what counts here is the text on disk.
    readDataFile(ctx);
    EXPECT_EQ(fileText(), std::string(kIdLine) + "\r\n" + crOnly);
}

TEST_F(UpgradeTest, FailureLeavesTheFileAndAnEmptyStore) {
    // Nothing can be created beside a file of /proc, so the conversion's
    // write fails while the file itself reads fine.
    path = "/proc/self/status";
    std::string probe;
    // The path must be readable for the test to mean anything, since otherwise the read would fail
    // before the conversion is offered.
    if (!platform::readWholeFile(path, probe)) GTEST_SKIP() << "no /proc here";
    boxes.pushAnswer(IDYES);
    EXPECT_FALSE(readDataFile(ctx));
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[1].caption, "INCORRECT FILE");
    EXPECT_EQ(boxes.calls()[1].style, MB_ICONSTOP);
    // Only the beginning is compared, as the reason after it comes from the system.
    EXPECT_EQ(boxes.calls()[1].text.rfind("Could Not Update Data File\n/proc/self/status\n", 0), 0u)
        << boxes.calls()[1].text;
    expectEmptyStore();
    EXPECT_FALSE(cursor.waiting());
}

TEST_F(UpgradeTest, UpgradeOfAMissingFileTellsTheUser) {
    path = dir.file("gone.dat");
    // Called directly and not through readDataFile, so no question comes first and the single box
    // is the failure message.
    EXPECT_FALSE(upgradeDataFile(ctx));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "INCORRECT FILE");
    // The failed conversion must not leave an empty file or a copy behind.
    EXPECT_TRUE(dir.names().empty());
    EXPECT_EQ(cursor.events(), (std::vector<std::string>{"wait", "arrow"}));
}

class CommandTest : public DataFileTest {
protected:
    platform::ScriptedFileChooser chooser;
    // The base class is built first, so dir is ready when this initializer uses it.
    std::string other = dir.file("other.dat");

    void SetUp() override {
        // The spot numbers differ between the files, 1 here against 2 and 3 in the other, so
        // spotsRead() tells which file the store holds.
        writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 1, 1.0)}));
        writeText(other, crlfLines({std::string(kIdLine), recordLine("02/02/95", 2, 2.0),
                                    recordLine("02/03/95", 3, 3.0)}));
        ASSERT_TRUE(readDataFile(ctx));
    }
};

TEST_F(CommandTest, ChooserOptions) {
    const platform::FileChooserOptions options = dataFileChooserOptions(path);
    EXPECT_EQ(options.defaultExtension, "DAT");
    EXPECT_EQ(options.initialPath, path);
    ASSERT_EQ(options.filters.size(), 2u);
    EXPECT_EQ(options.filters[0].description, "Data Files (*.dat)");
    EXPECT_EQ(options.filters[0].pattern, "*.dat");
    EXPECT_EQ(options.filters[1].description, "All Files (*.*)");
    EXPECT_EQ(options.filters[1].pattern, "*.*");
    // This suits Open; Save As turns it off, so that a new name can be given.
    EXPECT_TRUE(options.fileMustExist);
}

TEST_F(CommandTest, OpenReadsTheChosenFile) {
    chooser.pushAnswer(other);
    openCommand(ctx, chooser);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(path, other);
    EXPECT_EQ(spotsRead(), (std::vector<int>{2, 3}));
    EXPECT_EQ(view.invalidateCalls, 1);
    ASSERT_EQ(chooser.calls().size(), 1u);
    EXPECT_EQ(chooser.calls()[0].kind, platform::ScriptedFileChooser::Kind::Open);
    // The chooser starts from the file open until then, as path changes only after the choice.
    EXPECT_EQ(chooser.calls()[0].options.initialPath, dir.file("Graph.dat"));
}

TEST_F(CommandTest, CancelAfterNoKeepsTheDataAsUnchanged) {
    store.fileChanged = true;
    boxes.pushAnswer(IDNO);
    chooser.pushAnswer(std::nullopt);
    openCommand(ctx, chooser);
    expectOneBox("Data File Has Changed - Do You Want To Save It First?", "FILE CHANGED",
                 MB_ICONQUESTION | MB_YESNO);
    // The No alone gives up the changes: the flag is cleared although the chooser is then
    // cancelled and the records stay in the store.
    EXPECT_FALSE(store.fileChanged);
    EXPECT_EQ(spotsRead(), std::vector<int>{1});
    EXPECT_EQ(view.invalidateCalls, 0);
    EXPECT_EQ(path, dir.file("Graph.dat"));
}

TEST_F(CommandTest, YesSavesBeforeTheChooser) {
    SolarRecord record;
    ASSERT_TRUE(store.readRecord(0, record));
    record.spots = 77;
    store.writeRecord(0, record);
    store.fileChanged = true;
    boxes.pushAnswer(IDYES);
    chooser.pushAnswer(other);
    openCommand(ctx, chooser);
    // The edited 77 must be in the old file, which proves that the save ran before path and store
    // went over to the chosen one.
    EXPECT_NE(readText(dir.file("Graph.dat")).find(recordLine("01/01/95", 77, 1.0)),
              std::string::npos);
    EXPECT_EQ(spotsRead(), (std::vector<int>{2, 3}));
}

TEST_F(CommandTest, AFailedSaveBeforeOpenOrReadKeepsTheChanges) {
    // The present path cannot be written (its folder is a plain file), so the
    // save the user asked for fails; the changed records must survive it.
    writeText(dir.file("plain"), "x");
    path = dir.file("plain/Graph.dat");
    store.fileChanged = true;
    boxes.pushAnswers({IDYES});
    chooser.pushAnswer(other);
    openCommand(ctx, chooser);
    // The chooser has an answer waiting but is not shown: the failed save ends the command before
    // it.
    EXPECT_TRUE(chooser.calls().empty());
    EXPECT_TRUE(store.fileChanged);
    EXPECT_EQ(spotsRead(), std::vector<int>{1});

    boxes.pushAnswers({IDYES});
    // A plain read asks the same question and stops in the same way, so the records are not
    // replaced by those on disk.
    EXPECT_FALSE(readDataFile(ctx));
    EXPECT_TRUE(store.fileChanged);
    EXPECT_EQ(spotsRead(), std::vector<int>{1});
    EXPECT_EQ(boxes.calls().back().caption, "SaveData");
}

TEST_F(CommandTest, SaveAsMayNameANewFile) {
    const std::string fresh = dir.file("fresh.dat");
    chooser.pushAnswer(fresh);
    store.fileChanged = true;
    saveAsCommand(ctx, chooser);
    ASSERT_EQ(chooser.calls().size(), 1u);
    EXPECT_EQ(chooser.calls()[0].kind, platform::ScriptedFileChooser::Kind::Save);
    EXPECT_FALSE(chooser.calls()[0].options.fileMustExist);
    // The new name becomes the present path, so later saves go there.
    EXPECT_EQ(path, fresh);
    EXPECT_EQ(readText(fresh), standardHeader() + recordLine("01/01/95", 1, 1.0) + "\r\n");
    EXPECT_FALSE(store.fileChanged);
}

TEST_F(CommandTest, FailedSaveAsKeepsThePath) {
    writeText(dir.file("plain"), "x");
    chooser.pushAnswer(dir.file("plain/new.dat"));
    saveAsCommand(ctx, chooser);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "SaveData");
    // A later Save must still go to the file that was read and not to the name that failed.
    EXPECT_EQ(path, dir.file("Graph.dat"));
}

TEST_F(CommandTest, CancelledSaveAsDoesNothing) {
    const std::string before = fileText();
    // No answer is queued, which the chooser treats as a cancel.
    saveAsCommand(ctx, chooser);
    saveCommand(ctx);  // Save writes to the present path
    EXPECT_EQ(path, dir.file("Graph.dat"));
    EXPECT_EQ(fileText(), standardHeader() + recordLine("01/01/95", 1, 1.0) + "\r\n");
    // The file as set up had only the identification line above its record, so the full header
    // shows that the Save really wrote.
    EXPECT_NE(before, fileText());
}

// Saving a stagger plot's sample: every way to a save asks first, Enter
// answers No and the whole file stays on disk.
class StaggerSaveTest : public DataFileTest {
protected:
    std::string whole;

    void SetUp() override {
        std::vector<std::string> lines{std::string(kIdLine)};
        for (int day = 1; day <= 28; ++day) {
            // The date takes eight characters and the ending NUL, well within the sixteen.
            char date[16];
            std::snprintf(date, sizeof date, "01/%02d/10", day);
            // Spots equal the day and flux is 70 plus the day, so day 8 reads 8 and 78.0 and a
            // sampled record is easy to recognize.
            lines.push_back(recordLine(date, day, 70.0 + day));
        }
        whole = crlfLines(lines);
        writeFile(whole);
        // The stagger settings must be in place before the read, since the read picks the days.
        settings.StaggerPlot = 1;
        settings.StaggerPlotDays = 7;
        settings.StaggerPlotStartDay = "01/01/10";
        ASSERT_TRUE(readDataFile(ctx));
        // Starting at day 1 in steps of 7 gives 1, 8, 15 and 22; the next would be 29, past the
        // last day.
        ASSERT_EQ(spotsRead(), (std::vector<int>{1, 8, 15, 22}));
        store.fileChanged = true;  // as after an edit in the data editor
    }

    // The call index is needed because another question may come first; target is the file about
    // to be written, which for Save As is the new name.
    void expectAskedAboutTheSample(std::size_t call, const std::string& target) const {
        // Leaves the helper before the index is used if the box was never shown.
        ASSERT_LT(call, boxes.calls().size());
        const auto& asked = boxes.calls()[call];
        EXPECT_EQ(asked.text, "The Stagger Plot Is On: Only Every 7th Day From 01/01/10 On Was "
                              "Read.\nSaving Now Writes Only Those Days To\n" +
                                  target +
                                  "\nAnd Leaves Out All The Others.\n\nDo You Want To Save "
                                  "Only The Sampled Days?");
        EXPECT_EQ(asked.caption, "STAGGER PLOT");
        EXPECT_EQ(asked.style, MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON2);
    }
};

TEST_F(StaggerSaveTest, SaveAsksAndEnterKeepsTheWholeFile) {
    boxes.pushAnswer(platform::ScriptedMessageBoxes::kEnter);
    saveCommand(ctx);
    expectAskedAboutTheSample(0, path);
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(fileText(), whole);
    // The refused save leaves the changes marked, so the same command can ask again below.
    EXPECT_TRUE(store.fileChanged);

    boxes.pushAnswer(IDYES);
    saveCommand(ctx);
    EXPECT_EQ(fileText(), standardHeader() + crlfLines({recordLine("01/01/10", 1, 71.0),
                                                        recordLine("01/08/10", 8, 78.0),
                                                        recordLine("01/15/10", 15, 85.0),
                                                        recordLine("01/22/10", 22, 92.0)}));
    EXPECT_FALSE(store.fileChanged);
}

TEST_F(StaggerSaveTest, SaveAsToANewNameStaysPossible) {
    platform::ScriptedFileChooser chooser;
    const std::string sample = dir.file("sample.dat");
    // One answer for each of the two Save As calls, as the first is turned down only after the
    // name is chosen.
    chooser.pushAnswer(sample);
    chooser.pushAnswer(sample);
    boxes.pushAnswer(platform::ScriptedMessageBoxes::kEnter);
    saveAsCommand(ctx, chooser);
    expectAskedAboutTheSample(0, sample);
    EXPECT_FALSE(std::filesystem::exists(sample));
    EXPECT_EQ(path, dir.file("Graph.dat"));

    boxes.pushAnswer(IDYES);
    saveAsCommand(ctx, chooser);
    EXPECT_EQ(path, sample);
    // Four sampled records of 25 bytes each: 23 characters and the two of the line end.
    EXPECT_EQ(readText(sample).size(), standardHeader().size() + 4 * 25);
    EXPECT_EQ(readText(dir.file("Graph.dat")), whole);
}

// The question before a re-read (as the Stagger Plot command and Open do)
// and before a new file is opened.
TEST_F(StaggerSaveTest, TheQuestionsBeforeAReadAskAboutTheSampleToo) {
    // Yes goes to the question whether to save first, Enter to the one about the sample. Declining
    // the second means nothing was saved, so the read is given up too.
    boxes.pushAnswers({IDYES, platform::ScriptedMessageBoxes::kEnter});
    EXPECT_FALSE(readDataFile(ctx));
    expectAskedAboutTheSample(1, path);
    EXPECT_EQ(fileText(), whole);
    EXPECT_TRUE(store.fileChanged);
    EXPECT_EQ(spotsRead(), (std::vector<int>{1, 8, 15, 22}));

    // Empties the list of calls, so that index 1 again means the second box of the command below.
    boxes.clear();
    platform::ScriptedFileChooser chooser;
    boxes.pushAnswers({IDYES, platform::ScriptedMessageBoxes::kEnter});
    openCommand(ctx, chooser);
    expectAskedAboutTheSample(1, path);
    EXPECT_TRUE(chooser.calls().empty());
    EXPECT_EQ(fileText(), whole);
}

// A read without the stagger plot holds every record again: no question.
TEST_F(StaggerSaveTest, AWholeReadSavesWithoutAsking) {
    settings.StaggerPlot = 0;
    // Without this the read would first ask to save the sampled records.
    store.fileChanged = false;
    ASSERT_TRUE(readDataFile(ctx));
    boxes.clear();
    saveCommand(ctx);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(records().size(), 28u);
}

TEST(StaggerSampleText, CountsTheDaysPlainly) {
    // A step of 1 has wording of its own without an ordinal; 11 takes "th" although it ends in 1,
    // while 21 takes "st".
    const struct {
        int every;
        const char* words;
    } cases[] = {{1, "Only The Days From 01/01/10 On Were Read."},
                 {2, "Only Every 2nd Day From 01/01/10 On Was Read."},
                 {3, "Only Every 3rd Day From 01/01/10 On Was Read."},
                 {11, "Only Every 11th Day From 01/01/10 On Was Read."},
                 {21, "Only Every 21st Day From 01/01/10 On Was Read."},
                 {28, "Only Every 28th Day From 01/01/10 On Was Read."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.every);
        EXPECT_NE(texts::askSaveStaggerSample("x.dat", c.every, "01/01/10").find(c.words),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace plotter::testing
