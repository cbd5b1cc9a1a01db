// The Options menu's dialogs as a user works them: the one-number dialogs,
// Grid Resolution and the colour chooser with the shared custom colours.

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "platform/scripted_message_boxes.h"
#include "plotter/app/command_ids.h"
#include "plotter/dialogs/grid_resolution_dlg.h"
#include "plotter/dialogs/number_dlg.h"
#include "plotter/dialogs/qt_option_dialogs.h"

namespace {

using namespace plotter::app;  // command ids
using plotter::CustomColors;
using plotter::GridResolution;
using plotter::numberDialogSpec;
using plotter::dialogs::CGridResolutionDlg;
using plotter::dialogs::CAveragingDlg;
using plotter::dialogs::CCloseupDaysDlg;
using plotter::dialogs::CLagDaysDlg;
using plotter::dialogs::CNumberDlg;
using plotter::dialogs::COverallPercentDlg;
using plotter::dialogs::CPanDaysDlg;
using plotter::dialogs::makeNumberDlg;
using plotter::dialogs::QtOptionDialogs;

// The tab stops from the focused control on, by object name.
std::vector<QString> tabOrder(QWidget* from, int count) {
    // The list begins with the given widget, then follows Qt's focus chain and skips whatever Tab
    // does not stop at. The chain is a ring, so a count above the number of stops repeats the
    // first: edit 104 with a count of 4 gives 104, 1, 2, 104. The widget passed in should be a tab
    // stop itself, which guarantees that the inner loop ends.
    std::vector<QString> order;
    QWidget* w = from;
    for (int i = 0; i < count; ++i) {
        order.push_back(w->objectName());
        do {
            w = w->nextInFocusChain();
        } while (!(w->focusPolicy() & Qt::TabFocus));
    }
    return order;
}

// Runs `user` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> user) {
    // Must be called before the call that opens the dialog. The zero timer cannot fire until an
    // event loop runs, which is the one inside the dialog's exec, and by then the dialog is the
    // active modal widget. The function is copied into the timer's lambda, so only what it
    // captures by reference has to stay alive.
    QTimer::singleShot(0, [user] { user(QApplication::activeModalWidget()); });
}

TEST(NumberDlgTest, EachCommandHasItsTemplateTextsAndRange) {
    // One row for each number command. The type is held as a pointer because type_info objects
    // cannot be copied.
    const struct {
        int id;
        const std::type_info* type;
        const char* templateId;
        const char* caption;
        const char* label;
        const char* editId;
        const char* rangeMessage;
    } rows[] = {
        {ID_LAG_DAYS, &typeid(CLagDaysDlg), "103", "Set Lag Days", "Lag Days:", "104",
         "Please enter an integer between 0 and 2000."},
        {ID_AVERAGING_INTERVAL, &typeid(CAveragingDlg), "104", "Set Averaging Interval",
         "Averaging Days:", "104", "Please enter an integer between 7 and 2000."},
        {ID_CLOSEUP_DAYS, &typeid(CCloseupDaysDlg), "105", "Set Closeup Screen Days",
         "Closeup Days:", "104", "Please enter an integer between 7 and 2000."},
        {ID_OVERALL_PERCENTAGE, &typeid(COverallPercentDlg), "123", "Overall Frame Percentage",
         "Percentage:", "104", "Please enter an integer between 10 and 90."},
        {ID_PAN_DAYS, &typeid(CPanDaysDlg), "109", "Number of Pan Days", "Number of Lag Days",
         "126", "Please enter an integer between 1 and 4000."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        const std::unique_ptr<CNumberDlg> made = makeNumberDlg(row.id, nullptr, true);
        ASSERT_NE(made, nullptr);
        CNumberDlg& dlg = *made;
        // Applied to a reference to a polymorphic object, typeid gives the class actually built,
        // so this tells whether the factory chose the right subclass and not just a CNumberDlg.
        EXPECT_EQ(typeid(dlg), *row.type);
        platform::ScriptedMessageBoxes boxes("Title");
        dlg.setMessageBoxes(&boxes);
        // One more than the largest upper limit in the table, 4000 for the pan days, so this
        // single value is out of range for all five dialogs and brings out each range message.
        dlg.value = 4001;
        dlg.show();
        QApplication::processEvents();
        EXPECT_EQ(dlg.objectName(), row.templateId);
        EXPECT_EQ(dlg.windowTitle(), row.caption);
        auto* edit = dlg.findChild<QLineEdit*>(row.editId);
        ASSERT_NE(edit, nullptr);
        // The edit carries the label's text as its accessible name, which is what a screen reader
        // announces for it.
        EXPECT_EQ(edit->accessibleName(), row.label);
        ASSERT_EQ(dlg.findChildren<QLabel*>().size(), 1);
        EXPECT_EQ(dlg.findChildren<QLabel*>()[0]->text(), row.label);
        // Opens on the edit with the value selected; Tab goes on to OK, Cancel.
        EXPECT_EQ(dlg.focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), "4001");
        // Four steps from the edit lead back to the edit, which proves that there are just three
        // tab stops.
        EXPECT_EQ(tabOrder(edit, 4), (std::vector<QString>{row.editId, "1", "2", row.editId}));
        EXPECT_TRUE(dlg.findChild<QPushButton*>("1")->isDefault());
        EXPECT_EQ(dlg.findChild<QPushButton*>("2")->text(), "Cancel");

        // Return in the edit acts as OK. The refused value gives exactly one message and leaves
        // the dialog open.
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, row.rangeMessage);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.value, 4001);
    }
}

