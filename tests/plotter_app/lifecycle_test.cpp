// Start-up and shut-down: the command-line rule, the first run, the frame's
// placement, the save question at the end, the settings written at the end,
// the configuration commands.

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <QElapsedTimer>
#include <QAction>
#include <filesystem>

#include "app_fixture.h"
#include "plotter/app/about_dlg.h"
#include "platform/ini_profile.h"
#include "platform/safe_file.h"
#include "plotter/app/command_ids.h"

namespace apptest {
namespace {

using namespace plotter::app;
namespace fs = std::filesystem;

std::string iniValue(const std::string& path, const char* key) {
    return platform::getProfileString(path, "SOLAR_DATA", key, "<none>", 256);
}

TEST_F(AppTest, AFirstRunReadsTheDataThenShowsTheNoticeThenTheHelp) {
    // No settings file, and no data file where the path points.
    start("");
    // With neither an argument nor a remembered name, the path is GRAPH.DAT in the current folder.
    EXPECT_EQ(app->state().dataFilePath, fs::current_path().string() + "/GRAPH.DAT");
    EXPECT_FALSE(app->state().pathFromCommandLine);
    // The failed read is reported first and the notice comes second; the checks below rely on that
    // order.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].caption, "ReadData");
    const auto& notice = boxes.calls()[1];
    EXPECT_EQ(notice.text,
              "Since this is the first time you have run this\nprogram, the HELP file will be "
              "displayed");
    // The box is called with an empty caption, and the user sees the program's title instead.
    EXPECT_EQ(notice.caption, "");
    EXPECT_EQ(notice.shownCaption, "HLX 2.02W Solar Data Plot Utility");
    EXPECT_EQ(notice.style, platform::MB_OK);
    // The help window notes how many boxes had been shown when it opened. A 2 means that it came
    // after both.
    EXPECT_EQ(help.boxesBefore, (std::vector<std::size_t>{2}));
    // The settings file was made at once.
    EXPECT_EQ(iniValue(dir.file("heliox.ini"), "Version"), "HLX Version 2.01 Configuration File");
    EXPECT_TRUE(session().firstRun());
    // Nothing was read here, so a last index of 0 is no proof that there is one record.
    EXPECT_EQ(store().lastIndex, 0);
}

TEST_F(AppTest, ALaterRunShowsNoNoticeAndNoHelp) {
    writeSettings();
    start(writeData("a.dat", 10));
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(help.boxesBefore.empty());
    EXPECT_FALSE(session().firstRun());
}

TEST_F(AppTest, TheCommandLinePathWinsOverTheRememberedOne) {
    const std::string remembered = writeData("remembered.dat", 20);
    writeSettings("SaveOpenFile=1\r\nFileName=" + remembered + "\r\n");
    // The two files differ in length, so the last index tells which was read: 29 for this one, 19
    // for the remembered one. The space in the name must survive as well.
    const std::string given = writeData("given file.dat", 30);
    start(given);
    EXPECT_EQ(app->state().dataFilePath, given);
    EXPECT_TRUE(app->state().pathFromCommandLine);
    EXPECT_EQ(store().lastIndex, 29);
}

TEST_F(AppTest, WithoutACommandLineTheRememberedFileIsRead) {
    const std::string remembered = writeData("remembered.dat", 20);
    writeSettings("SaveOpenFile=1\r\nFileName=" + remembered + "\r\n");
    start("");
    EXPECT_EQ(app->state().dataFilePath, remembered);
    EXPECT_EQ(store().lastIndex, 19);
}

TEST_F(AppTest, TheFrameIsPlacedFromTheSettingsWhenSavePosIsSet) {
    writeSettings("SavePos=1\r\nPosTop=40\r\nPosLeft=30\r\nPosRight=730\r\nPosBottom=540\r\n");
    start(writeData("a.dat", 10));
    EXPECT_EQ(frame().windowTitle(), "HELIOX Solar Data Plot Utility Version 2.02w");
    // The settings hold edges, not sizes: 730 - 30 gives the width of 700 and 540 - 40 the height
    // of 500.
    EXPECT_EQ(frame().size(), QSize(700, 500));
    EXPECT_EQ(frame().pos(), QPoint(30, 40));
}

TEST_F(AppTest, ThePlaceSavedIsThePlaceRestored) {
    // Saved and restored over and over, the frame stays where it was put.
    writeSettings("AutosaveCfg=1\r\nSavePos=1\r\nPosTop=40\r\nPosLeft=30\r\nPosRight=730\r\n"
                  "PosBottom=540\r\n");
    // A shift of even one pixel between saving and restoring would add up, because each round
    // starts from the settings that the round before wrote at closing.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        start(writeData("a.dat", 10));
        frame().show();
        QApplication::processEvents();
        EXPECT_EQ(frame().pos(), QPoint(30, 40));
        EXPECT_EQ(frame().size(), QSize(700, 500));
        frame().close();
        app.reset();
        const std::string ini = dir.file("heliox.ini");
        EXPECT_EQ(iniValue(ini, "PosTop"), "40");
        EXPECT_EQ(iniValue(ini, "PosLeft"), "30");
        EXPECT_EQ(iniValue(ini, "PosRight"), "730");
        EXPECT_EQ(iniValue(ini, "PosBottom"), "540");
    }
}

TEST_F(AppTest, TheAboutBoxStandsBelowTheMenuBar) {
    writeSettings();
    start(writeData("a.dat", 10));
    frame().show();
    QApplication::processEvents();
    ASSERT_GT(frame().menuBar()->height(), 0);
    QPoint shownAt, expected;
    // The command below does not return while the box is open, so the look at it has to be
    // scheduled beforehand.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<plotter::app::CAboutDlg*>(QApplication::activeModalWidget());
        if (!about) return;
        shownAt = about->pos();
        expected = frame().centralWidget()->mapToGlobal(about->dialogRect(50, 24, 0, 0).topLeft());
        // Closing the box lets the waiting command return.
        about->reject();
    });
    frame().onCommand(ID_APP_ABOUT);
    EXPECT_EQ(shownAt, expected);
    // If the box was not found, both points stay at their defaults and the check above passes.
    // Being below the menu bar shows that a real position was measured.
    EXPECT_GT(shownAt.y(), frame().mapToGlobal(QPoint(0, 0)).y() + frame().menuBar()->height() - 1);
}

