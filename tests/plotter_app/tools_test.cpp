// The Tools menu in the real window: Update Data from two local files and
// from a server on 127.0.0.1 standing in for the sources, its failures and
// its cancel; Export Chart; a data file dropped on the window; the notice
// on stale data.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <sstream>
#include <thread>

#include "app_fixture.h"
#include "plotter/app/command_ids.h"
#include "plotter/app/tools_commands.h"
#include "plotter/core/data_age.h"
#include "plotter/core/data_file_guard.h"
#include "plotter/core/message_texts.h"
#include "plotter/hlxdata/hlxdata_command.h"
#include "tests/support/dialog_checks.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/made_up_sources.h"
#include "tests/support/when_modal_opens.h"

namespace apptest {
namespace {

using namespace plotter::app;
using testsupport::HttpReply;
using testsupport::SeenRequest;

// Runs the window's commands with all their answers prepared beforehand. Replies for message boxes
// and file choosers are queued in the order they will be asked for, and a WhenModalOpens object
// holds a callback that acts on a modal dialog while the command that opened it is still waiting.
// Both must therefore be in place before onCommand or updateData is called, since those return
// only when the dialog is done. Results are then read from the store, the files and the recorded
// calls. The fixture supplies local source files with the same content that the served function
// sends, so both ways of updating can be held against one expected file.
class ToolsTest : public AppTest {
protected:
    // The base class goes first, as the lines after it use dir. The cache is put in the test's own
    // folder, so that a table fetched by one test cannot answer a request of another.
    void SetUp() override {
        AppTest::SetUp();
        ::setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1);
        // The server is on this machine; a proxy of the environment must not see it.
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            ::unsetenv(proxy);
        ::setenv("no_proxy", "127.0.0.1", 1);
        sunspots = dir.file("sn.csv");
        flux = dir.file("flux.txt");
        testsupport::writeText(sunspots, testsupport::madeUpSource(false));
        testsupport::writeText(flux, testsupport::madeUpSource(true));
    }
    // The pinned date is cleared here because it is set through a free function and would
    // otherwise still hold when the next test runs.
    void TearDown() override {
        AppTest::TearDown();
        ::unsetenv("XDG_CACHE_HOME");
        plotter::overrideToday(std::nullopt);
    }

    // What hlxdata update makes of the file from the local sources.
    std::string updatedByHlxdata(const std::string& path) {
        // Works on a copy, so the file the window is to open keeps its old days and both updates
        // start from the same text.
        const std::string copy = dir.file("by_hlxdata.dat");
        testsupport::writeText(copy, testsupport::readText(path));
        std::ostringstream out, err;
        // The command runs inside the test process, its output caught in streams, and its error
        // text is shown if it fails.
        EXPECT_EQ(hlxdata::runHlxdata({"update", copy, "--sunspots", sunspots, "--flux", flux},
                                      out, err),
                  0)
            << err.str();
        return testsupport::readText(copy);
    }

    // Sources settings naming the server's two paths.
    void writeSourceSettings(const testsupport::LoopbackHttpServer& server) {
        // The addresses come from the running server, so it has to be constructed before the
        // settings are written, and the settings before the window starts.
        writeSettings("[Sources]\r\nSunspots=" + server.url("/sn.csv") +
                      "\r\nFlux=" + server.url("/flux.txt") + "\r\n");
    }

