// hlxdata forecast over the bundled sample (2004-10 to 2017-03, the whole of
// cycle 24's minimum, maximum and much of its decline), cut where a
// forecast can be checked against what came, and over bad input.

#include "plotter/hlxdata/forecast_command.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/safe_file.h"
#include "tests/hlxdata/command_fixture.h"

namespace hlxdata {
namespace {

using testing::Outcome;
using testing::run;

constexpr const char* kHeader =
    "month,spotsPredicted,spotsLow,spotsLow25,spotsHigh75,spotsHigh,fluxPredicted,fluxLow,fluxHigh";

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

class ForecastCommand : public testing::CommandTest {
protected:
    // The sample up to the day before `firstLeftOut` (MM/DD/YY).
    std::string sampleBefore(const std::string& firstLeftOut) {
        std::string whole;
        EXPECT_TRUE(platform::readWholeFile(HLX_SAMPLE_DATA_FILE, whole));
        const std::size_t cut = whole.find("\n" + firstLeftOut);
        EXPECT_NE(cut, std::string::npos) << firstLeftOut;
        return write("cut.dat", whole.substr(0, cut + 1));
    }
};

TEST_F(ForecastCommand, ForecastsTheMonthsAfterTheSmoothedValues) {
    const Outcome r = run({"forecast", HLX_SAMPLE_DATA_FILE});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = csvRows(r.out);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), kHeader);
    // The smoothed values end in 2016-09 (six months before the last month).
    EXPECT_EQ(rows[1][0], "2016-10");
    EXPECT_EQ(rows[24][0], "2018-09");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 9u);
        const double low = std::stod(rows[i][2]), low25 = std::stod(rows[i][3]),
                     mid = std::stod(rows[i][1]), high75 = std::stod(rows[i][4]),
                     high = std::stod(rows[i][5]);
        EXPECT_LE(low, low25);
        EXPECT_LE(low25, high75);
        EXPECT_LE(high75, high);
        EXPECT_LE(low, mid);
        EXPECT_LE(mid, high);
        EXPECT_LE(std::stod(rows[i][7]), std::stod(rows[i][6]));
        EXPECT_LE(std::stod(rows[i][6]), std::stod(rows[i][8]));
    }
    EXPECT_NE(r.err.find("minimum of 2008-12"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("fit A = "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("averaged with the fit to the data 9 months before"), std::string::npos);
    EXPECT_NE(r.err.find("predicted maximum "), std::string::npos) << r.err;

    EXPECT_EQ(csvRows(run({"forecast", HLX_SAMPLE_DATA_FILE, "--months", "120"}).out).size(), 121u);
    EXPECT_EQ(csvRows(run({"forecast", HLX_SAMPLE_DATA_FILE, "--months=1"}).out).size(), 2u);
}

TEST_F(ForecastCommand, ACutInTheDeclineForecastsWhatCameWithinTheBands) {
    // Smoothed values from the whole sample, by month.
    std::map<std::string, double> later;
    for (const auto& row : csvRows(run({"smooth", HLX_SAMPLE_DATA_FILE}).out))
        if (row.size() == 6 && !row[3].empty() && row[0] != "month") later[row[0]] = std::stod(row[3]);

    // The data to July 2014, three months past the maximum of April 2014.
    const Outcome r = run({"forecast", sampleBefore("08/01/14"), "--months", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = csvRows(r.out);
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[1][0], "2014-02");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_TRUE(later.contains(rows[i][0])) << rows[i][0];
        const double observed = later[rows[i][0]];
        EXPECT_GE(observed, std::stod(rows[i][2])) << rows[i][0];
        EXPECT_LE(observed, std::stod(rows[i][5])) << rows[i][0];
    }
}

TEST_F(ForecastCommand, AFluxTooLargeToAverageLeavesTheFluxForecastFinite) {
    // Two days of February 2017 with a flux of 1e308: their sum, and so every
    // smoothed flux whose 13 months take it in, is infinite.
    std::string text;
    ASSERT_TRUE(platform::readWholeFile(HLX_SAMPLE_DATA_FILE, text));
    for (const std::string flux : {"02/10/17     24    74.0", "02/11/17     23    75.7"}) {
        const std::size_t at = text.find(flux);
        ASSERT_NE(at, std::string::npos) << flux;
        text.replace(at + flux.size() - 4, 4, "1e308");
    }
    const Outcome r = run({"forecast", write("huge.dat", text), "--months", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = csvRows(r.out);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 1; i < rows.size(); ++i)
        for (std::size_t column = 6; column < 9; ++column)
            EXPECT_TRUE(std::isfinite(std::stod(rows[i][column]))) << rows[i][0] << ": " << rows[i][column];
}

TEST_F(ForecastCommand, RefusesTooLittleDataAndBadArguments) {
    // Smoothed values to 2009-06 show the minimum of 2008-12, with 12 months after it.
    const Outcome early = run({"forecast", sampleBefore("01/01/10")});
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.out, "");
    EXPECT_NE(early.err.find("12 months after the last minimum; a forecast needs 18 months"),
              std::string::npos)
        << early.err;
    // No minimum at all.
    const Outcome none = run({"forecast", sampleBefore("01/01/07")});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no minimum"), std::string::npos) << none.err;
    const Outcome empty =
        run({"forecast", write("empty.dat", "! HELIOX Solar Data Plot Version 2 Data File\n")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("no dated record"), std::string::npos) << empty.err;
    EXPECT_EQ(run({"forecast", folder.file("missing.dat")}).status, 1);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"forecast"},
          {"forecast", HLX_SAMPLE_DATA_FILE, "--months", "0"},
          {"forecast", HLX_SAMPLE_DATA_FILE, "--months", "121"},
          {"forecast", HLX_SAMPLE_DATA_FILE, "--months", "12x"},
          {"forecast", HLX_SAMPLE_DATA_FILE, "--months"},
          {"forecast", HLX_SAMPLE_DATA_FILE, "--weeks", "3"}}) {
        const Outcome bad = run(args);
        EXPECT_EQ(bad.status, 2) << args.back();
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err.find("Usage:"), std::string::npos);
    }
    // Every number out of range is told the same range, however far out.
    for (const char* months : {"0", "121", "40000", "-3"}) {
        const Outcome bad = run({"forecast", HLX_SAMPLE_DATA_FILE, "--months", months});
        EXPECT_EQ(bad.status, 2) << months;
        EXPECT_NE(bad.err.find("--months must be from 1 to 120\n"), std::string::npos) << bad.err;
    }
}

}  // namespace
}  // namespace hlxdata
