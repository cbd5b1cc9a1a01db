// hlx202w --render: the chart as the window paints it, in a PNG, and the
// program's exit codes.

#include <QBuffer>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QImage>
#include <sys/stat.h>
#include <cmath>
#include <filesystem>

#include "app_fixture.h"
#include "plotter/app/headless_render.h"
#include "tests/support/run_program.h"

namespace apptest {
namespace {

using namespace plotter::app;
namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::runProgram;

// Tests chart rendering at two levels. Some tests call renderChart in process, with a CommandLine
// filled in by hand and a ScriptedMessageBoxes that records any message, and look at the image it
// returns. The others start the built program through runProgram and judge it by its exit code,
// its output streams and the files it leaves. Names such as out.png and r.dat are relative in the
// arguments but looked up through dir.file, so the program has to run in the fixture's folder. The
// data file, and the settings where a test needs them, are written before the run that reads them.
TEST_F(AppTest, TheRenderIsWhatTheViewPaints) {
    // No read-out: a mouse left over the window by an earlier test would write one.
    writeSettings("PosdataON=0\r\n");
    const std::string data = writeData("r.dat", 500);
    start(data);
    // The size is fixed before the paint, so that the back buffer compared below is drawn at 500
    // by 320.
    view().setFixedSize(500, 320);
    paintNow();
    ASSERT_EQ(view().size(), QSize(500, 320));

    // The same data and the same size as the window: a difference in either would move pixels and
    // make the comparison meaningless.
    CommandLine line;
    line.dataFilePath = data;
    line.width = 500;
    line.height = 320;
    platform::ScriptedMessageBoxes renderBoxes;
    const RenderResult result = renderChart(line, renderBoxes);
    ASSERT_EQ(result.exitCode, kRenderOk);
    // QImage equality also demands equal pixel formats, so both sides are brought to RGB32 and
    // only the colours decide.
    EXPECT_EQ(result.image.convertToFormat(QImage::Format_RGB32),
              view().backBuffer().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(renderBoxes.calls().empty());
}

TEST_F(AppTest, TheRenderWritesNoSettingsEvenOnAFirstRun) {
    // Without a call to writeSettings there is no heliox.ini in the folder, which is what makes
    // this a first run.
    CommandLine line;
    line.dataFilePath = writeData("r.dat", 50);
    platform::ScriptedMessageBoxes renderBoxes;
    EXPECT_EQ(renderChart(line, renderBoxes).exitCode, kRenderOk);
    EXPECT_FALSE(fs::exists(dir.file("heliox.ini")));
    // No promise of a help window it cannot show.
    EXPECT_TRUE(renderBoxes.calls().empty());
}

TEST_F(AppTest, TheProgramRendersAPngOfTheGivenSize) {
    writeSettings();
    // The whole text is kept, so that the comparison at the end catches any rewriting of the
    // settings by the program, not just a lost value.
    const std::string settingsBefore = testsupport::readText(dir.file("heliox.ini"));
    writeData("r.dat", 200);
    const ProgramRun run =
        runProgram(HLX202W_PROGRAM, {"--render", "out.png", "--size", "320x200", "r.dat"});
    EXPECT_EQ(run.exitCode, 0);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(dir.file("out.png"))));
    EXPECT_EQ(image.size(), QSize(320, 200));
    EXPECT_EQ(testsupport::readText(dir.file("heliox.ini")), settingsBefore);
}

TEST_F(AppTest, TheProgramRendersAt640x480ByDefault) {
    writeSettings();
    writeData("r.dat", 200);
    EXPECT_EQ(runProgram(HLX202W_PROGRAM, {"--render", "out.png", "r.dat"}).exitCode, 0);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(dir.file("out.png"))));
    EXPECT_EQ(image.size(), QSize(640, 480));
}

