// The data file editor's three dialogs as a user works them: texts, ids,
// focus at opening, the keys of the list and the buttons, and the small
// dialogs' checks. The operations themselves are tested without a window.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/recording_wait_cursor.h"
#include "platform/scripted_message_boxes.h"
#include "plotter/dialogs/data_editor_dlg.h"
#include "plotter/dialogs/record_count_dlg.h"
#include "plotter/dialogs/record_entry_dlg.h"
#include "tests/support/when_modal_opens.h"

namespace {

using plotter::dialogs::CDataEditorDlg;
using plotter::dialogs::CRecordCountDlg;
using plotter::dialogs::CRecordEntryDlg;

using testsupport::edit;
using testsupport::WhenModalOpens;

// The tab stops after `from`, in order, by their ids.
std::vector<QString> tabOrder(QWidget* from, int stops) {
    // The starting widget is the first entry, and the focus chain is a ring, so asking for one
    // stop more than there are brings the walk back to where it began. The editor test uses this:
    // six stops from the list end on "115" again.
    std::vector<QString> order;
    QWidget* w = from;
    for (int i = 0; i < stops; ++i) {
        order.push_back(w->objectName());
        // The chain also holds labels, hidden widgets and the dialog itself, so the walk passes
        // over whatever Tab could not reach. The dialog must be on screen before this is called:
        // with nothing visible the inner loop finds no widget to stop at.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible());
    }
    return order;
}

TEST(RecordEntryDlgTest, TitlesFocusAndTabOrder) {
    // Mode 0 edits an entry and mode 1 adds one. Apart from the title, both runs expect the same
    // focus, texts and tab order.
    for (int mode : {0, 1}) {
        CRecordEntryDlg dlg(nullptr, mode, true);
        dlg.date = "  1/5/95";
        dlg.spots = 73;
        dlg.flux = 82.4;
        // The members are filled before show(), and the edits are then expected to hold them. The
        // date keeps its two leading blanks, which the selected text below shows.
        dlg.show();
        QApplication::processEvents();
        EXPECT_EQ(dlg.objectName(), "107");
        EXPECT_EQ(dlg.windowTitle(), mode == 0 ? "Edit Data File Entry" : "Add New Data File Entry");
        EXPECT_EQ(dlg.focusWidget(), dlg.dateEdit());
        EXPECT_EQ(dlg.dateEdit()->selectedText(), "  1/5/95");
        EXPECT_EQ(dlg.spotsEdit()->text(), "73");
        EXPECT_EQ(dlg.fluxEdit()->text(), "82.4");  // "%.15g"
        EXPECT_EQ(dlg.dateEdit()->accessibleName(), "Date");
        EXPECT_EQ(tabOrder(dlg.dateEdit(), 5),
                  (std::vector<QString>{"104", "116", "117", "1", "2"}));
        EXPECT_FALSE(dlg.windowFlags() & Qt::WindowSystemMenuHint);
        // Tab selects the next field's text, once the window is active.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(dlg.dateEdit(), Qt::Key_Tab);
        EXPECT_EQ(dlg.focusWidget(), dlg.spotsEdit());
        EXPECT_EQ(dlg.spotsEdit()->selectedText(), "73");
    }
}

TEST(RecordEntryDlgTest, EnterTakesTheTypedValuesEscapeKeepsTheOldOnes) {
    {
        CRecordEntryDlg dlg(nullptr, 1, false);
        // exec() does not return until the dialog closes, so the typing is queued beforehand and
        // runs inside the dialog's own event loop. Queued after exec(), it would never reach an
        // open dialog.
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(dlg.dateEdit(), "jan-5");
            // 500 and 999 are the upper limits themselves, so this also pins that both ranges
            // include their ends. The date typed in small letters comes back as "JAN-5".
            dlg.spotsEdit()->setText("500");
            dlg.fluxEdit()->setText("999");
            QTest::keyClick(dlg.fluxEdit(), Qt::Key_Return);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.date, "JAN-5");
        EXPECT_EQ(dlg.spots, 500);
        EXPECT_DOUBLE_EQ(dlg.flux, 999.0);
        EXPECT_EQ(dlg.dateEdit()->maxLength(), 9);
    }
    {
        CRecordEntryDlg dlg(nullptr, 0, false);
        dlg.date = "01/01/95";
        QTimer::singleShot(0, [&] {
            dlg.dateEdit()->setText("X");
            QTest::keyClick(dlg.dateEdit(), Qt::Key_Escape);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        // The edit held "X" when Escape came. The date member is written only on acceptance, so a
        // caller can go on using it after a rejected dialog.
        EXPECT_EQ(dlg.date, "01/01/95");
    }
}

TEST(RecordEntryDlgTest, RefusesWhatWouldNotReadBackOrIsOutOfRange) {
    // An accepted row has an empty message, and only there is `stored` compared; its focusId of 0
    // is not looked at. In a refused row, focusId names the field that must get the focus back.
    const struct {
        const char* date;
        const char* spots;
        const char* flux;
        const char* message;  // empty: accepted
        int focusId;
        const char* stored;
    } cases[] = {
        {" 1/5/95 ", "0", "0", "", 0, "1/5/95"},
        {"", "0", "0.0", "", 0, ""},
        {"1 5 95", "0", "0", "The Date May Not Contain Blanks!", 104, ""},
        {"!1/05/95", "0", "0", "The Date May Not Begin With \"!\"", 104, ""},
        {"1/5/95", "501", "0", "Please enter an integer between 0 and 500.", 116, ""},
        {"1/5/95", "-1", "0", "Please enter an integer between 0 and 500.", 116, ""},
        {"1/5/95", "x", "0", "Please enter an integer.", 116, ""},
        {"1/5/95", "5", "999.1", "Please enter a number between 0 and 999.", 117, ""},
        {"1/5/95", "5", "", "Please enter a number.", 117, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + "|" + c.spots + "|" + c.flux);
        CRecordEntryDlg dlg(nullptr, 0, true);
        platform::ScriptedMessageBoxes boxes("Title");
        dlg.setMessageBoxes(&boxes);
        // Shown without exec(), so that the button can be clicked straight from the loop and a
        // refusal leaves the dialog open to be examined. The message goes to `boxes`, which was
        // handed over before the click.
        dlg.show();
        dlg.dateEdit()->setText(c.date);
        dlg.spotsEdit()->setText(c.spots);
        dlg.fluxEdit()->setText(c.flux);
        dlg.findChild<QPushButton*>("1")->click();
        if (*c.message == 0) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.date, c.stored);
            EXPECT_TRUE(boxes.calls().empty());
            continue;
        }
        // Comparing with a list of one text also checks that a refusal shows a single message, not
        // one for each field.
        EXPECT_EQ(boxes.texts(), (std::vector<std::string>{c.message}));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), edit(dlg, c.focusId));
        // Nothing is taken over until the whole entry passes. In the row with 5 spots and a flux
        // of 999.1 the spots are valid, yet the member still has to be 0 because the flux was
        // refused.
        EXPECT_EQ(dlg.spots, 0);
    }
}

