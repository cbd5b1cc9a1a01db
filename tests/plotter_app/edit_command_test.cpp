// The Edit command in the running program with the real editor: a user
// corrects a day, adds one, inserts and deletes days by keyboard, closes the
// editor, sees the chart follow, saves, and reads back exactly those days.

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "plotter/app/command_ids.h"
#include "plotter/dialogs/data_editor_dlg.h"
#include "tests/plotter_app/app_fixture.h"
#include "tests/support/when_modal_opens.h"

namespace apptest {
namespace {

using plotter::app::ID_EDIT_DATA;
using plotter::app::ID_FILE_SAVE;

using testsupport::edit;
using testsupport::WhenModalOpens;

// Plays a user at the data editor with key presses and mouse clicks, then compares the store, the
// scroll bar and the saved file with what was typed. A modal dialog blocks the call that opens it,
// so the handler for it is set up first, in a block of its own around the action that opens it;
// handlers for the entry and count dialogs nest inside the editor's. This helper empties a field
// and types into it key by key, so the field sees the same events as from a keyboard.
void typeInto(QWidget& dialog, int id, const QString& text) {
    QLineEdit* field = edit(dialog, id);
    field->clear();
    QTest::keyClicks(field, text);
}

// Puts the real editor window into the program's services, while message boxes and the file
// chooser stay those of the fixture.
class EditCommandAppTest : public AppTest {
protected:
    // Takes the place of the fixture's start(), since the editor has to be in the services before
    // the program is built from them. A failed ASSERT here leaves this helper only, not the test
    // that called it.
    void startWithEditor(const std::string& dataFile) {
        plotter::app::AppServices services{boxes, chooser, cursor, help};
        services.dataEditor = &editorWindow;
        app = std::make_unique<plotter::app::CHlx20wApp>(services);
        plotter::app::CommandLine line;
        line.dataFilePath = dataFile;
        ASSERT_TRUE(app->initInstance(line));
    }
    std::string dateAt(int i) {
        plotter::SolarRecord r;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(store().readRecord(i, r));
        return std::string(r.dateText());
    }

    plotter::dialogs::QtDataEditorWindow editorWindow;
};

TEST_F(EditCommandAppTest, EditAddInsertDeleteThenSaveAndReadBack) {
    writeSettings("CloseDays=3\r\n");
    const std::string path = writeData("a.dat", 6);
    startWithEditor(path);
    paintNow();
    ASSERT_EQ(store().lastIndex, 5);

    {
        // This runs while the onCommand call after it is waiting for the editor to close.
        WhenModalOpens editor([&](QWidget& dlg) {
            auto* list = dlg.findChild<QListView*>("115");
            ASSERT_EQ(dlg.focusWidget(), list);
            EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(192, 192, 192));  // 3D on
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);  // line 1
            {
                WhenModalOpens entry([](QWidget& e) {
                    typeInto(e, 104, "1/2/00");
                    // 55 is also what the fixture gives record 5 (20 + 5 * 7), which sets up the
                    // tie for the highest count checked later.
                    typeInto(e, 116, "55");
                    typeInto(e, 117, "123.4");
                    QTest::keyClick(edit(e, 117), Qt::Key_Return);
                });
                // A double click edits a line (Enter would press Done).
                const QPoint line1 = list->visualRect(list->model()->index(1, 0)).center();
                // An item view takes its mouse events on the viewport, and visualRect gives the
                // line's place in the same coordinates.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line1);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line1);
            }
            {
                // The added day ends up last in the file. Return is pressed in the date field this
                // time, so the entry is accepted from there as well as from the flux field.
                WhenModalOpens entry([](QWidget& e) {
                    typeInto(e, 104, "01/07/00");
                    typeInto(e, 116, "7");
                    typeInto(e, 117, "70");
                    QTest::keyClick(edit(e, 104), Qt::Key_Return);
                });
                QTest::keyClick(dlg.findChild<QPushButton*>("114"), Qt::Key_Space);
            }
            // Insert and Delete work from the selected line, so the selection is brought to a
            // known place first.
            QTest::keyClick(list, Qt::Key_Home);  // line 0
            {
                WhenModalOpens count([](QWidget& c) {
                    typeInto(c, 123, "2");
                    QTest::keyClick(edit(c, 123), Qt::Key_Return);
                });
                QTest::keyClick(dlg.findChild<QPushButton*>("124"), Qt::Key_Space);
            }
            {
                WhenModalOpens count([](QWidget& c) {
                    QTest::keyClick(edit(c, 123), Qt::Key_Return);  // 1, as filled in
                });
                QTest::keyClick(dlg.findChild<QPushButton*>("125"), Qt::Key_Space);
            }
            QTest::keyClick(list, Qt::Key_Escape);
        });
        frame().onCommand(ID_EDIT_DATA);
    }

