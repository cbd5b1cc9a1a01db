/*
 * Feeds sunspot and flux text from string streams to importSolarData and checks the records and
 * counts it returns. The broader tests share two fixtures through importFixtures, and days() cuts
 * the resulting records down to values that compare easily with literals. The narrower ones build
 * short sources of their own, each for one rule, such as which of a day's flux measurements is
 * taken or which numbers are refused. The last two tests check the date helpers alone: the date
 * text of the data file and the ISO form used for range limits.
 */
#include "plotter/hlxdata/solar_import.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hlxdata {
namespace {

// A week of sunspot numbers with every kind of gap and fault.
constexpr const char* kSunspots =
    "2004;10;27;2004.821;  50; 5.0;  20;1\n"
    "2004;10;28;2004.823;  62; 5.0;  20;1\r\n"
    "2004;10;29;2004.826;  -1;-1.0;   0;1\n"
    "2004;10;30;2004.829;  71; 5.0;  20;1\n"
    "2004;10;30;2004.829;  99; 5.0;  20;1\n"  // a second line for the day
    "not a sunspot line\n"
    "2004;13;01;2004.999;  10; 5.0;  20;1\n"  // no such month
    "2004;10;31;2004.831;  12.5; 5.0;  20;1\n"  // not an integer
    "\n"
    "2004;10;31;2004.831;   0; 5.0;  20;1\n"
    "2004;11;01;2004.834;  90; 5.0;  20;0\n";

// Measurements out of time order on purpose: the choice must not depend on it.
constexpr const char* kFlux =
    "fluxdate    fluxtime    fluxjulian    fluxcarrington  fluxobsflux  fluxadjflux  fluxursi  \n"
    "----------  ----------  ------------  --------------  -----------  -----------  ----------\n"
    "20041027    200000      02453306.354  002022.573      000100.0     000098.7     000088.8  \n"
    "20041028    230000      02453307.479  002022.615      000140.0     000138.0     000124.2  \n"
    "20041028    200000      02453307.354  002022.610      000135.8     000134.0     000120.6  \r\n"
    "20041028    170000      02453307.229  002022.605      000132.7     000130.9     000117.8  \n"
    "20041029    200000      02453308.354  002022.646      000130.6     000128.8     000115.9  \n"
    "20041030    220000      02453309.437  002022.685      000122.2     000120.4     000108.4  \n"
    "20041030    180000      02453309.271  002022.680      000111.1     000109.5     000098.6  \n"
    "20041031    170000      02453310.229  002022.710      000150.0     000147.8     000133.0  \n"
    "20041031    223000      02453310.437  002022.717      000155.0     000152.7     000137.4  \n"
    "20041102    200000      02453312.354  002022.777      000090.0     000088.6     000079.7  \n"
    "20041103    2000        02453313.354  002022.800      000091.0     000089.6     000080.6  \n"
    "20041104    200000      02453314.354  002022.830      000abc.0     000089.6     000080.6  \n";

// The part of a record that comes from the sources, with the date as the text the data file would
// hold.
struct Day {
    std::string date;
    int spots;
    double flux;
};

// Keeps the order of the records, so index i here is also index i in result.records; the merge
// test relies on that when it checks the averages.
std::vector<Day> days(const SolarImportResult& result) {
    std::vector<Day> out;
    for (const auto& record : result.records)
        out.push_back({std::string(record.dateText()), record.spots, record.flux});
    return out;
}

// Makes fresh streams on each call, because an import reads them to the end. Default options set
// no range.
SolarImportResult importFixtures(const ImportOptions& options = {}) {
    std::istringstream sunspots(kSunspots), flux(kFlux);
    return importSolarData(sunspots, flux, options);
}

// A day needs both a sunspot number and a flux to become a record. The second line for 10/30 does
// not replace the first, so 71 stands and not 99. A sunspot number of 0, as on 10/31, is a value;
// -1 marks a missing one. The malformed 12.5 line for 10/31 does not claim the day, so the good
// line after it still counts.
TEST(SolarImport, MergesDaysWithBothValuesInDateOrder) {
    SolarImportResult result = importFixtures();
    std::vector<Day> got = days(result);
    // 10/28: the 20:00 measurement; 10/30: 18:00 and 22:00 are equally near,
    // the earlier wins; 10/31: 22:30 is nearer than 17:00.
    std::vector<Day> want = {{"10/27/04", 50, 100.0},
                             {"10/28/04", 62, 135.8},
                             {"10/30/04", 71, 111.1},
                             {"10/31/04", 0, 155.0}};
    // Stops here on a different count, since the loop indexes both vectors up to want.size().
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].date);
        EXPECT_EQ(got[i].date, want[i].date);
        EXPECT_EQ(got[i].spots, want[i].spots);
        EXPECT_DOUBLE_EQ(got[i].flux, want[i].flux);
        // The import leaves the averages at zero.
        EXPECT_EQ(result.records[i].avSpots, 0);
        EXPECT_EQ(result.records[i].avFlux, 0);
    }
    // 10/29 (sun spots -1), 11/01 (no flux), 11/02 (no sunspot line). The
    // days of the malformed flux lines are in neither source.
    EXPECT_EQ(result.skippedDays, 3);
    // Bad lines are counted and passed over: the good lines for 10/31 and 11/01 come after them
    // and are still read.
    EXPECT_EQ(result.malformedSunspotLines, 4);
    // The time "2000", which has four digits and not six, and the flux "000abc.0". The two heading
    // lines are not counted as malformed.
    EXPECT_EQ(result.malformedFluxLines, 2);
}

