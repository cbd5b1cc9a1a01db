// The Records, Display and Print Options and Stagger Plot items of the real
// window, with scripted dialogs: each item reaches its dialog with the look
// in force, and what the dialog answers reaches the settings, the records,
// the settings file and the screen.

#include <QAction>

#include "app_fixture.h"
#include "platform/ini_profile.h"
#include "plotter/app/command_ids.h"

namespace apptest {
namespace {

using namespace plotter::app;

std::string iniValue(const std::string& path, const char* key) {
    return platform::getProfileString(path, "SOLAR_DATA", key, "<none>", 256);
}

TEST_F(AppTest, RecordsShowsTheExtremesOfTheFile) {
    writeSettings();
    start(writeData("a.dat", 30));
    frame().menuAction(ID_RECORDS)->trigger();
    ASSERT_EQ(displayDialogs.recordsShown.size(), 1u);
    const plotter::RecordExtremesTexts& rows = displayDialogs.recordsShown[0];
    // Day 25 has the most sun spots (20 + 175), the first day the fewest.
    EXPECT_EQ(rows[0], (plotter::RecordExtremeRow{106, 107, "01/26/00", "195"}));
    EXPECT_EQ(rows[1], (plotter::RecordExtremeRow{108, 109, "01/01/00", "20"}));
    EXPECT_EQ(displayDialogs.looks, std::vector<bool>{true});
}

TEST_F(AppTest, DisplayOptionsReachTheSettingsFileAndTheDialogFollowsThe3dLook) {
    writeSettings();
    start(writeData("a.dat", 30));
    paintNow();
    ASSERT_EQ(settings().GridON, 1);
    displayDialogs.onDisplayPrint = [](plotter::DisplayPrintValues& v) {
        v.checks[37] = 0;  // "Display Grid"
        v.checks[9] = 1;   // "Overall Printout", "Print", "Av. Solar Flux"
        return true;
    };
    app->state().appearance3D = false;
    frame().menuAction(ID_DISPLAY_PRINT_OPTIONS)->trigger();
    EXPECT_EQ(settings().GridON, 0);
    EXPECT_EQ(settings().POverallAvfluxON, 1);
    EXPECT_TRUE(session().chart().averagesValid);
    frame().menuAction(ID_SAVE_CONFIG_NOW)->trigger();
    EXPECT_EQ(iniValue(dir.file("heliox.ini"), "GridON"), "0");
    EXPECT_EQ(iniValue(dir.file("heliox.ini"), "POverallAvfluxON"), "1");
    EXPECT_EQ(displayDialogs.looks, std::vector<bool>{false});
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(AppTest, StaggerPlotOnAndOffFromTheMenu) {
    writeSettings();
    start(writeData("a.dat", 60));
    QAction* item = frame().menuAction(ID_STAGGER_PLOT);
    displayDialogs.onStagger = [](plotter::StaggerPlotValues& v) {
        v = {1, 10, "1/5/00"};
        return true;
    };
    item->trigger();
    EXPECT_EQ(settings().StaggerPlot, 1);
    EXPECT_EQ(settings().StaggerPlotStartDay, "01/05/00");
    EXPECT_EQ(store().lastIndex, 5);  // days 4, 14, ..., 54
    EXPECT_TRUE(item->isChecked());

    displayDialogs.onStagger = [](plotter::StaggerPlotValues& v) {
        v.enable = 0;
        return true;
    };
    item->trigger();
    EXPECT_EQ(settings().StaggerPlot, 0);
    EXPECT_EQ(store().lastIndex, 59);
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(boxes.calls().empty());
}

// A stagger plot's records are a sample: Save and the question on closing
// ask before writing them, and the default answer keeps the whole file.
TEST_F(AppTest, SavingAStaggerSampleAsksFirstAndEnterKeepsTheWholeFile) {
    writeSettings();
    const std::string path = writeData("a.dat", 120);
    const std::string whole = testsupport::readText(path);
    start(path);
    displayDialogs.onStagger = [](plotter::StaggerPlotValues& v) {
        v = {1, 7, "1/1/00"};
        return true;
    };
    frame().menuAction(ID_STAGGER_PLOT)->trigger();
    ASSERT_EQ(store().lastIndex, 17);  // days 0, 7, ..., 119

    boxes.pushAnswer(platform::ScriptedMessageBoxes::kEnter);
    frame().menuAction(ID_FILE_SAVE)->trigger();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "STAGGER PLOT");
    EXPECT_EQ(testsupport::readText(path), whole);

    // Closing with the changes: Yes to saving them, Enter to the sample's
    // question; the window stays open, the file whole, for a Save As.
    store().fileChanged = true;
    boxes.pushAnswers({platform::IDYES, platform::ScriptedMessageBoxes::kEnter});
    EXPECT_FALSE(frame().close());
    EXPECT_EQ(boxes.calls().back().caption, "STAGGER PLOT");
    EXPECT_EQ(testsupport::readText(path), whole);
    EXPECT_TRUE(store().fileChanged);

    const std::string sample = dir.file("sample.dat");
    chooser.pushAnswer(sample);
    boxes.pushAnswer(platform::IDYES);
    frame().menuAction(ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(testsupport::readText(sample).size(), plotter::standardHeader().size() + 18 * 25);
    EXPECT_EQ(testsupport::readText(path), whole);
}

}  // namespace
}  // namespace apptest
