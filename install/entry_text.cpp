/*
 * Streams an EntryText through its view, without building a std::string.
 */
#include "install/entry_text.h"

#include <ostream>

namespace install {

std::ostream& operator<<(std::ostream& out, const EntryText& text) { return out << text.view(); }

}  // namespace install
