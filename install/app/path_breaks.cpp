#include "install/app/path_breaks.h"

#include "platform/ansi_text.h"

namespace install {

std::string withPathBreaks(std::string_view text) {
    constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";
    // Longer than any word of a message, far shorter than a box is wide.
    constexpr int kLongestRun = 32;
    const std::string utf8 = platform::utf8FromAnsi(text);
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    int run = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // One whole character: its lead byte and its continuation bytes.
        std::size_t end = i + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
        const std::string_view character(utf8.data() + i, end - i);
        out += character;
        i = end;
        if (character == " " || character == "\n" || character == "\t") {
            run = 0;
        } else if (character == "/" || ++run >= kLongestRun) {
            if (i < utf8.size()) out += kZeroWidthSpace;
            run = 0;
        }
    }
    return out;
}

}  // namespace install
