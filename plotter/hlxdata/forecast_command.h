#pragma once
// hlxdata forecast FILE [--months N] [--yes]: where the cycle is going (see
// plotter/measures/cycle_forecast.h), as CSV, one line per month after the
// last month with a smoothed sun spot number; the fit and the data it used
// are told on err. Exit status as hlxdata_command.h: 1 when the file holds
// no minimum with 18 months after it.

#include <ostream>
#include <string>
#include <vector>

namespace hlxdata {

int forecastCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hlxdata