TEST_F(AppTest, WithoutSavePosThePositionKeysAreIgnored) {
    writeSettings("SavePos=0\r\nPosTop=40\r\nPosLeft=30\r\nPosRight=130\r\nPosBottom=140\r\n");
    start(writeData("a.dat", 10));
    // Had the keys been obeyed, the frame would measure 130 - 30 by 140 - 40.
    EXPECT_NE(frame().size(), QSize(100, 100));
}

TEST_F(AppTest, ClosingWithChangedDataAnsweredNoKeepsTheFile) {
    writeSettings();
    const std::string path = writeData("a.dat", 10, "the user's comment");
    start(path);
    // Setting the flag is enough to bring up the question; the records themselves are unchanged.
    store().fileChanged = true;
    boxes.pushAnswer(platform::IDNO);
    frame().close();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Data File Has Changed - Do You Want To Save It?");
    EXPECT_EQ(boxes.calls()[0].caption, "FILE CHANGED");
    EXPECT_EQ(boxes.calls()[0].style, platform::MB_ICONQUESTION | platform::MB_YESNO);
    // The comment in the file shows that nothing was written, since a save would have replaced it,
    // as the next test shows.
    EXPECT_EQ(testsupport::readText(path), dataFileText(10, "the user's comment"));
    EXPECT_TRUE(store().empty());
    EXPECT_TRUE(session().destroyed());
}

TEST_F(AppTest, ClosingWithChangedDataAnsweredYesSavesIt) {
    writeSettings();
    const std::string path = writeData("a.dat", 10, "the user's comment");
    start(path);
    store().fileChanged = true;
    boxes.pushAnswer(platform::IDYES);
    frame().close();
    // The expected text has no user comment: saving writes a header of its own along with the
    // records.
    EXPECT_EQ(testsupport::readText(path), dataFileText(10));
    EXPECT_TRUE(store().empty());
}

