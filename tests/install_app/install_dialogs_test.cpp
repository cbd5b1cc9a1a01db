// The installer's dialogs as real widgets on the offscreen platform: their
// captions, texts and result codes, the option list's clicks and drawing,
// the destination edit and the read-me, and the placement over the owner.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/app/dialog_colours.h"
#include "install/app/path_breaks.h"
#include "install/app/qt_flow_ui.h"
#include "install/app/setup_dialogs.h"
#include "install/install_app.h"
#include "platform/scripted_message_boxes.h"
#include "tests/install_app/flow_fakes.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

using platform::IDCANCEL;
using platform::IDOK;

// Controls carry their numeric id as object name, so id 118 is looked up as "118", at any depth
// below the dialog. A missing control records a failure but does not end the test: the caller gets
// null and has to check before using it further.
template <typename T>
T* child(QWidget& dialog, int id) {
    T* widget = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

// A missing label gives an empty string, so the caller's comparison fails beside the lookup's own
// message instead of reading through null.
std::string textOf(QWidget& dialog, int id) {
    QLabel* label = child<QLabel>(dialog, id);
    return label ? label->text().toStdString() : std::string();
}

// For the option dialog: three optional parts, the middle one not chosen.
struct ThreeOptions {
    // Static, because it runs inside the initializer of app, before the object is complete.
    // Program and Samples keep the default of chosen, which the option list test expects to be
    // true.
    static CInstallApp makeApp() {
        CInstallApp app;
        for (const char* name : {"Program", "Help", "Samples"}) {
            SetupSection section;
            section.description = name;
            section.optional = true;
            section.totalBytes = 1999;
            app.sections.push_back(section);
        }
        // std::next reaches the second section, Help, without asking the container for random
        // access.
        std::next(app.sections.begin())->chosen = false;
        return app;
    }
    CInstallApp app = makeApp();  // before the page, which takes its parts
    platform::ScriptedMessageBoxes boxes;
    // Declared last, since members are built in declaration order and the page is handed both app
    // and boxes. An accepted choice is written back into app.sections, where the tests read it.
    OptionsPage page{app, boxes};
};

// Each row makes a fresh dialog, presses one button or Escape, and reads the result after the
// dialog has closed. Escape gives 121 in the wizard's pages and IDCANCEL in the disk space dialog.
// Continue in the option dialog depends on the selection and has its own test below.
TEST(InstallDialogs, CaptionsButtonsAndResults) {
    ThreeOptions options;
    using Make = std::function<std::unique_ptr<CSetupDialog>()>;
    const struct {
        const char* name;
        // A factory rather than a dialog, because one press ends a dialog and the table is built
        // before the first one is needed. The two option rows capture options by reference, so it
        // must outlive the table.
        Make make;
        const char* caption;
        int button;  // 0: Escape
        const char* buttonText;
        int result;
    } rows[] = {
        {"WelcomeContinue", [] { return std::make_unique<CWelcomeDlg>(nullptr); }, "Setup", 118, "&Continue", 118},
        {"WelcomeExit", [] { return std::make_unique<CWelcomeDlg>(nullptr); }, "Setup", 121, "&Exit", 121},
        {"WelcomeEscape", [] { return std::make_unique<CWelcomeDlg>(nullptr); }, "Setup", 0, "", 121},
        {"OptionsExit", [&] { return std::make_unique<COptionsDlg>(nullptr, options.page); }, "Option Selection",
         121, "&Exit", 121},
        {"OptionsEscape", [&] { return std::make_unique<COptionsDlg>(nullptr, options.page); },
         "Option Selection", 0, "", 121},
        {"DestinationContinue", [] { return std::make_unique<CDestinationDlg>(nullptr, "/opt"); },
         "Destination Path", 118, "&Continue", 118},
        {"DestinationBack", [] { return std::make_unique<CDestinationDlg>(nullptr, "/opt"); }, "Destination Path",
         117, "&Back", 117},
        {"DestinationExit", [] { return std::make_unique<CDestinationDlg>(nullptr, "/opt"); }, "Destination Path",
         121, "&Exit", 121},
        {"DestinationEscape", [] { return std::make_unique<CDestinationDlg>(nullptr, "/opt"); },
         "Destination Path", 0, "", 121},
        {"DiskSpaceFix", [] { return std::make_unique<CDiskSpaceDlg>(nullptr, "3 KB", "0 KB"); },
         "Insufficient Disk Space", 2, "Fix", IDCANCEL},
        {"DiskSpaceIgnore", [] { return std::make_unique<CDiskSpaceDlg>(nullptr, "3 KB", "0 KB"); },
         "Insufficient Disk Space", 1, "Ignore", IDOK},
        {"DiskSpaceEscape", [] { return std::make_unique<CDiskSpaceDlg>(nullptr, "3 KB", "0 KB"); },
         "Insufficient Disk Space", 0, "", IDCANCEL},
        {"ReadMeOk", [] { return std::make_unique<CReadMeDlg>(nullptr, "Read Me", "text"); }, "Read Me", 1, "OK",
         IDOK},
        {"FailedOk", [] { return std::make_unique<CFailedDlg>(nullptr); }, "Setup Failed", 1, "OK", IDOK},
        {"SuccessOk", [] { return std::make_unique<CSuccessDlg>(nullptr); }, "Setup Success", 1, "OK", IDOK},
        {"RebootNow", [] { return std::make_unique<CRebootDlg>(nullptr); }, "Reboot System", 1, "Reboot System",
         IDOK},
        {"RebootContinue", [] { return std::make_unique<CRebootDlg>(nullptr); }, "Reboot System", 2, "Continue",
         IDCANCEL},
        {"RestartNow", [] { return std::make_unique<CRestartDlg>(nullptr); }, "Restart Windows", 1,
         "Restart Windows", IDOK},
        {"RestartContinue", [] { return std::make_unique<CRestartDlg>(nullptr); }, "Restart Windows", 2,
         "Continue", IDCANCEL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CSetupDialog> dialog = row.make();
        // show() returns at once, unlike exec(), so the test can press a button from the same
        // thread without a nested event loop.
        dialog->show();
        EXPECT_EQ(dialog->windowTitle().toStdString(), row.caption);
        if (row.button == 0) {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        } else {
            QPushButton* button = child<QPushButton>(*dialog, row.button);
            // A failed ASSERT leaves the whole test, so the rows after this one are not run.
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text().toStdString(), row.buttonText);
            button->click();
        }
        // The press must both hide the dialog and set the result; the object itself lives until
        // the end of the loop body, so both can still be read.
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), row.result);
    }
}