TEST_F(AppTest, TheProgramRejectsABadSizeWithExitCode2) {
    // Each text fails in its own way: no separator, a width of zero, no digits at all, and a
    // height left out. 0x10 matters because it has the right form and only its value is wrong.
    for (const char* size : {"320", "0x10", "axb", "10x"}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(runProgram(HLX202W_PROGRAM, {"--render", "out.png", "--size", size}).exitCode, 2);
        EXPECT_FALSE(fs::exists(dir.file("out.png")));
    }
    // An output name is required after --render. A command line that cannot be used ends with 2,
    // while a run that fails at its work ends with 1, as the next test shows.
    EXPECT_EQ(runProgram(HLX202W_PROGRAM, {"--render"}).exitCode, 2);
}

TEST_F(AppTest, AMissingDataFileEndsWithExitCode1AndItsMessage) {
    writeSettings();
    const ProgramRun run = runProgram(HLX202W_PROGRAM, {"--render", "out.png", "missing.dat"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.file("out.png")));
    // The message must reach the error output whole, with its line end, since no window is there
    // to show it.
    EXPECT_NE(run.err.find("ReadData: Could Not Open Data File\n"), std::string::npos) << run.err;
}

TEST_F(AppTest, ThePngIsSavedWithoutHangingOrReplacingWhatItMustNot) {
    // A FIFO without a reader would hold the program in its open; a file
    // with no write permission stays as it is; a link keeps leading to its
    // target, which gets the picture.
    writeSettings();
    writeData("r.dat", 200);
    ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0644), 0);
    testsupport::writeText(dir.file("kept.png"), "old");
    // Renaming a new file over an old one needs write permission on the folder only, so this mode
    // alone would not stop such a save. That is why the content is read again below.
    ASSERT_EQ(::chmod(dir.file("kept.png").c_str(), 0444), 0);
    // The target is relative to the link's own folder and does not exist yet, so the save has to
    // create target.png through a link that leads nowhere.
    fs::create_symlink("target.png", dir.file("link.png"));
    const struct {
        const char* out;
        int exitCode;
        const char* reason;
    } cases[] = {
        {"pipe.png", 1, "Not a regular file"},
        {"kept.png", 1, "Permission denied"},
        {"link.png", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        testsupport::ProgramSetup setup;
        // The limit is for the FIFO: a program waiting in its open for a reader would not end by
        // itself.
        setup.seconds = 5;
        const ProgramRun run = runProgram(HLX202W_PROGRAM, {"--render", c.out, "r.dat"}, setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe.png")));
    EXPECT_EQ(testsupport::readText(dir.file("kept.png")), "old");
    // Together with the next check this shows that the picture went through the link: a save that
    // replaced the link would leave a plain file here and no target.png.
    EXPECT_TRUE(fs::is_symlink(dir.file("link.png")));
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(dir.file("target.png"))));
}

// Gives the size the program's files are measured against. Qt turns a quality q into the zlib
// level (100 - q) * 9 / 91 in whole numbers, so 89 gives 99 / 91 = 1. The buffer writes straight
// into bytes, so nothing is left to flush before the return.
QByteArray qtPng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // What --render and --export wrote before: Qt's writer at zlib level 1.
    EXPECT_TRUE(image.save(&buffer, "PNG", 89));
    return bytes;
}

