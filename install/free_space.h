#pragma once
// The free space that the destination check compares with the size of the
// chosen parts.

#include <cstdint>
#include <string_view>

namespace install {

// Free bytes available to the user on the file system that holds destination,
// or, when destination does not exist yet, its nearest existing parent.
//
// The figure is statvfs's f_bavail x f_frsize, capped at 2,147,483,647 so
// that a large disk never reads as the invalid-drive value. Returns -1 when
// no file system can be found: for an empty text, and for a relative path
// none of whose own leading components exists (it is not resolved against
// directories it does not name, so "new/dir" with no "new" gives -1).
std::int32_t freeBytesOnDrive(std::string_view destination);

}  // namespace install
