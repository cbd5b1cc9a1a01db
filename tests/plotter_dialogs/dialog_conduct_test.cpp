// What every plotter dialog does alike, checked over all of them in both
// looks: the focus mark from the start, the focused push button as the
// default, texts that fit at the desktop's font (the default, 16 points and,
// in a run of its own, at QT_SCALE_FACTOR=2), and colours that read under a
// dark desktop palette.

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/recording_wait_cursor.h"
#include "platform/scripted_message_boxes.h"
#include "plotter/chart/option_commands.h"
#include "plotter/dialogs/data_editor_dlg.h"
#include "plotter/dialogs/display_print_dlg.h"
#include "plotter/dialogs/grid_resolution_dlg.h"
#include "plotter/dialogs/number_dlg.h"
#include "plotter/dialogs/record_count_dlg.h"
#include "plotter/dialogs/record_entry_dlg.h"
#include "plotter/dialogs/record_extremes_dlg.h"
#include "plotter/dialogs/stagger_plot_dlg.h"
#include "tests/support/dialog_checks.h"

namespace {

using namespace plotter;
using namespace plotter::dialogs;

// What the data editor works on: three days.
struct EditorData {
    RecordStore store;
    PlotSettings settings;
    PointArray points;
    platform::RecordingWaitCursor cursor;
    EditorData() {
        // The store gets its room, enough for eight records, before the loop writes the first of
        // the three into it.
        store.allocate(8 * kRecordBytes);
        for (int i = 0; i < 3; ++i) {
            SolarRecord r;
            // The single digit pasted after "01/0" gives 01/01/95 to 01/03/95; this pattern yields
            // proper dates only while i + 1 is below 10.
            r.setDate("01/0" + std::to_string(i + 1) + "/95");
            // The days differ in both values, with spots of 10, 11 and 12 and flux of 70.5, 71.5
            // and 72.5.
            r.spots = static_cast<std::int16_t>(10 + i);
            r.flux = 70.5 + i;
            store.writeRecord(i, r);
        }
        // This is an index and not a count, so three records give 2; it must change along with the
        // loop bound above.
        store.lastIndex = 2;
        store.closeEnd = 2;
        settings.CloseDays = 2;
        points.allocate(7);
    }
};

// A recipe rather than a dialog: each call of make builds a fresh one, so a test can open the same
// kind several times without state left over from an earlier check. The name only labels failures.
struct DialogMaker {
    std::string name;
    std::function<std::unique_ptr<TemplateDialog>(bool look3D)> make;
};

// Every dialog of the plotter, each with values it accepts on OK, its
// messages going to boxes.
std::vector<DialogMaker> everyDialog(platform::ScriptedMessageBoxes& boxes, EditorData& data) {
    // The number dialogs go in first, and ALargerDesktopFontMakesLargerDialogs measures whatever
    // stands at the front of this list.
    std::vector<DialogMaker> makers;
    for (const NumberDialogSpec& spec : numberDialogSpecs()) {
        // The spec is captured by value, so the lambda keeps its own copy after the loop. The
        // message boxes are captured by reference and must outlive the maker and its dialogs.
        makers.push_back({spec.caption, [spec, &boxes](bool look3D) {
                              std::unique_ptr<CNumberDlg> dlg =
                                  makeNumberDlg(spec.commandId, nullptr, look3D);
                              // The lowest permitted value counts as valid, so pressing OK on the
                              // untouched dialog accepts it.
                              dlg->value = spec.minimum;
                              dlg->setMessageBoxes(&boxes);
                              return std::unique_ptr<TemplateDialog>(std::move(dlg));
                          }});
    }
    makers.push_back({"Grid Resolution", [&boxes](bool look3D) {
                          auto dlg = std::make_unique<CGridResolutionDlg>(nullptr, look3D);
                          dlg->overall = 1;
                          dlg->closeup = 0;
                          dlg->setMessageBoxes(&boxes);
                          return std::unique_ptr<TemplateDialog>(std::move(dlg));
                      }});
    makers.push_back({"Display and Print Options", [&boxes](bool look3D) {
                          DisplayPrintValues values;
                          // Every check is turned on, so the dialog opens with all its options
                          // set.
                          values.checks.fill(1);
                          auto dlg = std::make_unique<CDisplayPrintDlg>(nullptr, values, look3D);
                          dlg->setMessageBoxes(&boxes);
                          return std::unique_ptr<TemplateDialog>(std::move(dlg));
                      }});
    makers.push_back({"Stagger Plot", [&boxes](bool look3D) {
                          auto dlg = std::make_unique<CStaggerPlotDlg>(
                              nullptr, StaggerPlotValues{1, 28, "01/01/95"}, look3D);
                          dlg->setMessageBoxes(&boxes);
                          return std::unique_ptr<TemplateDialog>(std::move(dlg));
                      }});
    makers.push_back({"Record High / Low Values", [&boxes](bool look3D) {
                          // Each row pairs two control ids with a date text and a value text. The
                          // second date has leading blanks and no padding zeros, and OK has to
                          // accept it like the others.
                          const RecordExtremesTexts rows = {
                              RecordExtremeRow{106, 107, "03/07/91", "250"},
                              RecordExtremeRow{108, 109, "  1/5/95", "0"},
                              RecordExtremeRow{110, 112, "12/31/96", "999.9"},
                              RecordExtremeRow{111, 113, "12/31/96", "72.0"}};
                          auto dlg = std::make_unique<CRecordExtremesDlg>(nullptr, rows, look3D);
                          dlg->setMessageBoxes(&boxes);
                          return std::unique_ptr<TemplateDialog>(std::move(dlg));
                      }});
    // Both record dialogs come in two modes, and each mode is listed as a dialog of its own so
    // that all checks cover it.
    for (int mode : {0, 1}) {
        makers.push_back({"record entry " + std::to_string(mode), [mode, &boxes](bool look3D) {
                              auto dlg = std::make_unique<CRecordEntryDlg>(nullptr, mode, look3D);
                              dlg->date = "12/31/99";
                              dlg->spots = 500;
                              dlg->flux = 999.0;
                              dlg->setMessageBoxes(&boxes);
                              return std::unique_ptr<TemplateDialog>(std::move(dlg));
                          }});
        makers.push_back({"record count " + std::to_string(mode), [mode, &boxes](bool look3D) {
                              auto dlg = std::make_unique<CRecordCountDlg>(nullptr, mode, look3D);
                              dlg->date = "12/31/99";
                              dlg->numberOfRecords = 1;
                              dlg->setMessageBoxes(&boxes);
                              return std::unique_ptr<TemplateDialog>(std::move(dlg));
                          }});
    }
    // The lambda refers to the caller's data, so the store, settings, points and cursor must live
    // as long as an editor made here may be in use.
    makers.push_back({"Data File Editor", [&boxes, &data](bool look3D) {
                          auto dlg = std::make_unique<CDataEditorDlg>(
                              nullptr, DataEditorContext{data.store, data.settings, data.points,
                                                         boxes, data.cursor, look3D});
                          // The editor receives the same boxes twice, through its context and
                          // through this call, so its messages end up in one script.
                          dlg->useMessageBoxes(&boxes);
                          return std::unique_ptr<TemplateDialog>(std::move(dlg));
                      }});
    return makers;
}

// Holds the message boxes and editor data that the makers refer to. Member order matters: dialogs
// is initialised from boxes and data, so both must be declared before it, which also means they
// are destroyed after it.
class DialogConduct : public ::testing::Test {
protected:
    platform::ScriptedMessageBoxes boxes{"Title"};
    EditorData data;
    std::vector<DialogMaker> dialogs = everyDialog(boxes, data);

