// The message boxes, file choosers and wait cursor, driven the way a user
// would: a timer finds the modal dialog and presses its buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/qt_message_boxes.h"
#include "platform/qt/qt_wait_cursor.h"

namespace platform {
namespace {

// Runs act on the next modal dialog once it is shown.
void whenModal(std::function<void(QWidget*)> act) {
    // On the heap because it must outlive this function: the dialog is not open yet, and the timer
    // fires from the event loop that the dialog itself runs.
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The slot holds its own copy of act, but locals that act captured by reference belong to the
    // test, so the dialog must be opened while they are still alive.
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        // Stopped before act runs, because act may enter another event loop, where a running timer
        // would fire again and act twice. Deletion is deferred since this code is called from the
        // timer's own signal.
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// Types a name into the chooser's name box, as a user does. selectFile() leaves the box
// alone while it has the focus, and when the focus arrives depends on the machine's load.
void typeName(QFileDialog* dialog, const QString& name) {
    // fileNameEdit is the object name inside Qt's own widget dialog. A native chooser has no such
    // child, so this works with the Qt dialog alone.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

// One table row: the style given to show(), what the pretended user does, and the result, icon and
// number of buttons that must follow.
struct BoxCase {
    const char* name;
    unsigned style;
    QMessageBox::StandardButton press;  // NoButton: close with Escape
    int expected;
    QMessageBox::Icon icon;
    int buttonCount;
};

TEST(QtMessageBoxes, ButtonsIconsAndResultsFollowTheStyle) {
    // Escape has no button of its own to report: with OK alone it still gives IDOK, and with Yes,
    // No and Cancel it gives IDCANCEL.
    const BoxCase cases[] = {
        {"ok", MB_OK, QMessageBox::Ok, IDOK, QMessageBox::NoIcon, 1},
        {"ok, escape", MB_OK | MB_ICONEXCLAMATION, QMessageBox::NoButton, IDOK,
         QMessageBox::Warning, 1},
        {"ok cancel", MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Cancel, IDCANCEL,
         QMessageBox::Information, 2},
        {"yes no: yes", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES, QMessageBox::Question,
         2},
        {"yes no: no", MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question, 2},
        {"yes no cancel, escape", MB_YESNOCANCEL, QMessageBox::NoButton, IDCANCEL,
         QMessageBox::NoIcon, 3},
        {"abort retry ignore", MB_ABORTRETRYIGNORE | MB_ICONSTOP, QMessageBox::Ignore, IDIGNORE,
         QMessageBox::Critical, 3},
        {"retry cancel", MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY, QMessageBox::NoIcon, 2},
    };
    QtMessageBoxes boxes("HLX Test Title");
    for (const BoxCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        QString text;
        // Runs inside show(), while the box exists. It copies what it sees into the locals above,
        // because the box may be gone once show() returns.
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            icon = box->icon();
            text = box->text();
            buttons = int(box->buttons().size());
            // reject() is the slot QDialog runs for the Escape key.
            if (bc.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(bc.press)->click();
        });
        // show() blocks until the lambda has closed the box, so the locals are filled when the
        // checks below read them.
        EXPECT_EQ(boxes.show("Could Not Open Data File\nX.DAT", "ReadData", bc.style), bc.expected);
        EXPECT_EQ(title, QStringLiteral("ReadData"));
        EXPECT_EQ(text, QStringLiteral("Could Not Open Data File\nX.DAT"));
        EXPECT_EQ(icon, bc.icon);
        EXPECT_EQ(buttons, bc.buttonCount);
    }
}

// The button Enter presses: the first, or the one MB_DEFBUTTONn names,
// with its focus mark shown.
TEST(QtMessageBoxes, EnterPressesTheDefaultButtonTheStyleNames) {
    struct Case {
        unsigned style;
        int expected;
    };
    QtMessageBoxes boxes("HLX Test Title");
    // Each row names a different position: no flag gives the first button, MB_DEFBUTTON2 the
    // second and MB_DEFBUTTON3 the third.
    for (const Case& c : {Case{MB_YESNO, IDYES}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO},
                          Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL}}) {
        SCOPED_TRACE(c.style);
        bool marked = false;
        whenModal([&marked](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->defaultButton(), nullptr);
            // Its focus mark shows at once.
            QStyleOption option;
            // initFrom() copies the widget's state into the option. The keyboard-focus flag is set
            // there if the window is marked as used by keyboard, which Qt normally does only after
            // a key such as Tab; styles use it to decide whether to draw the focus mark.
            option.initFrom(box->defaultButton());
            marked = (option.state & QStyle::State_KeyboardFocusChange) != 0;
            // Clicking whichever button is the default makes the result of show() tell which one
            // it was.
            box->defaultButton()->click();
        });
        EXPECT_EQ(boxes.show("Update?", "INCORRECT FILE", c.style | MB_ICONSTOP), c.expected);
        EXPECT_TRUE(marked);
    }
}