// Both limits are themselves days with records, so an exclusive comparison at either end would
// lose one. The skipped days 11/01 and 11/02 lie outside the range and drop out of the count.
TEST(SolarImport, RangeIsInclusiveAndOnlyDaysInsideItCount) {
    ImportOptions options;
    options.from = parseIsoDate("2004-10-28");
    options.to = parseIsoDate("2004-10-30");
    SolarImportResult result = importFixtures(options);
    std::vector<Day> got = days(result);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got.front().date, "10/28/04");
    EXPECT_EQ(got.back().date, "10/30/04");
    EXPECT_EQ(result.skippedDays, 1);  // 10/29 only
    // A malformed line has no trustworthy day, so it counts wherever it is.
    EXPECT_EQ(result.malformedSunspotLines, 4);
}

// The first four sunspot lines each have one field that would wrap to a plausible value in 32
// bits: 4294967297 becomes 1, and -4294965295 becomes 2001. As the first line for a day wins, a
// wrapped one would displace the real 10.
TEST(SolarImport, NumbersBeyondAnyCalendarAndEndlessLinesAreMalformed) {
    // 4294969297 is 2001 modulo 2^32: it must not pass for 2001 and win over
    // the real line for that day.
    const std::string sunspots = "4294969297;01;01;2001.001;  99; 5.0;  20;1\n"
                                 "2001;4294967297;01;2001.001;  98; 5.0;  20;1\n"
                                 "2001;01;4294967297;2001.001;  97; 5.0;  20;1\n"
                                 "-4294965295;01;01;2001.001;  96; 5.0;  20;1\n"
                                 "2001;01;01;2001.001;  10; 5.0;  20;1\n" +
                                 std::string(10000, '9') + "\n";
    // There is no newline after the spaces, so they and the 20010102 record form a single overlong
    // line. It must be refused whole: read in pieces, its tail could pass for a good record.
    const std::string flux = "20010101    200000      0 0 000150.0 0 0\n" + std::string(10000, ' ') +
                             "20010102    200000      0 0 000151.0 0 0\n";
    std::istringstream sunspotStream(sunspots), fluxStream(flux);
    const SolarImportResult result = importSolarData(sunspotStream, fluxStream);
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_EQ(result.records[0].spots, 10);
    // Four lines with a number out of range and the one of ten thousand nines.
    EXPECT_EQ(result.malformedSunspotLines, 5);
    EXPECT_EQ(result.malformedFluxLines, 1);
}

// The neighbours are one second away on either side, and the exact measurement is neither first
// nor last, so position in the source cannot explain the choice.
TEST(SolarImport, ExactlyTwentyHundredWinsOverEverythingElse) {
    std::istringstream sunspots("2010;06;15;2010.452;  20; 1.0;  20;1\n");
    std::istringstream flux(
        "20100615    195959      0 0 000070.0 0 0\n"
        "20100615    200000      0 0 000072.5 0 0\n"
        "20100615    200001      0 0 000071.0 0 0\n");
    SolarImportResult result = importSolarData(sunspots, flux);
    ASSERT_EQ(result.records.size(), 1u);
    EXPECT_DOUBLE_EQ(result.records[0].flux, 72.5);
}

// Zero and negative flux are kept as they stand. The -1 that means "no value" applies to the
// sunspot column, not to this one.
TEST(SolarImport, OddFluxValuesAreData) {
    std::istringstream sunspots(
        "2010;06;15;2010.452;  20; 1.0;  20;1\n"
        "2010;06;16;2010.455;  21; 1.0;  20;1\n");
    std::istringstream flux(
        "20100615    200000      0 0 000000.0 0 0\n"
        "20100616    200000      0 0 -00001.0 0 0\n");
    SolarImportResult result = importSolarData(sunspots, flux);
    ASSERT_EQ(result.records.size(), 2u);
    EXPECT_EQ(result.records[0].flux, 0.0);
    EXPECT_EQ(result.records[1].flux, -1.0);
}

// Empty input is not an error, and the absence of the flux heading lines does not count as a
// malformed line.
TEST(SolarImport, EmptySourcesGiveNothing) {
    std::istringstream sunspots(""), flux("");
    SolarImportResult result = importSolarData(sunspots, flux);
    EXPECT_TRUE(result.records.empty());
    EXPECT_EQ(result.skippedDays, 0);
    EXPECT_EQ(result.malformedSunspotLines + result.malformedFluxLines, 0);
}

// The year is reduced to its last two digits with a leading zero, so 2004 gives 04. The century is
// lost: 1818 gives 18, just as 2018 would.
TEST(SolarImport, DataFileDateIsMonthDayTwoDigitYear) {
    struct Case {
        CivilDate date;
        const char* text;
    } cases[] = {
        {{2004, 10, 28}, "10/28/04"},
        {{1999, 12, 31}, "12/31/99"},
        {{2000, 1, 1}, "01/01/00"},
        {{1818, 2, 9}, "02/09/18"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dataFileDate(c.date), c.text);
    }
}

// Leap years follow the Gregorian rule: 2000 has a 29 February because 400 divides it, 1900 has
// none. The form is strict too: two-digit month and day, both hyphens, and nothing after the day.
// Text that fails gives an empty optional.
TEST(SolarImport, IsoDatesMustBeRealDays) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2004-10-28", true},  {"2004-02-29", true},  {"2000-02-29", true},
        {"1900-02-29", false}, {"2003-02-29", false}, {"2004-04-31", false},
        {"2004-13-01", false}, {"2004-2-28", false},  {"20041028", false},
        {"2004-10-28x", false}, {"", false},          {"2004-1a-28", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseIsoDate(c.text).has_value(), c.valid);
    }
    // Checks that the parts land in the right fields; the loop above tests only whether a text is
    // accepted.
    EXPECT_EQ(*parseIsoDate("2017-03-14"), (CivilDate{2017, 3, 14}));
}

}  // namespace
}  // namespace hlxdata