TEST(InstallDialogs, TextsOfNamedControls) {
    CWelcomeDlg welcome(nullptr);
    EXPECT_EQ(textOf(welcome, 115), "The setup program will setup the application and its associated files.");
    // The default button is the one that Enter presses while no other button has the focus.
    EXPECT_TRUE(child<QPushButton>(welcome, 118)->isDefault());

    CDiskSpaceDlg space(nullptr, "12 KB", "3 KB");
    EXPECT_EQ(textOf(space, 123), "12 KB");
    EXPECT_EQ(textOf(space, 124), "3 KB");
    EXPECT_TRUE(child<QLabel>(space, 124)->alignment() & Qt::AlignRight);
    // Button 2 ends this dialog with IDCANCEL, so a plain Enter does not carry on with too little
    // space.
    EXPECT_TRUE(child<QPushButton>(space, 2)->isDefault());

    CFailedDlg failed(nullptr);
    EXPECT_EQ(textOf(failed, 115), "The setup process is incomplete.");
    CSuccessDlg success(nullptr);
    EXPECT_EQ(textOf(success, 115), "The setup process was successful!");
}

// Follows a choice from the clicks through the page into the application's sections, with one
// refused Continue on the way. The expected lists are in row order: Program, Help, Samples.
TEST(InstallDialogs, OptionListClicksToggleAndContinueNeedsOne) {
    ThreeOptions options;
    COptionsDlg dialog(nullptr, options.page);
    dialog.show();
    QListWidget* list = child<QListWidget>(dialog, 114);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    // Reads the live list at each call, so the same lambda serves before and after the clicks.
    auto selected = [&] {
        std::vector<bool> out;
        for (int row = 0; row < list->count(); ++row) out.push_back(list->item(row)->isSelected());
        return out;
    };
    // The selection starts from the chosen flags, of which the second was cleared in makeApp.
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, true}));

    // Item rectangles are in viewport coordinates and the viewport receives the mouse events, so
    // the click goes there and not to the list widget itself.
    auto click = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    // A plain click without Ctrl toggles its own row and leaves the others alone: {true, false,
    // true} becomes {true, true, true}.
    click(1);
    EXPECT_EQ(selected(), (std::vector<bool>{true, true, true}));
    click(0);
    click(1);
    click(2);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false}));

    // With nothing selected the page refuses: the dialog stays open and one message box is shown.
    child<QPushButton>(dialog, IDC_CONTINUE)->click();
    EXPECT_TRUE(dialog.isVisible());
    // Must be an ASSERT, because the next lines index the first call.
    ASSERT_EQ(options.boxes.calls().size(), 1u);
    EXPECT_EQ(options.boxes.calls()[0].text, "You must select at least one option to continue.");
    EXPECT_EQ(options.boxes.calls()[0].caption, "Application Message");

    // The same dialog goes on working after the refusal. Row 1 is now the single selected row, so
    // Continue is accepted.
    click(1);
    child<QPushButton>(dialog, IDC_CONTINUE)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDC_CONTINUE);
    // Read from the application, not from the list, to prove that the choice was written back:
    // {true, false, true} at the start has become {false, true, false}.
    std::vector<bool> chosen;
    for (const SetupSection& section : options.app.sections) chosen.push_back(section.chosen);
    EXPECT_EQ(chosen, (std::vector<bool>{false, true, false}));
}