    EXPECT_TRUE(store().fileChanged);
    // Six records, one added, two inserted and one deleted make eight, so the last index is 7.
    ASSERT_EQ(store().lastIndex, 7);
    EXPECT_EQ(store().closeEnd, 5 + 2 - 1);  // Insert moved it on, Delete back
    // The scroll range is the last index less the CloseDays=3 of the settings, which gives 4.
    EXPECT_EQ(frame().scrollBar().maximum(), 7 - 3);
    // The typed 55 ties the file's highest, 01/06/00: the later record wins.
    EXPECT_EQ(store().hiSpotsIndex, 6);
    EXPECT_TRUE(boxes.calls().empty()) << ::testing::PrintToString(boxes.texts());

    frame().onCommand(ID_FILE_SAVE);
    EXPECT_FALSE(store().fileChanged);
    // Reading the file again replaces the records in memory, so the checks from here on see what
    // was really saved.
    ASSERT_TRUE(plotter::readDataFile(session().dataFileContext()));
    // A blank day is stored as xx/xx/xx, and 1/2/00 comes back as it was typed, without added
    // zeros.
    const std::vector<std::string> expected = {"01/01/00", "xx/xx/xx", "1/2/00",   "01/03/00",
                                               "01/04/00", "01/05/00", "01/06/00", "01/07/00"};
    ASSERT_EQ(store().lastIndex, 7);
    for (int i = 0; i <= 7; ++i) EXPECT_EQ(dateAt(i), expected[static_cast<std::size_t>(i)]) << i;
    plotter::SolarRecord edited;
    ASSERT_TRUE(store().readRecord(2, edited));
    EXPECT_EQ(edited.spots, 55);
    EXPECT_DOUBLE_EQ(edited.flux, 123.4);
}

TEST_F(EditCommandAppTest, ClosingWithoutAnOperationLeavesTheFileUnchanged) {
    writeSettings();
    startWithEditor(writeData("a.dat", 6));
    // The look is switched off before the editor opens, and the grey window colour must then be
    // absent.
    app->state().appearance3D = false;
    {
        WhenModalOpens editor([](QWidget& dlg) {
            EXPECT_NE(dlg.palette().color(QPalette::Window), QColor(192, 192, 192));
            QTest::keyClick(dlg.findChild<QListView*>("115"), Qt::Key_Escape);
        });
        frame().onCommand(ID_EDIT_DATA);
    }
    EXPECT_FALSE(store().fileChanged);
    EXPECT_EQ(store().lastIndex, 5);
}

TEST_F(EditCommandAppTest, InsertWithoutASelectionTellsTheUserInTheEditor) {
    writeSettings();
    startWithEditor(writeData("a.dat", 6));
    // The editor's own messages are sent to the scripted boxes, where the test can read them
    // without a real box waiting for an answer.
    editorWindow.setMessageBoxes(&boxes);
    {
        WhenModalOpens editor([](QWidget& dlg) {
            // Tab leaves the list without choosing a line, which is the state that Insert must
            // refuse.
            QTest::keyClick(dlg.findChild<QListView*>("115"), Qt::Key_Tab);
            QTest::keyClick(dlg.findChild<QPushButton*>("124"), Qt::Key_Space);
            QTest::keyClick(dlg.findChild<QPushButton*>("124"), Qt::Key_Escape);
        });
        frame().onCommand(ID_EDIT_DATA);
    }
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Select Record in List Box First!"}));
    EXPECT_EQ(boxes.calls()[0].caption, "No Record Selected");
    EXPECT_FALSE(store().fileChanged);
}

}  // namespace
}  // namespace apptest
