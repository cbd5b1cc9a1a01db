#pragma once
// Numbers as text, and narrowings to the 16-bit values the files and the
// screen use. The text never depends on a locale: "150.7", never "150,7",
// whatever the user's locale or a stream's imbued one says.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace platform {

// "%d" / "%ld" / "%lu" in the C locale.
inline std::string formatInteger(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "%.Nf" in the C locale: fixed notation rounds the binary value exactly as
// printf does. Infinity and NaN come out as "inf" and "nan".
inline std::string formatFixed(double value, int precision) {
    char buffer[400];  // the widest fixed double has 309 integer digits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

// A value held as signed 16-bit saturates at the limits rather than wraps.
inline std::int16_t saturateToInt16(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace platform
