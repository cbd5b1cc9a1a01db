/*
 * Runs the copying dialog as a real Qt widget and checks what it shows and how it reacts. Calls
 * enter through install::CCopyDlg or go straight to its CopyDialog window, and results are read
 * back from the Qt controls, found by object name. The QDialog exists from create until destroy or
 * the end of its owner; outside that span display calls must do nothing. Cancelling runs the other
 * way: the button clears the continue flag in CCopyDlg, and the copy step stops before the next
 * file. One test wraps the window to act on it in the middle of a real two-file copy.
 */
#include "install/app/copy_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "install/app/progress_bar.h"
#include "install/copy_step.h"
#include "platform/scripted_message_boxes.h"
#include "tests/support/temp_dir.h"

namespace {

class CopyDialogTest : public ::testing::Test {
protected:
    // Without a frame the owner's frameGeometry() equals its geometry, so the centring test has a
    // fixed target to compare with.
    CopyDialogTest() : owner(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        owner.setGeometry(100, 50, 640, 480);
        owner.show();
    }

    // Null before create, after destroy and once the owner is deleted, so tests assert on it
    // before they use the controls.
    QDialog* dialog() const { return window.window(); }
    template <typename T>
    T* control(const char* id) const {
        // Matches both the type and the object name; a control of another class under the same id
        // gives null.
        return dialog()->findChild<T*>(QString::fromLatin1(id));
    }

    // Declaration order matters: window takes the address of owner and logic takes window, and
    // destruction runs in reverse, so neither outlives what it refers to.
    QWidget owner;
    CopyDialog window{&owner};
    install::CCopyDlg logic{window};
};

TEST_F(CopyDialogTest, NothingIsShownBeforeCreate) {
    EXPECT_EQ(dialog(), nullptr);
    // The display calls do nothing without a dialog.
    window.showFileNames("a", "b");
    window.setBarPosition(50);
    window.destroy();
    EXPECT_EQ(dialog(), nullptr);
}

// A caption and no system menu: the window manager is asked for a title bar
// without a close box, minimise or maximise (Qt turns exactly these flags
// into such a request to the window manager).
TEST_F(CopyDialogTest, TheWindowHasACaptionAndNoButtons) {
    logic.create();
    ASSERT_NE(dialog(), nullptr);
    const Qt::WindowFlags flags = dialog()->windowFlags();
    // The mask separates the window type from the hint bits, which are tested one by one below.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType absent : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags.testFlag(absent)) << std::hex << absent;
}

TEST_F(CopyDialogTest, CreateShowsTheTemplate) {
    logic.create();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_FALSE(dialog()->isModal());
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Copying Files"));
    EXPECT_EQ(dialog()->parentWidget(), &owner);

    struct Text {
        const char* id;
        const char* text;
    };
    for (const Text t : {Text{"108", "Source File:"}, Text{"109", ""},
                         Text{"110", "Destination File:"}, Text{"111", ""}}) {
        auto* label = control<QLabel>(t.id);
        ASSERT_NE(label, nullptr) << t.id;
        EXPECT_EQ(label->text(), QString::fromLatin1(t.text)) << t.id;
        // QLabel's default format guesses from the content, so a file name that looks like markup
        // could be rendered as rich text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << t.id;
    }
    auto* cancel = control<QPushButton>("2");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    auto* bar = control<CProgressBar>("107");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position(), 0);
}

TEST_F(CopyDialogTest, ControlsKeepTheTemplateOrder) {
    logic.create();
    const QRect source = control<QLabel>("108")->geometry();
    const QRect sourceName = control<QLabel>("109")->geometry();
    const QRect target = control<QLabel>("110")->geometry();
    const QRect targetName = control<QLabel>("111")->geometry();
    const QRect bar = control<CProgressBar>("107")->geometry();
    const QRect cancel = control<QPushButton>("2")->geometry();
    EXPECT_LT(source.top(), sourceName.top());
    EXPECT_LT(sourceName.top(), target.top());
    EXPECT_LT(target.top(), targetName.top());
    // QRect::bottom() is the last row inside the rectangle, so this comparison rules out any
    // overlap, while the top() comparisons above prove only the order.
    EXPECT_LT(targetName.bottom(), bar.top());
    EXPECT_LT(bar.bottom(), cancel.top());
    EXPECT_EQ(source.left(), bar.left());
    EXPECT_EQ(source.width(), bar.width());
    // The button is centred under the bar (75 + 50 / 2 = 100 of 201).
    EXPECT_NEAR(cancel.center().x(), dialog()->width() / 2, 3);
    EXPECT_TRUE(dialog()->rect().contains(cancel));
}

