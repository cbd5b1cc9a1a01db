#pragma once
// Doubles become coordinates and values by truncation toward zero. Scales
// come from window sizes and file values, so a quotient may be infinite or
// not a number; those are held to the int range (NaN counts as 0) so that
// the conversion is always defined.

#include <cmath>
#include <limits>

namespace plotter {

inline int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLowest = std::numeric_limits<int>::min();
    constexpr double kHighest = std::numeric_limits<int>::max();
    if (value <= kLowest) return std::numeric_limits<int>::min();
    if (value >= kHighest) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace plotter