// The window's Ctrl+S after an outside update wrote the old days back over
// the new ones without a word; now it asks, and so does coming back to the
// front.
TEST_F(AppTest, TheWindowAsksBeforeSavingOverAFileChangedOnDisk) {
    writeSettings();
    const std::string path = writeData("a.dat", 10);
    start(path);
    frame().show();
    const std::string updated = dataFileText(12);
    // This plays the other program. The store still holds 10 records and is not marked as changed,
    // so the difference on disk alone has to cause the question.
    ASSERT_TRUE(platform::writeFileSafely(path, updated));

    boxes.pushAnswer(platform::IDCANCEL);
    frame().onCommand(ID_FILE_SAVE);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "File Changed On Disk");
    EXPECT_EQ(testsupport::readText(path), updated);

    // Back at the front: asked again, and the user reloads.
    boxes.pushAnswer(platform::IDNO);
    QEvent activation(QEvent::ActivationChange);
    frame().activateWindow();
    // Handles events until the condition holds or five seconds have passed, then tests it once
    // more for the result, so a slow desktop costs time and not a failure.
    auto waitFor = [](auto done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return frame().isActiveWindow(); }));
    // The event is sent by hand once the window is active, so the check for a changed file runs
    // even if the window was active all along.
    QApplication::sendEvent(&frame(), &activation);
    EXPECT_TRUE(waitFor([&] { return boxes.calls().size() >= 2; }));
    // The wait ends at two boxes or more, and this demands exactly two: coming to the front must
    // ask just once. The 12 records of the new file give the last index 11.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(store().lastIndex, 11);
    EXPECT_EQ(testsupport::readText(path), updated);
}

TEST_F(AppTest, AFailedSaveAtClosingKeepsTheWindowAndTheChanges) {
    writeSettings();
    start(writeData("a.dat", 10));
    testsupport::writeText(dir.file("plain"), "x");
    app->state().dataFilePath = dir.file("plain/a.dat");  // its folder is a file
    store().fileChanged = true;
    boxes.pushAnswer(platform::IDYES);
    // A false result means that the close was refused. Going on after a failed save would lose the
    // changes, so the session, the records and the changed flag must all stay as they were.
    EXPECT_FALSE(frame().close());
    EXPECT_EQ(boxes.calls().back().caption, "SaveData");
    EXPECT_FALSE(session().destroyed());
    EXPECT_TRUE(store().fileChanged);
    EXPECT_EQ(store().lastIndex, 9);

    // Answering No then closes, as ever.
    boxes.pushAnswer(platform::IDNO);
    // The flag is still set, so the question comes again, and No gives up the changes.
    EXPECT_TRUE(frame().close());
    EXPECT_TRUE(session().destroyed());
}