// Checks the drawn pixels, since isSelected() says nothing about what the delegate paints.
TEST(InstallDialogs, OptionItemBoxIsFilledWhenChosen) {
    ThreeOptions options;
    COptionsDlg dialog(nullptr, options.page);
    dialog.show();
    QListWidget* list = child<QListWidget>(dialog, 114);
    ASSERT_NE(list, nullptr);
    // The viewport is grabbed, not the list, so that image positions match the rectangles of
    // visualItemRect without the list's frame as an offset.
    const QImage image = list->viewport()->grab().toImage();
    auto boxCentre = [&](int row) {
        const QRect r = list->visualItemRect(list->item(row));
        // Right and bottom are passed as the first position past the item. QRect::right() would be
        // one less: for left 0 and width 200 it gives 199, while the layout gets 200 here.
        const OptionItemLayout layout = optionItemLayout(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
        return image.pixelColor((layout.boxLeft + layout.boxRight) / 2, (layout.boxTop + layout.boxBottom) / 2);
    };
    // Lightness runs from 0 to 255, so the two limits ask for the darkest and the lightest quarter
    // and leave room for small differences in the colours.
    EXPECT_LT(boxCentre(0).lightness(), 64);   // chosen: filled with the frame colour
    EXPECT_GT(boxCentre(1).lightness(), 192);  // not chosen: only its outline
}

// The item with the focus gets a focus rectangle around its whole
// rectangle, so that a keyboard user sees which part Space toggles.
TEST(InstallDialogs, OptionItemWithTheFocusShowsTheFocusRectangle) {
    // Calls the delegate directly with a state of the test's choosing, so the result does not
    // depend on whether a window is active or where the focus happens to be.
    ThreeOptions options;
    COptionsDlg dialog(nullptr, options.page);
    QListWidget* list = child<QListWidget>(dialog, 114);
    ASSERT_NE(list, nullptr);
    QAbstractItemDelegate* delegate = list->itemDelegate();
    const QColor background = dialog.palette().color(QPalette::Base);
    // Dark pixels on the outer edge of the item, away from the box and the texts.
    auto edgeMarks = [&](QStyle::State state) {
        QImage image(200, 18, QImage::Format_RGB32);
        // A colour the delegate is not expected to use. An edge pixel it leaves unpainted stays
        // magenta, differs from the background and counts as a mark, so a count of 0 also proves
        // that the edge was filled.
        image.fill(Qt::magenta);
        QStyleOptionViewItem option;
        // Takes palette, font and state from the list; the rectangle and the state have to be set
        // after it, or it would overwrite them.
        option.initFrom(list);
        option.rect = image.rect();
        option.state = QStyle::State_Enabled | state;
        {
            // The inner block ends the painter before the image is read below.
            QPainter painter(&image);
            delegate->paint(&painter, option, list->model()->index(0, 0));
        }
        // Counts 160 columns on the top and the bottom row and the 18 pixels of the right column,
        // so at most 338. The left edge is not counted.
        int marks = 0;
        for (int x = 20; x < 180; ++x)
            for (int y : {0, image.height() - 1})
                if (image.pixelColor(x, y) != background) ++marks;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(image.width() - 1, y) != background) ++marks;
        return marks;
    };
    // Neither a plain nor a selected item may mark its edge: the choice shows in the box, not as a
    // highlighted row.
    EXPECT_EQ(edgeMarks(QStyle::State_None), 0);
    EXPECT_EQ(edgeMarks(QStyle::State_Selected), 0);
    // The limit of 40 leaves room for a dotted rectangle: with every second pixel drawn there
    // would still be about 169 marks.
    EXPECT_GT(edgeMarks(QStyle::State_HasFocus), 40);
    EXPECT_GT(edgeMarks(QStyle::State_HasFocus | QStyle::State_Selected), 40);
}

