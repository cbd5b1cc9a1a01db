// The Options menu's own commands in the real window, with the real dialogs
// worked by keyboard: the menu item opens its dialog, OK changes the setting
// and the chart follows, the look of later dialogs follows 3D Appearance.

#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app_fixture.h"
#include "plotter/app/command_ids.h"
#include "plotter/app/qt_services.h"
#include "plotter/dialogs/qt_option_dialogs.h"

namespace apptest {
namespace {

using namespace plotter::app;

// Runs the program with the real option dialogs, which the tests work by keyboard. They are set in
// the services before the application is made from them, so start() is not used here.
class OptionMenuTest : public AppTest {
protected:
    void startWith(int records, const std::string& settingsLines = {}) {
        writeSettings(settingsLines);
        // Messages from the dialogs, such as a refused value, go to the recorder instead of the
        // screen.
        dialogs.setMessageBoxes(&boxes);
        plotter::app::AppServices services{boxes, chooser, cursor, help};
        services.optionDialogs = &dialogs;
        app = std::make_unique<plotter::app::CHlx20wApp>(services);
        plotter::app::CommandLine line;
        line.dataFilePath = writeData("o.dat", records);
        ASSERT_TRUE(app->initInstance(line));
        // A fixed size and a finished paint give every test a filled back buffer to begin with.
        frame().resize(800, 600);
        paintNow();
    }

    // Chooses the item; `user` works the modal dialog it opens.
    void choose(int id, std::function<void(QWidget*)> user) {
        // Queued before the trigger, because the dialog runs its own event loop and the trigger
        // returns only once it has closed. The handler therefore has to close the dialog, or
        // choose() would not come back.
        QTimer::singleShot(0, [user] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            user(modal);
        });
        frame().menuAction(id)->trigger();
    }
    // Types text over the selected value and presses Enter.
    static void typeAndEnter(QWidget* dlg, const QString& text) {
        // Relies on the dialog opening with its number field in focus and the old value selected;
        // that is why nothing is cleared first.
        QTest::keyClicks(dlg->focusWidget(), text);
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
    }
    // Sends the signal of an opening menu, which brings the check marks up to date without showing
    // the popup.
    void showOptionsMenu() {
        for (QAction* a : frame().menuBar()->actions()) {
            if (a->text() == "&Options") emit a->menu()->aboutToShow();
        }
    }