TEST(RecordCountDlgTest, TitlesTextFocusAndRange) {
    for (int mode : {0, 1}) {
        CRecordCountDlg dlg(nullptr, mode, true);
        platform::ScriptedMessageBoxes boxes("Title");
        dlg.setMessageBoxes(&boxes);
        dlg.date = "01/01/95";
        dlg.numberOfRecords = 1;
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(dlg.focusWidget(), dlg.countEdit());
            EXPECT_EQ(dlg.countEdit()->selectedText(), "1");
            // The "1" is selected when the dialog opens, so typing replaces it; otherwise the
            // digits would be added to it. 4001 is one past the limit and is refused, after which
            // the text is selected again and the "0" typed next replaces it too.
            QTest::keyClicks(dlg.countEdit(), "4001");
            QTest::keyClick(dlg.countEdit(), Qt::Key_Return);
            EXPECT_EQ(boxes.texts(),
                      (std::vector<std::string>{"Please enter an integer between 0 and 4000."}));
            EXPECT_EQ(dlg.countEdit()->selectedText(), "4001");
            QTest::keyClicks(dlg.countEdit(), "0");
            // This is the keypad's Enter, where the refused try used Return, so both keys are
            // covered. The count of 0 is the lower limit and is accepted.
            QTest::keyClick(dlg.countEdit(), Qt::Key_Enter);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.objectName(), "108");
        EXPECT_EQ(dlg.windowTitle(),
                  mode == 0 ? "INSERT DATA FILE RECORDS" : "DELETE DATA FILE RECORDS");
        EXPECT_EQ(dlg.text()->objectName(), "122");
        EXPECT_EQ(dlg.text()->text(), mode == 0 ? "INSERT Records After 01/01/95"
                                                : "DELETE Records After 01/01/95");
        EXPECT_EQ(dlg.countEdit()->accessibleName(), "Number of Records");
        EXPECT_EQ(dlg.numberOfRecords, 0);
    }
}