TEST(QtMessageBoxes, EmptyCaptionMeansTheApplicationTitle) {
    QtMessageBoxes boxes("HLX 2.02W Solar Data Plot Utility");
    QString title;
    // The empty caption is replaced by the title given to the constructor, which is what the
    // window must carry.
    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(askYesNo(boxes, "Save?", ""));
    EXPECT_EQ(title, QStringLiteral("HLX 2.02W Solar Data Plot Utility"));
}

TEST(QtMessageBoxes, TextIsShownAsPlainText) {
    QtMessageBoxes boxes("HLX Test Title");
    // Starts as a value the test does not expect, so the check fails if the lambda never runs.
    Qt::TextFormat format = Qt::RichText;
    QString text;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        format = box->textFormat();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    // The file name contains tags on purpose: read as rich text, they would vanish and turn the
    // name bold. text() returns the string as it was set in either case, so the format check is
    // the one that proves the display.
    boxes.show("Could Not Open Data File\n/data/<b>bold</b>.dat", "ReadData", MB_OK);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, QStringLiteral("Could Not Open Data File\n/data/<b>bold</b>.dat"));
}

TEST(QtFileChooser, FiltersMatchEitherLetterCase) {
    // Each letter becomes a pair of both cases, so dat turns into [dD][aA][tT]. The label keeps
    // its own parentheses, and the working pattern follows in a second pair.
    EXPECT_EQ(QtFileChooser::nameFilter({"Data Files (*.dat)", "*.dat"}),
              QStringLiteral("Data Files (*.dat) (*.[dD][aA][tT])"));
    // Taken literally, *.* would demand a dot and hide names without an extension, so it becomes a
    // plain *.
    EXPECT_EQ(QtFileChooser::nameFilter({"All Files (*.*)", "*.*"}),
              QStringLiteral("All Files (*.*) (*)"));
    EXPECT_EQ(QtFileChooser::nameFilter({"Scripts", "*.Inf;*.txt"}),
              QStringLiteral("Scripts (*.[iI][nN][fF] *.[tT][xX][tT])"));
}