TEST(NumberDlgTest, OtherCommandsHaveNoNumberDialogAndAreNotAsked) {
    EXPECT_EQ(makeNumberDlg(ID_GRID_RESOLUTION, nullptr, true), nullptr);
    // A copy of a valid spec with only the command changed, so the refusal can come from nothing
    // but the command id.
    plotter::NumberDialogSpec notANumberCommand = *numberDialogSpec(ID_LAG_DAYS);
    notANumberCommand.commandId = ID_GRID_RESOLUTION;
    QtOptionDialogs dialogs;
    int value = 13;
    // No script is queued with whenModal here, so a dialog that did open would wait for a user and
    // hang the test. The call must return false at once and leave the value alone.
    EXPECT_FALSE(dialogs.editNumber(notANumberCommand, value, true));
    EXPECT_EQ(value, 13);
}

// The rows run one after another in the same open dialog, so each depends on the previous refusal
// having kept the dialog up and selected the text again.
TEST(NumberDlgTest, TypingReplacesTheValueAndABadEntryIsSelectedAgain) {
    CLagDaysDlg dlg(nullptr, true);
    platform::ScriptedMessageBoxes boxes("Title");
    dlg.setMessageBoxes(&boxes);
    dlg.value = 13;
    dlg.show();
    QApplication::processEvents();
    auto* edit = dlg.findChild<QLineEdit*>("104");
    // Text that is no number, including empty text, gets the plain message. A number outside 0 to
    // 2000 gets the one with the range, and -1 belongs to this second kind.
    const struct {
        const char* typed;
        const char* message;
    } rows[] = {{"abc", "Please enter an integer."},
                {"2001", "Please enter an integer between 0 and 2000."},
                {"-1", "Please enter an integer between 0 and 2000."},
                {"", "Please enter an integer."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // Cleared for each row so that the count of one below refers to this entry alone.
        boxes.clear();
        // The text is selected, so typing replaces it.
        QTest::keyClick(edit, Qt::Key_Backspace);
        // For the empty row this types nothing, and the Backspace before it is what empties the
        // edit.
        QTest::keyClicks(edit, row.typed);
        EXPECT_EQ(edit->text(), row.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_EQ(boxes.calls()[0].text, row.message);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
    // The last row left the edit empty, so the whole text is now 0, the lower limit itself, which
    // must be accepted.
    QTest::keyClicks(edit, "0");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.value, 0);
}

TEST(NumberDlgTest, EscapeAndTheCloseBoxCancelWithoutChecking) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        CPanDaysDlg dlg(nullptr, false);
        platform::ScriptedMessageBoxes boxes("Title");
        dlg.setMessageBoxes(&boxes);
        dlg.value = 252;
        // Queued before exec, which blocks until the script has closed the dialog.
        whenModal([closeBox](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>("126");
            // The x replaces the selected 252 with text that OK would refuse. That no message
            // appears and the value is still 252 shows that cancelling neither checks nor stores
            // the entry.
            QTest::keyClicks(edit, "x");
            if (closeBox)
                w->close();
            else
                QTest::keyClick(edit, Qt::Key_Escape);
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_EQ(dlg.value, 252);
        EXPECT_TRUE(boxes.calls().empty());
    }
}

TEST(GridResolutionDlgTest, TwoGroupsOfThreeEachItsOwnTabStop) {
    CGridResolutionDlg dlg(nullptr, true);
    // Both values are indices into their group: 1 checks button 102, the second of 101 to 103, and
    // 0 checks 107, the first of 107 to 109.
    dlg.overall = 1;
    dlg.closeup = 0;
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.objectName(), "102");
    EXPECT_EQ(dlg.windowTitle(), "Grid Resolution");
    const char* texts[] = {"Weeks (7 Days)", "Months (28 days)", "Years (365 Days)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dlg.findChild<QRadioButton*>(QString::number(101 + i))->text(), texts[i]);
        EXPECT_EQ(dlg.findChild<QRadioButton*>(QString::number(107 + i))->text(), texts[i]);
    }
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("102")->isChecked());
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("107")->isChecked());
    // The focus starts on the checked button of the first group.
    EXPECT_EQ(dlg.focusWidget()->objectName(), "102");
    // Only the checked button of each group is a tab stop, so one Tab leaves the first group for
    // the second and the next one reaches OK.
    EXPECT_EQ(tabOrder(dlg.focusWidget(), 4), (std::vector<QString>{"102", "107", "1", "2"}));

    // Down moves from 102 to 103, making overall 2. Tab then goes to 107, and Up wraps round to
    // 109, making closeup 2. The focus widget is fetched anew for every key because the key before
    // has moved it.
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Down);
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Up);  // wraps to the last button
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.overall, 2);
    EXPECT_EQ(dlg.closeup, 2);
}

