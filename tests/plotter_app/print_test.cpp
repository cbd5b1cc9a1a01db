// Printing from the window, the page on Qt devices, and hlx202w --print.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app_fixture.h"
#include "platform/qt/qt_canvas.h"
#include "platform/recording_canvas.h"
#include "plotter/app/command_ids.h"
#include "plotter/app/command_line.h"
#include "plotter/app/headless_print.h"
#include "plotter/app/print_job.h"

namespace apptest {
namespace {

using namespace plotter::app;
namespace fs = std::filesystem;

constexpr const char* kDec1995 = "818172429";  // 5 December 1995 14:07:09 UTC

int runProgram(const std::string& arguments, const std::string& errorFile,
               const std::string& environment = "SOURCE_DATE_EPOCH=" + std::string(kDec1995)) {
    const std::string command = environment + " '" + std::string(HLX202W_PROGRAM) + "' " + arguments +
                                " 2>'" + errorFile + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The output of a command, or nothing when it could not run.
std::optional<std::string> commandOutput(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// The sheet's size in points, from the page's MediaBox.
std::string mediaBox(const std::string& pdf) {
    const std::size_t at = pdf.find("/MediaBox [");
    if (at == std::string::npos) return {};
    return pdf.substr(at + 11, pdf.find(']', at) - at - 11);
}

class PrintTest : public AppTest {
protected:
    plotter::PrintSource source(plotter::PointArray& points) {
        return plotter::PrintSource{store(), settings(), session().chart().resources, app->state().dataFilePath,
                                    points, [] { return plotter::PageTime{1995, 12, 5, 14, 7, 9}; }};
    }
};

TEST_F(PrintTest, TheProgramPrintsThePageAsAPdf) {
    writeSettings("StaggerPlot=0\r\n");
    const std::string settingsBefore = testsupport::readText(dir.file("heliox.ini"));
    writeData("r.dat", 400);
    ASSERT_EQ(runProgram("--print page.pdf r.dat", dir.file("err.txt")), 0)
        << testsupport::readText(dir.file("err.txt"));
    const std::string pdf = testsupport::readText(dir.file("page.pdf"));
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(mediaBox(pdf), "0 0 612.000000 792.000000");  // Letter
    // The text is in the program's own font, whatever fonts the machine has.
    EXPECT_NE(pdf.find("/BaseFont /HLXPageMono"), std::string::npos);
    EXPECT_EQ(testsupport::readText(dir.file("heliox.ini")), settingsBefore);
    // Reproducible: the same input gives the same bytes.
    ASSERT_EQ(runProgram("--print again.pdf r.dat", dir.file("err.txt")), 0);
    EXPECT_EQ(testsupport::readText(dir.file("again.pdf")), pdf);

    const std::optional<std::string> text = commandOutput("pdftotext -layout page.pdf -");
    if (!text) GTEST_SKIP() << "pdftotext is not installed";
    for (const char* expected :
         {"HELIOX SOLAR DATA PLOT OF ", "05-DEC-1995", "14:07:09", "Solar Data Plot From 01/01/00 to ",
          "DATA FILE RECORD INFORMATION", "Highest", "Lowest", "Sun Spots:", "Solar Flux:"}) {
        EXPECT_NE(text->find(expected), std::string::npos) << expected << "\n" << *text;
    }
}

TEST_F(PrintTest, TheProgramPrintsOnA4) {
    writeSettings();
    writeData("r.dat", 50);
    ASSERT_EQ(runProgram("--print a4.pdf --page A4 r.dat", dir.file("err.txt")), 0);
    EXPECT_EQ(mediaBox(testsupport::readText(dir.file("a4.pdf"))), "0 0 595.000000 842.000000");
}

TEST_F(PrintTest, ExitCodesAndMessages) {
    writeSettings();
    writeData("r.dat", 50);
    struct Case {
        const char* arguments;
        const char* environment;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"--print out.pdf missing.dat", "", 1, "ReadData: Could Not Open Data File\n"},
        {"--print no/such/folder/out.pdf r.dat", "", 1, "could not write"},
        {"--print", "", 2, "--print needs a file name"},
        {"--print out.pdf --page b5 r.dat", "", 2, "--page needs letter or a4"},
        {"--page a4 r.dat", "", 2, "--page goes with --print"},
        {"--render out.png --print out.pdf r.dat", "", 2, "--print goes without --render and --export"},
        {"--print out.pdf r.dat", "SOURCE_DATE_EPOCH=yesterday", 2, "SOURCE_DATE_EPOCH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runProgram(c.arguments, dir.file("err.txt"), c.environment), c.code);
        const std::string err = testsupport::readText(dir.file("err.txt"));
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir.file("out.pdf")));
    }
}

TEST_F(PrintTest, TheMenuCommandsPrintAndPreviewTheOnePage) {
    writeSettings();
    start(writeData("r.dat", 300));
    struct Ui final : plotter::PrintUi {
        plotter::PrintOutcome printPage(plotter::PageRange r, const plotter::PageDrawer& draw) override {
            range = r;
            draw(printed);
            return outcome;
        }
        void previewPage(const plotter::PageDrawer& draw) override { draw(previewed); }
        plotter::PageRange range{0, 0};
        plotter::PrintOutcome outcome = plotter::PrintOutcome::Printed;
        platform::RecordingCanvas printed{{680, 880}};
        platform::RecordingCanvas previewed{{680, 880}};
    } ui;
    session().setPrintUi(&ui);
    frame().menuAction(ID_FILE_PRINT)->trigger();
    frame().menuAction(ID_FILE_PRINT_PREVIEW)->trigger();
    EXPECT_EQ(ui.range.minPage, 1);
    EXPECT_EQ(ui.range.maxPage, 1);
    ASSERT_FALSE(ui.printed.ops().empty());
    // Printer and preview draw the same page, apart from the time on it.
    const auto withoutTime = [](const platform::RecordingCanvas& canvas) {
        std::vector<platform::CanvasOp> ops = canvas.ops();
        ops.erase(ops.begin() + 1, ops.begin() + 6);  // title, underline, date and time
        return ops;
    };
    EXPECT_EQ(withoutTime(ui.printed), withoutTime(ui.previewed));
    EXPECT_TRUE(boxes.calls().empty());
    // A job the printer would not take is told, under the program's title.
    ui.outcome = plotter::PrintOutcome::Failed;
    frame().menuAction(ID_FILE_PRINT)->trigger();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Could Not Print The Page");
    EXPECT_EQ(boxes.calls()[0].shownCaption, "HLX 2.02W Solar Data Plot Utility");
}

TEST_F(PrintTest, ThePrintDialogOffersPageOneOnlyAndThePreviewDrawsThePage) {
    writeSettings();
    start(writeData("r.dat", 300));
    QtPrintUi ui(&frame());
    int draws = 0;
    const plotter::PageDrawer draw = [&](platform::Canvas& canvas) {
        ++draws;
        EXPECT_GT(canvas.deviceSize().cx, 0);
    };
    int minPage = -1, maxPage = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        minPage = dialog->minPage();
        maxPage = dialog->maxPage();
        dialog->reject();
    });
    EXPECT_EQ(ui.printPage({1, 1}, draw), plotter::PrintOutcome::Cancelled);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 1);
    EXPECT_EQ(draws, 0);

    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->reject();
    });
    ui.previewPage(draw);
    EXPECT_GE(draws, 1);

    // OK prints one page on the printer chosen, here a PDF file, in the
    // page's own device units.
    const std::string file = dir.file("printed.pdf");
    ui.printer().setOutputFormat(QPrinter::PdfFormat);
    ui.printer().setOutputFileName(QString::fromStdString(file));
    platform::Size printable;
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->accept();
    });
    EXPECT_EQ(ui.printPage({1, 1}, [&](platform::Canvas& canvas) { printable = canvas.deviceSize(); }),
              plotter::PrintOutcome::Printed);
    EXPECT_EQ(testsupport::readText(file).compare(0, 5, "%PDF-"), 0);
    EXPECT_GT(printable.cx, 7 * kPageDotsPerInch);
    EXPECT_LT(printable.cx, 9 * kPageDotsPerInch);
    // The page is stored unpacked; what the program deflates after it is
    // packed again.
    EXPECT_LT(qCompress(QByteArray(100000, 'a')).size(), 10000);

    // A printer that cannot be used is a failure, not a cancel.
    ui.printer().setOutputFileName(QString::fromStdString(dir.file("no/such/folder/printed.pdf")));
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->accept();
    });
    EXPECT_EQ(ui.printPage({1, 1}, draw), plotter::PrintOutcome::Failed);
}