    plotter::dialogs::QtOptionDialogs dialogs;
};

// One run serves all five rows, so each value is stored on top of those before it. Every typed
// value differs from what it replaces and lies within the 1000 records of the file.
TEST_F(OptionMenuTest, EachNumberItemOpensItsDialogAndStoresTheValue) {
    startWith(1000, "CloseDays=252\r\n");
    const struct {
        int id;
        const char* caption;
        const char* typed;
        std::int16_t plotter::PlotSettings::*setting;
        int value;
    } rows[] = {
        {ID_LAG_DAYS, "Set Lag Days", "20", &plotter::PlotSettings::LagDays, 20},
        {ID_AVERAGING_INTERVAL, "Set Averaging Interval", "50", &plotter::PlotSettings::AvgInt,
         50},
        {ID_CLOSEUP_DAYS, "Set Closeup Screen Days", "100", &plotter::PlotSettings::CloseDays,
         100},
        {ID_OVERALL_PERCENTAGE, "Overall Frame Percentage", "30",
         &plotter::PlotSettings::CloseScrn, 30},
        {ID_PAN_DAYS, "Number of Pan Days", "7", &plotter::PlotSettings::PanDays, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        // Holding the row by reference is fine here, as the handler runs before choose() returns.
        choose(row.id, [&row](QWidget* dlg) {
            EXPECT_EQ(dlg->windowTitle(), row.caption);
            typeAndEnter(dlg, row.typed);
        });
        EXPECT_EQ(settings().*row.setting, row.value);
    }
    // The close-up window kept its end; the bar spans the rest of the file.
    EXPECT_EQ(store().closeEnd, 999);
    // The last index of 999 less the new 100 close-up days gives 899. The bar stands at that end
    // because the window still shows the latest days.
    EXPECT_EQ(frame().scrollBar().maximum(), 999 - 100);
    EXPECT_EQ(frame().scrollBar().value(), 999 - 100);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(OptionMenuTest, ABadValueIsRefusedAndEscapeKeepsTheSetting) {
    startWith(400, "LagDays=13\r\n");
    choose(ID_LAG_DAYS, [](QWidget* dlg) {
        // One above the upper limit, while the x below is no number at all; the two give different
        // messages. After each refusal the dialog must stay open for another try.
        typeAndEnter(dlg, "2001");
        EXPECT_TRUE(dlg->isVisible());
        typeAndEnter(dlg, "x");
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Escape);
    });
    // Neither refused value may have reached the setting on the way, so Escape leaves the 13 from
    // the file.
    EXPECT_EQ(settings().LagDays, 13);
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, "Please enter an integer between 0 and 2000.");
    EXPECT_EQ(boxes.calls()[1].text, "Please enter an integer.");
}

TEST_F(OptionMenuTest, MoreCloseupDaysThanRecordsTakeTheWholeFile) {
    startWith(300, "CloseDays=100\r\n");
    choose(ID_CLOSEUP_DAYS, [](QWidget* dlg) { typeAndEnter(dlg, "2000"); });
    // The dialog accepts 2000, but the setting is cut to the last index, 299. The bar's range is
    // then 299 - 299 = 0, with nothing left to scroll.
    EXPECT_EQ(settings().CloseDays, 299);
    EXPECT_EQ(frame().scrollBar().maximum(), 0);
    EXPECT_EQ(frame().scrollBar().value(), 0);
}

TEST_F(OptionMenuTest, GridResolutionByKeyboard) {
    startWith(400, "RBOverall=1\r\nRBCloseup=0\r\n");
    choose(ID_GRID_RESOLUTION, [](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Grid Resolution");
        // Arrow keys move the choice within a group of radio buttons and Tab goes on to the next
        // group. The overall choice moves from 1 to 2 and the close-up choice from 0 to 1.
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Down);  // overall: years
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Down);  // close-up: months
        QTest::keyClick(dlg->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(settings().RBOverall, 2);
    EXPECT_EQ(settings().RBCloseup, 1);
}

TEST_F(OptionMenuTest, AColourItemStartsAtItsColourAndRepaintsThePanes) {
    startWith(400, "Background=0\r\n");
    // A deep copy, so that painting the panes again cannot change the picture used for comparison.
    const QImage before = view().backBuffer().copy();
    choose(ID_COLOR_BACKGROUND, [](QWidget* dlg) {
        auto* chooser = qobject_cast<QColorDialog*>(dlg);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->currentColor(), QColor(0, 0, 0));
        chooser->setCurrentColor(QColor(10, 20, 30));
        chooser->accept();
    });
    EXPECT_EQ(settings().Background, platform::rgb(10, 20, 30));
    // The brush is what the panes are painted with, so it has to change together with the setting.
    EXPECT_EQ(session().chart().resources.paneBrush.color, platform::rgb(10, 20, 30));
    // repaint() draws at once, where update() would wait for the event loop and leave the old
    // picture in the buffer.
    view().repaint();
    EXPECT_NE(before, view().backBuffer());

    // Cancel in the next chooser, which starts at the new colour.
    choose(ID_COLOR_BACKGROUND, [](QWidget* dlg) {
        EXPECT_EQ(qobject_cast<QColorDialog*>(dlg)->currentColor(), QColor(10, 20, 30));
        qobject_cast<QColorDialog*>(dlg)->reject();
    });
    EXPECT_EQ(settings().Background, platform::rgb(10, 20, 30));
}

TEST_F(OptionMenuTest, LaterDialogsHaveThe3dLookExactlyWhileItIsOn) {
    startWith(400);
    QAction* item = frame().menuAction(ID_APPEARANCE_3D);
    const QColor grey(192, 192, 192);
    // The flat look takes the palette's Base colour, not its Window colour.
    const QColor flat = QApplication::palette().color(QPalette::Base);
    // The look is on after start-up, so the first trigger turns it off. The third round shows that
    // it can be turned off again after having been on.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        item->trigger();
        EXPECT_EQ(app->state().appearance3D, on);
        showOptionsMenu();
        EXPECT_EQ(item->isChecked(), on);
        // The window's frame pen follows the look too.
        EXPECT_EQ(session().chart().resources.shadowPen.width, on ? 1 : 2);
        // A number dialog, the radio button dialog and the About box stand for the different kinds
        // of dialog; each is opened anew after the switch.
        for (int id : {ID_PAN_DAYS, ID_GRID_RESOLUTION, ID_APP_ABOUT}) {
            choose(id, [&](QWidget* dlg) {
                EXPECT_EQ(dlg->palette().color(QPalette::Window), on ? grey : flat);
                QTest::keyClick(dlg, Qt::Key_Escape);
            });
        }
    }
}

TEST_F(OptionMenuTest, PositionDataFlipsItsCheckMark) {
    startWith(400, "PosdataON=1\r\n");
    QAction* item = frame().menuAction(ID_POSITION_DATA);
    item->trigger();
    // The menu is opened before each look at the mark, since that is when marks are matched to the
    // settings.
    showOptionsMenu();
    EXPECT_EQ(settings().PosdataON, 0);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    showOptionsMenu();
    EXPECT_EQ(settings().PosdataON, 1);
    EXPECT_TRUE(item->isChecked());
}

TEST(QtServicesTest, TheWindowsServicesCarryTheRealOptionDialogs) {
    plotter::app::QtServices services;
    // The addresses are compared because the services must hand out this object's own dialogs. The
    // pointer is therefore good only as long as the object lives.
    EXPECT_EQ(services.services().optionDialogs, &services.optionDialogs);
}

}  // namespace
}  // namespace apptest
