// The Records, Display and Print Options and Stagger Plot dialogs as a user
// works them: their texts and ids, the first focus, Tab order, Enter and
// Escape, and the stagger dialog's validation.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scripted_message_boxes.h"
#include "plotter/dialogs/display_print_dlg.h"
#include "plotter/dialogs/qt_display_dialogs.h"
#include "plotter/dialogs/record_extremes_dlg.h"
#include "plotter/dialogs/stagger_plot_dlg.h"

namespace {

using namespace plotter;
using namespace plotter::dialogs;

// The object names of the tab stops from the focused control on, once round.
std::vector<QString> tabOrder(QDialog& dlg) {
    std::vector<QString> order;
    // The dialog must already have a focused control, since the walk both starts and ends there.
    QWidget* start = dlg.focusWidget();
    QWidget* w = start;
    do {
        // isVisibleTo() asks whether the control would show along with the dialog, so hidden
        // controls are left out without the dialog having to be on screen.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&dlg)) order.push_back(w->objectName());
        w = w->nextInFocusChain();
    } while (w != start && order.size() < 100);
    return order;
}

// A missing label gives a text no dialog uses, so the comparison fails with a readable message
// instead of a crash on a null pointer.
QString labelText(QDialog& dlg, int id) {
    auto* label = dlg.findChild<QLabel*>(QString::number(id));
    return label ? label->text() : QStringLiteral("<none>");
}

// Compares the whole text, line breaks included, because these labels are looked up by what they
// say and not by an id.
bool hasStatic(QDialog& dlg, const QString& text) {
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->text() == text) return true;
    return false;
}

QGroupBox* groupTitled(QDialog& dlg, const QString& title) {
    for (QGroupBox* g : dlg.findChildren<QGroupBox*>())
        if (g->title() == title) return g;
    return nullptr;
}

// ---- Records ---------------------------------------------------------------

TEST(RecordExtremesDlgTest, ShowsTheRowsAndClosesOnEnterOrEscape) {
    // Each row gives the id of its date label, the id of its value label and the two texts. The
    // ids of the flux rows are interleaved, 110 with 112 and 111 with 113, so a mixed up pair
    // would show. The dashed row shows that the dialog prints its texts as given, without reading
    // them as dates or numbers.
    const RecordExtremesTexts rows = {
        RecordExtremeRow{106, 107, "03/07/91", "250"},
        RecordExtremeRow{108, 109, "  1/5/95", "0"},
        RecordExtremeRow{110, 112, "--------", "-----"},
        RecordExtremeRow{111, 113, "12/31/96", "72.0"},
    };
    CRecordExtremesDlg dlg(nullptr, rows, true);
    EXPECT_EQ(dlg.objectName(), "101");
    EXPECT_EQ(dlg.windowTitle(), "Record High / Low Values");
    // Compared through the dialog's own unit conversion, so the check holds whatever the pixel
    // size of a unit is.
    EXPECT_EQ(dlg.size(), dlg.units().size(214, 123));
    EXPECT_TRUE(hasStatic(dlg, "These are the highest and lowest Sun Spot and Solar Flux values "
                               "that are recorded in the data file."));
    EXPECT_TRUE(hasStatic(dlg, "If more than one day had the same value, the date shown is the "
                               "latest date in the file."));
    EXPECT_TRUE(hasStatic(dlg, "----- SUN SPOTS -----"));
    EXPECT_TRUE(hasStatic(dlg, "----- SOLAR FLUX -----"));
    EXPECT_EQ(labelText(dlg, 106), "03/07/91");
    EXPECT_EQ(labelText(dlg, 107), "250");
    EXPECT_EQ(labelText(dlg, 108), "  1/5/95");
    EXPECT_EQ(labelText(dlg, 109), "0");
    EXPECT_EQ(labelText(dlg, 110), "--------");
    EXPECT_EQ(labelText(dlg, 112), "-----");
    EXPECT_EQ(labelText(dlg, 111), "12/31/96");
    EXPECT_EQ(labelText(dlg, 113), "72.0");
    // The alignment also carries a vertical part, so the one flag is tested instead of comparing
    // the whole value.
    EXPECT_TRUE(dlg.findChild<QLabel*>("107")->alignment() & Qt::AlignRight);
    EXPECT_TRUE(dlg.findChild<QLabel*>("106")->alignment() & Qt::AlignLeft);
    // The sun spot block left of the flux block, the highest row above the lowest.
    EXPECT_LT(dlg.findChild<QLabel*>("106")->x(), dlg.findChild<QLabel*>("110")->x());
    // Positions are read before exec(), so the layout must be complete once the dialog is
    // constructed.
    EXPECT_LT(dlg.findChild<QLabel*>("106")->y(), dlg.findChild<QLabel*>("108")->y());

    // Queued before exec(), which blocks until the key press inside closes the dialog.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dlg.focusWidget(), dlg.findChild<QPushButton*>("1"));
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);

    // A second dialog for the other way out. Both keys close it, but with different results.
    CRecordExtremesDlg again(nullptr, rows, false);
    QTimer::singleShot(0, [&] { QTest::keyClick(again.focusWidget(), Qt::Key_Escape); });
    EXPECT_EQ(again.exec(), QDialog::Rejected);
}

