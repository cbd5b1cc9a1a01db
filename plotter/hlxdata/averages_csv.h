#pragma once
// The CSV that `hlxdata averages` writes: a heading line, then one line per
// record, "index,date,spots,flux,avSpots,avFlux". The flux has one decimal,
// rounded from its binary value exactly as printf's "%.1f" rounds it in the
// C locale; a date holding a comma or a quote is quoted, its quotes doubled.

#include <ostream>
#include <string>

#include "plotter/core/record_store.h"
#include "plotter/core/solar_record.h"

namespace hlxdata {

inline constexpr const char* kAveragesCsvHeading = "index,date,spots,flux,avSpots,avFlux\n";

// Appends record's line, with its line end.
void appendAveragesCsvLine(std::string& text, int index, const plotter::SolarRecord& record);

// Writes the heading and records 0..lastIndex of a loaded store (none when
// it is empty) to out, in a few large writes.
void writeAveragesCsv(const plotter::RecordStore& store, std::ostream& out);

}  // namespace hlxdata