// Continue and Back take the typed text over into path(), while Exit leaves the path the dialog
// was opened with, although the edit shows the longer one.
TEST(InstallDialogs, DestinationEditExchangesOnContinueAndBackOnly) {
    const struct {
        int button;
        std::string path;
    } rows[] = {{IDC_CONTINUE, "/opt/typed"}, {IDC_BACK, "/opt/typed"}, {IDC_EXIT, "/opt"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        CDestinationDlg dialog(nullptr, "/opt");
        dialog.show();
        QLineEdit* edit = child<QLineEdit>(dialog, 101);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), "/opt");
        EXPECT_EQ(edit->maxLength(), 144);
        // Puts the cursor at the end with nothing selected, so that the keys append to "/opt" and
        // cannot replace it.
        edit->end(false);
        QTest::keyClicks(edit, "/typed");
        child<QPushButton>(dialog, row.button)->click();
        EXPECT_EQ(dialog.result(), row.button);
        EXPECT_EQ(dialog.path(), row.path);
    }
    // Types past the limit: of 200 characters the edit keeps the first 144, and path() returns
    // just those.
    CDestinationDlg dialog(nullptr, "");
    QTest::keyClicks(child<QLineEdit>(dialog, 101), QString(200, 'x'));
    child<QPushButton>(dialog, IDC_CONTINUE)->click();
    EXPECT_EQ(dialog.path(), std::string(144, 'x'));
}

TEST(InstallDialogs, ReadMeShowsItsLinesReadOnly) {
    CReadMeDlg dialog(nullptr, "Read Me", "first line\r\nsecond line\r\n");
    QPlainTextEdit* edit = child<QPlainTextEdit>(dialog, 122);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    // The CR LF pairs must arrive as single line breaks, with no stray carriage return or doubled
    // line.
    EXPECT_EQ(edit->toPlainText().toStdString(), "first line\nsecond line\n");
    // Two lines and the empty block after the last break make three.
    EXPECT_EQ(edit->document()->blockCount(), 3);
}