// The program's PNGs hold the chart's pixels exactly, in files no larger
// than Qt's own writer made of the same charts.
TEST_F(AppTest, ThePngsHoldTheChartsPixelsInNoLargerFiles) {
    writeSettings();
    const struct {
        int days;
        int width, height;
    } rows[] = {{300, 640, 480}, {5000, 1280, 960}, {20000, 1600, 900}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.days) + " days at " + std::to_string(row.width));
        // The same name is written again for each row, so the program's r.dat and the in-process
        // chart come from the same days.
        const std::string data = writeData("r.dat", row.days);
        const std::string size = std::to_string(row.width) + "x" + std::to_string(row.height);
        CommandLine line;
        line.dataFilePath = data;
        line.width = row.width;
        line.height = row.height;
        platform::ScriptedMessageBoxes renderBoxes;
        // This image is the reference for the program's file, and Qt's encoding of it sets the
        // size limit.
        const RenderResult chart = renderChart(line, renderBoxes);
        ASSERT_EQ(chart.exitCode, kRenderOk);

        ASSERT_EQ(runProgram(HLX202W_PROGRAM, {"--render", "out.png", "--size", size, "r.dat"}).exitCode, 0);
        const std::string render = testsupport::readText(dir.file("out.png"));
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(render), "PNG"));
        // Only the decoded side is converted. As equality includes the format, this also holds
        // renderChart to returning an RGB32 image.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), chart.image);
        EXPECT_LE(qsizetype(render.size()), qtPng(chart.image).size());

        ASSERT_EQ(runProgram(HLX202W_PROGRAM, {"--export", "out.png", "--size", size, "r.dat"}).exitCode, 0);
        // The export goes to the same out.png, over the render, which was read into memory before.
        const std::string exported = testsupport::readText(dir.file("out.png"));
        ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(exported), "PNG"));
        // No in-process image of the export is at hand, so the decoded picture itself is encoded
        // by Qt to get the size to compare with.
        EXPECT_LE(qsizetype(exported.size()), qtPng(decoded).size());
    }
}

// The pixels of the window's chart and of the shared chart, as the program
// writes them, hashed after decoding: the speed work on drawing and
// encoding must leave every pixel as it was. The hashes were taken from the
// program before that work, with the fonts the tests run with.
TEST_F(AppTest, TheRenderAndTheExportKeepTheirPixels) {
    writeSettings();
    // Every value follows from the index alone, so the file is the same on each run, as fixed
    // hashes require. The product wraps in unsigned arithmetic and the shift keeps its upper 16
    // bits: for i = 1, 2654435761 >> 16 is 40503.
    const auto noisy = [](int i, plotter::SolarRecord& r) {
        // A cycle of 4018 days with a fixed pseudo-random noise, and a
        // flare now and then.
        const unsigned h = (static_cast<unsigned>(i) * 2654435761u) >> 16;
        // Runs from 0 at i = 0 to 1 at i = 2009 and back to 0 at i = 4018.
        const double cycle = 0.5 - 0.5 * std::cos(2 * 3.14159265358979 * i / 4018.0);
        // The noise grows with the cycle. For i = 1 the cycle is nearly 0 and 40503 % 41 is 36, so
        // 36 * 0.3 = 10.8 is cut to 10. The largest possible value, 180 + 40 * 1.3 = 232, fits the
        // 16 bits easily.
        r.spots = static_cast<std::int16_t>(180 * cycle + (h % 41) * (0.3 + cycle));
        // Follows the spots just set, so the order of the two lines matters. For i = 1 it is 66 +
        // 9 + 60 / 10.0 = 81. For i = 0 the hash is 0, which 997 divides, so the first day is a
        // flare of 466.
        r.flux = 66.0 + 0.9 * r.spots + (h % 61) / 10.0 + (h % 997 == 0 ? 400.0 : 0.0);
    };
    testsupport::writeText(dir.file("noisy.dat"), dataFileText(30000, {}, noisy));
    testsupport::writeText(dir.file("short.dat"), dataFileText(9000, {}, noisy));
    writeData("plain.dat", 5000);
    const struct {
        const char* mode;
        const char* data;
        const char* size;
        const char* hash;
    } rows[] = {
        {"--render", "noisy.dat", "1280x960",
         "24e2a4cafd69fca7b8128bc40056fb8dcce591bd5067f0278bb95a683ed3c06d"},
        {"--render", "noisy.dat", "640x480",
         "a0ce37ddaee4ca74ead80ba358e0ec66caa715d7287448aa3cf840fb7727bd0e"},
        {"--render", "short.dat", "1600x900",
         "02518474013bf044edd3330a6595a3ca1ba6e9ec35ff512c77a1236907dcccb7"},
        {"--render", "plain.dat", "333x251",
         "f9e521227797386be27f38d34d8af8f7ca0afe556c9bf6819d2a0528eec4add1"},
        {"--render", HLX_SAMPLE_DATA_FILE, "800x600",
         "8f8f186fdd834561c33ea62bdfac265fb80b1c65ee4ed9cf7c4ceb7e385e013c"},
        {"--export", "noisy.dat", "1600x900",
         "65e808b69b7c6043d1e1de58a47f6233b24e82e829fc564b267ff1dddd82ba3c"},
        {"--export", "noisy.dat", "640x480",
         "dbc9409b78c3e96c81a2f8dead7f53a0cdfc53267a8f443e0048186cc3cbca8f"},
        {"--export", "short.dat", "1280x960",
         "ac6c64d1adcaf311420ed3f41498d6a7499a326605452ac84182a8fa4a1c52fe"},
        {"--export", "plain.dat", "333x251",
         "81b3937d0964b0d9687adca06f3ae1540a7cd002f05ff42ddcbf02fe17446a3a"},
        {"--export", HLX_SAMPLE_DATA_FILE, "800x600",
         "2ba44e08b1387bd5e608b81fc3269e4a622afea5292310967999716444610561"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.data + " " + row.size);
        const ProgramRun run =
            runProgram(HLX202W_PROGRAM, {row.mode, "out.png", "--size", row.size, row.data});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(dir.file("out.png")), "PNG"));
        // One fixed format before hashing, so that a change in how the PNG stores its colours does
        // not alter the hash while the pixels stay the same.
        image = image.convertToFormat(QImage::Format_RGB32);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Hashes exactly width * 4 bytes of each row, top to bottom, as they lie in memory. RGB32
        // pixels are 32-bit words, so the expected hashes belong to one byte order.
        for (int y = 0; y < image.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                        qsizetype(image.width()) * 4));
        EXPECT_EQ(hash.result().toHex().toStdString(), row.hash);
    }
}

