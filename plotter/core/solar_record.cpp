#include "plotter/core/solar_record.h"

#include <algorithm>
#include <cstring>

namespace plotter {

std::string_view SolarRecord::dateText() const {
    return std::string_view(date.data(), ::strnlen(date.data(), date.size() - 1));
}

void SolarRecord::setDate(std::string_view text) {
    date.fill('\0');
    const std::size_t n = std::min(text.size(), date.size() - 1);
    std::copy_n(text.data(), n, date.data());
}

}  // namespace plotter
