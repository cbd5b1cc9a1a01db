// hlx202w --export: the shared chart written as SVG, PDF and PNG, and the
// command's rules (exit codes, messages, settings left alone).

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "app_fixture.h"
#include "plotter/app/chart_export.h"
#include "plotter/app/headless_render.h"
#include "plotter/app/headless_session.h"
#include "tests/support/run_program.h"

namespace apptest {
namespace {

using namespace plotter::app;
namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::runProgram;

// Checks a chart export from its arguments to the bytes on disk. The first tests take the suffix
// rule and the parser alone. Later ones build a command line with this helper and hand it to
// exportToFile in the test's own process, where scripted message boxes collect what the user would
// be told. The last ones run the built program and look at its exit code, its error output and its
// files. Data files have to be written before the export that reads them, and the default 800 x
// 450 is the size that the view box, page and pixel checks count on.
CommandLine exportLine(const std::string& data, const std::string& out, int width = 800,
                       int height = 450) {
    CommandLine line;
    line.dataFilePath = data;
    line.exportOut = out;
    line.width = width;
    line.height = height;
    return line;
}

// The suffix is what follows the last dot, so the dot in dir.x does no harm and A.PDF gives Pdf. A
// name with no dot has no suffix: plain svg gives nullopt, not Svg.
TEST(ChartExportFormat, ComesFromTheSuffixInAnyCase) {
    EXPECT_EQ(exportFormatOf("a.svg"), ExportFormat::Svg);
    EXPECT_EQ(exportFormatOf("dir.x/A.PDF"), ExportFormat::Pdf);
    EXPECT_EQ(exportFormatOf("chart.Png"), ExportFormat::Png);
    EXPECT_EQ(exportFormatOf("chart.jpg"), std::nullopt);
    EXPECT_EQ(exportFormatOf("svg"), std::nullopt);
}

TEST(ChartExportCommandLine, TakesTheExportOptions) {
    // Dates are month/day/year with a two-digit year, and a single digit will do for month and
    // day: 1/5/04 is 5 January 2004. No size is given here, so the 1600 x 900 below is the
    // parser's default.
    const auto parsed = parseCommandLine({"--export", "c.svg", "--from", "1/5/04", "--to",
                                          "12/31/05", "my data.dat"});
    ASSERT_TRUE(parsed.line) << parsed.error;
    EXPECT_EQ(parsed.line->exportOut, "c.svg");
    EXPECT_EQ(parsed.line->exportFrom, (plotter::CivilDate{2004, 1, 5}));
    EXPECT_EQ(parsed.line->exportTo, (plotter::CivilDate{2005, 12, 31}));
    EXPECT_EQ(parsed.line->width, 1600);
    EXPECT_EQ(parsed.line->height, 900);
    EXPECT_EQ(parsed.line->dataFilePath, "my data.dat");
    EXPECT_FALSE(parsed.line->renderOut);

    const auto sized = parseCommandLine({"--size", "640x360", "--export", "c.PNG"});
    ASSERT_TRUE(sized.line) << sized.error;
    EXPECT_EQ(sized.line->width, 640);
    // A forecast of 24 months is the default, and forecastGiven stays false for it. The flag keeps
    // a default apart from a request for the same number of months, which decides later whether a
    // missing forecast is worth a message.
    EXPECT_EQ(sized.line->forecastMonths, 24);
    EXPECT_FALSE(sized.line->forecastGiven);

    const auto longer = parseCommandLine({"--export", "c.svg", "--forecast", "120"});
    ASSERT_TRUE(longer.line) << longer.error;
    EXPECT_EQ(longer.line->forecastMonths, 120);
    EXPECT_TRUE(longer.line->forecastGiven);
    // Declining the forecast is stored as 0 months. That value is free for the purpose because
    // --forecast 0 is refused below.
    const auto without = parseCommandLine({"--no-forecast", "--export", "c.svg"});
    ASSERT_TRUE(without.line) << without.error;
    EXPECT_EQ(without.line->forecastMonths, 0);

    // Each of these must give an error text and no command line. The cases pin the limits of the
    // rules: 120 months pass above but 121 fail, a start after its end fails, and the two forecast
    // options exclude each other in either order. Options that belong to an export, such as --from
    // and --forecast, are refused when --export is absent.
    const std::vector<std::vector<std::string>> bad = {
        {"--export"},
        {"--export", "c.jpg"},
        {"--export", "c"},
        {"--export", "c.svg", "--render", "r.png"},
        {"--export", "c.svg", "--from", "02/30/04"},
        {"--export", "c.svg", "--from", "2004-01-01"},
        {"--export", "c.svg", "--from", "03/01/05", "--to", "02/01/05"},
        {"--from", "01/01/05", "d.dat"},
        {"--export", "c.svg", "--forecast", "0"},
        {"--export", "c.svg", "--forecast", "121"},
        {"--export", "c.svg", "--forecast", "1y"},
        {"--export", "c.svg", "--forecast"},
        {"--forecast", "12", "d.dat"},
        {"--no-forecast", "d.dat"},
        {"--export", "c.svg", "--forecast", "3", "--no-forecast"},
        {"--export", "c.svg", "--no-forecast", "--forecast", "3"},
        {"--size", "10x10"},
    };
    for (const auto& args : bad) {
        // The second argument labels the case; a bare --export has none, so its first one is used.
        SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
        const auto r = parseCommandLine(args);
        EXPECT_FALSE(r.line);
        EXPECT_FALSE(r.error.empty());
    }
}

TEST_F(AppTest, EachFormatIsAValidFileOfItsKind) {
    writeSettings();
    // The dates expected further down fit fixture months of 28 days: record 1199 lies 42 months
    // and 23 days after 2000-01-01, which is 2003-07-24.
    const std::string data = writeData("r.dat", 1200);
    for (const char* name : {"c.svg", "c.pdf", "c.png"}) {
        SCOPED_TRACE(name);
        platform::ScriptedMessageBoxes messages;
        // The three files are read back after this loop, so a failed export stops the test here.
        ASSERT_EQ(exportToFile(exportLine(data, dir.file(name)), messages), kRenderOk);
        EXPECT_TRUE(messages.calls().empty());
    }
    const std::string svg = testsupport::readText(dir.file("c.svg"));
    // Given a QByteArray the renderer parses the bytes as SVG; given a QString it would take them
    // for a file name.
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 800, 450));
    // A vector file: its lines are paths and its words are text.
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    // The closing bracket before the words and the end tag after them make this match the whole
    // text of one element, so extra words on either side would fail it.
    EXPECT_NE(svg.find(">r.dat, 2000-01-01 to 2003-07-24</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Sunspot number, 13-month smoothed</text>"), std::string::npos);