// ---- Display and Print Options ---------------------------------------------

TEST(DisplayPrintDlgTest, LayoutTextsAndIds) {
    CDisplayPrintDlg dlg(nullptr, DisplayPrintValues{}, true);
    EXPECT_EQ(dlg.objectName(), "125");
    EXPECT_EQ(dlg.windowTitle(), "Display and Print Options");
    EXPECT_EQ(dlg.size(), dlg.units().size(267, 227));
    // The order matters: the index of a title is the group number that the loop over the boxes
    // works out below.
    const char* titles[] = {"Overall Display", "Overall Printout", "Closeup Display",
                            "Closeup Printout", "Record Markers", "Misc"};
    std::vector<QGroupBox*> groups;
    for (const char* t : titles) {
        groups.push_back(groupTitled(dlg, t));
        // ASSERT, because the pointers are used without a check from here on.
        ASSERT_NE(groups.back(), nullptr) << t;
    }
    // A grid: overall above close-up, display left of printout; the rest below.
    EXPECT_LT(groups[0]->x(), groups[1]->x());
    EXPECT_EQ(groups[0]->y(), groups[1]->y());
    // bottom() is the last row inside the group, so the groups may touch but not overlap.
    EXPECT_LT(groups[0]->geometry().bottom(), groups[2]->y());
    EXPECT_EQ(groups[0]->x(), groups[2]->x());
    EXPECT_LT(groups[2]->geometry().bottom(), groups[4]->y());
    EXPECT_LT(groups[4]->x(), groups[5]->x());
    for (const char* t : {"Solar\nFlux", "Av.\nSolar\nFlux", "Sun\nSpots", "Av.\nSun\nSpots",
                          "Display", "Print", "Filled"})
        EXPECT_TRUE(hasStatic(dlg, t)) << t;

    // Each box inside its own group; grid boxes text-less but named.
    for (std::size_t i = 0; i < kDisplaySwitchCount; ++i) {
        const DisplaySwitch& s = displaySwitches()[i];
        SCOPED_TRACE(s.key);
        auto* box = dlg.findChild<QCheckBox*>(QString::number(s.id));
        ASSERT_NE(box, nullptr);
        // Each grid group holds eight boxes, followed by the markers up to index 35 and the rest
        // under Misc. Index 9 gives 9 / 8 = 1, Overall Printout; 33 gives 4, Record Markers; 37
        // gives 5, Misc.
        const std::size_t group = i < kDisplayGridSwitches ? i / 8 : (i < 36 ? 4 : 5);
        // A geometry is relative to the parent widget, so this comparison needs boxes and groups
        // to be siblings. Making the boxes children of their group would break it.
        EXPECT_TRUE(groups[group]->geometry().contains(box->geometry())) << s.id;
        if (i < kDisplayGridSwitches) {
            // A grid box is labelled only by its row and column headings, so its accessible name
            // has to tell what it is.
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_TRUE(box->accessibleName().startsWith(titles[group]));
        }
    }
    // The name is made of group, row and column, with the line breaks of the column heading turned
    // into blanks: "Av.\nSolar\nFlux" becomes "Av. Solar Flux".
    EXPECT_EQ(dlg.findChild<QCheckBox*>("155")->accessibleName(),
              "Overall Display, Display, Av. Solar Flux");
    EXPECT_EQ(dlg.findChild<QCheckBox*>("183")->accessibleName(),
              "Closeup Printout, Filled, Sun Spots");
    // Outside the grid each box carries its own text.
    const struct {
        int id;
        const char* text;
    } labelled[] = {{158, "High Flux"},      {159, "Low Flux"},     {160, "High Spots"},
                    {161, "Low Spots"},      {162, "Print in Color"}, {163, "Display Grid"},
                    {164, "Cum. Averages"}};
    for (const auto& l : labelled)
        EXPECT_EQ(dlg.findChild<QCheckBox*>(QString::number(l.id))->text(), l.text);
    EXPECT_EQ(dlg.findChild<QPushButton*>("1")->text(), "OK");
    EXPECT_TRUE(dlg.findChild<QPushButton*>("1")->isDefault());
    EXPECT_EQ(dlg.findChild<QPushButton*>("2")->text(), "Cancel");
}