TEST_F(AppTest, ClosingUnchangedDataAsksNothingAndEndsOnce) {
    writeSettings();
    start(writeData("a.dat", 10));
    frame().close();
    // A second close and the end of the program object must not run the closing steps again or
    // bring up a box.
    frame().close();
    app.reset();
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(AppTest, AutoSaveWritesTheSettingsAtTheEndWithTheViewsRectangle) {
    writeSettings("AutosaveCfg=1\r\nCloseDays=100\r\n");
    start(writeData("a.dat", 300));
    // The file said 100, so finding 120 afterwards proves that the values in memory were written.
    settings().CloseDays = 120;
    // The rectangle is taken while the window is open, because closing it ends the session. The
    // saved edges are derived from the view: the top is moved up by 37 and the bottom down by 15,
    // while left and right are kept.
    const std::optional<plotter::ScreenRect> rect = view().viewScreenRect();
    ASSERT_TRUE(rect);
    frame().close();
    const std::string ini = dir.file("heliox.ini");
    EXPECT_EQ(iniValue(ini, "CloseDays"), "120");
    EXPECT_EQ(iniValue(ini, "PosTop"), std::to_string(rect->top - 37));
    EXPECT_EQ(iniValue(ini, "PosBottom"), std::to_string(rect->bottom + 15));
    EXPECT_EQ(iniValue(ini, "PosLeft"), std::to_string(rect->left));
    EXPECT_EQ(iniValue(ini, "PosRight"), std::to_string(rect->right));
}

TEST_F(AppTest, WithoutAutoSaveTheSettingsFileIsLeftAlone) {
    writeSettings("AutosaveCfg=0\r\n");
    const std::string before = testsupport::readText(dir.file("heliox.ini"));
    start(writeData("a.dat", 30));
    settings().CloseDays = 7;
    frame().close();
    // The whole text is compared, so rewriting the file with equal values in another layout would
    // fail too.
    EXPECT_EQ(testsupport::readText(dir.file("heliox.ini")), before);
}

TEST_F(AppTest, TheLegacyIniFileGoesAtTheEnd) {
    writeSettings();
    const std::string legacy = configFolder + "/HLX20W.INI";
    testsupport::writeText(legacy, "[x]\r\n");
    EXPECT_EQ(legacyIniPath(), legacy);
    start(writeData("a.dat", 10));
    // The old file must outlast the start and go at closing.
    EXPECT_TRUE(fs::exists(legacy));
    frame().close();
    EXPECT_FALSE(fs::exists(legacy));
}

TEST_F(AppTest, SaveConfigurationNowWritesEveryKey) {
    writeSettings();
    start(writeData("a.dat", 10));
    settings().PanDays = 77;
    frame().menuAction(ID_SAVE_CONFIG_NOW)->trigger();
    EXPECT_EQ(iniValue(dir.file("heliox.ini"), "PanDays"), "77");
    EXPECT_EQ(iniValue(dir.file("heliox.ini"), "FileName"), dir.file("a.dat"));
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(AppTest, SaveConfigurationNowTellsWhenTheFileCannotBeWritten) {
    writeSettings();
    start(writeData("a.dat", 10));
    // A folder where the settings file should be cannot be written over.
    fs::remove(dir.file("heliox.ini"));
    // The settings file is swapped for a folder after the start, so the program has read its
    // settings normally and only the writing fails.
    fs::create_directory(dir.file("heliox.ini"));
    frame().menuAction(ID_SAVE_CONFIG_NOW)->trigger();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "WriteSettings");
    EXPECT_EQ(boxes.calls()[0].style, platform::MB_ICONSTOP);
    EXPECT_NE(boxes.calls()[0].text.find(dir.file("heliox.ini")), std::string::npos);
    fs::remove(dir.file("heliox.ini"));
}

TEST_F(AppTest, LoadDefaultConfigurationBringsBackTheFilesColours) {
    writeSettings("Background=255\r\nCloseDays=100\r\n");
    start(writeData("a.dat", 300));
    settings().Background = platform::rgb(1, 2, 3);
    // The brush keeps a colour of its own beside the setting. Both are changed here so that the
    // test can tell whether loading the configuration refreshes the two of them.
    session().chart().resources.paneBrush.color = platform::rgb(1, 2, 3);
    settings().CloseDays = 50;
    const std::string shown = app->state().dataFilePath;
    frame().menuAction(ID_LOAD_DEFAULT_CONFIG)->trigger();
    EXPECT_EQ(settings().Background, 255u);
    EXPECT_EQ(session().chart().resources.paneBrush.color, 255u);
    EXPECT_EQ(settings().CloseDays, 100);
    // Loading the configuration must not switch to another data file.
    EXPECT_EQ(app->state().dataFilePath, shown);
}

TEST_F(AppTest, NewOnlyRepaints) {
    writeSettings();
    start(writeData("a.dat", 10));
    frame().onCommand(ID_FILE_NEW);
    // The ten records are still there, so New does not empty the store.
    EXPECT_EQ(store().lastIndex, 9);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(AppTest, SaveAsWritesUnderTheNewName) {
    writeSettings();
    start(writeData("a.dat", 10));
    const std::string target = dir.file("copy.dat");
    // The answer is queued first because the command asks for the name as soon as it is triggered.
    chooser.pushAnswer(target);
    frame().menuAction(ID_FILE_SAVE_AS)->trigger();
    // The new name becomes the current file, so a later plain Save goes there.
    EXPECT_EQ(app->state().dataFilePath, target);
    EXPECT_EQ(testsupport::readText(target), dataFileText(10));
}

}  // namespace
}  // namespace apptest
