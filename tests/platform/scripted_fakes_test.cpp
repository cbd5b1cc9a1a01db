/*
 * Exercises three test doubles by scripting them and reading back what they recorded. Answers are
 * queued before the call that takes them and come out in the order pushed; a call that finds the
 * queue empty gets a fallback. Scripted and fallback calls land in the same record, so its size
 * counts both. The wait cursor takes no script and is judged by its state and its list of events.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/recording_wait_cursor.h"
#include "platform/scripted_file_chooser.h"
#include "platform/scripted_message_boxes.h"

namespace platform {
namespace {

TEST(ScriptedMessageBoxesTest, AnswersFromTheQueueThenByButtons) {
    ScriptedMessageBoxes boxes("HLX 2.02W Solar Data Plot Utility");
    boxes.pushAnswers({IDYES, IDCANCEL});
    EXPECT_TRUE(askYesNo(boxes, "Save changes?", "FILE CHANGED"));
    EXPECT_EQ(boxes.show("q", "", MB_YESNOCANCEL), IDCANCEL);
    // Both queued answers are used up, so the table below sees the fallback alone.
    EXPECT_EQ(boxes.pendingAnswers(), 0u);

    struct Case {
        unsigned style;
        int expected;
    };
    // IDNO wins over IDCANCEL where a set has both, as the MB_YESNOCANCEL row shows. Icon bits
    // must not disturb the choice.
    for (const Case& c : {Case{MB_OK | MB_ICONSTOP, IDOK}, Case{MB_YESNO | MB_ICONQUESTION, IDNO},
                          Case{MB_YESNOCANCEL, IDNO}, Case{MB_OKCANCEL, IDCANCEL},
                          Case{MB_RETRYCANCEL, IDCANCEL}, Case{MB_ABORTRETRYIGNORE, IDABORT}}) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(boxes.show("x", "c", c.style), c.expected);
    }
    // Set for the bare button set, yet it must also hold when the style carries an icon.
    boxes.setDefaultAnswer(MB_YESNO, IDYES);
    EXPECT_EQ(boxes.show("x", "c", MB_YESNO | MB_ICONEXCLAMATION), IDYES);

    // 2 scripted calls + 6 table rows + 1 after the override = 9.
    ASSERT_EQ(boxes.calls().size(), 9u);
    // The caption stands twice, as passed and as shown; the two differ when it is empty, as in the
    // next call.
    const ScriptedMessageBoxes::Call first{"Save changes?", "FILE CHANGED", "FILE CHANGED",
                                           MB_ICONQUESTION | MB_YESNO, IDYES};
    EXPECT_EQ(boxes.calls()[0], first);
    EXPECT_EQ(boxes.calls()[1].caption, "");
    EXPECT_EQ(boxes.calls()[1].shownCaption, "HLX 2.02W Solar Data Plot Utility");
}

// kEnter answers with the button the style makes the default, the first
// when it names none or one the set does not have.
TEST(ScriptedMessageBoxesTest, EnterAnswersTheDefaultButton) {
    struct Case {
        unsigned style;
        int expected;
    };
    for (const Case& c : {Case{MB_YESNO, IDYES}, Case{MB_YESNO | MB_DEFBUTTON2, IDNO},
                          Case{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                          Case{MB_YESNO | MB_DEFBUTTON3, IDYES}, Case{MB_OK | MB_DEFBUTTON2, IDOK},
                          Case{MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY}}) {
        SCOPED_TRACE(c.style);
        // Fresh for each row, so no unused answer reaches the next.
        ScriptedMessageBoxes boxes;
        boxes.pushAnswer(ScriptedMessageBoxes::kEnter);
        EXPECT_EQ(boxes.show("x", "c", c.style | MB_ICONQUESTION), c.expected);
        EXPECT_EQ(defaultButtonResult(c.style), c.expected);
    }
}

TEST(ScriptedFileChooserTest, EmptyQueueCancels) {
    ScriptedFileChooser chooser;
    chooser.pushAnswer("/data/GRAPH.DAT");
    // A queued nullopt is a scripted cancel; the third call cancels because nothing is left.
    chooser.pushAnswer(std::nullopt);
    FileChooserOptions options;
    options.defaultExtension = "DAT";
    options.fileMustExist = false;
    EXPECT_EQ(chooser.chooseSave(options), "/data/GRAPH.DAT");
    EXPECT_EQ(chooser.chooseOpen({}), std::nullopt);
    EXPECT_EQ(chooser.chooseOpen({}), std::nullopt);
    ASSERT_EQ(chooser.calls().size(), 3u);
    EXPECT_EQ(chooser.calls()[0].kind, ScriptedFileChooser::Kind::Save);
    EXPECT_EQ(chooser.calls()[0].options.defaultExtension, "DAT");
    EXPECT_FALSE(chooser.calls()[0].options.fileMustExist);
    EXPECT_EQ(chooser.calls()[1].kind, ScriptedFileChooser::Kind::Open);
}

TEST(RecordingWaitCursorTest, ScopeRestoresTheArrowWhenLeftByAnException) {
    RecordingWaitCursor cursor;
    try {
        // Unwinding destroys the scope before the handler is entered.
        WaitCursorScope scope(cursor);
        EXPECT_TRUE(cursor.waiting());
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(cursor.waiting());
    EXPECT_EQ(cursor.events(), (std::vector<std::string>{"wait", "arrow"}));
}

}  // namespace
}  // namespace platform
