/*
 * Turns single bytes into a marker with two hex digits and back. Both public decoders share one
 * loop and differ only in what a bad escape does.
 */
#include "install/percent_encoding.h"

namespace install {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The decoded text; nothing at the first bad escape when strict, else the
// bad escape's '%' kept.
std::optional<std::string> decoded(std::string_view text, bool strict) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "%4" at its end is a bad escape. "%2E" gives 2
        // * 16 + 14 = 46, the point.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '%' && strict) {
            return std::nullopt;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

void appendEscapedByte(std::string& out, char marker, char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Unsigned, so that a byte above 0x7F does not index kHex negatively: 0xE9 gives 14 and 9,
    // "E9".
    const auto value = static_cast<unsigned char>(byte);
    out += marker;
    out += kHex[value >> 4];
    out += kHex[value & 0xF];
}

std::string percentEncoded(std::string_view text, std::string_view special) {
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos)
            appendEscapedByte(out, '%', c);
        else
            out += c;
    }
    return out;
}

std::optional<std::string> percentDecoded(std::string_view text) { return decoded(text, true); }

// Dereferencing is valid because decoded returns nothing only when strict.
std::string percentDecodedLeniently(std::string_view text) { return *decoded(text, false); }

}  // namespace install
