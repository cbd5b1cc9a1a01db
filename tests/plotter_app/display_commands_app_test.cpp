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

}  // namespace
}  // namespace apptest
