#pragma once
// Bytes written as a marker and two upper-case hex digits: "%0A" in the
// manifest's fields and the registration pairs, "_2E" in the names made for
// desktop files and file types. Reading accepts either case of hex digit.

#include <optional>
#include <string>
#include <string_view>

namespace install {

// Appends marker and the byte's two hex digits to out.
void appendEscapedByte(std::string& out, char marker, char byte);

// text with each byte that is in special written as %XX.
std::string percentEncoded(std::string_view text, std::string_view special);

// text with each %XX turned back into its byte; nothing when a '%' is not
// followed by two hex digits.
std::optional<std::string> percentDecoded(std::string_view text);

// The same, except that a '%' without two hex digits after it is kept as it
// stands.
std::string percentDecodedLeniently(std::string_view text);

}  // namespace install
