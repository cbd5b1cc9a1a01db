// The shared dialog behaviour, on a small dialog made for the test: focus and
// selection at opening, tab order, the validation messages and where the
// focus goes after them, radio groups, the two looks.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scripted_message_boxes.h"
#include "plotter/dialogs/template_dialog.h"

namespace {

using plotter::dialogs::DataExchange;
using plotter::dialogs::TemplateDialog;

// Puts edits, a check box, two radio groups and two buttons on one small dialog, then works it
// with keys, clicks and text set directly. The constructor creates the controls, and the tests
// reach them through the public pointers or by id as object name. Accepting the dialog runs
// saveData, which checks the controls and moves their contents into the value fields; cancelling
// leaves those fields alone. Tests fill the controls through the library's set functions, and
// those that call exec() must first arm a timer, as it blocks until the dialog closes.
class SampleDlg final : public TemplateDialog {
public:
    // The order of the calls matters: it gives the tab order, and a label's text serves as the
    // accessible name of the edit added after it, without the "&". The third edit has no label, so
    // it passes "Name" itself. The final true on a0 and b0 starts a new radio group, which a1 and
    // b1 then join.
    explicit SampleDlg(bool look3D = true)
        : TemplateDialog(nullptr, "Sample", 150, 90, look3D) {
        addStatic(0, "&Days:", 5, 5, 40, 8);
        days = addEdit(104, 50, 5, 40, 12);
        addStatic(0, "Flux:", 5, 20, 40, 8);
        flux = addEdit(105, 50, 20, 40, 12);
        name = addEdit(106, 50, 35, 40, 12, "Name", /*upperCase=*/true);
        on = addCheck(107, "Enable", 5, 50, 60, 10, /*textLeft=*/true);
        a0 = addRadio(101, "A0", 5, 62, 30, 10, true);
        a1 = addRadio(102, "A1", 40, 62, 30, 10, false);
        b0 = addRadio(108, "B0", 5, 74, 30, 10, true);
        b1 = addRadio(109, "B1", 40, 74, 30, 10, false);
        addButton(1, "OK", 100, 50, 40, 14, true);
        addButton(2, "Cancel", 100, 68, 40, 14);
    }

    // The && chain stops at the first entry refused, so the user gets one message and the focus
    // goes to that control. The order here is therefore the order of validation. In a radio group
    // the saved number is the button's position in the list.
    bool saveData(DataExchange& dx) override {
        return dx.integer(days, daysValue, 1, 9999) && dx.number(flux, fluxValue, 0.0, 999.0) &&
               dx.text(name, nameValue, 9) && dx.check(on, onValue) &&
               dx.radioGroup({a0, a1}, groupA) && dx.radioGroup({b0, b1}, groupB);
    }

    QLineEdit* days;
    QLineEdit* flux;
    QLineEdit* name;
    QCheckBox* on;
    QRadioButton *a0, *a1, *b0, *b1;
    int daysValue = 0;
    double fluxValue = 0;
    std::string nameValue;
    int onValue = 0;
    // Starts at -2 so that a saved -1, meaning no button is checked, can be told from a group that
    // was never saved.
    int groupA = -2;
    int groupB = -2;
};

TEST(TemplateDialogTest, OpensOnTheFirstEditWithItsTextSelectedAndTabsInTemplateOrder) {
    SampleDlg dlg;
    plotter::dialogs::setInteger(dlg.days, 28);
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.focusWidget(), dlg.days);
    EXPECT_EQ(dlg.days->selectedText(), "28");
    EXPECT_EQ(dlg.days->accessibleName(), "Days:");
    EXPECT_EQ(dlg.flux->accessibleName(), "Flux:");

    std::vector<QString> order;
    QWidget* w = dlg.days;
    // No radio button is checked here, so the first of each group, 101 and 108, is its tab stop.
    for (int i = 0; i < 7; ++i) {
        order.push_back(w->objectName());
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
    }
    // One tab stop per radio group.
    EXPECT_EQ(order, (std::vector<QString>{"104", "105", "106", "107", "101", "108", "1"}));
}

struct ValidationCase {
    const char* days;
    const char* flux;
    const char* name;
    const char* message;   // empty: accepted
    // Id of the edit that must have the focus after a refusal; 0 and unused where the entry is
    // accepted.
    int focusId;
};