    std::unique_ptr<TemplateDialog> open(const DialogMaker& maker, bool look3D) {
        std::unique_ptr<TemplateDialog> dlg = maker.make(look3D);
        dlg->show();
        // Showing a window queues events; running them here lets the initial layout and focus
        // settle before a test looks at them.
        QApplication::processEvents();
        return dlg;
    }

    // Runs check over every dialog in both looks.
    void forEach(const std::function<void(TemplateDialog&)>& check) {
        // An ASSERT inside check returns from that one call only, so the loop goes on to the next
        // look or dialog and one run reports every dialog that fails.
        for (const DialogMaker& maker : dialogs) {
            for (const bool look3D : {true, false}) {
                SCOPED_TRACE(maker.name + (look3D ? " (3D)" : " (flat)"));
                std::unique_ptr<TemplateDialog> dlg = open(maker, look3D);
                check(*dlg);
            }
        }
    }
};

// Comparing the joined text with "" instead of testing for an empty list makes a failure print
// each offending line. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST_F(DialogConduct, TheFocusedControlShowsItsMarkFromTheStartAndAfterAClick) {
    forEach([](TemplateDialog& dlg) {
        ASSERT_NE(dlg.focusWidget(), nullptr);
        EXPECT_TRUE(testsupport::focusMarkShown(dlg)) << testsupport::describe(dlg.focusWidget());
        // These are the dialog's check boxes, not the fixture's scripted message boxes of the same
        // name. A dialog without any has passed once its initial focus mark is checked.
        const QList<QCheckBox*> boxes = dlg.findChildren<QCheckBox*>();
        if (boxes.isEmpty()) return;
        QCheckBox* box = boxes.back();
        const bool before = box->isChecked();
        // The click is aimed at the indicator, as the current style places it, because a check box
        // can be wider than its clickable part and a click in the middle of the widget could miss.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
        EXPECT_NE(box->isChecked(), before);
        EXPECT_EQ(dlg.focusWidget(), box);
        EXPECT_TRUE(testsupport::focusMarkShown(dlg));
    });
}