// Follows stored values through the boxes and back. Out of a wider range of numbers, a box can
// give back only 0 or 1.
TEST(DisplayPrintDlgTest, BoxesShowTheMembersAndEnterStoresZeroOrOne) {
    DisplayPrintValues values;
    values.checks[0] = 1;   // 154
    values.checks[1] = 2;   // 155: a hand-edited 2 shows checked
    values.checks[2] = 7;   // 156: out of range shows unchecked
    values.checks[38] = 1;  // 164
    CDisplayPrintDlg dlg(nullptr, values, false);
    EXPECT_TRUE(dlg.findChild<QCheckBox*>("154")->isChecked());
    EXPECT_TRUE(dlg.findChild<QCheckBox*>("155")->isChecked());
    EXPECT_FALSE(dlg.findChild<QCheckBox*>("156")->isChecked());
    // Never set above, so this is the default of a fresh set of values.
    EXPECT_FALSE(dlg.findChild<QCheckBox*>("157")->isChecked());

    QTimer::singleShot(0, [&] {
        // The first box has the focus; Space toggles it, Tab goes on in template order.
        QWidget* first = dlg.focusWidget();
        EXPECT_EQ(first->objectName(), "154");
        std::vector<QString> expected;
        // The expected order comes from the switch table itself, so the table's order is also the
        // Tab order. A switch added to it needs its box at the same place in the focus chain.
        for (const DisplaySwitch& s : displaySwitches()) expected.push_back(QString::number(s.id));
        expected.push_back("1");
        expected.push_back("2");
        EXPECT_EQ(tabOrder(dlg), expected);
        // Box 154 started checked, so Space clears it; this is the 0 found in checks[0]
        // afterwards.
        QTest::keyClick(first, Qt::Key_Space);
        QTest::keyClick(first, Qt::Key_Tab);
        EXPECT_EQ(dlg.focusWidget()->objectName(), "155");
        // A check box has no use for Return, so the key reaches the default button, OK.
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.values().checks[0], 0);
    // Untouched by the user, yet rewritten: OK stores what each box shows, so the 2 becomes 1 and
    // the 7 in the next check becomes 0.
    EXPECT_EQ(dlg.values().checks[1], 1);
    EXPECT_EQ(dlg.values().checks[2], 0);
    EXPECT_EQ(dlg.values().checks[38], 1);
}

TEST(DisplayPrintDlgTest, EscapeKeepsTheMembers) {
    DisplayPrintValues values;
    // A 2 tells the two outcomes apart: OK would have turned it into 1, so finding it again proves
    // that nothing was written back.
    values.checks[5] = 2;
    CDisplayPrintDlg dlg(nullptr, values, true);
    QTimer::singleShot(0, [&] {
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Space);
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    // The box was checked with Space before Escape, but the member keeps its 0.
    EXPECT_EQ(dlg.values().checks[0], 0);
    EXPECT_EQ(dlg.values().checks[5], 2);
}

// ---- Stagger Plot -----------------------------------------------------------

TEST(StaggerPlotDlgTest, TextsFocusAndTabOrder) {
    // The values are the enable flag, the days in the interval and the active date, in that order.
    CStaggerPlotDlg dlg(nullptr, StaggerPlotValues{1, 28, "01/01/89"}, true);
    EXPECT_EQ(dlg.objectName(), "126");
    EXPECT_EQ(dlg.windowTitle(), "Stagger Plot");
    EXPECT_EQ(dlg.size(), dlg.units().size(129, 103));
    EXPECT_TRUE(hasStatic(dlg, "Number of Days\nIn Plot Interval"));
    EXPECT_TRUE(hasStatic(dlg, "Active Date"));
    auto* enable = dlg.findChild<QCheckBox*>("127");
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->text(), "Enable Stagger Plot");
    // Right to left layout is how Qt puts the text on the left of a check box.
    EXPECT_EQ(enable->layoutDirection(), Qt::RightToLeft) << "text left of the box";
    EXPECT_TRUE(enable->isChecked());
    auto* interval = dlg.findChild<QLineEdit*>("104");
    auto* date = dlg.findChild<QLineEdit*>("116");
    EXPECT_EQ(interval->accessibleName(), "Number of Days In Plot Interval");
    EXPECT_EQ(date->accessibleName(), "Active Date");
    EXPECT_EQ(date->text(), "01/01/89");
    EXPECT_EQ(date->maxLength(), 9);
    dlg.show();
    QApplication::processEvents();
    // The interval has the first focus, not the check box above; in the Tab order the box comes
    // third, after the two edits.
    EXPECT_EQ(dlg.focusWidget(), interval);
    EXPECT_EQ(interval->selectedText(), "28");
    EXPECT_EQ(tabOrder(dlg), (std::vector<QString>{"104", "116", "127", "1", "2"}));
}

// The interval is checked whether or not the plot is enabled, which the two rows with the box
// cleared show: 9999 passes and 10000 is refused.
TEST(StaggerPlotDlgTest, ValidationOnEveryOk) {
    const struct {
        const char* name;
        bool enable;
        const char* interval;
        const char* message;  // empty: accepted
    } rows[] = {
        {"good", true, "7", ""},
        {"lowest", true, "1", ""},
        {"highest, box cleared", false, "9999", ""},
        {"cleared interval", true, "", "Please enter an integer."},
        {"letters", true, "7x", "Please enter an integer."},
        {"zero", true, "0", "Please enter an integer between 1 and 9999."},
        {"too big with the box cleared", false, "10000",
         "Please enter an integer between 1 and 9999."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CStaggerPlotDlg dlg(nullptr, StaggerPlotValues{0, 28, "01/01/89"}, true);
        platform::ScriptedMessageBoxes boxes("Title");
        // Keeps the messages for the checks below, and must be set before the click that may cause
        // one.
        dlg.setMessageBoxes(&boxes);
        dlg.show();
        auto* interval = dlg.findChild<QLineEdit*>("104");
        interval->setText(row.interval);
        dlg.findChild<QCheckBox*>("127")->setChecked(row.enable);
        // The date is changed in each row, so a refused OK that stored it anyway would show up in
        // the comparison with the old values.
        dlg.findChild<QLineEdit*>("116")->setText("1/5/95");
        dlg.findChild<QPushButton*>("1")->click();
        if (*row.message == 0) {
            EXPECT_TRUE(boxes.calls().empty());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // stoi() is reached only for accepted rows; on the cleared interval it would throw.
            // The date comes back as typed, with no blanks added.
            EXPECT_EQ(dlg.values(), (StaggerPlotValues{row.enable ? 1 : 0,
                                                        std::stoi(row.interval), "1/5/95"}));
            continue;
        }
        // ASSERT, as the next line reads the first entry.
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, row.message);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), interval);
        // The whole field is selected for retyping. With the cleared interval both sides are
        // empty, which also passes.
        EXPECT_EQ(interval->selectedText(), interval->text());
        EXPECT_EQ(dlg.values(), (StaggerPlotValues{0, 28, "01/01/89"})) << "members untouched";
        // Put right, the next OK goes through.
        interval->setText("7");
        dlg.findChild<QPushButton*>("1")->click();
        // Still the one message from the first click, so the second OK was accepted without
        // another.
        EXPECT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.values().intervalDays, 7);
    }
}

