// The %XX escapes of the manifest and the registration pairs, and the _XX
// names made for desktop files and file types.

#include "install/percent_encoding.h"

#include <gtest/gtest.h>

namespace install {
namespace {

TEST(PercentEncoding, OnlyTheSpecialBytesAreEscapedAndComeBack) {
    const std::string_view special{"%=\r\n\t\0", 6};
    const std::string text{"a=b%\n\t\r\0c\xC3\xA9 ", 12};
    const std::string encoded = percentEncoded(text, special);
    EXPECT_EQ(encoded, "a%3Db%25%0A%09%0D%00c\xC3\xA9 ");
    EXPECT_EQ(percentDecoded(encoded), text);
    EXPECT_EQ(percentDecodedLeniently(encoded), text);
    EXPECT_EQ(percentDecoded("%c3%A9"), "\xC3\xA9");
}

TEST(PercentEncoding, ABadEscapeFailsOrIsKeptAsItStands) {
    const struct {
        const char* text;
        const char* lenient;
    } rows[] = {{"%", "%"}, {"a%4", "a%4"}, {"%G1x", "%G1x"}, {"%%41", "%A"}, {"50%", "50%"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(percentDecoded(row.text), std::nullopt);
        EXPECT_EQ(percentDecodedLeniently(row.text), row.lenient);
    }
}

TEST(PercentEncoding, AnEscapedByteIsTheMarkerAndTwoUpperCaseDigits) {
    std::string out = "x";
    appendEscapedByte(out, '_', '.');
    appendEscapedByte(out, '%', '\xFF');
    EXPECT_EQ(out, "x_2E%FF");
}

}  // namespace
}  // namespace install