TEST(InstallDialogs, CentredOverTheOwner) {
    QWidget owner;
    owner.setGeometry(100, 80, 600, 400);
    owner.show();
    CSuccessDlg dialog(&owner);
    dialog.show();
    // Compares the frames, title bar included, because a window is placed by its frame.
    const QPoint offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
    // Halving odd widths and heights can shift a centre by a pixel in each direction, hence the
    // allowance of 2.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// Every installer dialog, made afresh, with the result each of its buttons
// ends it with.
struct DialogKind {
    const char* name;
    std::function<std::unique_ptr<CSetupDialog>()> make;
    std::vector<std::pair<int, int>> buttons;  // id, result
};

// The Options entry captures page by reference, so the list must not outlive it. All option
// dialogs made from one list share that page and see the choices accepted earlier.
std::vector<DialogKind> everyDialog(OptionsPage& page) {
    return {
        {"Welcome", [] { return std::make_unique<CWelcomeDlg>(nullptr); }, {{118, 118}, {121, 121}}},
        {"Options", [&page] { return std::make_unique<COptionsDlg>(nullptr, page); }, {{118, 118}, {121, 121}}},
        {"Destination", [] { return std::make_unique<CDestinationDlg>(nullptr, "/opt"); },
         {{118, 118}, {117, 117}, {121, 121}}},
        {"DiskSpace", [] { return std::make_unique<CDiskSpaceDlg>(nullptr, "3 KB", "0 KB"); },
         {{2, IDCANCEL}, {1, IDOK}}},
        {"ReadMe", [] { return std::make_unique<CReadMeDlg>(nullptr, "Read Me", "text"); }, {{1, IDOK}}},
        {"Failed", [] { return std::make_unique<CFailedDlg>(nullptr); }, {{1, IDOK}}},
        {"Success", [] { return std::make_unique<CSuccessDlg>(nullptr); }, {{1, IDOK}}},
        {"Reboot", [] { return std::make_unique<CRebootDlg>(nullptr); }, {{1, IDOK}, {2, IDCANCEL}}},
        {"Restart", [] { return std::make_unique<CRestartDlg>(nullptr); }, {{1, IDOK}, {2, IDCANCEL}}},
    };
}

// Tab to a button and Enter presses that button, not the default one, in
// every dialog; the welcome dialog's Exit among them.
TEST(InstallDialogs, TabAndEnterPressTheFocusedButton) {
    // Program and Samples start out chosen, which the Options entry needs: with nothing selected
    // its Continue would leave the dialog open.
    ThreeOptions options;
    for (const DialogKind& kind : everyDialog(options.page)) {
        for (const auto& [id, result] : kind.buttons) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(id));
            // A new dialog for each button, because the press at the end closes it.
            std::unique_ptr<CSetupDialog> dialog = kind.make();
            dialog->show();
            dialog->activateWindow();
            // Keyboard focus exists only in an active window; without this wait focusWidget()
            // could still be null or belong to an earlier dialog.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            QPushButton* button = child<QPushButton>(*dialog, id);
            ASSERT_NE(button, nullptr);
            // Tabs from wherever the focus is until it reaches the button, and sends nothing if
            // the button has it already. Ten presses bound the loop in case Tab cannot get there.
            for (int presses = 0; presses < 10 && QApplication::focusWidget() != button; ++presses)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get(), Qt::Key_Tab);
            // The loop also ends when its presses run out, so this tells the two endings apart
            // before Enter is sent.
            ASSERT_EQ(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_EQ(dialog->result(), result);
        }
    }
}

TEST(InstallDialogs, ReadMeCtrlHomeAndCtrlEndGoToTheStartAndTheEnd) {
    std::string body;
    // 200 lines, far more than the edit can show at once, so that there is something to scroll.
    for (int line = 1; line <= 200; ++line) body += "line " + std::to_string(line) + "\r\n";
    CReadMeDlg dialog(nullptr, "Read Me", body);
    dialog.show();
    QPlainTextEdit* edit = child<QPlainTextEdit>(dialog, 122);
    ASSERT_NE(edit, nullptr);
    QScrollBar* bar = edit->verticalScrollBar();
    // If the whole text fitted, minimum and maximum would both be 0 and the scroll checks below
    // would pass without any movement.
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The view and the text cursor are checked separately, since scrolling alone would leave the
    // cursor behind.
    EXPECT_TRUE(edit->textCursor().atEnd());
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(edit->textCursor().atStart());
}

// Shows a box through show() and, once it is up, hands it to look before
// its first button is clicked.
void whileABoxIsUp(const std::function<void()>& show, const std::function<void(QWidget&)>& look) {
    // show() blocks in the box's own event loop, so the box can only be reached from something
    // that loop runs, here a timer.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // The box may not be up at the first ticks; the timer simply tries again.
        if (box == nullptr) return;
        look(*box);
        // A click on a button of the box ends its event loop, which lets show() return. A box
        // without a button would stay up and be handed to look again at the next tick.
        if (auto* button = box->findChild<QPushButton*>()) button->click();
    });
    // Has to be started before show(), which does not come back until the box is closed.
    answerer.start(5);
    show();
    answerer.stop();
}

// Lightness apart by at least a third of the range: text that can be read.
void expectReadable(const QColor& text, const QColor& ground, const QString& what) {
    // Lightness runs from 0 to 255, so a third is 85. The difference counts in both directions:
    // 0xEE text on a 0x35 window is 238 against 53, which is 185 apart.
    EXPECT_GE(std::abs(text.lightness() - ground.lightness()), 85)
        << what.toStdString() << ": " << text.name().toStdString() << " on " << ground.name().toStdString();
}

