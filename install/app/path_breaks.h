#pragma once
// Message boxes wrap their texts at blanks only, so a long path would run
// past a box's right edge and be cut. These put a zero-width space (which
// shows nothing) after every slash, and within any longer run of
// characters without a blank, where the box may then break the line.

#include <string>
#include <string_view>

#include "platform/message_box.h"

namespace install {

// text as UTF-8 (Windows text converted), with the break opportunities.
std::string withPathBreaks(std::string_view text);

// Shows every box through boxes with the breaks put into its text.
class PathBreakingBoxes final : public platform::MessageBoxes {
public:
    explicit PathBreakingBoxes(platform::MessageBoxes& boxes) : boxes_(boxes) {}
    int show(std::string_view text, std::string_view caption, unsigned style) override {
        return boxes_.show(withPathBreaks(text), caption, style);
    }
    void beep(unsigned iconStyle) override { boxes_.beep(iconStyle); }

private:
    platform::MessageBoxes& boxes_;
};

}  // namespace install