// A store of n records dated 01/01/95, 01/02/95, ... and an editor over it.
class DataEditorDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Room for eight records, of which five are written. The keyboard test below has seven at
        // its fullest, after inserting two.
        ASSERT_TRUE(store.allocate(8 * plotter::kRecordBytes));
        for (int i = 0; i < 5; ++i) {
            plotter::SolarRecord r;
            r.setDate("01/0" + std::to_string(i + 1) + "/95");
            r.spots = static_cast<std::int16_t>(10 * i);
            r.flux = 70.5 + i;
            store.writeRecord(i, r);
        }
        // An index, not a count: five records end at 4. Tests that insert, delete or add compare
        // against this, so a change in the number of records above has to be carried through them.
        store.lastIndex = 4;
        store.closeEnd = 4;
        settings.CloseDays = 2;
        ASSERT_TRUE(points.allocate(9));
    }

    CDataEditorDlg& open(bool look3D = true) {
        // Opening again replaces the dialog of the call before, so a reference returned earlier
        // must not be used afterwards. The editor works on the fixture's own store and settings,
        // and that is why tests can read its results from there.
        dlg = std::make_unique<CDataEditorDlg>(
            nullptr, plotter::DataEditorContext{store, settings, points, boxes, cursor, look3D});
        dlg->useMessageBoxes(&boxes);
        dlg->show();
        // Lets the pending show and focus events be delivered, so that tests find the dialog in
        // the state a user would first see.
        QApplication::processEvents();
        return *dlg;
    }
    QListView& list() { return *dlg->list(); }
    int selected() { return dlg->lines().selection(); }
    std::string date(int i) {
        plotter::SolarRecord r;
        EXPECT_TRUE(store.readRecord(i, r));
        return std::string(r.dateText());
    }
    void key(QWidget* target, Qt::Key k) { QTest::keyClick(target, k); }

    plotter::RecordStore store;
    plotter::PlotSettings settings;
    plotter::PointArray points;
    platform::ScriptedMessageBoxes boxes{"Title"};
    platform::RecordingWaitCursor cursor;
    // Declared last so that it is destroyed first: the editor was opened over the members above
    // and must not outlive them.
    std::unique_ptr<CDataEditorDlg> dlg;
};