    // The end marker is looked for in the last 16 bytes only, so a file cut short does not pass. A
    // pixel is three quarters of a point: 800 becomes 600, and 450 becomes 337.5, which is given
    // as 338.
    const std::string pdf = testsupport::readText(dir.file("c.pdf"));
    EXPECT_TRUE(pdf.starts_with("%PDF-"));
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos);
    // 800 x 450 pixels at 96 an inch, in whole points as Qt gives pages.
    EXPECT_NE(pdf.find("/MediaBox [0 0 600.000000 338.000000]"), std::string::npos);

    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(dir.file("c.png"))));
    EXPECT_EQ(png.size(), QSize(800, 450));
    // Anti-aliased: the picture has far more colours than the lines have.
    const QImage rgb = png.convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    // Every third pixel both ways is enough for a count: 267 x 150, or 40,050 samples.
    for (int y = 0; y < rgb.height(); y += 3)
        for (int x = 0; x < rgb.width(); x += 3) colours.insert(rgb.pixel(x, y));
    EXPECT_GT(colours.size(), 100u);
    // The corner shows that the background is painted white. Both sides carry an alpha of 255, so
    // the comparison holds for the whole value.
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(255, 255, 255));

    // The SVG drawn by Qt's own renderer is the PNG's picture, but for
    // anti-aliasing and the PNG's one-pixel hairlines.
    QImage drawn(800, 450, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before anything is drawn over it.
    drawn.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    int differing = 0;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 800; ++x) {
            const QRgb a = drawn.pixel(x, y), b = rgb.pixel(x, y);
            // A pixel differs when any one channel is off by more than 64, so soft edges pass
            // while a line in another place or colour counts.
            if (std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                std::abs(qBlue(a) - qBlue(b)) > 64)
                ++differing;
        }
    // The limit is 12,000 of the 360,000 pixels, or one in thirty.
    EXPECT_LT(differing, 800 * 450 / 30) << differing;  // 1.4% when written

    // Nothing else was left in the folder, and no settings were written.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"c.pdf", "c.png", "c.svg", "config",
                                                     "heliox.ini", "r.dat"}));
}