// Under a dark desktop palette every text of every dialog, the option list
// and the message boxes among them, stays light on dark.
TEST(InstallDialogs, ReadableUnderADarkPalette) {
    // Kept for the end of the test, because the palette belongs to the whole application.
    const QPalette light = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    // The palette goes in first and the dialog colours are set again after it, before any dialog
    // is made, so that the dialogs below are built under the dark colours.
    QApplication::setPalette(dark);
    setDialogColours();

    ThreeOptions options;
    for (const DialogKind& kind : everyDialog(options.page)) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CSetupDialog> dialog = kind.make();
        dialog->show();
        // Labels, buttons and scroll areas are each checked with the pair of palette roles that
        // belongs to their kind: WindowText on Window, ButtonText on Button, Text on Base.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                expectReadable(label->palette().color(QPalette::WindowText),
                               label->palette().color(QPalette::Window), label->text());
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            expectReadable(button->palette().color(QPalette::ButtonText), button->palette().color(QPalette::Button),
                           button->text());
        // The common base class covers both the option list and the read-me's text.
        for (QAbstractScrollArea* area : dialog->findChildren<QAbstractScrollArea*>())
            expectReadable(area->palette().color(QPalette::Text), area->palette().color(QPalette::Base),
                           area->objectName());
    }

    // The option list as drawn: its texts are lighter than its background.
    COptionsDlg dialog(nullptr, options.page);
    dialog.show();
    QListWidget* list = child<QListWidget>(dialog, 114);
    ASSERT_NE(list, nullptr);
    const QImage image = list->viewport()->grab().toImage();
    const QRect first = list->visualItemRect(list->item(0));
    // Looks for the lightest pixel in the first item. The background, 0x1E, has a lightness of 30
    // and the text, 0xEE, one of 238; the limit of 160 allows for thin strokes that smoothing has
    // dimmed.
    int lightest = 0;
    for (int x = first.left(); x < first.right(); ++x)
        for (int y = first.top(); y < first.bottom(); ++y)
            lightest = std::max(lightest, image.pixelColor(x, y).lightness());
    EXPECT_GT(lightest, 160);

    platform::QtMessageBoxes boxes("Setup");
    // Text colour first, then background. The colours are copied out because the box is gone by
    // the time they are compared.
    std::vector<std::pair<QColor, QColor>> seen;
    whileABoxIsUp([&] { boxes.show("Cannot create directory /x!", "HELIOX Setup", platform::MB_ICONSTOP); },
                  [&](QWidget& box) {
                      seen.emplace_back(box.palette().color(QPalette::WindowText), box.palette().color(QPalette::Window));
                  });
    ASSERT_EQ(seen.size(), 1u);
    expectReadable(seen.front().first, seen.front().second, QStringLiteral("message box"));

    // Later tests compare against the application's palette, so the dark one must not stay; the
    // dialog colours are derived anew after it, in the same order as above.
    QApplication::setPalette(light);
    setDialogColours();
}

// Each control shows all of its text: checked at the desktop's default font
// and at 16 points here, and at QT_SCALE_FACTOR=2 by a second run of this
// test (see CMakeLists.txt).
void expectUnclipped(QWidget& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        const QFontMetrics metrics(label->font());
        // Labels may wrap between words, so the width has to hold each single word and not the
        // full text.
        for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), label->width()) << word.toStdString();
        // The height the text needs once wrapped at the width the label really has.
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
    }
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // Asks the style for the area left inside the button's frame and margins; the button's
        // full width would hide a text that runs into the border.
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics(button->font());
        // The ampersand marks the shortcut letter and is not drawn, so "&Continue" is measured as
        // "Continue".
        const QString shown = QString(button->text()).remove(QLatin1Char('&'));
        EXPECT_LE(metrics.horizontalAdvance(shown), contents.width()) << shown.toStdString();
        EXPECT_LE(metrics.height(), contents.height()) << shown.toStdString();
    }
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(group->title()), group->width());
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        EXPECT_LE(edit->minimumSizeHint().height(), edit->height());
}

