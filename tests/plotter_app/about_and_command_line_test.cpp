// The about box's texts and figures, and the command line.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "plotter/app/about_dlg.h"
#include "plotter/app/help_window.h"
#include "plotter/app/command_line.h"
#include "plotter/app/system_figures.h"
#include "plotter/core/project_version.h"
#include "tests/support/dialog_checks.h"
#include "tests/support/run_program.h"

namespace {

using namespace plotter::app;

// Finds a label by its object name. A missing label gives the text "<missing>", so the comparison
// in the test fails with a readable value instead of following a null pointer.
QString labelText(const QDialog& dialog, const char* name) {
    auto* label = dialog.findChild<QLabel*>(name);
    return label ? label->text() : QString("<missing>");
}

// Each figure is tried as present, absent and at an edge. Zero is a real figure and must read "0
// KB Available", while only an empty optional reads "Unavailable". The disk figure 5000000000 is
// above 4294967295, so it comes out wrong if any step on the way to the label narrows it to 32
// bits.
TEST(AboutBox, ShowsTheGivenFigures) {
    const struct {
        AboutFigures figures;
        const char* memory;
        const char* disk;
        const char* coprocessor;
    } rows[] = {
        {{1234, true, 99}, "1234 KB Available", "99 KB Available", "Present"},
        {{std::nullopt, false, std::nullopt}, "Unavailable", "Unavailable", "Not Present"},
        {{0, true, 5000000000ull}, "0 KB Available", "5000000000 KB Available", "Present"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.memory);
        CAboutDlg about(nullptr, row.figures);
        EXPECT_EQ(about.windowTitle(), "HELIOX SOLAR PLOT UTILITY Version 2.01w");
        EXPECT_EQ(labelText(about, "119"), row.memory);
        EXPECT_EQ(labelText(about, "120"), row.disk);
        EXPECT_EQ(labelText(about, "121"), row.coprocessor);
        auto* ok = about.findChild<QPushButton*>("1");
        // ASSERT rather than EXPECT, because the two checks below follow the pointer.
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_TRUE(ok->isDefault());
    }
}

TEST(AboutBox, HasItsFixedTextsAndTheSizeOfItsTemplate) {
    CAboutDlg about(nullptr, AboutFigures{});
    QStringList texts;
    for (auto* label : about.findChildren<QLabel*>()) texts << label->text();
    for (const char* text : {"HELIOX Solar Data Plot Utility", "Version 2.02 for Windows",
                             "Available Memory", "Available Disk Space", "Math Coprocessor"}) {
        // The list compares whole strings, so a label that merely contains the expected text among
        // other words does not count.
        EXPECT_TRUE(texts.contains(text)) << text;
    }
    // The expected sizes go through the dialog's own dialogRect() instead of being written in
    // pixels, so the test does not depend on the pixel size of the font in use.
    EXPECT_EQ(about.size(), about.dialogRect(0, 0, 211, 142).size());
    // The OK button lies right of the first frame, as in the template.
    EXPECT_EQ(about.findChild<QPushButton*>("1")->geometry(), about.dialogRect(167, 20, 38, 14));
}

// The notice and terms are ours: they say what LICENSE says (MIT) and give
// the release the build defines; the titles keep their historic versions.
TEST(AboutBox, ItsNoticeAndVersionAgreeWithLicenseAndBuild) {
    CAboutDlg about(nullptr, AboutFigures{});
    EXPECT_EQ(labelText(about, "notice"),
              QString("Release %1, MIT License").arg(plotter::kProjectVersion));
    for (auto* label : about.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains("non-commercial")) << label->text().toStdString();
    }
    const std::string license = testsupport::readText(HLX_SOURCE_DIR "/LICENSE");
    // rfind() with position 0 can match only at the very start, so it yields 0 for a prefix and
    // npos otherwise, without searching the rest of the licence text.
    EXPECT_EQ(license.rfind("MIT License", 0), 0u);
    // The ", " after the version is part of the prefix. Without it a build of 1.2 would also
    // accept a text that says 1.20.
    EXPECT_EQ(std::string(versionText()).rfind(std::string("hlx202w ") + plotter::kProjectVersion + ", ", 0),
              0u)
        << versionText();
}

