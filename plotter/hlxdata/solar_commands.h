#pragma once
// The hlxdata commands that go beyond the plotter's own: keeping a data file
// up to date from the published series, and the solar cycle's standard
// measures. Each takes the whole argument list (the command's name first)
// and returns the exit status of hlxdata_command.h: 0 success, 1 a file
// could not be used, 2 a usage error (after the usage text on err).
//
// Records whose date is not a real MM/DD/YY day (see solar_date.h) take no
// part in smooth and cycles; their number is told on err.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plotter/hlxdata/solar_import.h"

namespace hlxdata {

// The days update takes after a file whose last day is lastDay: the day
// after it to the last day a data file can name; nothing when none is left
// (the sources are then only opened). The window's Update Data uses it too.
std::optional<ImportOptions> updateRange(const plotter::CivilDate& lastDay);

// update FILE --sunspots SN.csv --flux FLUX.txt: appends the days after the
// last record's date that both sources have, chosen as import chooses them.
// Every byte already in FILE stays; the file is replaced safely or not at
// all, and not written when there is nothing to add. With --fetch the
// sources are first fetched (fetch_command.h), --sunspots and --flux then
// being addresses, and the cached copies are read.
int updateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// smooth FILE [--daily] [--yes]: the monthly means and their 13-month
// smoothed values, or with --daily each record's flux and its centred
// 81-day mean, as CSV.
int smoothCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// cycles FILE [--yes]: the minima and maxima of the smoothed sun spot
// number, as CSV.
int cyclesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hlxdata