// Goes through all dialogs once per font, then through the copying dialog, which is no
// CSetupDialog and has to be brought up through QtFlowUi.
TEST(InstallDialogs, UnclippedAtTheDefaultFontAndAt16Points) {
    const QFont original = QApplication::font();
    QFont large = original;
    large.setPointSize(16);
    ThreeOptions options;
    int smallWidth = 0;
    // The original font must come first: it sets smallWidth, which the pass with the large font
    // compares against.
    for (const QFont& font : {original, large}) {
        QApplication::setFont(font);
        SCOPED_TRACE(font.pointSize());
        for (const DialogKind& kind : everyDialog(options.page)) {
            SCOPED_TRACE(kind.name);
            std::unique_ptr<CSetupDialog> dialog = kind.make();
            dialog->show();
            expectUnclipped(*dialog);
            // The width must grow by more than a quarter: a dialog 400 wide at the original font
            // has to exceed 500 at 16 points.
            if (std::string(kind.name) == "Welcome") {
                // The dialog grows with the font.
                if (font == original) smallWidth = dialog->width();
                else EXPECT_GT(dialog->width(), smallWidth * 5 / 4);
            }
        }
        platform::QtMessageBoxes boxes("Setup");
        QtFlowUi ui(boxes);
        CInstallApp app;
        app.programPath = "/nonexistent/install";
        ui.createBackground(app);
        install::CCopyDlg copying(ui.copyWindow());
        copying.create();
        // Just texts for the labels; no file is read or written.
        copying.setFileNames("/media/disk/DATA.DA_", "/home/user/heliox/DATA.DAT");
        // The copy window's interface gives no access to its widget, so it is found among the
        // top-level windows by its object name.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("104") && top->isVisible()) {
                SCOPED_TRACE("Copying");
                expectUnclipped(*top);
            }
        // Taken down in the reverse order of creation, the copying dialog before the background.
        copying.destroy();
        ui.destroyBackground();
    }
    // The font is application-wide as well and would change the sizes in the tests that follow.
    QApplication::setFont(original);
}

// The uninstall's question and report name the folder, which can be far
// longer than a box is wide: its lines wrap inside the box, at the slashes.
TEST(QtFlowUi, LongPathsWrapInsideTheUninstallBoxes) {
    std::string folder = "/home/user";
    // The box's own breaks come after a slash only before a letter: not
    // before a digit or a dot, nor inside a long name.
    for (int i = 0; i < 6; ++i) folder += "/.heliox-2.2/1999/" + std::to_string(2000 + i);
    // Together with the six rounds above, 22 characters each, this makes a path of 233 characters.
    // The last 90 have no slash at all and can only be broken inside the name.
    folder += "/" + std::string(90, 'x');
    const std::string question =
        "Remove everything that was installed in " + folder + "?\n\nFiles changed since the installation are kept.";
    platform::QtMessageBoxes qtBoxes("Setup");
    // Stands between the caller and the real boxes, so the label examined below holds the text as
    // this wrapper passed it on.
    PathBreakingBoxes boxes(qtBoxes);
    int widest = 0;
    // Stays 0 if the label was not found or no box came up, which the ASSERT at the end turns into
    // a failure.
    int room = 0;
    whileABoxIsUp([&] { boxes.show(question, "Uninstall", platform::MB_YESNO | platform::MB_ICONQUESTION); },
                  [&](QWidget& box) {
                      // The object name Qt itself gives to the text label of a QMessageBox.
                      auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                      if (label == nullptr) return;
                      // The label's text laid out as the label lays it out.
                      QTextLayout layout(label->text(), label->font());
                      QTextOption option;
                      // Breaks at word boundaries only. A stretch without a place to break is laid
                      // out wider than the line, and its natural width then exceeds room.
                      option.setWrapMode(QTextOption::WordWrap);
                      layout.setTextOption(option);
                      room = label->contentsRect().width();
                      layout.beginLayout();
                      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                          line.setLineWidth(room);
                          // Rounded up, so that even a fraction of a pixel beyond the label counts
                          // as too wide.
                          widest = std::max(widest, static_cast<int>(std::ceil(line.naturalTextWidth())));
                      }
                      layout.endLayout();
                      EXPECT_LE(label->geometry().right(), box.width());
                  });
    ASSERT_GT(room, 0);
    EXPECT_LE(widest, room);
}

