// smooth, cycles and update over the bundled sample file, checked against a
// reference worked out here from the file's lines by the plain formulas
// (sums over whole windows, no running sums, no shared code).

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/safe_file.h"
#include "plotter/hlxdata/hlxdata_command.h"
#include "tests/platform/temp_folder.h"

namespace hlxdata {
namespace {

// Recomputes smoothed and extreme values from the sample file and compares them with the text that
// runHlxdata prints. sampleDays parses the file into Day records, and referenceMonths turns these
// into a gapless run of Month records that the monthly and the cycle tests both use. The command's
// output comes back through run, is split by csv where single fields matter, and is compared field
// by field with expectField. The update test uses no reference: it shortens a temporary copy of
// the file and expects the command to restore it byte for byte.
struct Day {
    int year, month, day;
    double spots, flux;
    long number;  // days since the end of 1899, by counting
};

// Counts 1 January 1900 as day 1. For 1 March 2008 the month loop adds 31 for January and 28 + 1
// for February, and the day makes it 61 on top of the whole years. The leap day counts only once
// February is over.
long daysSince1900(int y, int m, int d) {
    // Counted the long way: whole years, then whole months.
    static const int kMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    auto leap = [](int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; };
    long n = 0;
    for (int year = 1900; year < y; ++year) n += leap(year) ? 366 : 365;
    for (int month = 1; month < m; ++month) n += kMonth[month - 1] + (month == 2 && leap(y));
    return n + d;
}

std::vector<Day> sampleDays() {
    std::ifstream in(HLX_SAMPLE_DATA_FILE);
    std::vector<Day> days;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '!') continue;
        int m, d, y, spots;
        double flux;
        // All five fields must convert, otherwise the line is skipped. %d reads base ten, so
        // months and days written as 08 or 09 come out right.
        if (std::sscanf(line.c_str(), "%d/%d/%d %d %lf", &m, &d, &y, &spots, &flux) != 5) continue;
        // Two-digit years from 50 up belong to the 1900s and the rest to the 2000s: 99 gives 1999,
        // 16 gives 2016. This has to happen before the day number is worked out from y.
        y += y >= 50 ? 1900 : 2000;
        days.push_back({y, m, d, double(spots), flux, daysSince1900(y, m, d)});
    }
    return days;
}

std::vector<std::vector<std::string>> csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
            fields.push_back(line.substr(start, comma - start));
        // The text after the last comma is a field too, even when empty, so "a,," gives three
        // fields. Empty values therefore keep their column.
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

std::string run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // A failing command is recorded with its error text, but the output is still returned and the
    // calling test goes on.
    EXPECT_EQ(runHlxdata(args, out, err), 0) << err.str();
    return out.str();
}

// A field printed with one decimal against the reference: empty for none.
void expectField(const std::string& field, const std::optional<double>& reference,
                 const std::string& where) {
    if (!reference) {
        EXPECT_EQ(field, "") << where;
        return;
    }
    ASSERT_FALSE(field.empty()) << where;
    // One printed decimal can be off by half a unit, 0.05, from the unrounded mean; the tiny extra
    // absorbs binary rounding at that limit.
    EXPECT_NEAR(std::stod(field), *reference, 0.05 + 1e-9) << where;
}

// spots and flux are set together or not at all, so a check of spots also covers flux. The
// smoothed pair follows the same rule.
struct Month {
    int year = 0, month = 0, days = 0;
    std::optional<double> spots, flux, spotsSmoothed, fluxSmoothed;
};

std::vector<Month> referenceMonths(const std::vector<Day>& days) {
    std::map<int, std::vector<const Day*>> byMonth;
    // Months get consecutive numbers: 2008-12 is 2008 * 12 + 11 = 24107, and dividing by 12 gives
    // back 2008 and remainder 11. The map holds pointers into days, which must stay unchanged
    // meanwhile.
    for (const Day& d : days) byMonth[d.year * 12 + d.month - 1].push_back(&d);
    // Needs at least one day, since both ends of the map are dereferenced.
    const int first = byMonth.begin()->first, last = byMonth.rbegin()->first;
    std::vector<Month> months;
    for (int n = first; n <= last; ++n) {
        Month m;
        m.year = n / 12;
        m.month = n % 12 + 1;
        // Indexing creates an empty list for a month without days. That month still gets a record,
        // so a step of one in months is one calendar month.
        const auto& list = byMonth[n];
        m.days = int(list.size());  // the sample has each day once
        if (!list.empty()) {
            double s = 0, f = 0;
            for (const Day* d : list) s += d->spots, f += d->flux;
            m.spots = s / list.size();
            m.flux = f / list.size();
        }
        months.push_back(m);
    }
    // The first six and last six months lack a full window and keep no smoothed value. Writing i +
    // 6 on the left avoids unsigned wraparound in a short series.
    for (std::size_t i = 6; i + 6 < months.size(); ++i) {
        double s = 0, f = 0;
        bool whole = true;
        for (std::size_t j = i - 6; j <= i + 6; ++j) {
            if (!months[j].spots) whole = false;
            if (!whole) break;
            // Thirteen months are summed with the two end ones at half weight: 2/24 + 11/12 = 1.
            const double weight = (j == i - 6 || j == i + 6) ? 1.0 / 24 : 1.0 / 12;
            s += weight * *months[j].spots;
            f += weight * *months[j].flux;
        }
        if (whole) months[i].spotsSmoothed = s, months[i].fluxSmoothed = f;
    }
    return months;
}

