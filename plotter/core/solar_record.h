#pragma once
// One day of the data file, as the record store holds it.

#include <array>
#include <cstdint>
#include <string_view>

namespace plotter {

struct SolarRecord {
    // The day as written in the data file, normally MM/DD/YY; at most 9
    // characters and always NUL-terminated. The store never parses it.
    std::array<char, 10> date{};
    std::int16_t spots = 0;
    double flux = 0.0;
    // Filled only by the averaging: positive a full-window mean, negative
    // minus a cumulative edge mean, zero no value.
    std::int16_t avSpots = 0;
    std::int16_t avFlux = 0;

    std::string_view dateText() const;
    // Stores the first 9 characters of text (a longer date is cut).
    void setDate(std::string_view text);
};

// The size of one record in the store's block, in bytes.
constexpr std::size_t kRecordBytes = 24;

}  // namespace plotter
