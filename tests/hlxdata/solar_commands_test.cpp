// hlxdata update, smooth and cycles over small files worked out by hand.

#include "plotter/hlxdata/solar_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/hlxdata/command_fixture.h"

namespace hlxdata {
namespace {

using testing::Outcome;
using testing::run;

// Ends on 01/05/95, with a comment after the last record and a record in a
// spacing of its own: none of it may change.
constexpr const char* kKept =
    "! HELIOX Solar Data Plot Version 2 Data File\r\n"
    "! kept by hand\r\n"
    "01/04/95     40   106.0\r\n"
    "01/05/95  50  108.0   checked\r\n"
    "! more to come\r\n";

// The sources for 01/04/95 to 01/09/95: the 6th has a 20:00 UT flux, the 7th
// only others (17:00 is nearer than 23:30), the 8th no sunspot number (-1),
// the 9th no flux at all, and the 10th is in neither.
constexpr const char* kSunspots =
    "1995;01;04;1995.010;  41;  1.0;  10;1\n"
    "1995;01;05;1995.012;  51;  1.0;  10;1\n"
    "1995;01;06;1995.015;  61;  1.0;  10;1\n"
    "1995;01;07;1995.018;  71;  1.0;  10;1\n"
    "1995;01;08;1995.021;  -1; -1.0;   0;1\n"
    "1995;01;09;1995.023;  91;  1.0;  10;1\n";
// The figures for 01/05, 51 and 109.0, differ from the 50 and 108.0 already in kKept, so an update
// that redid the last day would show. The expected records take their flux from the fluxobsflux
// column: 112.5 for the 6th, not the 113.6 or 101.2 beside it.
constexpr const char* kFlux =
    "fluxdate    fluxtime    fluxjulian    fluxcarrington  fluxobsflux  fluxadjflux  fluxursi\n"
    "----------  ----------  ------------  --------------  -----------  -----------  ----------\n"
    "19950105    200000      02449723.333  001890.512      000109.0     000110.1     000099.1\n"
    "19950106    170000      02449724.208  001890.549      000111.5     000112.0     000100.0\n"
    "19950106    200000      02449724.333  001890.553      000112.5     000113.6     000101.2\n"
    "19950107    170000      02449725.208  001890.586      000113.0     000114.0     000101.7\n"
    "19950107    233000      02449725.479  001890.595      000114.0     000115.2     000102.6\n"
    "19950108    200000      02449726.333  001890.627      000115.0     000116.1     000103.5\n";

// Adds one shorthand to the shared command fixture, for the tests that vary the data file and keep
// the two sources fixed.
class SolarCommands : public testing::CommandTest {
protected:
    // Writes both sources again on each call under the same two names, so repeated calls see the
    // same input and the folder gains no further files.
    Outcome update(const std::string& file) {
        return run({"update", file, "--sunspots", write("sn.csv", kSunspots), "--flux",
                    write("flux.txt", kFlux)});
    }
};

// The first run appends, and the second starts from the file the first one left. The last record
// is then 01/07/95, and neither later day in the sources has both values, so there is nothing to
// add.
TEST_F(SolarCommands, UpdateAppendsTheNewDaysAndKeepsEveryByte) {
    const std::string file = write("kept.dat", kKept);
    const Outcome first = update(file);
    EXPECT_EQ(first.status, 0) << first.err;
    // Added are the 6th and 7th; skipped are the 8th, whose sunspot number is -1, and the 9th,
    // which has no flux. The 10th is in neither source and so is not counted, and neither are the
    // days up to 01/05, which the file already covers.
    EXPECT_EQ(first.out,
              "days added: 2\n"
              "days skipped for a missing value: 2\n"
              "malformed lines skipped: 0 (sunspots 0, flux 0)\n");
    // New records go at the very end, after the closing comment line and not straight after the
    // last record. They use the standard column widths even though the record before them does
    // not.
    EXPECT_EQ(contents(file), std::string(kKept) +
                                  "01/06/95     61   112.5\r\n"
                                  "01/07/95     71   113.0\r\n");

    // Nothing is new the second time, and the file is not written.
    const std::string once = contents(file);
    const Outcome second = update(file);
    EXPECT_EQ(second.status, 0) << second.err;
    // Compares the first line of the report only, cut at its newline.
    EXPECT_EQ(second.out.substr(0, second.out.find('\n')), "days added: 0");
    EXPECT_EQ(contents(file), once);
    // The data file and the two sources are all that remains, so an update must not leave a
    // temporary or backup copy behind.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"flux.txt", "kept.dat", "sn.csv"}));
}

// The same bytes as kKept but with bare newlines: the appended records must follow the file's own
// line end, or it would hold a mixture of both kinds.
TEST_F(SolarCommands, UpdateEndsNewLinesAsTheFileDoes) {
    std::string lf = kKept;
    // Erases one character at the match, the carriage return, and leaves the newline. Each pass
    // removes one pair, so the search from the start finds the next one and the loop ends when
    // none is left.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    const std::string file = write("lf.dat", lf);
    EXPECT_EQ(update(file).status, 0);
    EXPECT_EQ(contents(file), lf + "01/06/95     61   112.5\n01/07/95     71   113.0\n");
}

// Days must be compared as real dates: as two-digit years, 00 would sort before 99 and the new day
// would look older than the last record. The flux source here has no heading lines, which is
// accepted.
TEST_F(SolarCommands, UpdateCrossesIntoTheNextCentury) {
    const std::string file = write("y2k.dat",
                                   "! HELIOX Solar Data Plot Version 2 Data File\r\n"
                                   "12/31/99    100   150.0\r\n");
    const Outcome r = run({"update", file, "--sunspots",
                           write("sn.csv", "1999;12;31;1999.999;100;1;1;1\n"
                                           "2000;01;01;2000.001;101;1;1;1\n"),
                           "--flux", write("flux.txt", "20000101 200000 0 0 151.0 0 0\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(contents(file),
              "! HELIOX Solar Data Plot Version 2 Data File\r\n"
              "12/31/99    100   150.0\r\n"
              "01/01/00    101   151.0\r\n");
}

// The year 49 is read as 2049, the end of the range two digits can express, so a record for
// 01/01/2050 could not be read back as that day. Both sources hold a value for it, yet it is left
// out, and the run still succeeds.
TEST_F(SolarCommands, UpdateAddsNothingAfterTheLastYearTheFileCanName) {
    const std::string text =
        "! HELIOX Solar Data Plot Version 2 Data File\r\n12/31/49    100   150.0\r\n";
    const std::string file = write("end.dat", text);
    const Outcome r = run({"update", file, "--sunspots",
                           write("sn.csv", "2050;01;01;2050.001;101;1;1;1\n"), "--flux",
                           write("flux.txt", "20500101 200000 0 0 151.0 0 0\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "days added: 0");
    EXPECT_EQ(contents(file), text);
}

// Each refusal must exit with 1, print nothing on standard output, name its reason on standard
// error and leave the file byte for byte as it was.
TEST_F(SolarCommands, UpdateRefusesFilesItCannotContinueAndChangesNothing) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::string id = "! HELIOX Solar Data Plot Version 2 Data File\r\n";
    // The update needs a real last date to know which days are new, and a finished last line to
    // append to: after "10" with no line end, the next record would run on in the same line. The
    // version-1 case is a valid record without the identifying first line.
    const Case cases[] = {
        {"an undated last record", id + "01/04/95     40   106.0\r\n02/30/95     40   106.0\r\n",
         "\"02/30/95\", which is not a real day"},
        {"no record", id + "! nothing yet\r\n", "has no record to continue from"},
        {"an unfinished last line", id + "01/04/95     40   106.0\r\n01/05/95     50   10",
         "has no line end"},
        {"a version-1 file", "01/04/95     40   106.0\r\n", "INCORRECT FILE: Unable To Read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write("bad.dat", c.text);
        // Both sources are good here, so the refusal can come only from the data file.
        const Outcome r = update(file);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(contents(file), c.text);
    }
}

// A source that cannot be opened ends the run before the data file is touched, even though the
// other source is readable.
TEST_F(SolarCommands, UpdateNeedsReadableSources) {
    const std::string file = write("kept.dat", kKept);
    const Outcome r = run({"update", file, "--sunspots", folder.file("none.csv"), "--flux",
                           write("flux.txt", kFlux)});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Update: Could Not Open Sunspot File"), std::string::npos) << r.err;
    EXPECT_EQ(contents(file), kKept);
    // A missing data file is a failure of the run, status 1, and not a usage error, status 2.
    EXPECT_EQ(run({"update", folder.file("none.dat"), "--sunspots", "a", "--flux", "b"}).status, 1);
}

// Arguments are checked before any file is opened: the sources "a" and "b" are not written by this
// test, yet the status is 2 and not the 1 of an unreadable file.
TEST_F(SolarCommands, UsageErrorsExitTwo) {
    const std::string file = write("kept.dat", kKept);
    // Covers a missing option, a missing or second file name, an option without its value, unknown
    // options, a value given to the plain switch --daily, and --daily on cycles, which does not
    // take it.
    const std::vector<std::vector<std::string>> cases = {
        {"update", file, "--sunspots", "a"},
        {"update", file, file, "--sunspots", "a", "--flux", "b"},
        {"update", "--sunspots", "a", "--flux", "b"},
        {"update", file, "--sunspots", "a", "--flux"},
        {"update", file, "--sunspots", "a", "--flux", "b", "--yes"},
        {"smooth"},
        {"smooth", file, "--monthly"},
        {"smooth", file, "--daily=1"},
        {"cycles", file, file},
        {"cycles", file, "--daily"},
    };
    for (const auto& args : cases) {
        // Joins the arguments into one line so a failure shows which command it belongs to.
        std::string line;
        for (const auto& arg : args) line += arg + " ";
        SCOPED_TRACE(line);
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("Usage: hlxdata"), std::string::npos) << r.err;
    }
    EXPECT_EQ(contents(file), kKept);
}

// January averages its two dated records: (10 + 21) / 2 = 15.5 and (100.0 + 110.6) / 2 = 105.3.
// February has none but still gets a row, with 0 days and empty fields, so the months stay
// consecutive. The record with month 13 enters no mean.
TEST_F(SolarCommands, SmoothGivesMonthlyMeansAndSkipsUndatedRecords) {
    const std::string file = write("three.dat",
                                   "! HELIOX Solar Data Plot Version 2 Data File\r\n"
                                   "01/30/95     10   100.0\r\n"
                                   "13/01/95     99   999.0\r\n"
                                   "01/31/95     21   110.6\r\n"
                                   "03/01/95     30   120.0\r\n");
    const Outcome r = run({"smooth", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "month,days,spots,spotsSmoothed,flux,fluxSmoothed\n"
              "1995-01,2,15.5,,105.3,\n"
              "1995-02,0,,,,\n"
              "1995-03,1,30.0,,120.0,\n");
    // The note about the skipped record goes to standard error, which keeps the table on standard
    // output clean for other programs; the status stays 0.
    EXPECT_NE(r.err.find("1 record of " + file + " skipped"), std::string::npos) << r.err;

    // The daily table has a row for each dated record and, unlike the monthly one, does not fill
    // the gap between 31 January and 1 March.
    const Outcome daily = run({"smooth", file, "--daily"});
    EXPECT_EQ(daily.status, 0);
    EXPECT_EQ(daily.out,
              "date,flux,flux81\n"
              "1995-01-30,100.0,\n"
              "1995-01-31,110.6,\n"
              "1995-03-01,120.0,\n");
}

// The smoothed value spans thirteen months, with half weight for the two end months and a divisor
// of 12. Spots give 24 * 0.5 / 12 = 1.0; flux gives (50 + 112 + 10 * 100 + 50) / 12 = 101.0.
TEST_F(SolarCommands, SmoothAndCyclesOverThirteenMonths) {
    // One record on the 1st of each month from 01/95 to 01/96: spots 0 but
    // 24 in the last month, so the middle month's smoothed value is 24/24;
    // flux 100 but 112 in February, which weighs 1/12.
    std::string text = "! HELIOX Solar Data Plot Version 2 Data File\r\n";
    for (int i = 0; i < 13; ++i) {
        // For i = 12 the month wraps to 1 and the year becomes 96.
        const int month = i % 12 + 1, year = 95 + i / 12;
        char line[64];
        std::snprintf(line, sizeof line, "%02d/01/%02d    %3d   %5.1f\r\n", month, year,
                      i == 12 ? 24 : 0, i == 1 ? 112.0 : 100.0);
        text += line;
    }
    const std::string file = write("year.dat", text);
    const Outcome r = run({"smooth", file});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    // One heading and thirteen months. It must be an assertion, since the lines below index into
    // the vector.
    ASSERT_EQ(all.size(), 14u);
    // The heading is at index 0, so index 7 is July, the one month with six months on both sides.
    // June has five before it and the last January none after it, so their smoothed fields stay
    // empty.
    EXPECT_EQ(all[7], "1995-07,1,0.0,1.0,100.0,101.0");
    EXPECT_EQ(all[6], "1995-06,1,0.0,,100.0,");
    EXPECT_EQ(all[13], "1996-01,1,24.0,,100.0,");

    // One smoothed value has no turn on either side.
    const Outcome cycles = run({"cycles", file});
    EXPECT_EQ(cycles.status, 0) << cycles.err;
    EXPECT_EQ(cycles.out, "kind,month,spotsSmoothed\n");
}

// A file without records is valid input for smooth and cycles, though update refuses it for want
// of a day to continue from. A file that does not exist is still an error.
TEST_F(SolarCommands, AHeaderOnlyFileGivesHeadersOnly) {
    const std::string file = write("empty.dat", "! HELIOX Solar Data Plot Version 2 Data File\r\n");
    EXPECT_EQ(run({"smooth", file}).out, "month,days,spots,spotsSmoothed,flux,fluxSmoothed\n");
    EXPECT_EQ(run({"smooth", file, "--daily"}).out, "date,flux,flux81\n");
    EXPECT_EQ(run({"cycles", file}).out, "kind,month,spotsSmoothed\n");
    EXPECT_EQ(run({"smooth", folder.file("none.dat")}).status, 1);
}

}  // namespace
}  // namespace hlxdata
