// The view window: the read-out drawn into the back buffer, clicks and the
// frame's scroll bar moving the close-up window, and repaint requests.

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <functional>
#include <QScrollBar>
#include <QTest>

#include "app_fixture.h"
#include "plotter/app/command_ids.h"

namespace apptest {
namespace {

using namespace plotter::app;

// Sends mouse, wheel and scroll bar input to a running window and checks where the close-up window
// ends up. Its position is store().closeEnd, the index of its last record, and the bar's value has
// to stay at closeEnd less CloseDays, whichever side started the move. Tests begin with startWith,
// which loads a file and paints once, so that the pane rectangles they aim at are laid out. What
// was repainted is judged by comparing rows of the back buffer with a copy taken earlier.
QPoint centre(const platform::Rect& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The rows of the image from top to bottom-1, as one byte string.
QByteArray rows(const QImage& image, int top, int bottom) {
    // Both ends are clamped to the image, so a band that runs past an edge gives fewer rows
    // instead of reading outside the pixels. Whole scan lines are taken, so two results are
    // comparable only for images of the same width and format.
    QByteArray out;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                   static_cast<int>(image.bytesPerLine()));
    return out;
}

class ViewTest : public AppTest {
protected:
    // Settings and data are on disk before start opens them, and the resize comes before the paint
    // so that the geometry matches the final size.
    void startWith(int records, const std::string& settingsLines = {}) {
        writeSettings(settingsLines);
        start(writeData("v.dat", records));
        frame().resize(800, 600);
        paintNow();
    }
    // This refers to the chart's own geometry, which a later paint may change, so a rectangle
    // needed across a repaint should be copied first.
    const plotter::ChartGeometry& geometry() { return session().chart().geometry(); }
};

TEST_F(ViewTest, ThePaintFillsTheBackBufferTheSizeOfTheView) {
    startWith(400);
    EXPECT_EQ(view().backBuffer().size(), view().size());
    EXPECT_GT(geometry().overallRect.width(), 0);
    // Loading a file raises this flag and the paint clears it; the test of the Open command sees
    // it still raised before its repaint.
    EXPECT_FALSE(session().chart().justLoaded);
}

TEST_F(ViewTest, AMouseMoveOverThePaneWritesTheReadOutIntoTheBuffer) {
    startWith(400);
    const int row = geometry().overallLabelY;
    const QImage before = view().backBuffer().copy();
    // Far from the read-out row, so the cursor's own row is not what changes.
    QMouseEvent move(QEvent::MouseMove, QPointF(centre(geometry().overallRect)),
                     QPointF(view().mapToGlobal(centre(geometry().overallRect))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move before it returns, so the buffer can be compared straight away.
    QApplication::sendEvent(&view(), &move);
    const QImage& after = view().backBuffer();
    EXPECT_NE(rows(before, row, row + 14), rows(after, row, row + 14));
    // Only the read-out row changed: the panes stay as painted.
    EXPECT_EQ(rows(before, geometry().overallRect.top, geometry().overallRect.bottom),
              rows(after, geometry().overallRect.top, geometry().overallRect.bottom));
}

TEST_F(ViewTest, WithPositionDataOffAMouseMoveWritesNothing) {
    startWith(400, "PosdataON=0\r\n");
    const QImage before = view().backBuffer().copy();
    QTest::mouseMove(&view(), centre(geometry().overallRect));
    // The whole buffer is compared here, not just the read-out row, so a mark left anywhere would
    // fail.
    EXPECT_EQ(before, view().backBuffer());
}

TEST_F(ViewTest, ClicksMoveTheCloseUpWindowAndTheThumb) {
    startWith(1000, "CloseDays=252\r\nPanDays=252\r\n");
    ASSERT_EQ(store().closeEnd, 999);
    // A click on the overall pane's first day centres the window as far as the file allows.
    const platform::Rect overall = geometry().overallRect;
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(overall.left, (overall.top + overall.bottom) / 2));
    // Centred on record 0, the window would end near 126, but it cannot begin before the first
    // record, so its end stops at 252.
    EXPECT_EQ(store().closeEnd, 252);
    EXPECT_EQ(frame().scrollBar().value(), 0);
    // A right click anywhere pans forward.
    QTest::mouseClick(&view(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    // One pan adds PanDays: 252 + 252 = 504, which puts the thumb at 504 - 252 = 252.
    EXPECT_EQ(store().closeEnd, 504);
    EXPECT_EQ(frame().scrollBar().value(), 252);
    // A left click on the close-up pane pans back.
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, centre(geometry().closeupRect));
    EXPECT_EQ(store().closeEnd, 252);
}

TEST_F(ViewTest, TheScrollBarSpansTheFileAfterTheFirstPaint) {
    startWith(1000, "CloseDays=252\r\nPanDays=252\r\n");
    QScrollBar& bar = frame().scrollBar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.minimum(), 0);
    // The bar counts first records of the window, not days of the file. The last window ends at
    // 999 and so starts at 747, which is also where a newly opened file stands.
    EXPECT_EQ(bar.maximum(), 999 - 252);
    EXPECT_EQ(bar.value(), 999 - 252);
}

TEST_F(ViewTest, ScrollBarActionsSendTheirScrollCodes) {
    startWith(1000, "CloseDays=252\r\nPanDays=252\r\n");
    QScrollBar& bar = frame().scrollBar();
    // The steps build on one another, so their order matters. From 999, page steps back give 747
    // and 495; the next would give 243 and is held at 252. A line step on gives 253 and a page
    // step on 505.
    const struct {
        QAbstractSlider::SliderAction action;
        int closeEnd;
    } steps[] = {
        {QAbstractSlider::SliderPageStepSub, 747},
        {QAbstractSlider::SliderPageStepSub, 495},
        {QAbstractSlider::SliderPageStepSub, 252},
        {QAbstractSlider::SliderPageStepSub, 252},  // already at the start: nothing
        {QAbstractSlider::SliderSingleStepSub, 252},
        {QAbstractSlider::SliderSingleStepAdd, 253},
        {QAbstractSlider::SliderPageStepAdd, 505},
        {QAbstractSlider::SliderToMaximum, 505},  // a code that does nothing
        {QAbstractSlider::SliderSingleStepSub, 504},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        // The bar moves its own slider as part of the action, so for SliderToMaximum it would go
        // to 747 by itself. The window stays at 505, and the thumb has to be put back to 253.
        bar.triggerAction(step.action);
        EXPECT_EQ(store().closeEnd, step.closeEnd);
        // The thumb stands for the window's first record, whatever the bar did itself.
        EXPECT_EQ(bar.value(), store().closeEnd - 252);
    }
}

TEST_F(ViewTest, DraggingTheThumbTracksIt) {
    startWith(1000, "CloseDays=252\r\n");
    QScrollBar& bar = frame().scrollBar();
    bar.setSliderPosition(0);
    EXPECT_EQ(store().closeEnd, 252);
    bar.setSliderPosition(300);
    // A drag names the first record outright, so the end is 300 + 252 = 552 wherever the window
    // was before.
    EXPECT_EQ(store().closeEnd, 552);
    EXPECT_EQ(bar.value(), 300);
}

TEST_F(ViewTest, EveryRouteOfTheScrollBarKeepsTheThumbOnTheWindow) {
    startWith(1000, "CloseDays=252\r\nPanDays=100\r\n");
    QScrollBar& bar = frame().scrollBar();
    // Its own menu would offer "Scroll here", which sets the value outright.
    EXPECT_EQ(bar.contextMenuPolicy(), Qt::NoContextMenu);
    // A fixed size keeps the wheel at (200, 8) and the click at (390, 8) inside the bar.
    bar.resize(400, 16);
    // The delta is in eighths of a degree, and 120 is one notch of an ordinary wheel.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(200, 8), bar.mapToGlobal(QPointF(200, 8)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &event);
    };
    // Each route starts where the one before left the window. The checks below state only what
    // must hold after any move, so a route can be added without working out its position.
    const struct {
        const char* name;
        std::function<void()> act;
    } routes[] = {
        {"value set outright", [&] { bar.setValue(100); }},
        {"slider position", [&] { bar.setSliderPosition(400); }},
        {"page step", [&] { bar.triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {"line step", [&] { bar.triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"to the start", [&] { bar.triggerAction(QAbstractSlider::SliderToMinimum); }},
        {"to the end", [&] { bar.triggerAction(QAbstractSlider::SliderToMaximum); }},
        {"wheel back", [&] { wheel(120); }},
        {"wheel on", [&] { wheel(-120); }},
        {"click in the groove", [&] { QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(390, 8)); }},
        {"value past the end", [&] { bar.setValue(5000); }},
        {"value before the start", [&] { bar.setValue(-5); }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        route.act();
        // Work the route left in the event queue has to run before the thumb and the window are
        // compared.
        QApplication::processEvents();
        EXPECT_EQ(bar.value(), store().closeEnd - settings().CloseDays);
        EXPECT_GE(store().closeEnd, settings().CloseDays);
        EXPECT_LE(store().closeEnd, store().lastIndex);
    }
}

TEST_F(ViewTest, ADoubleClickIsOneClick) {
    startWith(1000, "CloseDays=252\r\nPanDays=252\r\n");
    ASSERT_EQ(store().closeEnd, 999);
    // As a window system delivers it: a click, then the second press as a
    // double-click event, then its release.
    auto doubleClick = [&](Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(&view(), button, Qt::NoModifier, at);
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(at), view().mapToGlobal(QPointF(at)),
                           button, button, Qt::NoModifier);
        QApplication::sendEvent(&view(), &second);
        QTest::mouseRelease(&view(), button, Qt::NoModifier, at);
    };
    doubleClick(Qt::LeftButton, centre(geometry().closeupRect));
    // Only one pan has happened, 999 - 252 = 747; acting on both presses would have given 495.
    EXPECT_EQ(store().closeEnd, 747);
    doubleClick(Qt::RightButton, QPoint(2, 2));
    EXPECT_EQ(store().closeEnd, 999);
}

TEST_F(ViewTest, ChartReadOutAndBarHaveNamesToSpeak) {
    startWith(1000);
    EXPECT_FALSE(view().accessibleName().isEmpty());
    EXPECT_FALSE(frame().scrollBar().accessibleName().isEmpty());
    QTest::mouseMove(&view(), centre(geometry().closeupRect));
    const QString readOut = view().readOut().accessibleName();
    EXPECT_TRUE(readOut.startsWith(QStringLiteral("Read-out: "))) << readOut.toStdString();
    EXPECT_TRUE(readOut.contains(QLatin1Char('/'))) << readOut.toStdString();  // the day's date
}

TEST_F(ViewTest, AFileTooShortToScrollHidesTheBar) {
    // With one record the last index is 0, so there is no other window to scroll to.
    startWith(1);
    EXPECT_FALSE(frame().scrollBar().isVisible());
}

TEST_F(ViewTest, NavigationRepaintsTheCloseUpPaneOnly) {
    startWith(1000, "CloseDays=252\r\nPanDays=252\r\n");
    const platform::Rect overall = geometry().overallRect;
    const QImage before = view().backBuffer().copy();
    frame().scrollBar().triggerAction(QAbstractSlider::SliderPageStepSub);
    // repaint paints at once instead of waiting for the event loop, so the buffer below already
    // shows the moved window.
    view().repaint();
    const QImage& after = view().backBuffer();
    EXPECT_EQ(rows(before, overall.top, overall.bottom), rows(after, overall.top, overall.bottom));
    const platform::Rect closeup = geometry().closeupRect;
    EXPECT_NE(rows(before, closeup.top, closeup.bottom), rows(after, closeup.top, closeup.bottom));
}

TEST_F(ViewTest, OpenReadsTheChosenFileAndRepaintsEverything) {
    startWith(400);
    const std::string other = writeData("w.dat", 900);
    const QImage before = view().backBuffer().copy();
    // The answer has to be waiting before the command is triggered, because the command asks for
    // the file while it runs.
    chooser.pushAnswer(other);
    frame().menuAction(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(store().lastIndex, 899);
    EXPECT_TRUE(session().chart().justLoaded);
    view().repaint();
    EXPECT_NE(before, view().backBuffer());
    // The range follows the new file: 900 records end at index 899, so the last window starts at
    // 647.
    EXPECT_EQ(frame().scrollBar().maximum(), 899 - 252);
}

}  // namespace
}  // namespace apptest