    // Paths, not contents. The chooser answers are pushed in this order too, sunspots first.
    std::string sunspots, flux;
};

// Answers for both sources under one fixed tag. A request that brings the tag back gets 304 and no
// body, whatever its target, so the caller has to use the copy it kept. An unknown path gets 404.
HttpReply served(const SeenRequest& r) {
    static const std::string sn = testsupport::madeUpSource(false);
    static const std::string fx = testsupport::madeUpSource(true);
    if (r.header("if-none-match") == "\"v1\"") return {304, {}, "", {}, false};
    if (r.target == "/sn.csv") return {200, {{"ETag", "\"v1\""}}, sn, {}, false};
    if (r.target == "/flux.txt") return {200, {{"ETag", "\"v1\""}}, fx, {}, false};
    return {404, {}, "", {}, false};
}

// As served, the flux table halting half a second part way, so that the
// progress dialog is up while it comes.
HttpReply servedWithAPause(const SeenRequest& r) {
    HttpReply reply = served(r);
    // Only the second table is slowed down; the sunspots come at full speed.
    if (r.target == "/flux.txt") {
        reply.pauseAfter = 100;
        reply.pauseMilliseconds = 500;
    }
    return reply;
}

TEST_F(ToolsTest, UpdateFromTwoLocalFilesAppendsAsHlxdataUpdateDoes) {
    writeSettings();
    const std::string path = writeData("a.dat", 30);
    // Worked out before the window saves, while the file still ends at its thirtieth day.
    const std::string expected = updatedByHlxdata(path);
    start(path);
    boxes.pushAnswer(platform::IDNO);  // not fetched: two files
    chooser.pushAnswer(sunspots);
    chooser.pushAnswer(flux);
    frame().onCommand(ID_UPDATE_DATA);
    // The one box is the question answered above; a second would be a failure, and its text is
    // printed.
    ASSERT_EQ(boxes.calls().size(), 1u) << boxes.texts().back();
    // Thirty records have the indexes 0 to 29, so anything above 29 is an added day.
    EXPECT_GT(store().lastIndex, 29);
    EXPECT_TRUE(store().fileChanged);
    // The close-up must move along to the new last day instead of staying at the old one.
    EXPECT_EQ(store().closeEnd, store().lastIndex);
    // Until here the new days are in memory only; the comparison needs them on disk.
    session().command(ID_FILE_SAVE);
    EXPECT_EQ(testsupport::readText(path), expected);
}

TEST_F(ToolsTest, UpdateDataLosesNothingToAnOutsideUpdateBeforeItsSave) {
    // The window's new days are in memory until Save; hlxdata update adds
    // days to the file meanwhile. The save asks, and Cancel keeps them.
    writeSettings();
    const std::string path = writeData("a.dat", 30);
    start(path);
    boxes.pushAnswer(platform::IDNO);
    chooser.pushAnswer(sunspots);
    chooser.pushAnswer(flux);
    frame().onCommand(ID_UPDATE_DATA);
    ASSERT_TRUE(store().fileChanged);
    std::ostringstream out, err;
    // This writes to the very file the window has open, so the disk now holds days that the window
    // did not put there.
    ASSERT_EQ(hlxdata::runHlxdata({"update", path, "--sunspots", sunspots, "--flux", flux}, out, err), 0)
        << err.str();
    const std::string outside = testsupport::readText(path);
    boxes.pushAnswer(platform::IDCANCEL);
    session().command(ID_FILE_SAVE);
    // The question about the sources, and then the one raised by the save.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls().back().caption, plotter::kCaptionChangedOnDisk);
    EXPECT_EQ(testsupport::readText(path), outside);
    // Still marked as changed: after Cancel the days in memory can be saved later.
    EXPECT_TRUE(store().fileChanged);
}

TEST_F(ToolsTest, UpdateFetchingBringsTheSameDaysAndASecondRunFindsNothingNew) {
    testsupport::LoopbackHttpServer server(served);
    writeSourceSettings(server);
    const std::string path = writeData("a.dat", 30);
    const std::string expected = updatedByHlxdata(path);
    start(path);
    boxes.pushAnswer(platform::IDYES);
    frame().onCommand(ID_UPDATE_DATA);
    ASSERT_EQ(boxes.calls().size(), 1u) << boxes.texts().back();
    session().command(ID_FILE_SAVE);
    EXPECT_EQ(testsupport::readText(path), expected);

    // The second run starts from a saved file and a filled cache, so both of its requests should
    // carry the tag of the first.
    boxes.pushAnswer(platform::IDYES);
    frame().onCommand(ID_UPDATE_DATA);
    // One question in the first run, then a second question and the notice.
    ASSERT_EQ(boxes.calls().size(), 3u);
    // A search from the end that may only match at position 0 is a test for how the text starts.
    EXPECT_EQ(boxes.calls().back().text.rfind("No New Days", 0), 0u) << boxes.calls().back().text;
    const auto requests = server.requests();
    // Two sources in two runs make four requests, so index 2 is the first request of the second
    // run.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].header("if-none-match"), "\"v1\"");
    EXPECT_FALSE(store().fileChanged);
}

TEST_F(ToolsTest, AFailedFetchIsOneBoxWithTheReasonAndChangesNothing) {
    // The flux address answers with status 200 and a web page, so the status alone does not reveal
    // the failure; the content has to be looked at. The sunspots arrive as usual.
    testsupport::LoopbackHttpServer server([](const SeenRequest& r) {
        if (r.target == "/flux.txt")
            return HttpReply{200, {}, "<html><body>Down for maintenance</body></html>", {}, false};
        return served(r);
    });
    writeSourceSettings(server);
    const std::string path = writeData("a.dat", 30);
    start(path);
    boxes.pushAnswer(platform::IDYES);
    // Called directly and not through onCommand, because the return value is wanted here.
    EXPECT_FALSE(frame().tools().updateData());
    ASSERT_EQ(boxes.calls().size(), 2u);
    const std::string& told = boxes.calls().back().text;
    EXPECT_NE(told.find("flux table"), std::string::npos) << told;
    EXPECT_NE(told.find(server.url("/flux.txt")), std::string::npos) << told;
    EXPECT_NE(told.find("web page"), std::string::npos) << told;
    // The sunspot table did arrive, yet no day is added from one source alone.
    EXPECT_EQ(store().lastIndex, 29);
    EXPECT_FALSE(store().fileChanged);
}

TEST_F(ToolsTest, CancellingTheProgressDialogLeavesEverythingAsItWas) {
    // Sends one line and then holds the connection, so the reading cannot end by itself and the
    // dialog stays until it is cancelled.
    testsupport::LoopbackHttpServer server([](const SeenRequest&) {
        return HttpReply{200, {}, "2020;01;01;2020.0; 5; 1.0; 30;0\n", {}, true};  // stalls
    });
    writeSourceSettings(server);
    const std::string path = writeData("a.dat", 30);
    start(path);
    boxes.pushAnswer(platform::IDYES);
    // Set inside the callback and checked after updateData returns, so a dialog that did not
    // appear at all fails the test too.
    bool sawProgress = false;
    bool cancelMarked = false;
    testsupport::WhenModalOpens cancel([&](QWidget& modal) {
        auto* progress = qobject_cast<QProgressDialog*>(&modal);
        sawProgress = progress != nullptr;
        if (progress == nullptr) return;
        // Its Cancel has the focus, with the mark a keyboard user looks for.
        progress->activateWindow();
        // Focus marks depend on the window being active, and activation comes some time after it
        // is asked for, so it is waited for before looking.
        EXPECT_TRUE(QTest::qWaitForWindowActive(progress));
        cancelMarked = testsupport::focusMarkShown(*progress) &&
                       progress->focusWidget() == progress->findChild<QPushButton*>();
        // The only push button of a QProgressDialog is its Cancel, so a search by type is enough.
        progress->findChild<QPushButton*>()->click();
    });
    EXPECT_FALSE(frame().tools().updateData());
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(cancelMarked);
    EXPECT_EQ(boxes.calls().size(), 1u);  // the question alone
    EXPECT_EQ(store().lastIndex, 29);
    EXPECT_FALSE(store().fileChanged);
    // What was received before the cancel must not stand in the cache under the final name, where
    // a later run could take it for the whole table.
    EXPECT_FALSE(std::filesystem::exists(dir.file("cache/heliox/SN_d_tot.csv")));
}

// Escape, pressed when the reading has just ended but before the dialog
// has seen it, is a cancel all the same.
TEST_F(ToolsTest, EscapeOnTheProgressDialogCancelsEvenAReadingJustDone) {
    testsupport::LoopbackHttpServer server(served);
    writeSourceSettings(server);
    start(writeData("a.dat", 30));
    boxes.pushAnswer(platform::IDYES);
    // The callback runs on the window's thread and sleeps there without handling events. The table
    // can still appear in the cache, so the reading goes on outside this thread.
    testsupport::WhenModalOpens escape([&](QWidget& modal) {
        // No events meanwhile: the dialog's poll cannot close it first.
        const std::string flux = dir.file("cache/heliox/fluxtable.txt");
        // Looks every 10 ms for at most 5000 ms, so a table that does not come ends the wait
        // instead of hanging the test.
        for (int waited = 0; waited < 5000 && !std::filesystem::exists(flux); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The file in the cache appears before the reading has fully ended; the extra 200 ms leave
        // time for the rest.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        QTest::keyClick(&modal, Qt::Key_Escape);
    });
    // The reading had its data, but the cancel wins: false is returned and the checks below find
    // no added day.
    EXPECT_FALSE(frame().tools().updateData());
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(store().lastIndex, 29);
    EXPECT_FALSE(store().fileChanged);
}

TEST_F(ToolsTest, ExportChartWritesTheChosenFormatAtTheChosenSize) {
    writeSettings();
    start(writeData("a.dat", 400));
    const std::string png = dir.file("chart.png");
    // The chooser's answer is queued first, though the size dialog comes before the chooser in the
    // command.
    chooser.pushAnswer(png);
    {
        // The block ends this object's life with the command, so its callback is gone before the
        // next dialog opens.
        testsupport::WhenModalOpens answer([](QWidget& dialog) {
            dialog.findChild<QRadioButton*>("wholeFile")->setChecked(true);
            dialog.findChild<QSpinBox*>("exportWidth")->setValue(400);
            dialog.findChild<QSpinBox*>("exportHeight")->setValue(300);
            static_cast<QDialog&>(dialog).accept();
        });
        frame().onCommand(ID_EXPORT_CHART);
    }
    EXPECT_TRUE(boxes.calls().empty()) << boxes.texts().front();
    // A missing or unreadable file gives a null image of size 0 by 0, so this also checks that the
    // file was written.
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(400, 300));
    ASSERT_EQ(chooser.calls().size(), 1u);
    EXPECT_EQ(chooser.calls()[0].options.filters.size(), 3u);

    // The close-up window's days, as SVG; a name without a known suffix is refused.
    const std::string svg = dir.file("chart.svg");
    // Two answers for the two passes of the loop below: the first pass writes the SVG, the second
    // meets the unknown suffix.
    chooser.pushAnswer(svg);
    chooser.pushAnswer(dir.file("chart.gif"));
    for (int i = 0; i < 2; ++i) {
        testsupport::WhenModalOpens answer([](QWidget& dialog) {
            dialog.findChild<QRadioButton*>("closeUpSpan")->setChecked(true);
            static_cast<QDialog&>(dialog).accept();
        });
        frame().onCommand(ID_EXPORT_CHART);
    }
    const std::string svgText = testsupport::readText(svg);
    EXPECT_EQ(svgText.rfind("<?xml", 0), 0u);
    // Its title names the close-up window's first and last day.
    auto isoDayOf = [&](int index) {
        plotter::SolarRecord record;
        store().readRecord(index, record);
        const auto day = plotter::parseDataFileDate(record.dateText());
        char text[16];
        // Ten characters and the closing zero fit in the 16 bytes for a year of four digits.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", day->year, day->month, day->day);
        return std::string(text);
    };
    // The window reaches CloseDays back from its end, stopping at the first record: with an end of
    // 399 and 90 days it would start at 309, with an end of 50 at 0.
    const int last = store().closeEnd, first = std::max(0, last - settings().CloseDays);
    EXPECT_NE(svgText.find("a.dat, " + isoDayOf(first) + " to " + isoDayOf(last)),
              std::string::npos);
    // The whole file of 400 records spans 399. A close-up as long as that would give the same
    // title for both choices and prove nothing about the radio button.
    EXPECT_LT(last - first, 399);  // a span shorter than the whole file
    // Only the second pass may raise a box, so the SVG went through without one.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_NE(boxes.calls()[0].text.find(".svg, .pdf or .png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("chart.gif")));
}

TEST_F(ToolsTest, ExportChartRefusesAPngOfMoreThanTheRasterCap) {
    writeSettings();
    start(writeData("a.dat", 400));
    const std::string png = dir.file("huge.png");
    chooser.pushAnswer(png);
    {
        testsupport::WhenModalOpens answer([](QWidget& dialog) {
            // 16000 * 16000 is 256 million pixels, well above the cap of 100 million. The spin
            // boxes must admit such values, or the refusal would not be reached.
            dialog.findChild<QSpinBox*>("exportWidth")->setValue(16000);
            dialog.findChild<QSpinBox*>("exportHeight")->setValue(16000);
            static_cast<QDialog&>(dialog).accept();
        });
        frame().onCommand(ID_EXPORT_CHART);
    }
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_NE(boxes.calls()[0].text.find("at most 100 megapixels"), std::string::npos)
        << boxes.calls()[0].text;
    EXPECT_FALSE(std::filesystem::exists(png));
}

// Export Chart's dialog by keyboard: the focused choice shows its mark from
// the start, and Tab to Cancel and Enter cancels.
TEST_F(ToolsTest, ExportChartsDialogShowsTheFocusMarkAndTabEnterCancels) {
    writeSettings();
    start(writeData("a.dat", 400));
    bool marked = false;
    QString focused;
    {
        // Works by keys alone after the activation, and records what has the focus before the
        // first Tab moves it.
        testsupport::WhenModalOpens answer([&](QWidget& dialog) {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            if (dialog.focusWidget() != nullptr) focused = dialog.focusWidget()->objectName();
            marked = testsupport::focusMarkShown(dialog);
            auto* cancel = static_cast<QDialog&>(dialog).findChild<QDialogButtonBox*>()->button(
                QDialogButtonBox::Cancel);
            // Each key goes to whichever widget has the focus at that moment. The limit of ten
            // keeps a Tab order that never reaches Cancel from looping for ever; the check after
            // the loop then fails.
            for (int tabs = 0; tabs < 10 && dialog.focusWidget() != cancel; ++tabs)
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(dialog.focusWidget(), cancel);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        });
        frame().onCommand(ID_EXPORT_CHART);
    }
    EXPECT_EQ(focused, "closeUpSpan");
    EXPECT_TRUE(marked);
    EXPECT_TRUE(chooser.calls().empty());  // cancelled: no file chooser
}

TEST_F(ToolsTest, ADroppedFileOpensWithOpensSaveQuestion) {
    writeSettings();
    start(writeData("a.dat", 30));
    const std::string other = writeData("b.dat", 45);
    // Set by hand, without a real change to a.dat, because the question about saving depends on
    // this mark.
    store().fileChanged = true;
    boxes.pushAnswer(platform::IDNO);  // do not save a.dat
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
    // A drag enters before it drops, and the frame has to accept the entry for the drop to be
    // offered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame(), &drop);
    // Runs whatever the drop left in the event queue, so that the open is finished before the
    // checks.
    QApplication::processEvents();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, plotter::texts::kCaptionFileChanged);
    EXPECT_EQ(app->state().dataFilePath, other);
    // Forty-five records end at index 44, which tells b.dat from a.dat with its 29.
    EXPECT_EQ(store().lastIndex, 44);
}