// Turns a list of complaints into one string, one per line. Comparing that with "" passes only for
// an empty list, and a failure prints every offending entry. Even an empty entry adds a newline
// and so still fails.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// At the desktop's font (the default, 16 points and, in a run of its own,
// QT_SCALE_FACTOR=2) every text fits, under a light or dark desktop palette
// every text reads, and OK shows its focus mark.
TEST(AboutBox, FitsAndReadsAtTheDesktopsFontAndPalette) {
    // Font and palette belong to the whole application, so they are saved here and put back after
    // the loops; otherwise later tests in this process would run with the last combination. The
    // checks inside are all EXPECT, which lets a failing round go on to the restoring lines.
    const QFont desktopFont = QApplication::font();
    const QPalette desktopPalette = QApplication::palette();
    // 0 stands for the desktop's own size, left untouched. With the two palettes and the two looks
    // this makes eight rounds.
    for (const int points : {0, 16}) {
        for (const bool dark : {false, true}) {
            for (const bool look3D : {true, false}) {
                SCOPED_TRACE(std::to_string(points) + (dark ? " dark" : " light") +
                             (look3D ? " 3D" : " flat"));
                // Each round starts again from the saved font, so a size set in one round does not
                // carry over into the next.
                QFont font = desktopFont;
                if (points != 0) font.setPointSize(points);
                QApplication::setFont(font);
                QApplication::setPalette(dark ? testsupport::darkDesktopPalette()
                                              : desktopPalette);
                CAboutDlg about(nullptr, AboutFigures{1234, true, 5000000000ull}, look3D);
                about.show();
                // Lets the pending show, layout and paint events run first, since the checks below
                // look at the dialog as it is displayed.
                QApplication::processEvents();
                EXPECT_EQ(joined(testsupport::clippedTexts(about)), "");
                EXPECT_EQ(joined(testsupport::unreadableColours(about)), "");
                EXPECT_TRUE(testsupport::focusMarkShown(about));
            }
        }
    }
    QApplication::setFont(desktopFont);
    QApplication::setPalette(desktopPalette);
}

TEST(HelpWindow, EscapeClosesIt) {
    HelpWindow help;
    help.showContents();
    ASSERT_NE(help.window(), nullptr);
    // The key press is sent only once the window system has exposed the window; a window that
    // never appears ends the test here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.window()));
    EXPECT_FALSE(help.window()->accessibleName().isEmpty());
    QTest::keyClick(help.window(), Qt::Key_Escape);
    EXPECT_FALSE(help.window()->isVisible());
    // It opens again at the next request.
    help.showContents();
    EXPECT_TRUE(help.window()->isVisible());
}

// The figures come from the machine running the test, so no exact value can be expected, only that
// there is one. A folder that does not exist must give an empty optional, which the about box
// shows as "Unavailable", rather than 0.
TEST(SystemFigures, ComeFromThisSystem) {
    EXPECT_TRUE(availableMemoryKb().has_value());
    EXPECT_TRUE(hasMathCoprocessor());
    EXPECT_TRUE(availableDiskKb(".").has_value());
    EXPECT_FALSE(availableDiskKb("/no/such/folder/anywhere").has_value());
}

// One command line and what parsing it must give. When ok is false only args is used, and the
// remaining fields are fillers that no check reads.
struct LineRow {
    std::vector<std::string> args;
    bool ok;
    std::string path;
    // Empty when no picture was asked for, which differs from an empty file name.
    std::optional<std::string> render;
    int width;
    int height;
};