TEST_F(CopyDialogTest, CentresItselfOverTheBackgroundWindow) {
    logic.create();
    // Halving odd sizes rounds, hence the tolerance of two pixels.
    EXPECT_NEAR(dialog()->frameGeometry().center().x(), owner.frameGeometry().center().x(), 2);
    EXPECT_NEAR(dialog()->frameGeometry().center().y(), owner.frameGeometry().center().y(), 2);
}

TEST_F(CopyDialogTest, FileNamesShowAmpersandsAsTheyStand) {
    logic.create();
    // text() returns the string exactly as it was set, so an ampersand doubled for escaping would
    // fail here.
    logic.setFileNames("/media/disk/R&D.TX_", "/home/me/R&D.TXT");
    EXPECT_EQ(control<QLabel>("109")->text(), QStringLiteral("/media/disk/R&D.TX_"));
    EXPECT_EQ(control<QLabel>("111")->text(), QStringLiteral("/home/me/R&D.TXT"));
}

TEST_F(CopyDialogTest, FileNamesInTheWindowsCharacterSetAreConverted) {
    logic.create();
    // One byte per character goes in: C4 must become the UTF-8 pair C3 84, and E9 the pair C3 A9.
    // A hex escape swallows every hex digit after it, so the next character must not be 0-9 or
    // a-f.
    logic.setFileNames("\xC4rger.txt", "caf\xE9.txt");
    EXPECT_EQ(control<QLabel>("109")->text(), QString::fromUtf8("\xC3\x84rger.txt"));
    EXPECT_EQ(control<QLabel>("111")->text(), QString::fromUtf8("caf\xC3\xA9.txt"));
}

TEST_F(CopyDialogTest, ProgressReachesTheBar) {
    logic.create();
    auto* bar = control<CProgressBar>("107");
    logic.setTotal(1000);
    EXPECT_EQ(bar->position(), 0);
    // The amount is the position reached, not an increment: 420 of 1000 gives 42, and the last
    // call with 1000 gives 100 whatever came before.
    logic.addProgress(420);
    EXPECT_EQ(bar->position(), 42);
    logic.addProgress(5000);  // 500: ignored by the bar
    EXPECT_EQ(bar->position(), 42);
    logic.addProgress(1000);
    EXPECT_EQ(bar->position(), 100);
}

TEST_F(CopyDialogTest, CancelButtonClearsTheFlagAndLeavesTheDialogOpen) {
    logic.create();
    ASSERT_TRUE(logic.continueFlag());
    control<QPushButton>("2")->click();
    EXPECT_FALSE(logic.continueFlag());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
}

// The copying dialog as the copy step drives it, with something done to it
// during the first of two files (seen at the pump right after its copy).
class CopyDuringFirstFile final : public install::CopyDialogWindow {
public:
    // Keeps a reference to the real dialog, which must therefore outlive this wrapper.
    CopyDuringFirstFile(CopyDialog& real, std::function<void(QDialog*)> act) : real_(real), act_(std::move(act)) {}
    void create(install::CCopyDlg& dialog) override { real_.create(dialog); }
    void destroy() override { real_.destroy(); }
    void showFileNames(std::string_view source, std::string_view target) override {
        real_.showFileNames(source, target);
    }
    void setBarPosition(std::int16_t position) override { real_.setBarPosition(position); }
    void pumpMessages() override {
        // The old count is compared, so the action runs once, at the second pump. It comes before
        // the real pump so that events it queues are handled in that same call.
        if (pumps_++ == 1) act_(real_.window());
        real_.pumpMessages();
    }

private:
    CopyDialog& real_;
    std::function<void(QDialog*)> act_;
    int pumps_ = 0;
};

// Sends the key straight to the target, without needing an active window. The release matters as
// much as the press, because a QPushButton clicks when Space is let go.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QCoreApplication::sendEvent(target, &up);
}