// "-" is standard output for --render and --print and standard input for
// the data file; no file named "-" is ever written.
TEST_F(AppTest, ADashIsStandardOutputAndStandardInput) {
    writeSettings();
    const std::string data = writeData("r.dat", 200);
    const struct {
        std::vector<std::string> args;
        bool fromStdin;
        // The first bytes expected on standard output, or null where the result goes to a named
        // file. The escape \x89 ends before the P, which is no hex digit, so the PNG mark is four
        // bytes long.
        const char* magic;
    } rows[] = {
        {{"--render", "-", "--size", "320x200", "r.dat"}, false, "\x89PNG"},
        {{"--render", "-", "--size", "320x200", "-"}, true, "\x89PNG"},
        {{"--print", "-", "r.dat"}, false, "%PDF"},
        {{"--print", "-", "-"}, true, "%PDF"},
        {{"--export", "o.svg", "-"}, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args.back());
        testsupport::ProgramSetup setup;
        if (row.fromStdin) setup.stdinPath = data;
        const ProgramRun run = runProgram(HLX202W_PROGRAM, row.args, setup);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (row.magic) {
            EXPECT_EQ(run.out.substr(0, std::string(row.magic).size()), row.magic);
        }
        EXPECT_FALSE(fs::exists(dir.file("-")));
    }
    QImage image;
    // The loop looks at the first bytes only; this run decodes the whole output, which shows that
    // no other text was mixed into the picture. The length is passed along because PNG data
    // contain zero bytes.
    const ProgramRun run = runProgram(HLX202W_PROGRAM, {"--render", "-", "--size", "320x200", "r.dat"});
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(run.out.data()),
                                   static_cast<int>(run.out.size()), "PNG"));
    EXPECT_EQ(image.size(), QSize(320, 200));
    // Written by the last row of the loop, the export that read its days from standard input.
    EXPECT_NE(testsupport::readText(dir.file("o.svg")).find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace apptest
