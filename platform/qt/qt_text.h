#pragma once
// Text from the programs' files (UTF-8, or the Windows character set of
// older files and scripts) as Qt text.

#include <QString>
#include <string_view>

#include "platform/ansi_text.h"

namespace platform {

inline QString qTextFromAnsi(std::string_view text) {
    return QString::fromStdString(utf8FromAnsi(text));
}

}  // namespace platform