TEST(QtFileChooser, TheDataFilePatternMatchesAnyLetterCase) {
    QTemporaryDir dir;
    // The last two must stay out: d.txt has another extension, and edat ends in the right letters
    // but has no dot.
    for (const char* name : {"a.dat", "b.DAT", "c.Dat", "d.txt", "edat"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    const QString filter = QtFileChooser::nameFilter({"Data Files (*.dat)", "*.dat"});
    // The label has parentheses too, so the cut is made at the last opening one, and chopped(1)
    // drops the closing one. What remains here is *.[dD][aA][tT].
    const QString patterns = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
    EXPECT_EQ(QDir(dir.path()).entryList(patterns.split(QLatin1Char(' ')), QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("a.dat"), QStringLiteral("b.DAT"), QStringLiteral("c.Dat")}));
}

// The extension is given in upper case and without a dot, while the pattern is in lower case; the
// save test depends on that difference.
FileChooserOptions dataFileOptions(const QString& initial, bool mustExist) {
    FileChooserOptions o;
    o.defaultExtension = "DAT";
    o.initialPath = initial.toStdString();
    o.filters = {{"Data Files (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}};
    o.fileMustExist = mustExist;
    return o;
}

TEST(QtFileChooser, OpenStartsAtTheInitialFileAndReturnsTheFullPath) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("GRAPH.DAT"));
    // Opening for writing creates an empty file, which is enough for a chooser that insists the
    // file exists.
    QFile(existing).open(QIODevice::WriteOnly);
    QtFileChooser chooser;
    QStringList filters;
    QString selectedFilter;
    QStringList selected;
    bool hiddenDetails = false;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        selected = dialog->selectedFiles();
        hiddenDetails = dialog->testOption(QFileDialog::HideNameFilterDetails);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        // Nothing was typed, so it takes the file that was selected at the start.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto chosen = chooser.chooseOpen(dataFileOptions(existing, true));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QString::fromStdString(*chosen), QDir::toNativeSeparators(existing));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Data Files (*.dat) (*.[dD][aA][tT])"),
                                    QStringLiteral("All Files (*.*) (*)")}));
    // nameFilters() still gives the full strings with their patterns, while the selected filter
    // comes back without the pattern at its end.
    EXPECT_TRUE(hiddenDetails);
    // The label the user sees is the one given.
    EXPECT_EQ(selectedFilter, QStringLiteral("Data Files (*.dat)"));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front(), existing);
}

TEST(QtFileChooser, OpenRefusesAMissingFileAndCancelGivesNothing) {
    QTemporaryDir dir;
    QtFileChooser chooser;
    bool stayedOpen = false;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        typeName(dialog, dir.filePath(QStringLiteral("MISSING.DAT")));
        // A refused name leaves the chooser open, with a message over it.
        QTimer::singleShot(50, [dialog, &stayedOpen] {
            QWidget* message = QApplication::activeModalWidget();
            // Closing the message ends its own event loop and hands control back to the chooser.
            // The comparison keeps the chooser itself from being closed here.
            if (message != nullptr && message != dialog) message->close();
            // The short wait lets that return finish, so visibility now tells whether the chooser
            // survived the refusal. It must then be rejected, or chooseOpen() would never return.
            QTimer::singleShot(20, [dialog, &stayedOpen] {
                stayedOpen = dialog->isVisible();
                dialog->reject();
            });
        });
        // Comes after the timer is set: accept() puts up the message and waits for it, so whatever
        // closes the message must already be scheduled.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Rejecting gives the empty result; that the missing name was refused is shown by stayedOpen.
    EXPECT_FALSE(chooser.chooseOpen(dataFileOptions(dir.filePath(QStringLiteral("A.DAT")), true))
                     .has_value());
    EXPECT_TRUE(stayedOpen);
}

TEST(QtFileChooser, SaveAcceptsANewNameAndAddsTheDefaultExtension) {
    QTemporaryDir dir;
    QtFileChooser chooser;
    whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // Typed without an extension, and no such file exists, so this covers both the new name
        // and the added ending.
        typeName(dialog, dir.filePath(QStringLiteral("NEWFILE")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto chosen = chooser.chooseSave(dataFileOptions(dir.filePath(QStringLiteral("GRAPH.DAT")), false));
    ASSERT_TRUE(chosen.has_value());
    // The ending added is .dat in lower case, although the options say DAT.
    EXPECT_EQ(QString::fromStdString(*chosen),
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("NEWFILE.dat"))));
}