TEST_F(DataEditorDlgTest, OpensWithEveryRecordTheListFocusedAndNothingSelected) {
    CDataEditorDlg& d = open();
    EXPECT_EQ(d.objectName(), "106");
    EXPECT_EQ(d.windowTitle(), "Data File Editor");
    EXPECT_EQ(d.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(list().objectName(), "115");
    EXPECT_EQ(list().model()->rowCount(), 5);
    // A line is three fields parted by tabs. Here the date is followed by three blanks, the spots
    // are right-aligned to three places and the flux to five.
    EXPECT_EQ(list().model()->index(0, 0).data().toString(), "01/01/95   \t  0\t 70.5");
    EXPECT_EQ(d.focusWidget(), &list());
    EXPECT_EQ(selected(), -1);
    EXPECT_FALSE(d.modified());
    EXPECT_EQ(tabOrder(&list(), 6),
              (std::vector<QString>{"115", "124", "125", "114", "1", "115"}));
    for (int id : {124, 125, 114, 1})
        EXPECT_NE(d.findChild<QPushButton*>(QString::number(id)), nullptr) << id;
    EXPECT_TRUE(d.findChild<QPushButton*>("1")->isDefault());
}

// With no line current yet, the focused list still shows its focus mark, on
// the line the first Down selects, as a list box does.
TEST_F(DataEditorDlgTest, TheFocusedListShowsItsMarkBeforeALineIsSelected) {
    for (const bool look3D : {true, false}) {
        SCOPED_TRACE(look3D);
        CDataEditorDlg& d = open(look3D);
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        ASSERT_TRUE(list().hasFocus());
        // Qt's list view draws its focus on the current item, and here there is none yet. Without
        // this check the mark might simply be the ordinary one of a current line.
        ASSERT_FALSE(list().currentIndex().isValid());
        const QRect firstLine = list().visualRect(list().model()->index(0, 0));
        const QImage focused = list().viewport()->grab().toImage().copy(firstLine);
        d.findChild<QPushButton*>("1")->setFocus();
        ASSERT_FALSE(list().hasFocus());
        // The same rectangle is grabbed with and without the focus. As no line is selected at
        // either time, a difference between the two images can only come from the focus mark.
        const QImage unfocused = list().viewport()->grab().toImage().copy(firstLine);
        EXPECT_NE(focused, unfocused);
        EXPECT_EQ(selected(), -1);
    }
}

TEST_F(DataEditorDlgTest, ArrowsHomeAndEndMoveTheSelection) {
    open(false);
    key(&list(), Qt::Key_Down);
    EXPECT_EQ(selected(), 0);
    key(&list(), Qt::Key_Down);
    key(&list(), Qt::Key_Down);
    EXPECT_EQ(selected(), 2);
    key(&list(), Qt::Key_Up);
    EXPECT_EQ(selected(), 1);
    key(&list(), Qt::Key_End);
    EXPECT_EQ(selected(), 4);
    key(&list(), Qt::Key_Home);
    EXPECT_EQ(selected(), 0);
    // A list of one column: Right and Left go down and up like the others.
    key(&list(), Qt::Key_Right);
    key(&list(), Qt::Key_Right);
    EXPECT_EQ(selected(), 2);
    key(&list(), Qt::Key_Left);
    EXPECT_EQ(selected(), 1);
}

TEST_F(DataEditorDlgTest, ASelectedLineStaysSelected) {
    open(false);
    key(&list(), Qt::Key_Down);
    key(&list(), Qt::Key_Down);
    // In Qt's single selection mode Ctrl with Space or a click takes the selection off a selected
    // item. The list must not do so, because the editor's operations go by the selected line; Ctrl
    // and a click on another line still move the selection there.
    QTest::keyClick(&list(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(selected(), 1);
    const QRect line1 = list().visualRect(list().model()->index(1, 0));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ControlModifier, line1.center());
    EXPECT_EQ(selected(), 1);
    const QRect line3 = list().visualRect(list().model()->index(3, 0));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ControlModifier, line3.center());
    EXPECT_EQ(selected(), 3);
}

TEST_F(DataEditorDlgTest, ADoubleClickOnALineEditsItInTheEntryDialog) {
    open();
    key(&list(), Qt::Key_Down);
    key(&list(), Qt::Key_Down);
    const QRect line1 = list().visualRect(list().model()->index(1, 0));
    QString title;
    {
        // The steps are set up before the double click, because that click opens a modal dialog
        // and does not return until it is closed. The Return at the end of the steps is what
        // closes it.
        WhenModalOpens opened([&](QWidget& entry) {
            title = entry.windowTitle();
            EXPECT_EQ(entry.focusWidget(), edit(entry, 104));
            EXPECT_EQ(edit(entry, 104)->selectedText(), "01/02/95");
            EXPECT_EQ(edit(entry, 116)->text(), "10");
            EXPECT_EQ(edit(entry, 117)->text(), "71.5");
            // The old date is selected, so the typing replaces it whole. The spots are cleared
            // explicitly instead, which makes the result independent of what Tab selected.
            QTest::keyClicks(edit(entry, 104), "2/1/95");
            QTest::keyClick(edit(entry, 104), Qt::Key_Tab);
            ASSERT_EQ(entry.focusWidget(), edit(entry, 116));
            edit(entry, 116)->clear();
            QTest::keyClicks(entry.focusWidget(), "99");
            QTest::keyClick(entry.focusWidget(), Qt::Key_Return);
        });
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, line1.center());
        QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, line1.center());
    }
    EXPECT_EQ(title, "Edit Data File Entry");
    // A date of six characters reads back from the record with two leading blanks, making eight.
    // The padding is not done by the entry dialog, whose own date for such an entry is the bare
    // "1/5/95".
    EXPECT_EQ(date(1), "  2/1/95");
    EXPECT_EQ(list().model()->index(1, 0).data().toString(), "  2/1/95\t 99\t 71.5");
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(dlg->isVisible());  // the entry dialog's Enter stayed in it
    EXPECT_TRUE(dlg->modified());
}