// Tab to each push button in turn and press Enter: the focused button is
// the one pressed (OK accepts, Cancel cancels), not the default one.
TEST_F(DialogConduct, EnterPressesThePushButtonTabbedTo) {
    for (const DialogMaker& maker : dialogs) {
        // The probe is never shown. It only supplies the buttons' object names and must stay alive
        // while they are read; each button is then tried on a fresh dialog, since Enter may close
        // the one it is pressed in.
        std::unique_ptr<TemplateDialog> probe = maker.make(true);
        const QList<QPushButton*> buttons = probe->findChildren<QPushButton*>();
        ASSERT_FALSE(buttons.isEmpty()) << maker.name;
        for (int b = 0; b < buttons.size(); ++b) {
            const QString id = buttons[b]->objectName();
            SCOPED_TRACE(maker.name + ", button " + id.toStdString());
            std::unique_ptr<TemplateDialog> dlg = open(maker, true);
            QPushButton* button = dlg->findChild<QPushButton*>(id);
            ASSERT_NE(button, nullptr);
            // The limit of 40 tabs turns a button that cannot be reached into a failed assertion
            // below instead of an endless loop.
            for (int tabs = 0; tabs < 40 && dlg->focusWidget() != button; ++tabs)
                QTest::keyClick(dlg->focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(dlg->focusWidget(), button);
            // The default while it has the focus, and the only one.
            for (QPushButton* any : dlg->findChildren<QPushButton*>())
                EXPECT_EQ(any->isDefault(), any == button) << any->objectName().toStdString();
            // Stays null if no button is clicked and otherwise names the last one clicked, so a
            // press that went to the default button instead would show up.
            QWidget* pressed = nullptr;
            for (QPushButton* any : dlg->findChildren<QPushButton*>())
                QObject::connect(any, &QPushButton::clicked, [&pressed, any] { pressed = any; });
            // The editor's Insert and Delete only say, in a scripted box,
            // that no line is selected; a dialog Add opens is cancelled.
            boxes.clear();
            // If the key press opens a modal dialog, keyClick does not return until that dialog
            // closes. The zero timer therefore has to be started beforehand: it fires in the
            // nested event loop and rejects the newcomer, sparing the dialog under test.
            QTimer watch;
            watch.setSingleShot(true);
            QObject::connect(&watch, &QTimer::timeout, [&dlg] {
                auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (modal != nullptr && modal != dlg.get()) modal->reject();
            });
            watch.start(0);
            QTest::keyClick(button, Qt::Key_Return);
            EXPECT_EQ(pressed, button);
            // Object names "1" and "2" are OK and Cancel. If OK is refused, the texts of the
            // message boxes are printed, as they tell which value was turned down.
            if (id == "1") {
                EXPECT_EQ(dlg->result(), QDialog::Accepted) << joined(boxes.texts());
            } else if (id == "2") {
                EXPECT_EQ(dlg->result(), QDialog::Rejected);
            }
            // Other buttons may leave the dialog open, so only these two are required to close it.
            if (id == "1" || id == "2") {
                EXPECT_FALSE(dlg->isVisible());
            }
        }
    }
}

// Every text fits its control at the desktop's font, whatever its size.
TEST_F(DialogConduct, TextsFitAtTheDefaultFontAndAt16Points) {
    // The application font is shared by the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    const QFont desktop = QApplication::font();
    // Zero means leaving the font alone. It has to run first, because after the 16 point pass the
    // default is no longer in place.
    for (const int points : {0, 16}) {
        SCOPED_TRACE(points == 0 ? std::string("default font") : "16 points");
        if (points != 0) {
            QFont large = desktop;
            large.setPointSize(points);
            QApplication::setFont(large);
        }
        // Taken after the font change, so the check in the lambda shows that the dialog really
        // uses the current application font and that the fitting texts were not measured at
        // another size.
        const int fontHeight = QFontMetrics(QApplication::font()).height();
        forEach([fontHeight](TemplateDialog& dlg) {
            EXPECT_EQ(QFontMetrics(dlg.font()).height(), fontHeight);
            EXPECT_EQ(joined(testsupport::clippedTexts(dlg)), "");
        });
    }
    QApplication::setFont(desktop);
}

// Larger font, larger dialog: the client size follows the font.
TEST_F(DialogConduct, ALargerDesktopFontMakesLargerDialogs) {
    const QFont desktop = QApplication::font();
    // Builds the first dialog without showing it, so the size is the one it gets on construction.
    // The font stays changed on return, and the caller restores it after the last call.
    auto sizeAt = [this](int points) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
        return dialogs.front().make(true)->size();
    };
    const QSize small = sizeAt(9);
    const QSize large = sizeAt(18);
    QApplication::setFont(desktop);
    // Doubling the points should roughly double the size, but text metrics do not scale exactly,
    // so half as much again is enough: 200 pixels at 9 points must become more than 300 at 18.
    EXPECT_GT(large.width(), small.width() * 3 / 2);
    EXPECT_GT(large.height(), small.height() * 3 / 2);
}

TEST_F(DialogConduct, ColoursReadUnderALightAndADarkDesktopPalette) {
    const QPalette desktop = QApplication::palette();
    // The light pass comes first because it uses the desktop palette as it stands; only the dark
    // pass replaces it.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark palette" : "light palette");
        if (dark) QApplication::setPalette(testsupport::darkDesktopPalette());
        forEach([](TemplateDialog& dlg) {
            EXPECT_EQ(joined(testsupport::unreadableColours(dlg)), "");
        });
    }
    // The palette is also shared by the process and would otherwise stay dark for later tests.
    QApplication::setPalette(desktop);
}

}  // namespace