TEST(StaggerPlotDlgTest, TypedTextReplacesTheSelectionAndEscapeCancels) {
    {
        CStaggerPlotDlg dlg(nullptr, StaggerPlotValues{0, 28, "01/01/89"}, false);
        QTimer::singleShot(0, [&] {
            dlg.activateWindow();
            // An edit selects its text on Tab only in an active window, and the typing below
            // relies on that selection.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            // Replaces the selected 28. Added to it, the interval would come out as 2814 or 1428,
            // both within the range and so not refused.
            QTest::keyClicks(dlg.focusWidget(), "14");
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(static_cast<QLineEdit*>(dlg.focusWidget())->selectedText(), "01/01/89");
            QTest::keyClicks(dlg.focusWidget(), "3/1/95");
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
            // The focus is now on the check box, and Space turns the flag from 0 to 1.
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Space);
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        EXPECT_EQ(dlg.values(), (StaggerPlotValues{1, 14, "3/1/95"}));
    }
    {
        CStaggerPlotDlg dlg(nullptr, StaggerPlotValues{1, 28, "01/01/89"}, true);
        QTimer::singleShot(0, [&] {
            // The typed 5 would be a valid interval, so it is Escape alone that keeps the 28.
            QTest::keyClicks(dlg.focusWidget(), "5");
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_EQ(dlg.values(), (StaggerPlotValues{1, 28, "01/01/89"}));
    }
}

// ---- The commands' side ------------------------------------------------------

TEST(QtDisplayDialogsTest, RunsEachDialogInTheLookGivenAndCopiesBackOnlyOnOk) {
    // Here the dialogs are created inside the run calls, so the test has no pointer to them and
    // must find each as the active modal widget from a queued callback.
    QtDisplayDialogs dialogs;
    StaggerPlotValues values{0, 28, "01/01/89"};
    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<TemplateDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        // The second argument of the run call decides the look: false here, true for the options
        // dialog below.
        EXPECT_FALSE(dlg->look3D());
        dlg->findChild<QLineEdit*>("104")->setText("14");
        QTest::keyClick(dlg->findChild<QLineEdit*>("104"), Qt::Key_Return);
    });
    // True means OK was pressed, and by then the new interval has been copied into the caller's
    // values.
    EXPECT_TRUE(dialogs.runStaggerPlot(values, false));
    EXPECT_EQ(values.intervalDays, 14);

    DisplayPrintValues checks;
    QTimer::singleShot(0, [] {
        auto* dlg = dynamic_cast<TemplateDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->look3D());
        // Box 163 belongs to checks[37], the value read after the call.
        dlg->findChild<QCheckBox*>("163")->setChecked(true);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.runDisplayPrint(checks, true));
    // The box was checked, but Escape ended the dialog: the call returns false and the caller's
    // values stay as they were.
    EXPECT_EQ(checks.checks[37], 0);
}

}  // namespace