TEST(QtFileChooser, SaveAsksBeforeReplacingAnExistingFile) {
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("OTHER.DAT"));
    QFile(other).open(QIODevice::WriteOnly);
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "keep");
        QtFileChooser chooser;
        QString question;
        bool stayedOpen = false;
        whenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            typeName(dialog, other);
            // dialog is captured by value because it is a local of the outer lambda, which may
            // have returned by the time the inner timer fires. The other names belong to the test
            // and live until chooseSave() returns.
            QTimer::singleShot(50, [&, dialog] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // If no question came up, the text stays empty and fails the check below, while
                // the next timer can still shut the chooser.
                if (box != nullptr) {
                    question = box->text();
                    box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                }
                QTimer::singleShot(20, [&, dialog] {
                    stayedOpen = dialog->isVisible();
                    // After Yes the chooser has closed by itself. After No it is still open and
                    // has to be rejected for chooseSave() to return.
                    if (stayedOpen) dialog->reject();
                });
            });
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const auto chosen =
            chooser.chooseSave(dataFileOptions(dir.filePath(QStringLiteral("GRAPH.DAT")), false));
        EXPECT_FALSE(question.isEmpty());
        // Answering No leads back to the chooser and does not cancel it; the missing result on
        // that pass comes from the reject() above.
        EXPECT_EQ(stayedOpen, !replace);
        EXPECT_EQ(chosen.has_value(), replace);
        if (chosen) {
            EXPECT_EQ(QString::fromStdString(*chosen), QDir::toNativeSeparators(other));
        }
    }
}

// Qt's file dialog keeps its history, last folder and view in
// QtProject.conf when it goes, and a desktop's chooser its own state in the
// desktop's settings; the choosers must leave the user's configuration
// folder as it was, whatever the answer.
TEST(QtFileChooser, WritesNothingIntoTheConfigurationFolder) {
    QTemporaryDir freshConfig;
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("GRAPH.DAT"));
    QFile(existing).open(QIODevice::WriteOnly);
    // The folder an ini file would go to is read before the redirection, so that it can be put
    // back at the end.
    const QString usual =
        QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("QtProject"))
                      .fileName())
            .absolutePath();
    // setPath() acts on the whole process and on QSettings objects made afterwards, so both
    // formats are redirected before the first chooser is built.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, freshConfig.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, freshConfig.path());
    for (const bool save : {false, true}) {
        for (const bool accept : {true, false}) {
            SCOPED_TRACE(std::string(save ? "save" : "open") + (accept ? " accepted" : " cancelled"));
            QtFileChooser chooser;
            whenModal([&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                // A desktop's own chooser (GTK's under the gtk3 platform
                // theme) writes its state into the desktop's settings store.
                EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
                // The attribute belongs to the whole application: it must be on while the chooser
                // runs and, as checked after the loop, off again afterwards.
                EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
                if (accept)
                    QMetaObject::invokeMethod(dialog, "accept");
                else
                    dialog->reject();
            });
            const auto chosen = save ? chooser.chooseSave(dataFileOptions(
                                           dir.filePath(QStringLiteral("OTHER.DAT")), false))
                                     : chooser.chooseOpen(dataFileOptions(existing, true));
            EXPECT_EQ(chosen.has_value(), accept);
            // Work that the chooser left for the event loop is run now, so that a late write would
            // be caught too.
            QApplication::processEvents();
            // Hidden entries are listed as well, since configuration files often start with a dot.
            const QStringList written = QDir(freshConfig.path())
                                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden);
            // Joined into one string so that a failure prints the names of the stray files.
            EXPECT_EQ(written.join(QLatin1Char(' ')).toStdString(), "");
        }
    }
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    // The path in force before the chooser is the one in force after it.
    EXPECT_EQ(QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                  QStringLiteral("QtProject"))
                            .fileName())
                  .absolutePath(),
              QDir(freshConfig.path()).absolutePath());
    // Other tests in the process share these paths. The checks in the test's own body are EXPECTs,
    // which carry on after a failure, so this point is still reached.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, usual);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, usual);
}

TEST(QtWaitCursor, ShowsTheWaitCursorForAScopeAndNests) {
    QtWaitCursor cursor;
    // Override cursors form one stack for the whole application, so the test must start with it
    // empty for the last check to mean anything.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursorScope outer(cursor);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursorScope inner(cursor);
            // Two scopes on one cursor object count as two levels.
            EXPECT_EQ(cursor.depth(), 2);
        }
        // The inner scope has ended, but the outer one still holds the wait cursor; the arrow may
        // return only with the last scope.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    cursor.showArrow();  // an unmatched arrow changes nothing
    // The depth stays at 0 and does not fall to -1, which would throw off the count for the next
    // scope.
    EXPECT_EQ(cursor.depth(), 0);
}

}  // namespace
}  // namespace platform