// The keyboard edits a line too: F2 opens the entry dialog on the selected
// line, and does nothing while none is selected.
TEST_F(DataEditorDlgTest, F2EditsTheSelectedLine) {
    open();
    // With nothing selected F2 must not open a dialog. The steps for one are set up only further
    // down, so nothing here would close it.
    QTest::keyClick(&list(), Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->modified());
    key(&list(), Qt::Key_Down);
    key(&list(), Qt::Key_Down);
    QString date;
    {
        WhenModalOpens opened([&](QWidget& entry) {
            date = edit(entry, 104)->text();
            edit(entry, 116)->setText("77");
            QTest::keyClick(edit(entry, 116), Qt::Key_Return);
        });
        QTest::keyClick(&list(), Qt::Key_F2);
    }
    EXPECT_EQ(date, "01/02/95");
    plotter::SolarRecord r;
    ASSERT_TRUE(store.readRecord(1, r));
    EXPECT_EQ(r.spots, 77);
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(dlg->modified());
}

// Enter presses the default button, Done, whether a line is selected or not.
TEST_F(DataEditorDlgTest, EnterOnASelectedLinePressesDone) {
    CDataEditorDlg& d = open();
    key(&list(), Qt::Key_Down);
    key(&list(), Qt::Key_Down);
    ASSERT_EQ(selected(), 1);
    // An entry dialog, were one to open, is closed again and noted.
    bool entryOpened = false;
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The editor itself is no reason to act; only another modal dialog counts. Such a dialog
        // would run its own event loop inside the key press below, which is where this timer would
        // fire and reject it, so the test fails instead of hanging.
        if (modal == nullptr || modal == &d) return;
        entryOpened = true;
        modal->reject();
    });
    watch.start(0);
    key(&list(), Qt::Key_Return);
    EXPECT_FALSE(entryOpened);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.modified());
}

TEST_F(DataEditorDlgTest, DoubleClickEditsAndCancelChangesNothing) {
    open();
    const QRect line1 = list().visualRect(list().model()->index(1, 0));
    {
        WhenModalOpens opened([&](QWidget& entry) {
            EXPECT_EQ(entry.objectName(), "107");
            QTest::keyClick(entry.focusWidget(), Qt::Key_Escape);
        });
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, line1.center());
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, line1.center());
    }
    // Cancelling leaves the record and the modified flag as they were, but the line stays
    // selected, since the first click had already done that.
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(date(1), "01/02/95");
    EXPECT_FALSE(dlg->modified());
}

