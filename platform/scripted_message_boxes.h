#pragma once
// Message boxes for tests: every box is written down and answered from a
// queue the test fills, so that a whole command runs without a screen.
//
// When the queue is empty a box gets the default answer for its buttons:
// OK for an OK box, No for Yes/No and Yes/No/Cancel boxes, Cancel for
// OK/Cancel and Retry/Cancel boxes and Abort for Abort/Retry/Ignore. A test
// changes a default with setDefaultAnswer(). The answer kEnter stands for
// the box's default button (as the style's MB_DEFBUTTONn names it), so a
// test can press Enter without knowing which button that is. The fake does
// not check that an answer fits the box's buttons; pendingAnswers() shows
// answers left over.

#include <array>
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace platform {

class ScriptedMessageBoxes final : public MessageBoxes {
public:
    struct Call {
        std::string text;
        std::string caption;       // as the caller gave it, possibly empty
        std::string shownCaption;  // the caption, or the application title when empty
        unsigned style = 0;
        int answer = 0;
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit ScriptedMessageBoxes(std::string applicationTitle = {})
        : applicationTitle_(std::move(applicationTitle)) {
        defaults_[MB_OK] = IDOK;
        defaults_[MB_OKCANCEL] = IDCANCEL;
        defaults_[MB_ABORTRETRYIGNORE] = IDABORT;
        defaults_[MB_YESNOCANCEL] = IDNO;
        defaults_[MB_YESNO] = IDNO;
        defaults_[MB_RETRYCANCEL] = IDCANCEL;
    }

    // An answer: the default button of whatever box comes.
    static constexpr int kEnter = -1;

    // Answers for the next boxes, in order.
    void pushAnswer(int answer) { answers_.push_back(answer); }
    void pushAnswers(std::initializer_list<int> answers) {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }
    // The answer boxes with these buttons (MB_YESNO, ...) get once the queue is empty.
    void setDefaultAnswer(unsigned buttons, int answer) {
        defaults_[buttons & MB_TYPEMASK] = answer;
    }

    int show(std::string_view text, std::string_view caption, unsigned style) override {
        int answer = defaults_[style & MB_TYPEMASK];
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        if (answer == kEnter) answer = defaultButtonResult(style);
        calls_.push_back({std::string(text), std::string(caption),
                          caption.empty() ? applicationTitle_ : std::string(caption), style,
                          answer});
        return answer;
    }

    void beep(unsigned iconStyle) override { beeps_.push_back(iconStyle); }

    const std::vector<Call>& calls() const { return calls_; }
    // The texts of all boxes shown, in order; handy for one-line checks.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Call& c : calls_) out.push_back(c.text);
        return out;
    }
    const std::vector<unsigned>& beeps() const { return beeps_; }
    std::size_t pendingAnswers() const { return answers_.size(); }
    void clear() {
        calls_.clear();
        beeps_.clear();
    }

private:
    std::string applicationTitle_;
    std::deque<int> answers_;
    std::array<int, MB_TYPEMASK + 1> defaults_{};  // button sets without an entry answer 0
    std::vector<Call> calls_;
    std::vector<unsigned> beeps_;
};

}  // namespace platform
