#pragma once
// Scripts and data files written on older systems hold text in the Windows
// (ANSI, code page 1252) character set; the desktop's files must be UTF-8.

#include <string>
#include <string_view>

namespace platform {

// True when text is well-formed UTF-8 (no overlong forms or surrogates).
bool isValidUtf8(std::string_view text);

// Text that is already UTF-8 unchanged; anything else read as code page 1252
// and converted (its five unassigned bytes become U+FFFD).
std::string utf8FromAnsi(std::string_view text);

}  // namespace platform