TEST_F(DataEditorDlgTest, TheRightButtonNeitherSelectsNorEdits) {
    open();
    bool entryOpened = false;
    // Left repeating, unlike a single shot, so it still watches during the double click after
    // having fired for the first click. An entry dialog opened by either would be closed with
    // Escape and noted.
    QTimer closeAnyEntry;
    QObject::connect(&closeAnyEntry, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == dlg.get()) return;
        entryOpened = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    closeAnyEntry.start(0);
    const QPoint line1 = list().visualRect(list().model()->index(1, 0)).center();
    QTest::mouseClick(list().viewport(), Qt::RightButton, {}, line1);
    EXPECT_EQ(selected(), -1);
    QTest::mouseDClick(list().viewport(), Qt::RightButton, {}, line1);
    QApplication::processEvents();
    EXPECT_FALSE(entryOpened);
    EXPECT_EQ(selected(), -1);
}

TEST_F(DataEditorDlgTest, TheButtonsByKeyboardInsertDeleteAndAdd) {
    CDataEditorDlg& d = open();
    key(&list(), Qt::Key_Down);  // line 0
    key(&list(), Qt::Key_Tab);
    auto* insert = d.findChild<QPushButton*>("124");
    ASSERT_EQ(d.focusWidget(), insert);
    QString text;
    {
        WhenModalOpens opened([&](QWidget& count) {
            text = count.findChild<QLabel*>("122")->text();
            QTest::keyClicks(edit(count, 123), "2");
            QTest::keyClick(edit(count, 123), Qt::Key_Return);
        });
        key(insert, Qt::Key_Return);  // Enter presses the focused button
    }
    EXPECT_EQ(text, "INSERT Records After 01/01/95");
    EXPECT_EQ(store.lastIndex, 6);
    EXPECT_EQ(date(1), "xx/xx/xx");
    // An inserted line is not aligned as the lines loaded at opening are: four blanks follow the
    // date, and the numbers stand without leading blanks.
    EXPECT_EQ(list().model()->index(2, 0).data().toString(), "xx/xx/xx    \t0\t0.0");
    EXPECT_EQ(store.closeEnd, 6);
    // The point array has to grow with the store. It was allocated 9 for five records, and with
    // two more it must hold at least 11.
    EXPECT_GE(points.capacity(), 11u);

    key(insert, Qt::Key_Tab);
    auto* remove = d.findChild<QPushButton*>("125");
    ASSERT_EQ(d.focusWidget(), remove);
    {
        WhenModalOpens opened([&](QWidget& count) {
            text = count.windowTitle();
            QTest::keyClicks(edit(count, 123), "3");
            QTest::keyClick(edit(count, 123), Qt::Key_Return);
        });
        key(remove, Qt::Key_Space);
    }
    EXPECT_EQ(text, "DELETE DATA FILE RECORDS");
    EXPECT_EQ(store.lastIndex, 3);
    EXPECT_EQ(date(1), "01/03/95");
    EXPECT_EQ(list().model()->rowCount(), 4);
    EXPECT_EQ(selected(), 0);

    key(remove, Qt::Key_Tab);
    auto* add = d.findChild<QPushButton*>("114");
    ASSERT_EQ(d.focusWidget(), add);
    {
        WhenModalOpens opened([&](QWidget& entry) {
            text = entry.windowTitle();
            EXPECT_EQ(edit(entry, 104)->text(), "");
            EXPECT_EQ(edit(entry, 116)->text(), "0");
            EXPECT_EQ(edit(entry, 117)->text(), "0");
            QTest::keyClicks(edit(entry, 104), "1/9/95");
            QTest::keyClick(edit(entry, 104), Qt::Key_Return);
        });
        key(add, Qt::Key_Space);
    }
    EXPECT_EQ(text, "Add New Data File Entry");
    EXPECT_EQ(store.lastIndex, 4);
    EXPECT_EQ(date(4), "  1/9/95");
    EXPECT_EQ(selected(), 4);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(d.modified());

    key(add, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DataEditorDlgTest, WithoutASelectionInsertSaysSoAndEnterIsDone) {
    CDataEditorDlg& d = open();
    d.findChild<QPushButton*>("124")->click();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Select Record in List Box First!"}));
    EXPECT_EQ(store.lastIndex, 4);
    // The focus has to be on the list for Enter to mean Done. A focused button takes Enter for
    // itself, as the insert button does in the keyboard test above.
    d.list()->setFocus();
    key(&list(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.modified());
}

}  // namespace
