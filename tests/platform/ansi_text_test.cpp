/*
 * Checks that valid UTF-8 passes through unchanged, while any other text is converted byte by byte
 * from code page 1252 into valid UTF-8.
 */
#include "platform/ansi_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(AnsiTextTest, ConvertsOnlyWhatIsNotAlreadyUtf8) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // One bad sequence decides for the whole string: the cut-off E2 82 becomes two characters, and
    // the unassigned 81 becomes U+FFFD.
    const Case cases[] = {
        {"ASCII stays", "Solar Plot", "Solar Plot"},
        {"UTF-8 stays", "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"Latin-1 range", "Caf\xE9", "Caf\xC3\xA9"},
        {"code page 1252 extras", "\x80 \x93x\x94", "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"},
        {"unassigned byte", "a\x81", "a\xEF\xBF\xBD"},
        {"overlong form is not UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"cut-off sequence is not UTF-8", "ab\xE2\x82", "ab\xC3\xA2\xE2\x80\x9A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8FromAnsi(c.in), c.out);
        EXPECT_TRUE(isValidUtf8(utf8FromAnsi(c.in)));
    }
}

}  // namespace
}  // namespace platform