// Options are read up to the first argument that is not one; from there on everything is joined
// with single spaces into the path, so "my", "data", "file.dat" becomes "my data file.dat" and a
// later "--render" is just part of the name. "--" ends the options and is dropped itself. Without
// --size the size is 640 by 480. A size needs an output to apply to, two numbers with x or X
// between them, no zero and nothing trailing, so "12x3a" is refused.
TEST(CommandLine, TakesOurOptionsFirstAndTheRestWhole) {
    const LineRow rows[] = {
        {{}, true, "", std::nullopt, 640, 480},
        {{"GRAPH.DAT"}, true, "GRAPH.DAT", std::nullopt, 640, 480},
        {{"my", "data", "file.dat"}, true, "my data file.dat", std::nullopt, 640, 480},
        {{"--render", "o.png"}, true, "", "o.png", 640, 480},
        {{"--render", "o.png", "--size", "320x200", "d.dat"}, true, "d.dat", "o.png", 320, 200},
        {{"--size", "10X20", "--render", "o.png"}, true, "", "o.png", 10, 20},
        {{"--", "--render"}, true, "--render", std::nullopt, 640, 480},
        {{"d.dat", "--render", "o.png"}, true, "d.dat --render o.png", std::nullopt, 640, 480},
        {{"--render"}, false, "", std::nullopt, 0, 0},
        {{"--render", "o.png", "--size", "320"}, false, "", std::nullopt, 0, 0},
        {{"--render", "o.png", "--size", "0x200"}, false, "", std::nullopt, 0, 0},
        {{"--render", "o.png", "--size", "40000x200"}, false, "", std::nullopt, 0, 0},
        {{"--render", "o.png", "--size", "12x3a"}, false, "", std::nullopt, 0, 0},
        {{"--render", "o.png", "--size"}, false, "", std::nullopt, 0, 0},
        {{"--size", "320x200", "d.dat"}, false, "", std::nullopt, 0, 0},
        {{"--", "--help"}, true, "--help", std::nullopt, 640, 480},
        {{"-"}, true, "-", std::nullopt, 640, 480},
        {{"--bogus", "d.dat"}, false, "", std::nullopt, 0, 0},
        {{"-x"}, false, "", std::nullopt, 0, 0},
    };
    for (const LineRow& row : rows) {
        std::string joined;
        // The brackets keep the argument borders visible in a failure message, so one argument "a
        // b" reads differently from "a" and "b".
        for (const auto& a : row.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const CommandLineParse parsed = parseCommandLine(row.args);
        // A mismatch must stop the test here, because the checks below read through parsed.line.
        ASSERT_EQ(parsed.line.has_value(), row.ok);
        if (!row.ok) {
            EXPECT_FALSE(parsed.error.empty());
            continue;
        }
        EXPECT_EQ(parsed.line->dataFilePath, row.path);
        EXPECT_EQ(parsed.line->renderOut, row.render);
        EXPECT_EQ(parsed.line->width, row.width);
        EXPECT_EQ(parsed.line->height, row.height);
    }
}

// Qt's own options go to Qt, with their values and in their order, and
// never into the data file's path; anything else with a '-' stays refused.
TEST(CommandLine, QtOptionsAreKeptForQtAndOthersRefused) {
    // "-style" takes the following argument as its value and is refused when none follows, while
    // "-style=fusion" carries its own. Names must match exactly: "-styles", "-Reverse" and
    // "--reverse" are all refused. Qt options may mix with our own, but only before the path
    // begins, so "d.dat", "-reverse" gives the path "d.dat -reverse" and nothing for Qt.
    const struct {
        std::vector<std::string> args;
        bool ok;
        std::vector<std::string> qt;
        std::string path;
    } rows[] = {
        {{"-style", "fusion", "d.dat"}, true, {"-style", "fusion"}, "d.dat"},
        {{"-style=fusion", "-reverse", "d.dat"}, true, {"-style=fusion", "-reverse"}, "d.dat"},
        {{"-platformtheme", "gtk3", "-geometry", "800x600+10+10"},
         true,
         {"-platformtheme", "gtk3", "-geometry", "800x600+10+10"},
         ""},
        {{"--render", "o.png", "-reverse", "d.dat"}, true, {"-reverse"}, "d.dat"},
        {{"-reverse", "--", "-style"}, true, {"-reverse"}, "-style"},
        {{"d.dat", "-reverse"}, true, {}, "d.dat -reverse"},
        {{"-style"}, false, {}, ""},
        {{"-styles", "x"}, false, {}, ""},
        {{"-Reverse"}, false, {}, ""},
        {{"--reverse"}, false, {}, ""},
    };
    for (const auto& row : rows) {
        std::string joined;
        for (const auto& a : row.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const CommandLineParse parsed = parseCommandLine(row.args);
        ASSERT_EQ(parsed.line.has_value(), row.ok) << parsed.error;
        if (!row.ok) continue;
        EXPECT_EQ(parsed.line->qtArguments, row.qt);
        EXPECT_EQ(parsed.line->dataFilePath, row.path);
    }
}

// A raster output is refused past 100 megapixels before anything is drawn;
// vector outputs keep every size the canvas can take.
TEST(CommandLine, RasterOutputsHaveAPixelCap) {
    // The rows sit on both sides of the limit: 10000 x 10000 is exactly 100000000 and passes,
    // 10000 x 10001 is 100010000 and fails. At the widest size, 32767 x 3051 is 99972117 and 32767
    // x 3052 is 100004884. "o.PNG" shows that the ending is matched regardless of case.
    const struct {
        std::vector<std::string> args;
        bool ok;
    } rows[] = {
        {{"--render", "o.png", "--size", "10000x10000"}, true},
        {{"--render", "o.png", "--size", "10000x10001"}, false},
        {{"--render", "o.png", "--size", "32767x32767"}, false},
        {{"--export", "o.png", "--size", "32767x3051"}, true},
        {{"--export", "o.PNG", "--size", "32767x3052"}, false},
        {{"--export", "o.svg", "--size", "32767x32767"}, true},
        {{"--export", "o.pdf", "--size", "32767x32767"}, true},
    };
    for (const auto& row : rows) {
        // Relies on every row having the file name second and the size fourth.
        SCOPED_TRACE(row.args[1] + " " + row.args[3]);
        const CommandLineParse parsed = parseCommandLine(row.args);
        EXPECT_EQ(parsed.line.has_value(), row.ok) << parsed.error;
        if (!row.ok) {
            // Checks the reason too, so a row refused on other grounds does not pass as a hit on
            // the pixel cap.
            EXPECT_NE(parsed.error.find("100 megapixels"), std::string::npos);
        }
    }
}

// "Before anything else" ends where the path begins: after "d.dat" the word "--help" belongs to
// the file name, and help stays false.
TEST(CommandLine, HelpAndVersionAreSeenBeforeAnythingElse) {
    EXPECT_TRUE(parseCommandLine({"--help"}).line->help);
    EXPECT_TRUE(parseCommandLine({"-h", "d.dat"}).line->help);
    EXPECT_TRUE(parseCommandLine({"--render", "o.png", "--version"}).line->version);
    EXPECT_FALSE(parseCommandLine({"d.dat", "--help"}).line->help);
}

// The program itself, with and without a display: none of these may need
// one, open a window or abort.
TEST(CommandLine, OwnOptionsEndTheProgramWithoutADisplay) {
    const struct {
        const char* name;
        std::vector<std::string> unset;
    } displays[] = {
        {"no display", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
        {"offscreen display", {}},
    };
    // Help goes to standard output with code 0, and a usage error goes to standard error with code
    // 2. The lone "-" is accepted by parseCommandLine() as a path, yet the program must still
    // refuse it as a usage error.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        bool usageOnOut;
        bool usageOnErr;
        // Null means the output is not compared as a whole, as for help, where finding the usage
        // text is enough. An empty string demands that nothing at all was written.
        const char* out;
    } rows[] = {
        {{"--help"}, 0, true, false, nullptr},
        {{"--version"}, 0, false, false, versionText()},
        {{"--bogus"}, 2, false, true, ""},
        {{"--render", "o.png", "--size"}, 2, false, true, ""},
        {{"--render", "o.png", "--size", "32767x32767"}, 2, false, true, ""},
        {{"--export", "-"}, 2, false, true, ""},
        {{"-"}, 2, false, true, ""},
    };
    for (const auto& display : displays) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(display.name) + " " + row.args.front());
            testsupport::ProgramSetup setup;
            setup.unset = display.unset;
            const testsupport::ProgramRun run = testsupport::runProgram(HLX202W_PROGRAM, row.args, setup);
            // Checked apart from the exit code, so that a program killed by a signal, as by an
            // abort, is told from one that ended by itself.
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exitCode, row.exitCode);
            if (row.out) {
                EXPECT_EQ(run.out, row.out);
            }
            EXPECT_EQ(run.out.find(usageText()) != std::string::npos, row.usageOnOut) << run.out;
            EXPECT_EQ(run.err.find(usageText()) != std::string::npos, row.usageOnErr) << run.err;
        }
    }
}

