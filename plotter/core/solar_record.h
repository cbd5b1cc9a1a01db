#pragma once
// One day of the data file, as the record store holds it.

#include <array>
#include <cstddef>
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

    std::string_view dateText() const {
        std::size_t n = 0;
        while (n < date.size() - 1 && date[n] != '\0') ++n;
        return std::string_view(date.data(), n);
    }
    // Stores the first 9 characters of text (a longer date is cut).
    void setDate(std::string_view text) {
        date.fill('\0');
        const std::size_t n = text.size() < date.size() - 1 ? text.size() : date.size() - 1;
        for (std::size_t i = 0; i < n; ++i) date[i] = text[i];
    }
};

// The size of one record in the store's block, in bytes.
constexpr std::size_t kRecordBytes = 24;

}  // namespace plotter