// Qt hands a drop to a window that a modal dialog blocks; opened then, a
// file would take the new days read for the one being updated.
TEST_F(ToolsTest, AFileDroppedWhileUpdateDataRunsIsNotOpened) {
    testsupport::LoopbackHttpServer server(servedWithAPause);
    writeSourceSettings(server);
    const std::string path = writeData("a.dat", 30);
    const std::string other = writeData("b.dat", 45);
    start(path);
    boxes.pushAnswer(platform::IDYES);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
    bool refused = false;
    // The callback runs while updateData is still waiting for the flux table, so the drop falls in
    // the middle of the update.
    testsupport::WhenModalOpens drop([&](QWidget&) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&frame(), &enter);
        refused = !enter.isAccepted();
        // Sent although the entry was refused: the drop itself must be turned away as well.
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(&frame(), &dropped);
        QApplication::processEvents();
    });
    // The refused drop must not disturb the update, which still succeeds and adds its days to
    // a.dat.
    EXPECT_TRUE(frame().tools().updateData());
    // Gives an open that was merely put off until after the update the chance to show itself.
    QApplication::processEvents();
    EXPECT_TRUE(refused);
    EXPECT_EQ(app->state().dataFilePath, path);
    EXPECT_GT(store().lastIndex, 29);
    // Compared with freshly made text, so a day written into b.dat by mistake would be seen.
    EXPECT_EQ(testsupport::readText(other), dataFileText(45));
}