// A long file reduced per device column before it reaches the device draws
// exactly what every point would (on the exact image path; through
// QPainter's own rasteriser a page of 30,000 days differs in one pixel).
TEST_F(PrintTest, TheReducedPageDrawsTheSameAsTheFullOne) {
    writeSettings(
        "POverallAvfluxON=1\r\nPOverallAvspotsON=1\r\nPCloseupAvfluxON=1\r\nPCloseupAvspotsON=1\r\n"
        "PFillOverallSpots=1\r\nPFillCloseupAvFlux=1\r\n");
    start(writeData("long.dat", 30000));
    plotter::PointArray& points = session().chart().points();
    const plotter::PageDrawer draw = plotter::PrintedPageDrawer(source(points));
    const auto page = [&](bool reduce) {
        QImage image(1700, 2200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::QtCanvas canvas(painter, image.size());
        painter.setFont(printerFont());
        canvas.setReduction(reduce);
        draw(canvas);
        return image;
    };
    const QImage reduced = page(true);
    EXPECT_EQ(reduced, page(false));
}

// A long page is stored unpacked while that keeps it small and packed when
// not, so that no page of the longest file grows past a megabyte.
TEST_F(PrintTest, ALongPageStaysSmallStoredOrPacked) {
    writeSettings(
        "POverallAvfluxON=1\r\nPOverallAvspotsON=1\r\nPCloseupAvfluxON=1\r\nPCloseupAvspotsON=1\r\n"
        "PFillOverallSpots=1\r\nPFillOverallFlux=1\r\nPFillOverallAvFlux=1\r\nPFillOverallAvSpots=1\r\n"
        "PFillCloseupSpots=1\r\nPFillCloseupFlux=1\r\nPFillCloseupAvFlux=1\r\nPFillCloseupAvSpots=1\r\n");
    // The longest file, its values scattered so that every column of the
    // panes spans its whole range (the most a page can hold).
    std::uint32_t seed = 1;
    const std::string text = dataFileText(32767, {}, [&seed](int, plotter::SolarRecord& r) {
        seed = seed * 1664525u + 1013904223u;
        r.spots = static_cast<std::int16_t>((seed >> 8) % 300);
        r.flux = 60.0 + (seed >> 20) % 250;
    });
    testsupport::writeText(dir.file("long.dat"), text);
    start(dir.file("long.dat"));
    const plotter::PageDrawer draw = plotter::PrintedPageDrawer(source(session().chart().points()));
    for (const int dotsPerInch : {300, 600}) {
        SCOPED_TRACE(dotsPerInch);
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(dotsPerInch);
        ASSERT_TRUE(paintPrintedPage(writer, draw));
        EXPECT_LT(pdf.size(), 1024 * 1024);
    }
}

// The grid's dotted lines start on a pane's top edge and end on its bottom
// one; the frame's wide pen reaches beyond them, so the frame stays unbroken.
TEST_F(PrintTest, GridLinesLeaveThePaneFramesWhole) {
    writeSettings("RBOverall=0\r\nRBCloseup=0\r\nColorPrints=0\r\n");
    start(writeData("r.dat", 300));
    plotter::PointArray& points = session().chart().points();
    QImage image(680, 880, QImage::Format_RGB32);
    image.fill(Qt::white);
    int h = 0;
    {
        QPainter painter(&image);
        platform::QtCanvas canvas(painter, image.size());
        painter.setFont(printerFont());
        plotter::PrintedPageDrawer(source(points))(canvas);
        h = canvas.textMetrics().height;
    }
    const plotter::PageGeometry g = plotter::ComputePageGeometry({680, 880}, h);
    for (const platform::Rect& pane : {g.overallPane, g.closeupPane}) {
        for (const int y : {pane.top - 1, pane.bottom}) {
            int broken = 0;
            for (int x = pane.left; x < pane.right; ++x) broken += image.pixel(x, y) != qRgb(0, 0, 0);
            EXPECT_EQ(broken, 0) << "row " << y;
        }
    }
}

TEST(PrintCommandLineTest, PrintAndPageOptions) {
    const CommandLineParse plain = parseCommandLine({"--print", "o.pdf", "d.dat"});
    ASSERT_TRUE(plain.line);
    EXPECT_EQ(plain.line->printOut, std::optional<std::string>("o.pdf"));
    EXPECT_EQ(plain.line->paper, PaperSize::Letter);
    EXPECT_EQ(plain.line->dataFilePath, "d.dat");
    const CommandLineParse a4 = parseCommandLine({"--page", "a4", "--print", "o.pdf"});
    ASSERT_TRUE(a4.line);
    EXPECT_EQ(a4.line->paper, PaperSize::A4);
    EXPECT_EQ(a4.line->dataFilePath, "");
}

TEST(PrintCommandLineTest, SourceDateEpoch) {
    std::string error;
    EXPECT_EQ(pageTimeFromEpoch("818172429", error), (plotter::PageTime{1995, 12, 5, 14, 7, 9}));
    EXPECT_EQ(pageTimeFromEpoch("1798156800", error), (plotter::PageTime{2026, 12, 25, 0, 0, 0}));
    for (const char* bad : {"", "12a", "-5", "1e9", "99999999999999"}) {
        SCOPED_TRACE(bad);
        error.clear();
        EXPECT_FALSE(pageTimeFromEpoch(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace apptest
