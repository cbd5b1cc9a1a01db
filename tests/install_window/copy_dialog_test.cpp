#include "install/app/copy_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "install/app/progress_bar.h"
#include "install/copy_step.h"

namespace {

class CopyDialogTest : public ::testing::Test {
protected:
    CopyDialogTest() : owner(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        owner.setGeometry(100, 50, 640, 480);
        owner.show();
    }

    QDialog* dialog() const { return window.window(); }
    template <typename T>
    T* control(const char* id) const {
        return dialog()->findChild<T*>(QString::fromLatin1(id));
    }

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
    EXPECT_NEAR(dialog()->frameGeometry().center().x(), owner.frameGeometry().center().x(), 2);
    EXPECT_NEAR(dialog()->frameGeometry().center().y(), owner.frameGeometry().center().y(), 2);
}

TEST_F(CopyDialogTest, FileNamesShowAmpersandsAsTheyStand) {
    logic.create();
    logic.setFileNames("/media/disk/R&D.TX_", "/home/me/R&D.TXT");
    EXPECT_EQ(control<QLabel>("109")->text(), QStringLiteral("/media/disk/R&D.TX_"));
    EXPECT_EQ(control<QLabel>("111")->text(), QStringLiteral("/home/me/R&D.TXT"));
}

TEST_F(CopyDialogTest, FileNamesInTheWindowsCharacterSetAreConverted) {
    logic.create();
    logic.setFileNames("\xC4rger.txt", "caf\xE9.txt");
    EXPECT_EQ(control<QLabel>("109")->text(), QString::fromUtf8("\xC3\x84rger.txt"));
    EXPECT_EQ(control<QLabel>("111")->text(), QString::fromUtf8("caf\xC3\xA9.txt"));
}

TEST_F(CopyDialogTest, ProgressReachesTheBar) {
    logic.create();
    auto* bar = control<CProgressBar>("107");
    logic.setTotal(1000);
    EXPECT_EQ(bar->position(), 0);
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

TEST_F(CopyDialogTest, EscapeAndCloseAreTheCancelCommand) {
    struct Way {
        const char* name;
        void (*act)(QDialog*);
    };
    const Way ways[] = {
        {"escape",
         [](QDialog* d) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(d, &press);
         }},
        {"reject", [](QDialog* d) { d->reject(); }},
        {"close", [](QDialog* d) { d->close(); }},
    };
    for (const Way& way : ways) {
        install::CCopyDlg fresh(window);
        fresh.create();
        way.act(dialog());
        EXPECT_FALSE(fresh.continueFlag()) << way.name;
        ASSERT_NE(dialog(), nullptr) << way.name;
        EXPECT_TRUE(dialog()->isVisible()) << way.name;
        fresh.destroy();
    }
}

TEST_F(CopyDialogTest, PumpHandlesAWaitingCancel) {
    logic.create();
    QMetaObject::invokeMethod(control<QPushButton>("2"), "click", Qt::QueuedConnection);
    EXPECT_TRUE(logic.continueFlag());
    window.pumpMessages();
    EXPECT_FALSE(logic.continueFlag());
}

TEST_F(CopyDialogTest, DestroyRemovesTheDialog) {
    logic.create();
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
    delete shortLived;
    EXPECT_EQ(orphanable.window(), nullptr);
    orphanable.showFileNames("a", "b");
    orphanable.setBarPosition(3);
    again.destroy();
}

}  // namespace
