// The averages CSV against the plain formatter it replaced: the general
// integer and "%.1f" conversions, and quoting by string.

#include "plotter/hlxdata/averages_csv.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/number_text.h"

namespace hlxdata {
namespace {

// The quoting rule spelled out step by step, as the expected text for the formatter under test. A
// date with no comma and no double quote goes out as it is; otherwise it is put in quotes and each
// quote inside is doubled, so a,"b" becomes "a,""b""".
std::string previousField(std::string_view date) {
    bool plain = true;
    for (char c : date) plain = plain && c != ',' && c != '"';
    if (plain) return std::string(date);
    std::string quoted = "\"";
    for (char c : date) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string previousLine(int index, const plotter::SolarRecord& r) {
    using platform::formatInteger;
    return formatInteger(index) + "," + previousField(r.dateText()) + "," + formatInteger(r.spots) +
           "," + platform::formatFixed(r.flux, 1) + "," + formatInteger(r.avSpots) + "," +
           formatInteger(r.avFlux) + "\n";
}

// The three averages and counts must fit 16 bits, since the casts would change larger values; the
// callers keep to -32768 to 32767.
plotter::SolarRecord record(const char* date, int spots, double flux, int avSpots, int avFlux) {
    plotter::SolarRecord r;
    r.setDate(date);
    r.spots = static_cast<std::int16_t>(spots);
    r.flux = flux;
    r.avSpots = static_cast<std::int16_t>(avSpots);
    r.avFlux = static_cast<std::int16_t>(avFlux);
    return r;
}

TEST(AveragesCsv, LinesAreThoseOfThePreviousFormatter) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Decimal halves are often no halves in binary: 9.95 is stored slightly below and gives 9.9,
    // whereas 0.25 is an exact tie and rounds to the even 0.2. -0.04 keeps its sign as -0.0.
    const double fluxes[] = {0.0,       -0.0,       0.05,        0.15,        0.25,
                             0.35,      0.95,       9.95,        82.45,       82.449999,
                             99.95,     100.05,     -0.04,       -0.05,       -2.25,
                             -82.45,    99999.95,   12345.65,    99999999.95, 99999999.94,
                             100000000, 123456789.25, 1e10,      -1e10,       1e300,
                             -1e300,    4.9e-324,   kInf,        -kInf,       std::nan("")};
    const int integers[] = {0, 7, 9, 10, 99, 100, 999, 1000, 9999, 10000, 32767, -1, -9, -10,
                            -999, -1000, -32767, -32768};
    const char* dates[] = {"01/01/95", "",         "1/1/95",    "a,b",
                           "\"q\"",    "01,01,95", "01/01/9\"", "\"\"\"\"\"\"\"\"\"",
                           "123456789", "1234567,"};
    const int indexes[] = {0, 9, 10, 99, 100, 999, 1000, 9999, 10000, 32766};

    int n = 0;
    std::string actual, expected;
    // ASSERT_EQ leaves just this lambda, so the loops go on after a failure and n counts the
    // checks that passed. actual is left holding the line, which the flux loop searches
    // afterwards.
    auto check = [&](int index, const plotter::SolarRecord& r) {
        actual.clear();
        appendAveragesCsvLine(actual, index, r);
        expected = previousLine(index, r);
        ASSERT_EQ(actual, expected);
        ++n;
    };
    for (double flux : fluxes) {
        SCOPED_TRACE(flux);
        check(1, record("01/01/95", 1, flux, 0, 0));
        // Where printf gives the same text, it must be printf's.
        char printed[400];
        // 400 characters hold the longest case: -1e300 needs a sign, 301 digits and .0, 304 in
        // all. The commas added in the search make it match a whole field.
        std::snprintf(printed, sizeof printed, "%.1f", flux);
        EXPECT_NE(actual.find(std::string(",") + printed + ","), std::string::npos) << actual;
    }
    for (int value : integers) {
        SCOPED_TRACE(value);
        check(0, record("01/01/95", value, 1.0, value, value));
        // -value - 1 mirrors a number within the 16-bit range, -32768 to 32767 and back, where
        // plain negation of -32768 would not fit. A negative value is no index, so 0 is used.
        check(value < 0 ? 0 : value, record("01/01/95", -value - 1, 1.0, 0, -value - 1));
    }
    for (const char* date : dates) {
        SCOPED_TRACE(date);
        check(3, record(date, 1, 1.0, 0, 0));
    }
    for (int index : indexes) {
        SCOPED_TRACE(index);
        check(index, record("01/01/95", 1, 1.0, 0, 0));
    }
    EXPECT_GT(n, 0);
}

TEST(AveragesCsv, TheWholeFileIsTheHeadingAndEveryLine) {
    // Many lines, so that the output is handed on in several pieces.
    plotter::RecordStore store;
    constexpr int kCount = 5000;
    ASSERT_TRUE(store.allocate(kCount * plotter::kRecordBytes));
    std::string expected = kAveragesCsvHeading;
    for (int i = 0; i < kCount; ++i) {
        // Every seventh date needs quoting, and avFlux climbs from -32768 in steps of 7, so the
        // lines differ in length and in sign.
        const plotter::SolarRecord r =
            record(i % 7 == 0 ? "a,\"b\"" : "01/01/95", i % 1000 - 500, i * 1.05 - 2000.0,
                   -i % 32768, i * 7 % 65536 - 32768);
        store.writeRecord(i, r);
        expected += previousLine(i, r);
    }
    // The writer goes by lastIndex, which is one less than the count.
    store.lastIndex = kCount - 1;
    std::ostringstream out;
    writeAveragesCsv(store, out);
    EXPECT_EQ(out.str(), expected);

    plotter::RecordStore empty;
    std::ostringstream none;
    writeAveragesCsv(empty, none);
    EXPECT_EQ(none.str(), kAveragesCsvHeading);
}

}  // namespace
}  // namespace hlxdata
