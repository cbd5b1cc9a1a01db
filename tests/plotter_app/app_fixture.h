#pragma once
// A whole plotter started in a fresh working folder with scripted message
// boxes, file chooser, wait cursor and help, so that a test drives it as a
// user would without any real dialog.

#include <stdlib.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/recording_wait_cursor.h"
#include "platform/scripted_file_chooser.h"
#include "platform/scripted_message_boxes.h"
#include "plotter/app/hlx20w_app.h"
#include "plotter/app/hlx20w_view.h"
#include "plotter/app/main_frame.h"
#include "plotter/chart/scripted_display_dialogs.h"
#include "plotter/core/data_file.h"
#include "plotter/res/strings.h"
#include "tests/support/temp_dir.h"

namespace apptest {

// Writes down how many boxes had been shown each time the help opened.
class RecordingHelp final : public plotter::app::HelpViewer {
public:
    explicit RecordingHelp(const platform::ScriptedMessageBoxes& boxes) : boxes_(boxes) {}
    void showContents() override { boxesBefore.push_back(boxes_.calls().size()); }
    std::vector<std::size_t> boxesBefore;

private:
    const platform::ScriptedMessageBoxes& boxes_;
};

// A data file of `count` days from 01/01/00 on, with sun spots and flux
// rising and falling so that every pane has something to draw.
// count records with dates of 28-day months; values(i, record) sets the
// i-th record's values (by default a saw tooth in each).
inline std::string dataFileText(
    int count, const std::string& comment = {},
    const std::function<void(int, plotter::SolarRecord&)>& values = [](int i, plotter::SolarRecord& r) {
        r.spots = static_cast<std::int16_t>(20 + (i * 7) % 180);
        r.flux = 70.0 + (i * 3) % 150;
    }) {
    std::string text = plotter::standardHeader();
    if (!comment.empty()) text += "! " + comment + "\r\n";
    for (int i = 0; i < count; ++i) {
        plotter::SolarRecord r;
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", (i / 28) % 12 + 1, i % 28 + 1,
                      (i / 336) % 100);
        r.setDate(date);
        values(i, r);
        text += plotter::formatRecordLine(r) + "\r\n";
    }
    return text;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        configFolder = dir.file("config");
        std::filesystem::create_directory(configFolder);
        ::setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        ::unsetenv("HLX_NO_3D");
    }
    void TearDown() override {
        app.reset();
        std::filesystem::current_path(oldFolder_);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HLX_NO_3D");
    }

    // A settings file that is not a first run, with extra "key=value" lines.
    void writeSettings(const std::string& extraLines = {}) {
        testsupport::writeText(dir.file("heliox.ini"),
                               "[SOLAR_DATA]\r\nVersion=HLX Version 2.01 Configuration File\r\n" +
                                   extraLines);
    }
    std::string writeData(const std::string& name, int count, const std::string& comment = {}) {
        const std::string path = dir.file(name);
        testsupport::writeText(path, dataFileText(count, comment));
        return path;
    }

    // Starts the program as the command line would, and shows its window.
    plotter::app::CMainFrame& start(const std::string& dataFile) {
        plotter::app::AppServices services{boxes, chooser, cursor, help};
        services.displayDialogs = &displayDialogs;
        app = std::make_unique<plotter::app::CHlx20wApp>(services);
        plotter::app::CommandLine line;
        line.dataFilePath = dataFile;
        EXPECT_TRUE(app->initInstance(line));
        return *app->mainFrame();
    }
    plotter::app::CMainFrame& frame() { return *app->mainFrame(); }
    plotter::app::CHlx20wView& view() { return frame().view(); }
    plotter::app::PlotterSession& session() { return view().session(); }
    plotter::RecordStore& store() { return app->state().store; }
    plotter::PlotSettings& settings() { return session().chart().settings; }

    // Lets the window lay itself out and paint once.
    void paintNow() {
        QApplication::processEvents();
        view().repaint();
    }

    testsupport::TempDir dir;
    std::string configFolder;
    platform::ScriptedMessageBoxes boxes{plotter::res::kApplicationTitle};
    platform::ScriptedFileChooser chooser;
    platform::RecordingWaitCursor cursor;
    RecordingHelp help{boxes};
    plotter::ScriptedDisplayDialogs displayDialogs;
    std::unique_ptr<plotter::app::CHlx20wApp> app;

private:
    std::filesystem::path oldFolder_;
};

}  // namespace apptest