// A PNG is drawn in strips side by side on threads of their own; how many
// must not change a pixel, dotted forecast lines and text across the strip
// edges included, nor a picture narrower than the margins.
TEST_F(AppTest, APngHasTheSamePixelsForAnyNumberOfStrips) {
    writeSettings();
    CommandLine line = exportLine(HLX_SAMPLE_DATA_FILE, dir.file("c.png"));
    platform::ScriptedMessageBoxes messages;
    // The session reads the data file named on the line, and the chart is built from its store and
    // settings.
    HeadlessSession headless(line, messages);
    const plotter::ExportChartBuild build = plotter::buildExportChart(
        headless.state().store, headless.session().chart().settings, "sample.dat", std::nullopt,
        std::nullopt, 24);
    ASSERT_TRUE(build.chart);
    // A chart without bands would let the comparison pass while covering less of the drawing.
    ASSERT_FALSE(build.chart->bands.empty());
    // Neither width can be divided evenly by 3 or 6, so strips of unequal width are covered too.
    for (const QSize size : {QSize(1000, 500), QSize(130, 90)}) {
        SCOPED_TRACE(size.width());
        QImage one;
        // The last argument is the number of strips; the picture drawn in one piece is the
        // reference for the others.
        ASSERT_TRUE(one.loadFromData(
            exportChartBytes(*build.chart, ExportFormat::Png, size.width(), size.height(), 1), "PNG"));
        ASSERT_EQ(one.size(), size);
        for (int strips : {2, 3, 5, 6}) {
            SCOPED_TRACE(strips);
            QImage split;
            ASSERT_TRUE(split.loadFromData(exportChartBytes(*build.chart, ExportFormat::Png,
                                                            size.width(), size.height(), strips),
                                           "PNG"));
            EXPECT_TRUE(split == one);
        }
    }
}

// The settings file is left out on purpose. A first start of the window creates it and shows a
// notice; an export must do neither.
TEST_F(AppTest, AnExportWritesNoSettingsEvenOnAFirstRun) {
    const std::string data = writeData("r.dat", 100);
    platform::ScriptedMessageBoxes messages;
    EXPECT_EQ(exportToFile(exportLine(data, dir.file("c.png")), messages), kRenderOk);
    EXPECT_FALSE(fs::exists(dir.file("heliox.ini")));
    EXPECT_TRUE(messages.calls().empty());
}

