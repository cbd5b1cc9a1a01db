/*
 * Reads the free memory from /proc/meminfo and the free disk space through statvfs, and words
 * these figures for display. A figure that could not be read travels as an empty optional and
 * becomes the unavailable text, so a real zero still shows as a number.
 */
#include "plotter/app/system_figures.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "plotter/res/strings.h"

namespace plotter::app {

namespace {

// The format must take exactly one unsigned long, which the cast supplies; a text beyond 63
// characters is cut, not overrun.
std::string kbText(const char* format, std::uint64_t kb) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned long>(kb));
    return buffer;
}

}  // namespace

std::optional<std::uint64_t> availableMemoryKb() {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // 13 is the length of the label; the extraction skips the blanks after it and stops at the
        // unit, so "MemAvailable:   8123456 kB" gives 8123456.
        std::istringstream fields(line.substr(13));
        std::uint64_t kb = 0;
        if (fields >> kb) return kb;
        return std::nullopt;
    }
    // A file that did not open also ends here, as the first getline fails.
    return std::nullopt;
}

bool hasMathCoprocessor() { return true; }

// Free blocks are counted in units of f_frsize bytes: 1,000 blocks of 4,096 bytes give 4,000 KB.
std::optional<std::uint64_t> availableDiskKb(const std::string& folder) {
    struct statvfs fs {};
    if (statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
    // 64-bit throughout: today's disks overflow the old 32-bit sum.
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize / 1024u;
}

std::string memoryText(std::optional<std::uint64_t> kb) {
    return kb ? kbText(res::kMemoryKbAvailable, *kb) : std::string(res::kUnavailable);
}

std::string coprocessorText(bool present) {
    return present ? res::kPresent : res::kNotPresent;
}

std::string diskText(std::optional<std::uint64_t> kb) {
    return kb ? kbText(res::kDiskKbAvailable, *kb) : std::string(res::kUnavailable);
}

}  // namespace plotter::app