TEST(TemplateDialogTest, ValidatesInOrderWithTheStandardMessages) {
    // Spaces around a number, a leading plus and an empty name are accepted. 99999999999 doesn't
    // fit a 32-bit int, so it counts as no integer rather than as out of range. "nan" does parse
    // as a number but lies in no range, and the last name has ten characters against a limit of
    // nine.
    const ValidationCase cases[] = {
        {"28", "82.4", "abc", "", 0},
        {" 28 ", "+82", "", "", 0},
        {"", "1", "x", "Please enter an integer.", 104},
        {"2x", "1", "x", "Please enter an integer.", 104},
        {"99999999999", "1", "x", "Please enter an integer.", 104},
        {"0", "1", "x", "Please enter an integer between 1 and 9999.", 104},
        {"10000", "1", "x", "Please enter an integer between 1 and 9999.", 104},
        {"5", "1,5", "x", "Please enter a number.", 105},
        {"5", "999.5", "x", "Please enter a number between 0 and 999.", 105},
        {"5", "nan", "x", "Please enter a number between 0 and 999.", 105},
        {"5", "1", "ABCDEFGHIJ", "Please enter no more than 9 characters.", 106},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(std::string(c.days) + " | " + c.flux + " | " + c.name);
        // A new dialog for each case, so no text, focus or result carries over.
        SampleDlg dlg;
        platform::ScriptedMessageBoxes boxes("Title");
        dlg.setMessageBoxes(&boxes);
        dlg.show();
        dlg.days->setText(c.days);
        dlg.flux->setText(c.flux);
        dlg.name->setText(c.name);
        dlg.findChild<QPushButton*>("1")->click();
        if (*c.message == 0) {
            EXPECT_TRUE(boxes.calls().empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            continue;
        }
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, c.message);
        EXPECT_EQ(boxes.calls()[0].style, platform::MB_ICONEXCLAMATION | platform::MB_OK);
        EXPECT_TRUE(dlg.isVisible());
        auto* edit = dlg.findChild<QLineEdit*>(QString::number(c.focusId));
        EXPECT_EQ(dlg.focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

TEST(TemplateDialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
    {
        SampleDlg dlg;
        plotter::dialogs::setInteger(dlg.days, 7);
        // Rounded to one decimal for display. Saving reads the text back, so the result below is
        // 82.4 and not 82.44.
        plotter::dialogs::setNumber(dlg.flux, 82.44, 1);
        EXPECT_EQ(dlg.flux->text(), "82.4");
        plotter::dialogs::setCheck(dlg.on, 1);
        plotter::dialogs::setRadioGroup({dlg.a0, dlg.a1}, 1);
        // The group has no button at position 5, so none is checked and saving gives -1.
        plotter::dialogs::setRadioGroup({dlg.b0, dlg.b1}, 5);
        QTimer::singleShot(0, [&] { QTest::keyClick(dlg.days, Qt::Key_Return); });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.daysValue, 7);
        EXPECT_DOUBLE_EQ(dlg.fluxValue, 82.4);
        EXPECT_EQ(dlg.onValue, 1);
        EXPECT_EQ(dlg.groupA, 1);
        EXPECT_EQ(dlg.groupB, -1);
    }
    {
        SampleDlg dlg;
        // The days edit is empty, which OK would refuse, so the Rejected result shows that Escape
        // closes without validation.
        QTimer::singleShot(0, [&] { QTest::keyClick(dlg.days, Qt::Key_Escape); });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_EQ(dlg.daysValue, 0);
    }
}

TEST(TemplateDialogTest, ArrowsMoveWithinOneRadioGroupAndUpperCaseEditsCapitalise) {
    SampleDlg dlg;
    dlg.show();
    plotter::dialogs::setRadioGroup({dlg.a0, dlg.a1}, 0);
    plotter::dialogs::setRadioGroup({dlg.b0, dlg.b1}, 0);
    dlg.a0->setFocus();
    QTest::keyClick(dlg.a0, Qt::Key_Down);
    EXPECT_TRUE(dlg.a1->isChecked());
    EXPECT_TRUE(dlg.b0->isChecked());  // the other group is untouched
    EXPECT_EQ(dlg.focusWidget(), dlg.a1);
    // The tab stop follows the checked button: a0 can now be focused only by a click, and a1 takes
    // over the group's place in the tab order.
    EXPECT_EQ(dlg.a0->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(dlg.a1->focusPolicy(), Qt::StrongFocus);

    QTest::keyClicks(dlg.name, "ab1");
    EXPECT_EQ(dlg.name->text(), "AB1");
    QTest::keyClick(dlg.on, Qt::Key_Space);
    EXPECT_TRUE(dlg.on->isChecked());
}

TEST(TemplateDialogTest, TheTwoLooks) {
    SampleDlg raised(true);
    EXPECT_EQ(raised.palette().color(QPalette::Window), QColor(192, 192, 192));
    SampleDlg flat(false);
    EXPECT_EQ(flat.palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Base));
    // A line break becomes a space, the single "&" that marks a shortcut key is dropped, and "&&"
    // becomes one "&".
    EXPECT_EQ(plotter::dialogs::accessibleText("Number of Days\nIn &Plot && Interval"),
              "Number of Days In Plot & Interval");
}

}  // namespace
