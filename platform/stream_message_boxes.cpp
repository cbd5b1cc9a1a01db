/*
 * Answers message boxes without waiting for a person: each box becomes one line on the stream, and
 * its button set plus the choice fixed at construction decide the answer.
 */
#include "platform/message_box.h"

namespace platform {

StreamMessageBoxes::StreamMessageBoxes(std::string applicationTitle, bool answerYes, std::ostream& out)
    : applicationTitle_(std::move(applicationTitle)), answerYes_(answerYes), out_(out) {}

int StreamMessageBoxes::show(std::string_view text, std::string_view caption, unsigned style) {
    out_ << (caption.empty() ? std::string_view(applicationTitle_) : caption) << ": " << text << '\n';
    switch (style & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return answerYes_ ? IDYES : IDNO;
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
            return answerYes_ ? (((style & MB_TYPEMASK) == MB_OKCANCEL) ? IDOK : IDRETRY) : IDCANCEL;
        case MB_ABORTRETRYIGNORE:
            // The yes choice has no effect here: Abort comes back either way, never Retry or
            // Ignore.
            return IDABORT;
        default:
            // MB_OK lands here, as does any button set not listed above.
            return IDOK;
    }
}

}  // namespace platform
