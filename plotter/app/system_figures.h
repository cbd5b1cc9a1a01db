#pragma once
// The three figures of the about box, taken from this system.

#include <cstdint>
#include <optional>
#include <string>

namespace plotter::app {

// The memory the system says is available for new programs, in KB
// (MemAvailable of /proc/meminfo); nothing when it cannot be read.
std::optional<std::uint64_t> availableMemoryKb();

// Whether the processor does floating point in hardware. Every processor
// this program builds for does.
bool hasMathCoprocessor();

// The space an ordinary user may still fill on the file system holding
// folder, in KB; nothing when the file system cannot be asked.
std::optional<std::uint64_t> availableDiskKb(const std::string& folder);

// The about box's value texts: "%lu KB Available", "Present" / "Not Present",
// or "Unavailable" for a figure that could not be had.
std::string memoryText(std::optional<std::uint64_t> kb);
std::string coprocessorText(bool present);
std::string diskText(std::optional<std::uint64_t> kb);

}  // namespace plotter::app