TEST_F(CopyDialogTest, OnlyTheCancelButtonCancelsTheCopying) {
    // The actions made by toButton hold a reference to this variable, so it must be declared
    // outside them and live as long as the table.
    QPushButton* cancel = nullptr;
    auto toDialog = [](int key) { return [key](QDialog* d) { press(d, key); }; };
    auto toButton = [&cancel](int key) {
        return [key, &cancel](QDialog* d) {
            cancel = d->findChild<QPushButton*>(QStringLiteral("2"));
            cancel->setFocus();
            // A key the button does not accept is passed on to its parent, so these rows also
            // exercise the dialog's own key handling.
            press(cancel, key);
        };
    };
    const struct {
        const char* name;
        std::function<void(QDialog*)> act;
        bool cancels;
    } rows[] = {
        {"Escape", toDialog(Qt::Key_Escape), false},
        {"Enter", toDialog(Qt::Key_Enter), false},
        {"Return", toDialog(Qt::Key_Return), false},
        {"Tab", toDialog(Qt::Key_Tab), false},
        {"Escape on the button", toButton(Qt::Key_Escape), false},
        {"Return on the button", toButton(Qt::Key_Return), false},
        {"Tab on the button", toButton(Qt::Key_Tab), false},
        {"close button", [](QDialog* d) { d->close(); }, false},
        {"Space on the button", toButton(Qt::Key_Space), true},
        {"click on the button",
         [](QDialog* d) { QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("2")), Qt::LeftButton); },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::TempDir folder;
        testsupport::writeText(folder.file("one.src"), std::string(100, '1'));
        testsupport::writeText(folder.file("two.src"), std::string(100, '2'));
        install::CInstallApp app;
        install::SetupSection part;
        part.directory = folder.file("out");
        part.files = {{folder.file("one.src"), folder.file("out/one"), 100, 1},
                      {folder.file("two.src"), folder.file("out/two"), 100, 1}};
        // Matches the two 100-byte files listed above.
        part.totalBytes = 200;
        app.sections.push_back(part);
        platform::ScriptedMessageBoxes boxes;
        // The new name is already in scope inside its own initialiser, so this-> is needed to
        // reach the fixture's dialog.
        CopyDuringFirstFile window(this->window, row.act);
        install::CopyStep step(app, boxes, window);

        EXPECT_EQ(step.copyAllFiles(), !row.cancels);
        // The file under way is finished either way; the second only without a cancel.
        EXPECT_TRUE(std::filesystem::exists(folder.file("out/one")));
        EXPECT_EQ(std::filesystem::exists(folder.file("out/two")), !row.cancels);
        // A cancel is reported through the return value alone, with no message box.
        EXPECT_TRUE(boxes.calls().empty());
    }
}

TEST_F(CopyDialogTest, PumpHandlesAWaitingCancel) {
    logic.create();
    // A queued call is only posted as an event, so the flag stays set until pumpMessages processes
    // it.
    QMetaObject::invokeMethod(control<QPushButton>("2"), "click", Qt::QueuedConnection);
    EXPECT_TRUE(logic.continueFlag());
    window.pumpMessages();
    EXPECT_FALSE(logic.continueFlag());
}

TEST_F(CopyDialogTest, DestroyRemovesTheDialog) {
    logic.create();
    // QPointer turns null when the object is deleted. No event loop runs before the check, so
    // hiding the dialog or deferring its deletion would fail.
    QPointer<QDialog> made = dialog();
    logic.destroy();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(made.isNull());
    // Showing names afterwards does nothing.
    window.showFileNames("a", "b");
    window.setBarPosition(10);
}

TEST_F(CopyDialogTest, DialogGoesWithItsOwner) {
    auto* shortLived = new QWidget;
    shortLived->show();
    CopyDialog orphanable(shortLived);
    install::CCopyDlg again(orphanable);
    again.create();
    ASSERT_NE(orphanable.window(), nullptr);
    // Deleting the parent widget deletes the dialog as its child. CopyDialog must notice this, or
    // the calls below would use a dangling pointer and destroy would delete it twice.
    delete shortLived;
    EXPECT_EQ(orphanable.window(), nullptr);
    orphanable.showFileNames("a", "b");
    orphanable.setBarPosition(3);
    again.destroy();
}

}  // namespace