// All three failures return the same code, so the message is what tells them apart. Two of them
// aim at old.svg, whose text must survive.
TEST_F(AppTest, AFailedExportLeavesTheOldFileAndSaysWhy) {
    writeSettings();
    const std::string data = writeData("r.dat", 100);
    testsupport::writeText(dir.file("old.svg"), "old");
    struct Case {
        const char* name;
        CommandLine line;
        const char* message;
    };
    CommandLine empty = exportLine(data, dir.file("old.svg"));
    // No end date is set, so the message names the last record's date: record 99 is 3 months of 28
    // days and 15 days on, 2000-04-16.
    empty.exportFrom = plotter::CivilDate{2030, 1, 1};
    const Case cases[] = {
        {"no such folder", exportLine(data, dir.file("none/c.svg")), "Could Not Write The Chart\n"},
        {"an empty span", empty, "There Are No Records From 2030-01-01 To 2000-04-16."},
        {"no data", exportLine(dir.file("missing.dat"), dir.file("old.svg")),
         "Could Not Open Data File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedMessageBoxes messages;
        EXPECT_EQ(exportToFile(c.line, messages), kRenderDataUnusable);
        ASSERT_FALSE(messages.calls().empty());
        // The last box is compared, by a part of its text, since other messages may come before
        // it.
        EXPECT_NE(messages.calls().back().text.find(c.message), std::string::npos)
            << messages.calls().back().text;
        EXPECT_EQ(testsupport::readText(dir.file("old.svg")), "old");
    }
    // The export must not create the missing folder of its target.
    EXPECT_FALSE(fs::exists(dir.file("none")));
}

TEST_F(AppTest, UndatedRecordsAreToldAndLeftOut) {
    writeSettings();
    std::string text = dataFileText(60);
    // The row has the layout of a good record, 25 bytes with its line end, and only its date is
    // impossible. It is dropped and reported, and the export still succeeds.
    text += "02/30/00     10    80.0\r\n";
    testsupport::writeText(dir.file("r.dat"), text);
    platform::ScriptedMessageBoxes messages;
    EXPECT_EQ(exportToFile(exportLine(dir.file("r.dat"), dir.file("c.svg")), messages), kRenderOk);
    ASSERT_EQ(messages.calls().size(), 1u);
    EXPECT_EQ(messages.calls()[0].caption, "Export");
    EXPECT_EQ(messages.calls()[0].text,
              "1 record was left out: the date is not a real day (MM/DD/YY).");
}

TEST_F(AppTest, AForecastAskedForIsToldWhenTheDataCannotGiveOne) {
    writeSettings();
    writeData("r.dat", 400);
    platform::ScriptedMessageBoxes quiet;
    EXPECT_EQ(exportToFile(exportLine(dir.file("r.dat"), dir.file("c.svg")), quiet), kRenderOk);
    EXPECT_TRUE(quiet.calls().empty());  // by default a short file has none, unsaid

    CommandLine asked = exportLine(dir.file("r.dat"), dir.file("c.svg"));
    asked.forecastMonths = 12;
    // This flag is what turns silence into a message. The data is the same, and 12 months ask for
    // less than the default 24, yet the user hears of it because the forecast was requested. The
    // exit code stays that of a success.
    asked.forecastGiven = true;
    platform::ScriptedMessageBoxes told;
    EXPECT_EQ(exportToFile(asked, told), kRenderOk);
    ASSERT_EQ(told.calls().size(), 1u);
    EXPECT_EQ(told.calls()[0].caption, "Export");
    EXPECT_TRUE(told.calls()[0].text.starts_with("No forecast: ")) << told.calls()[0].text;
}

TEST_F(AppTest, TheProgramExportsWithItsExitCodes) {
    writeSettings();
    const std::string settingsBefore = testsupport::readText(dir.file("heliox.ini"));
    writeData("r.dat", 400);
    // The relative names work because the program runs in the fixture's folder, where the checks
    // then look for its output.
    const ProgramRun svg = runProgram(HLX202W_PROGRAM, {"--export", "out.svg", "--size", "640x360",
                                                        "--from", "01/01/00", "r.dat"});
    EXPECT_EQ(svg.exitCode, 0);
    QSvgRenderer renderer(QString::fromStdString(dir.file("out.svg")));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(testsupport::readText(dir.file("heliox.ini")), settingsBefore);

    // A command line that cannot be used ends with 2 and the usage text; data that cannot be read
    // ends with 1. In the second case the message box comes out on the error stream as its
    // caption, a colon and its text.
    const ProgramRun badSuffix = runProgram(HLX202W_PROGRAM, {"--export", "out.gif", "r.dat"});
    EXPECT_EQ(badSuffix.exitCode, 2);
    EXPECT_NE(badSuffix.err.find("usage: hlx202w"), std::string::npos);
    const ProgramRun missing = runProgram(HLX202W_PROGRAM, {"--export", "out.png", "missing.dat"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.file("out.png")));
    EXPECT_NE(missing.err.find("ReadData: Could Not Open Data File\n"), std::string::npos)
        << missing.err;
}

// SOURCE_DATE_EPOCH makes an exported PDF the same byte for byte, as it
// does a printed one.
TEST_F(AppTest, AnExportedPdfFollowsSourceDateEpoch) {
    writeSettings();
    writeData("r.dat", 400);
    ::setenv("SOURCE_DATE_EPOCH", "818172429", 1);  // 5 December 1995 14:07:09 UTC
    const ProgramRun first = runProgram(HLX202W_PROGRAM, {"--export", "a.pdf", "r.dat"});
    // The creation date counts whole seconds. Waiting longer than one makes sure that two files
    // stamped from the clock would differ, so equal files prove that the variable was used.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const ProgramRun second = runProgram(HLX202W_PROGRAM, {"--export", "b.pdf", "r.dat"});
    ::setenv("SOURCE_DATE_EPOCH", "yesterday", 1);
    const ProgramRun bad = runProgram(HLX202W_PROGRAM, {"--export", "c.pdf", "r.dat"});
    ::unsetenv("SOURCE_DATE_EPOCH");
    // The checks wait until the variable is unset, because a failing ASSERT leaves the test at
    // once and would hand the setting on to later tests.
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string pdf = testsupport::readText(dir.file("a.pdf"));
    EXPECT_EQ(pdf, testsupport::readText(dir.file("b.pdf")));
    EXPECT_NE(pdf.find("/CreationDate (D:19951205140709Z)"), std::string::npos);
    // A value that is not a number is refused like a bad command line, before any file is written.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("SOURCE_DATE_EPOCH"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(dir.file("c.pdf")));
}

}  // namespace
}  // namespace apptest
