// Menu 2: every item's text and id, the check marks and enable rules, and
// accelerator table 2.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app_fixture.h"
#include "plotter/app/command_ids.h"
#include "plotter/app/menu_table.h"

namespace apptest {
namespace {

using namespace plotter::app;

// Checks the window's menus and accelerator keys by driving the Qt actions of a running program
// and comparing what results. The window tests write the settings and a data file first, then
// start the program, then trigger actions or send key clicks. Outcomes are read from what the
// fixture exposes: the live settings, the record store, the program state, and the recorded
// message boxes, file chooser calls and help calls. The accelerator table test compares plain data
// and needs no window. In each ItemRow, the text after a tab is the item's key.
struct ItemRow {
    int id;
    const char* text;
};

// Ids are literal numbers rather than the ID_ constants, so renumbering a constant shows up as a
// failure here. The ampersands and the dots are part of the text compared.
constexpr ItemRow kItems[] = {
    {57601, "&Open...\tCtrl+O"},
    {57603, "&Save\tCtrl+S"},
    {57604, "Save &As..."},
    {57665, "E&xit"},
    {57607, "&Print"},
    {57608, "&Screen Preview"},
    {32787, "&Edit"},
    {32769, "&Background"},
    {32774, "&Grid"},
    {32770, "&Sun Spots"},
    {32771, "S&olar Flux"},
    {32772, "&Av. Sun Spots"},
    {32773, "A&v. Solar Flux"},
    {32775, "&Averaging Interval ...."},
    {32776, "&Lag Days ...."},
    {32777, "Cl&ose-up Days ...."},
    {32799, "O&verall Screen Percentage ...."},
    {32793, "&Pan Days ...."},
    {32786, "&Grid Resolution Options ...."},
    {32790, "&AutoSave Config ON"},
    {32791, "&Save Configuration Now"},
    {32792, "&Load Default Configuration"},
    {32794, "Sa&ve Last Open File Name"},
    {32798, "Save Window Position"},
    {32800, "&Display and Print Options"},
    {32801, "&Stagger Plot"},
    {32779, "Pos&ition Data ON"},
    {32788, "&3D Appearance ON"},
    {32768, "&Records"},
    {32810, "&Update Data..."},
    {32811, "&Export Chart..."},
    {57666, "&Index"},
    {57667, "&Using Windows Help"},
    {57664, "&About HLX202W..."},
};

// The text a menu shows: the action's, and its key after a tab.
QString shownText(const QAction* a) {
    // Qt keeps the shortcut apart from the text, so the two are joined here to match the tables:
    // "&Open..." with the shortcut Ctrl+O becomes "&Open...\tCtrl+O".
    return a->shortcut().isEmpty() ? a->text()
                                   : a->text() + "\t" + a->shortcut().toString(QKeySequence::NativeText);
}

// A separator becomes "-", so its position is checked along with the titles.
QStringList titles(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out << (a->isSeparator() ? QString("-") : shownText(a));
    return out;
}

// Matches the raw action text, ampersand included and without any shortcut. The result is null
// when no title matches, and also when the matching action has no popup.
QMenu* popupTitled(const QList<QAction*>& actions, const QString& title) {
    for (QAction* a : actions)
        if (a->text() == title) return a->menu();
    return nullptr;
}

TEST_F(AppTest, EveryMenuItemHasItsTextAndIdAsObjectName) {
    writeSettings();
    start(writeData("a.dat", 10));
    for (const ItemRow& row : kItems) {
        SCOPED_TRACE(row.id);
        // findChild searches the whole object tree under the frame, so an item is found however
        // deep its popup is nested. The object name is the id in decimal, such as "57601".
        auto* action = frame().findChild<QAction*>(QString::number(row.id));
        // Stops the test before shownText would dereference a null action.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(shownText(action), QString::fromUtf8(row.text));
        // Lookup by object name and lookup by id must lead to the very same action, not to two
        // with equal text.
        EXPECT_EQ(action, frame().menuAction(row.id));
    }
}

TEST_F(AppTest, MenuBarAndPopupsAreInTableOrder) {
    writeSettings();
    start(writeData("a.dat", 10));
    const QList<QAction*> bar = frame().menuBar()->actions();
    // The list comparison covers order and count, so an extra or missing menu fails too. The
    // parentheses around QStringList keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(titles(bar), (QStringList{"&File", "&Print", "&Edit", "&Options", "&Records", "&Tools", "&Help"}));
    EXPECT_EQ(titles(popupTitled(bar, "&Tools")->actions()),
              (QStringList{"&Update Data...", "&Export Chart..."}));
    EXPECT_EQ(titles(popupTitled(bar, "&File")->actions()),
              (QStringList{"&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "-", "E&xit"}));
    QMenu* options = popupTitled(bar, "&Options");
    EXPECT_EQ(titles(options->actions()),
              (QStringList{"&Colors ....", "&Averaging Interval ....", "&Lag Days ....",
                           "Cl&ose-up Days ....", "O&verall Screen Percentage ....",
                           "&Pan Days ....", "&Grid Resolution Options ....",
                           "Co&nfiguration File Options ....", "&Display and Print Options", "-",
                           "&Stagger Plot", "Pos&ition Data ON", "&3D Appearance ON"}));
    // This popup is nested, so it is looked up among the actions of the Options menu and not on
    // the menu bar.
    EXPECT_EQ(titles(popupTitled(options->actions(), "Co&nfiguration File Options ....")->actions()),
              (QStringList{"&AutoSave Config ON", "&Save Configuration Now",
                           "&Load Default Configuration", "Sa&ve Last Open File Name",
                           "Save Window Position"}));
    EXPECT_EQ(titles(popupTitled(bar, "&Help")->actions()),
              (QStringList{"&Index", "&Using Windows Help", "-", "&About HLX202W..."}));
}

// The configuration toggles flip between 0 and 1 and their items show it.
struct ToggleRow {
    int id;
    // A pointer to member lets one loop read a different setting for each row, as
    // settings().*row.field.
    std::int16_t plotter::PlotSettings::*field;
};

TEST_F(AppTest, ConfigurationTogglesFlipAndShowCheckMarks) {
    writeSettings();
    start(writeData("a.dat", 10));
    const ToggleRow rows[] = {
        {ID_AUTOSAVE_CONFIG, &plotter::PlotSettings::AutosaveCfg},
        {ID_SAVE_OPEN_FILE, &plotter::PlotSettings::SaveOpenFile},
        {ID_SAVE_WINDOW_POSITION, &plotter::PlotSettings::SavePos},
    };
    for (const ToggleRow& row : rows) {
        SCOPED_TRACE(row.id);
        QAction* action = frame().menuAction(row.id);
        ASSERT_TRUE(action->isCheckable());
        EXPECT_EQ(settings().*row.field, 0);
        EXPECT_FALSE(action->isChecked());
        // No aboutToShow is emitted in this test, so the check mark has to change with the command
        // itself and not only when the menu next opens.
        action->trigger();
        EXPECT_EQ(settings().*row.field, 1);
        EXPECT_TRUE(action->isChecked());
        action->trigger();
        EXPECT_EQ(settings().*row.field, 0);
        EXPECT_FALSE(action->isChecked());
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(AppTest, CheckMarksFollowTheSettingsWhenAMenuOpens) {
    writeSettings("PosdataON=0\r\nStaggerPlot=1\r\n");
    start(writeData("a.dat", 10));
    QMenu* options = popupTitled(frame().menuBar()->actions(), "&Options");
    // Stands in for the user opening the menu, which is when the check marks are brought in line
    // with the settings.
    emit options->aboutToShow();
    // A stagger plot is never on at start-up, whatever the file says.
    EXPECT_FALSE(frame().menuAction(ID_STAGGER_PLOT)->isChecked());
    EXPECT_FALSE(frame().menuAction(ID_POSITION_DATA)->isChecked());
    // Changes the settings directly, without a command, so only the second aboutToShow below can
    // carry them to the check marks.
    settings().PosdataON = 1;
    settings().StaggerPlot = 1;
    emit options->aboutToShow();
    EXPECT_TRUE(frame().menuAction(ID_STAGGER_PLOT)->isChecked());
    EXPECT_TRUE(frame().menuAction(ID_POSITION_DATA)->isChecked());
    // A cancelled Stagger Plot dialog changes nothing.
    frame().menuAction(ID_STAGGER_PLOT)->trigger();
    EXPECT_EQ(settings().StaggerPlot, 1);
}

TEST_F(AppTest, EditIsEnabledOnlyWithTwoRecordsOrMore) {
    const struct {
        int records;
        bool enabled;
    } rows[] = {{0, false}, {1, false}, {2, true}, {30, true}};
    // The rows sit on both sides of the limit: one record leaves Edit disabled, two enable it.
    // Zero covers the empty file.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.records);
        writeSettings();
        start(writeData("e.dat", row.records));
        EXPECT_EQ(frame().menuAction(ID_EDIT_DATA)->isEnabled(), row.enabled);
        // Ends this run of the program before the next pass writes its files and starts a new one.
        app.reset();
    }
}

TEST_F(AppTest, EditFollowsTheRecordsAfterOpen) {
    writeSettings();
    const std::string two = writeData("two.dat", 2);
    start(writeData("one.dat", 1));
    EXPECT_FALSE(frame().menuAction(ID_EDIT_DATA)->isEnabled());
    // The answer has to be queued before the trigger, because the Open command asks the chooser
    // while it runs.
    chooser.pushAnswer(two);
    frame().menuAction(ID_FILE_OPEN)->trigger();
    EXPECT_TRUE(frame().menuAction(ID_EDIT_DATA)->isEnabled());
}

TEST_F(AppTest, The3dItemIsCheckedWhenTheLookIsAvailable) {
    writeSettings();
    start(writeData("a.dat", 10));
    QAction* item = frame().menuAction(ID_APPEARANCE_3D);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(app->state().appearance3D);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(AppTest, WithoutThe3dLookTheNoticeShowsOnceAndTheItemIsDisabled) {
    ::setenv("HLX_NO_3D", "1", 1);
    writeSettings();
    start(writeData("a.dat", 10));
    // Exactly one notice has been recorded by the time start returns. The assertion also guards
    // the access to element 0 below.
    ASSERT_EQ(boxes.calls().size(), 1u);
    const auto& call = boxes.calls()[0];
    EXPECT_EQ(call.text, "CTL3DV2 Is Not In The System Directory\nCould Not Load 3D Controls");
    EXPECT_EQ(call.caption, "NO 3D CONTROLS");
    EXPECT_EQ(call.style, platform::MB_ICONINFORMATION | platform::MB_OK);
    EXPECT_FALSE(app->state().appearance3D);
    EXPECT_TRUE(app->state().ctl3dUnavailable);
    QAction* item = frame().menuAction(ID_APPEARANCE_3D);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    // The flat look's window colour: the system's.
    EXPECT_EQ(session().chart().resources.windowBrush.color, view().systemWindowColor());
}

TEST(MenuTable, AcceleratorsCoverTheTable) {
    const struct {
        const char* key;
        int id;
    } expected[] = {
        {"Ctrl+O", 57601},    {"Ctrl+S", 57603},   {"Ctrl+N", 57600},   {"Ctrl+Z", 57643},
        {"Alt+Backspace", 57643}, {"Ctrl+X", 57635}, {"Shift+Del", 57635}, {"Ctrl+C", 57634},
        {"Ctrl+Ins", 57634},  {"Ctrl+V", 57637},   {"Shift+Ins", 57637}, {"F6", 57680},
        {"Shift+F6", 57681},  {"F1", 57669},       {"Shift+F1", 57668},
    };
    const auto table = acceleratorTable();
    // The sizes must agree before the loop indexes both tables. Rows are compared by position, so
    // the order of the table counts as well.
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Compares the characters, not the pointers. Ids may repeat, as Ctrl+Z and Alt+Backspace
        // both give 57643, so the key is what tells rows apart.
        EXPECT_STREQ(table[i].key, expected[i].key);
        EXPECT_EQ(table[i].id, expected[i].id);
        EXPECT_FALSE(QKeySequence(table[i].key).isEmpty()) << table[i].key;
    }
}

// Accelerators reach the window only while it is the active one.
class AcceleratorTest : public AppTest {
protected:
    // Called after start, since it needs the frame. Processing events lets the activation take
    // effect before it is checked. A failed assertion here leaves only this helper; the calling
    // test still runs on, marked as failed.
    void activate() {
        frame().activateWindow();
        QApplication::setActiveWindow(&frame());
        QApplication::processEvents();
        ASSERT_TRUE(frame().isActiveWindow());
    }
};

TEST_F(AcceleratorTest, CtrlOOpensThroughTheChooser) {
    writeSettings();
    const std::string other = writeData("other.dat", 40);
    start(writeData("a.dat", 10));
    activate();
    chooser.pushAnswer(other);
    QTest::keyClick(&frame(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(chooser.calls().size(), 1u);
    EXPECT_EQ(chooser.calls()[0].kind, platform::ScriptedFileChooser::Kind::Open);
    EXPECT_EQ(app->state().dataFilePath, other);
    // lastIndex counts from zero, so the 40 records of the newly opened file end at 39; the first
    // file would have given 9.
    EXPECT_EQ(store().lastIndex, 39);
}

TEST_F(AcceleratorTest, CtrlSSavesTheDataFile) {
    writeSettings();
    const std::string path = writeData("a.dat", 10, "a comment of the user's");
    start(path);
    activate();
    QTest::keyClick(&frame(), Qt::Key_S, Qt::ControlModifier);
    // The expected text lacks the comment written into the file above. That difference proves the
    // file was rewritten, since an untouched file would still hold the comment.
    EXPECT_EQ(testsupport::readText(path), dataFileText(10));
}

TEST_F(AcceleratorTest, KeysWithoutAHandlerDoNothing) {
    writeSettings();
    const std::string path = writeData("a.dat", 10, "kept");
    start(path);
    activate();
    // Marks the data as changed so that a key that saved or opened by mistake would leave a trace,
    // in the flag, a message box or a chooser call.
    store().fileChanged = true;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {Qt::Key_C, Qt::ControlModifier},     {Qt::Key_Insert, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},     {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_V, Qt::ControlModifier},     {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_Z, Qt::ControlModifier},     {Qt::Key_Backspace, Qt::AltModifier},
        {Qt::Key_F6, Qt::NoModifier},         {Qt::Key_F6, Qt::ShiftModifier},
    };
    for (const auto& k : keys) QTest::keyClick(&frame(), k.key, k.modifiers);
    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_TRUE(chooser.calls().empty());
    EXPECT_TRUE(help.boxesBefore.empty());
    EXPECT_TRUE(store().fileChanged);
    EXPECT_EQ(store().lastIndex, 9);
    // The word "kept" must still be in the file. A save would have dropped it, as the Ctrl+S test
    // shows.
    EXPECT_EQ(testsupport::readText(path), dataFileText(10, "kept"));
    // Takes back the flag set by hand, so the fixture closes down with no unsaved change pending.
    store().fileChanged = false;
}

TEST_F(AcceleratorTest, F1AndTheHelpItemsOpenTheHelp) {
    writeSettings();
    start(writeData("a.dat", 10));
    activate();
    QTest::keyClick(&frame(), Qt::Key_F1);
    QTest::keyClick(&frame(), Qt::Key_F1, Qt::ShiftModifier);
    frame().menuAction(ID_HELP_INDEX)->trigger();
    frame().menuAction(ID_HELP_USING)->trigger();
    // Four ways in, one entry each: F1, Shift+F1, the Index item and the Using Windows Help item.
    EXPECT_EQ(help.boxesBefore.size(), 4u);
}

}  // namespace
}  // namespace apptest
