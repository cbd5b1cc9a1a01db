#include "install/free_space.h"

#include <limits>
#include <string>

#include <sys/statvfs.h>

namespace install {

namespace {

// The parent of a path as text: "a/b" gives "a", "/a" gives "/", "a" gives ""
// and "/" gives "" (no parent left to try).
std::string parentOf(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == "/") return {};
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    path.resize(slash);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::int32_t freeBytesOnDrive(std::string_view destination) {
    std::string path(destination);
    while (!path.empty()) {
        struct statvfs info {};
        if (::statvfs(path.c_str(), &info) == 0) {
            unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
            constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<std::int32_t>::max());
            return static_cast<std::int32_t>(bytes > kMax ? kMax : bytes);
        }
        path = parentOf(std::move(path));
    }
    return -1;
}

}  // namespace install