// However another file came to be opened while the days were read (the
// window's own check of the file on disk among the ways), they are not
// appended to it.
TEST_F(ToolsTest, DaysReadForOneFileAreNotAppendedToAnotherOpenedMeanwhile) {
    testsupport::LoopbackHttpServer server(servedWithAPause);
    writeSourceSettings(server);
    start(writeData("a.dat", 30));
    const std::string other = writeData("b.dat", 45);
    boxes.pushAnswer(platform::IDYES);
    // Calls openDropped directly and so passes by the refusal tested above; the update itself has
    // to notice that the open file has changed.
    testsupport::WhenModalOpens reopen([&](QWidget&) { frame().openDropped(other); });
    EXPECT_FALSE(frame().tools().updateData());
    EXPECT_EQ(app->state().dataFilePath, other);
    // Exactly the 45 days of b.dat: the days read for a.dat were dropped.
    EXPECT_EQ(store().lastIndex, 44);
    EXPECT_FALSE(store().fileChanged);
    // The question about the sources, then the notice that the days were not used.
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_NE(boxes.calls().back().text.find("nothing added"), std::string::npos)
        << boxes.calls().back().text;
}

TEST_F(ToolsTest, StaleDataAreToldOnceInTheWindowNotInABox) {
    writeSettings();
    // 30 records end on 02/02/00.
    plotter::overrideToday(plotter::CivilDate{2009, 10, 21});
    start(writeData("a.dat", 30));
    ASSERT_NE(frame().staleNotice(), nullptr);
    // From 2 February 2000 to 2 February 2009 are 3,288 days, three leap days included, and 261
    // more lead to 21 October.
    EXPECT_EQ(frame().staleNotice()->text(), "Data end 02/02/00 (3,549 days ago)");
    EXPECT_TRUE(boxes.calls().empty());
    // Closes the first window, so the next start begins with a frame that has shown no notice. The
    // date is pinned anew before that start, since the age is judged when a file is opened.
    app.reset();

    plotter::overrideToday(plotter::CivilDate{2000, 2, 9});  // seven days: not stale
    start(writeData("a.dat", 30));
    EXPECT_EQ(frame().staleNotice(), nullptr);
    // A stale file opened later is told, and only the first time.
    plotter::overrideToday(plotter::CivilDate{2000, 3, 9});
    chooser.pushAnswer(writeData("b.dat", 30));
    frame().onCommand(ID_FILE_OPEN);
    ASSERT_NE(frame().staleNotice(), nullptr);
    // 2000 is a leap year: 27 days to the end of February and 9 in March make 36.
    EXPECT_EQ(frame().staleNotice()->text(), "Data end 02/02/00 (36 days ago)");
    // The pointer is kept to show that opening c.dat, just as old, neither replaces the notice nor
    // adds another.
    QLabel* first = frame().staleNotice();
    chooser.pushAnswer(writeData("c.dat", 30));
    frame().onCommand(ID_FILE_OPEN);
    EXPECT_EQ(frame().staleNotice(), first);
    EXPECT_TRUE(boxes.calls().empty());
}

}  // namespace
}  // namespace apptest