// Help or the version lost on a full disk or a closed pipe is a failure,
// said as one, not a silent exit.
TEST(CommandLine, HelpAndVersionNotWrittenFailWithAMessage) {
    for (const char* option : {"--help", "--version"}) {
        for (const bool closedPipe : {false, true}) {
            SCOPED_TRACE(std::string(option) + (closedPipe ? " closed pipe" : " full disk"));
            testsupport::ProgramSetup setup;
            setup.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
            if (closedPipe) {
                setup.closedStdout = true;
            } else {
                // On Linux every write to /dev/full fails as if the disk were full. With buffered
                // output that error may surface only at the flush, so the program has to check
                // that as well.
                setup.stdoutPath = "/dev/full";
            }
            const testsupport::ProgramRun run =
                testsupport::runProgram(HLX202W_PROGRAM, {option}, setup);
            // Writing to a pipe without a reader raises SIGPIPE, which by default kills the
            // process. A signal of 0 together with code 1 shows that the program lived on to
            // report the failure.
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find("hlx202w: could not write to standard output\n"),
                      std::string::npos)
                << run.err;
        }
    }
}

// A window without a screen is refused with a message, not a Qt abort.
// An empty QT_QPA_PLATFORM names no platform, for Qt as for us.
TEST(CommandLine, TheWindowWithoutADisplayFailsWithAMessage) {
    for (const bool emptyPlatform : {false, true}) {
        SCOPED_TRACE(emptyPlatform ? "QT_QPA_PLATFORM empty" : "QT_QPA_PLATFORM unset");
        testsupport::ProgramSetup setup;
        setup.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        // The variable is now in both lists, so this round differs from the first only if
        // runProgram() removes variables before it sets them.
        if (emptyPlatform) setup.set = {{"QT_QPA_PLATFORM", ""}};
        const testsupport::ProgramRun run = testsupport::runProgram(HLX202W_PROGRAM, {"d.dat"}, setup);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 1);
        // Nothing here creates d.dat, so the message must be about the display and not about the
        // data file.
        EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    }
}

}  // namespace