TEST(GridResolutionDlgTest, AValueOutOfRangeChecksNoneAndOkGivesMinusOne) {
    CGridResolutionDlg dlg(nullptr, false);
    // The buttons stand for 0 to 2, so 7 matches none of them and the first group opens with
    // nothing checked.
    dlg.overall = 7;
    dlg.closeup = 2;
    // Return still has to work as OK although the first group has no checked button to take the
    // focus.
    whenModal([](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    for (QRadioButton* b : dlg.overallButtons()) EXPECT_FALSE(b->isChecked());
    // With no button checked the result is -1, not the 7 that went in; the other group is
    // unaffected and keeps its 2.
    EXPECT_EQ(dlg.overall, -1);
    EXPECT_EQ(dlg.closeup, 2);
}

TEST(QtOptionDialogsTest, NumberAndGridAnswerOnlyOnOk) {
    QtOptionDialogs dialogs;
    platform::ScriptedMessageBoxes boxes("Title");
    dialogs.setMessageBoxes(&boxes);
    int value = 28;
    // The 3 is refused and the scripted message box returns at once, so the script carries on in
    // the same dialog. The refusal has selected the text again, so 30 replaces the 3; if it did
    // not, the edit would hold 330, which is also within the range, and the check for 30 would
    // fail.
    whenModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Set Averaging Interval");
        QTest::keyClicks(w->focusWidget(), "3");  // below 7
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        QTest::keyClicks(w->focusWidget(), "30");
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.editNumber(*numberDialogSpec(ID_AVERAGING_INTERVAL), value, true));
    EXPECT_EQ(value, 30);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Please enter an integer between 7 and 2000.");

    // After Escape the caller's value must still be the 30 from the accepted round.
    whenModal([](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Escape); });
    EXPECT_FALSE(dialogs.editNumber(*numberDialogSpec(ID_AVERAGING_INTERVAL), value, true));
    EXPECT_EQ(value, 30);

    GridResolution grid{1, 0};
    whenModal([](QWidget* w) {
        // Button 103 is the third of the overall group, so the grid changes from {1, 0} to {2, 0}
        // once Return accepts it.
        w->findChild<QRadioButton*>("103")->click();
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.editGridResolution(grid, false));
    EXPECT_EQ(grid, (GridResolution{2, 0}));
    whenModal([](QWidget* w) {
        // This choice would make overall 0, but Escape drops it and the grid stays at {2, 0}.
        w->findChild<QRadioButton*>("101")->click();
        QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.editGridResolution(grid, false));
    EXPECT_EQ(grid, (GridResolution{2, 0}));
}

TEST(QtOptionDialogsTest, LookFollowsTheFlagItIsGiven) {
    QtOptionDialogs dialogs;
    int value = 5;
    for (const bool look3D : {true, false}) {
        SCOPED_TRACE(look3D);
        // Starts as an invalid colour, which equals neither expected value, so the check also
        // fails if the script never ran.
        QColor face;
        whenModal([&face](QWidget* w) {
            // The colour has to be read while the dialog is up, since editNumber owns it and hands
            // back only the number.
            face = w->palette().color(QPalette::Window);
            QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
        });
        dialogs.editNumber(*numberDialogSpec(ID_PAN_DAYS), value, look3D);
        // The 3D look has a fixed grey face, whereas the flat look takes the application's own
        // base colour and so follows the desktop palette.
        EXPECT_EQ(face, look3D ? QColor(192, 192, 192)
                               : QApplication::palette().color(QPalette::Base));
    }
}

TEST(QtOptionDialogsTest, TheChooserStartsAtTheColourWithOurCustomColoursAndPutsQtsBack) {
    // Qt may save its own custom colours; not into the user's settings.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QtOptionDialogs dialogs;
    // Qt keeps one set of custom colours for the whole process. Its slot 2 is noted before the
    // chooser runs, to be compared afterwards.
    const QColor qtsOwn = QColorDialog::customColor(2);
    CustomColors custom;
    custom.fill(platform::rgb(255, 255, 255));
    // The only slot that is not white, so finding this colour in Qt's slot 2 shows that our set
    // was loaded and into the right place.
    custom[2] = platform::rgb(200, 10, 20);

    whenModal([](QWidget* w) {
        auto* chooser = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->currentColor(), QColor(1, 2, 3));
        // While the chooser is open Qt's set holds our colours; the last check of this round shows
        // that Qt's own colour returns afterwards.
        EXPECT_EQ(QColorDialog::customColor(2), QColor(200, 10, 20));
        // The user keeps a colour of their own in slot 5 and picks another.
        QColorDialog::setCustomColor(5, QColor(7, 8, 9));
        chooser->setCurrentColor(QColor(40, 50, 60));
        chooser->accept();
    });
    EXPECT_EQ(dialogs.chooseColor(platform::rgb(1, 2, 3), custom, true),
              platform::rgb(40, 50, 60));
    // The set is read back after the chooser closes: slot 2 is unchanged, and slot 5 has the
    // colour stored while it was open.
    EXPECT_EQ(custom[2], platform::rgb(200, 10, 20));
    EXPECT_EQ(custom[5], platform::rgb(7, 8, 9));
    EXPECT_EQ(QColorDialog::customColor(2), qtsOwn);

    // A cancelled chooser returns no colour at all, which the caller can tell apart from choosing
    // the starting colour again.
    whenModal([](QWidget* w) { qobject_cast<QColorDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.chooseColor(platform::rgb(1, 2, 3), custom, false), std::nullopt);
    EXPECT_EQ(custom[5], platform::rgb(7, 8, 9));
    ::unsetenv("XDG_CONFIG_HOME");
}

// Every file below a folder, with its size and time, to tell that nothing
// was written there.
std::vector<std::string> filesBelow(const QString& folder) {
    // The error code passed to the iterator makes a folder that does not exist give an empty list
    // instead of an exception, so before and after can still be compared.
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(folder.toStdString(), ec)) {
        std::error_code sizeError;
        // Each line is the path followed by the size in bytes; folders and other entries that are
        // not regular files count as 0.
        out.push_back(entry.path().string() + " " +
                      std::to_string(entry.is_regular_file() ? entry.file_size(sizeError) : 0));
    }
    // Directory iteration has no fixed order, so the list is sorted to make two snapshots
    // comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// "Add to Custom Colors" changes Qt's set of custom colours, which Qt keeps
// in QtProject.conf; the chooser must leave the home folder as it was.
TEST(QtOptionDialogsTest, TheChooserWritesNothingIntoTheHomeFolder) {
    const QString home = QDir::homePath();
    // The configuration folder gets a snapshot of its own because XDG_CONFIG_HOME may place it
    // outside the home folder.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const std::vector<std::string> homeBefore = filesBelow(home);
    const std::vector<std::string> configBefore = filesBelow(config);
    // Another program's run may have left one; this chooser makes none.
    const bool qtProjectBefore = QFileInfo::exists(config + "/QtProject.conf");
    QtOptionDialogs dialogs;
    CustomColors custom;
    custom.fill(platform::rgb(255, 255, 255));
    // Both ways of closing the chooser are tried, because the custom colour has been added before
    // either of them.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        // Shows that the button was found and clicked; without it the test could pass with no
        // custom colour ever added.
        bool added = false;
        whenModal([&added, accept](QWidget* w) {
            auto* chooser = qobject_cast<QColorDialog*>(w);
            ASSERT_NE(chooser, nullptr);
            chooser->setCurrentColor(QColor(11, 22, 33));
            for (QPushButton* button : chooser->findChildren<QPushButton*>()) {
                // The button belongs to Qt's own dialog and is recognised by its text. The
                // ampersand marking the shortcut letter is removed first, so "&Add to Custom
                // Colors" matches too.
                if (button->text().remove('&').startsWith("Add to Custom")) {
                    button->click();
                    added = true;
                }
            }
            if (accept)
                chooser->accept();
            else
                chooser->reject();
        });
        dialogs.chooseColor(platform::rgb(1, 2, 3), custom, false);
        EXPECT_TRUE(added);
        // The added colour lands in the first slot and reaches our set, which was white there
        // before the first round.
        EXPECT_EQ(custom[0], platform::rgb(11, 22, 33));
    }
    // Gives work that is still queued, such as a delayed save of settings, its turn before the
    // folders are compared.
    QApplication::processEvents();
    EXPECT_EQ(filesBelow(home), homeBefore);
    EXPECT_EQ(filesBelow(config), configBefore);
    EXPECT_EQ(QFileInfo::exists(config + "/QtProject.conf"), qtProjectBefore);
}

}  // namespace
