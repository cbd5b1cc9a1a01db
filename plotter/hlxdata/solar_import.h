#pragma once
// Merging published daily solar data into the records of a data file: the
// daily total sunspot number (semicolon-separated, one day a line) and the
// 10.7 cm flux table (blank-separated, several measurements a day).
//
// Error contract: parsing never fails as a whole. A line that cannot be
// understood is skipped and counted in malformedSunspotLines or
// malformedFluxLines; blank lines and the flux table's heading lines are not
// counted. A second line for a day already read is counted as malformed and
// the first one kept, as is a line longer than 4096 characters and one
// whose day is not a calendar day from year 1 to 9999. Only writing the result can fail (writeImportedFile).

#include <istream>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "plotter/core/solar_date.h"
#include "plotter/core/solar_record.h"

namespace hlxdata {

using plotter::CivilDate;

// Parses "YYYY-MM-DD" exactly (four, two and two digits, a real calendar day).
std::optional<CivilDate> parseIsoDate(std::string_view text);

// The data file's form of a day, "MM/DD/YY".
std::string dataFileDate(const CivilDate& date);

struct ImportOptions {
    std::optional<CivilDate> from;  // first day taken, inclusive
    std::optional<CivilDate> to;    // last day taken, inclusive
};

struct SolarImportResult {
    // One record per day that has both values, in date order; avSpots and
    // avFlux are 0.
    std::vector<plotter::SolarRecord> records;
    // Days inside the range that appear in either source but lack a value:
    // no sunspot line, a sunspot number of -1, or no flux measurement (a
    // flux that is not a finite number, or too large for the data file's
    // line, is no measurement).
    int skippedDays = 0;
    // Days inside the range that lie outside the years a data file can
    // name (kFirstDataFileDay to kLastDataFileDay): skipped, since a
    // two-digit year would bring them back as days of another century.
    int outsideYearsDays = 0;
    int malformedSunspotLines = 0;
    int malformedFluxLines = 0;
};

// The flux measurement a day is given: the one at 20:00 UT, else the one
// nearest to it, the earlier of two equally near.
inline constexpr int kPreferredFluxSeconds = 20 * 3600;

// Reads both sources whole and merges them.
SolarImportResult importSolarData(std::istream& sunspots, std::istream& flux,
                                  const ImportOptions& options = {});

// Writes the records as a data file with the standard header, through the
// program's own writer. False when the file could not be written (the writer
// has then told the user through boxes) or there are more days than a data
// file can hold (told through boxes as well); an existing file is then left
// as it was. With standardOutput given, the path "-" means that stream.
bool writeImportedFile(const std::vector<plotter::SolarRecord>& records, const std::string& path,
                       platform::MessageBoxes& boxes, std::ostream* standardOutput = nullptr);

}  // namespace hlxdata