TEST(SolarSample, MonthlyMeansAndSmoothedValuesMatchTheReference) {
    const std::vector<Day> days = sampleDays();
    ASSERT_GT(days.size(), 4000u);
    const std::vector<Month> months = referenceMonths(days);
    const auto rows = csv(run({"smooth", HLX_SAMPLE_DATA_FILE}));
    ASSERT_EQ(rows.size(), months.size() + 1);
    for (std::size_t i = 0; i < months.size(); ++i) {
        const Month& m = months[i];
        const auto& row = rows[i + 1];
        char month[16];
        std::snprintf(month, sizeof month, "%04d-%02d", m.year, m.month);
        ASSERT_EQ(row.size(), 6u);
        EXPECT_EQ(row[0], month);
        EXPECT_EQ(row[1], std::to_string(m.days)) << month;
        expectField(row[2], m.spots, month);
        expectField(row[3], m.spotsSmoothed, std::string(month) + " spotsSmoothed");
        expectField(row[4], m.flux, month);
        expectField(row[5], m.fluxSmoothed, std::string(month) + " fluxSmoothed");
    }
}

TEST(SolarSample, DailyFluxMeansMatchTheReference) {
    const std::vector<Day> days = sampleDays();
    const auto rows = csv(run({"smooth", HLX_SAMPLE_DATA_FILE, "--daily"}));
    ASSERT_EQ(rows.size(), days.size() + 1);
    // Takes the ends of the list as the ends of the period, so the days must be in date order.
    const long first = days.front().number, last = days.back().number;
    int defined = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const Day& d = days[i];
        std::optional<double> mean;
        if (d.number - 40 >= first && d.number + 40 <= last) {
            double sum = 0;
            int count = 0;
            for (const Day& e : days)
                if (e.number >= d.number - 40 && e.number <= d.number + 40) sum += e.flux, ++count;
            // Divides by the days found, not by 81, so a gap inside the window doesn't pull the
            // mean down. The day itself is always counted, so count is never zero.
            mean = sum / count;
            ++defined;
        }
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        EXPECT_EQ(rows[i + 1][0], date);
        expectField(rows[i + 1][1], d.flux, date);
        expectField(rows[i + 1][2], mean, date);
    }
    // Guards against a comparison that passes with mostly empty means.
    EXPECT_GT(defined, 4000);
}

TEST(SolarSample, CyclesAreTheReferenceExtremes) {
    const std::vector<Month> months = referenceMonths(sampleDays());
    // The turns by their definition: lowest / highest within 40 months on
    // either side, among the months with a smoothed value; a month needs
    // one on both sides, else the series may go on past it.
    std::vector<std::string> expected = {"kind,month,spotsSmoothed"};
    for (std::size_t i = 1; i + 1 < months.size(); ++i) {
        if (!months[i - 1].spotsSmoothed || !months[i].spotsSmoothed || !months[i + 1].spotsSmoothed)
            continue;
        bool lowest = true, highest = true;
        // The window is clipped at the ends of the series: for i = 10 it runs from 0 to 50.
        // Without the test, i - 40 would wrap around.
        for (std::size_t j = (i >= 40 ? i - 40 : 0); j <= i + 40 && j < months.size(); ++j) {
            if (j == i || !months[j].spotsSmoothed) continue;
            // An equal value also rules the month out, so a tie within the window yields no turn.
            if (*months[j].spotsSmoothed <= *months[i].spotsSmoothed) lowest = false;
            if (*months[j].spotsSmoothed >= *months[i].spotsSmoothed) highest = false;
        }
        char line[64];
        if (lowest || highest) {
            std::snprintf(line, sizeof line, "%s,%04d-%02d,%.1f", lowest ? "minimum" : "maximum",
                          months[i].year, months[i].month, *months[i].spotsSmoothed);
            expected.push_back(line);
        }
    }
    // The sample spans the last minimum and maximum of the cycle.
    ASSERT_EQ(expected.size(), 3u);
    // Fixed values check the reference itself, apart from the command's output.
    EXPECT_EQ(expected[1], "minimum,2008-12,2.3");
    EXPECT_EQ(expected[2], "maximum,2014-04,116.4");
    std::string text;
    for (const auto& line : expected) text += line + "\n";
    EXPECT_EQ(run({"cycles", HLX_SAMPLE_DATA_FILE}), text);
}

TEST(SolarSample, UpdateBringsACutSampleBackToTheWholeOne) {
    const std::string shared = HLX_SHARED_DATA_DIR;
    if (!std::filesystem::is_directory(shared)) GTEST_SKIP() << "no published data at " << shared;
    std::string whole;
    ASSERT_TRUE(platform::readWholeFile(HLX_SAMPLE_DATA_FILE, whole));
    // Cut after the last line of 2015; the update must give back the rest.
    const std::size_t cut = whole.find("01/01/16");
    // Without this, a missing date would leave the whole file uncut and the update with nothing to
    // restore.
    ASSERT_NE(cut, std::string::npos);

    platform::testing::TempFolder folder;
    const std::string file = folder.file("sample.dat");
    ASSERT_TRUE(platform::writeFileSafely(file, whole.substr(0, cut)));
    const std::string out = run({"update", file, "--sunspots", shared + "/SN_d_tot_V2.0.csv",
                                 "--flux", shared + "/fluxtable.txt"});
    std::string updated;
    ASSERT_TRUE(platform::readWholeFile(file, updated));
    EXPECT_TRUE(updated == whole) << "the update differs from the sample file";
    EXPECT_EQ(out.substr(0, out.find('\n')), "days added: 439");
    // A second update must find nothing to add; 14 characters cover the expected text with its
    // newline.
    EXPECT_EQ(run({"update", file, "--sunspots", shared + "/SN_d_tot_V2.0.csv", "--flux",
                   shared + "/fluxtable.txt"})
                  .substr(0, 14),
              "days added: 0\n");
}

}  // namespace
}  // namespace hlxdata