// Start-up sets the dialog colours; the message boxes and the copying
// dialog take them as the wizard's dialogs do: the base colour and the text
// colour made for it.
TEST(QtFlowUi, MessageBoxesAndTheCopyingDialogUseTheDialogColours) {
    platform::QtMessageBoxes boxes("Setup");
    QtFlowUi ui(boxes);
    // The dialogs use the application's Base colour as their Window colour, so this is what both
    // windows are compared with.
    const QColor window = QApplication::palette().color(QPalette::Base);
    // Were the two colours equal, the comparisons below would pass even for a window that had kept
    // the ordinary grey.
    ASSERT_NE(window, QApplication::palette().color(QPalette::Window)) << "the style's grey is the window colour";

    std::vector<std::pair<QColor, QColor>> seen;
    whileABoxIsUp([&] { boxes.show("Cannot create directory /x!", "HELIOX Setup", platform::MB_ICONSTOP); },
                  [&](QWidget& box) {
                      // Background first and text second here, the other way round from the dark
                      // palette test.
                      seen.emplace_back(box.palette().color(QPalette::Window), box.palette().color(QPalette::WindowText));
                  });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().first, window);
    EXPECT_EQ(seen.front().second, QApplication::palette().color(QPalette::Text));

    CInstallApp app;
    app.programPath = "/nonexistent/install";
    ui.createBackground(app);
    install::CCopyDlg copying(ui.copyWindow());
    copying.create();
    QWidget* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("104") && top->isVisible()) dialog = top;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->palette().color(QPalette::Window), window);
    EXPECT_EQ(dialog->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::Text));
    // The palette is only what the dialog was told to use; a pixel close to its corner, away from
    // the controls, shows what it painted.
    const QImage image = dialog->grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), window);
    copying.destroy();
    ui.destroyBackground();
}

// The real windows through the flow: each modal dialog, as it comes up, is
// answered by clicking the next scripted button.
TEST(QtFlowUi, LeavingTheWizardShowsSetupFailedOverTheBackground) {
    testsupport::TempDir dist;
    // The background's title comes from this file. It describes no parts to install, and the flow
    // goes from the welcome straight to the destination without an option dialog.
    testsupport::writeText(dist.file("install.INF"), "[Main Window]\nWindowTitle=Test Installation\n");
    CInstallApp app;
    app.programPath = dist.file("install");
    platform::QtMessageBoxes boxes("Setup");
    QtFlowUi ui(boxes);
    // Supplies just the menu, registry, opener and session fakes; the dialogs and boxes given to
    // the flow are the real ones.
    testing::FlowRig rig;
    InstallFlow flow(app, {ui, boxes, rig.menu, rig.registry, rig.opener, rig.session});

    // Continue in the welcome dialog, Exit at the destination, OK in the failure dialog that
    // follows.
    std::vector<int> presses = {IDC_CONTINUE, IDC_EXIT, IDOK};
    std::vector<std::string> seen;
    std::vector<std::string> owners;
    // Becomes null when the dialog is deleted, so that a later dialog at the same address is not
    // taken for the one already answered.
    QPointer<QWidget> answered;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Ticks can arrive while an answered dialog is still closing; it must not use up the press
        // meant for the next one.
        if (dialog == nullptr || dialog == answered || presses.empty()) return;
        answered = dialog;
        seen.push_back(dialog->windowTitle().toStdString());
        owners.push_back(dialog->parentWidget() ? dialog->parentWidget()->windowTitle().toStdString() : "");
        if (auto* button = dialog->findChild<QPushButton*>(QString::number(presses.front()))) button->click();
        // The click merely ends the dialog's event loop. The flow moves on after this handler has
        // returned, so the next press is in front before the next dialog appears.
        presses.erase(presses.begin());
    });
    answerer.start(5);

    EXPECT_FALSE(flow.run());
    EXPECT_EQ(seen, (std::vector<std::string>{"Setup", "Destination Path", "Setup Failed"}));
    // All three dialogs must have had the background window as parent, recognised by the title
    // from the INF file.
    EXPECT_EQ(owners, std::vector<std::string>(3, "Test Installation"));
    EXPECT_EQ(ui.background(), nullptr);  // taken down at the end
}

}  // namespace
}  // namespace install

// Has its own main because widgets need a QApplication before the first of them is made. The
// platform is chosen when that object is constructed, so the variable has to be set before it; a
// value from outside is kept.
int main(int argc, char** argv) {
    // Test discovery runs the program too, before ctest's environment applies.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes Qt's own options out of argc and argv before GoogleTest reads the rest, and lives
    // until the last test has finished.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
