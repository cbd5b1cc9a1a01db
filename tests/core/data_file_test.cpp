// The data file's line format and its reader.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <locale>

#include "data_file_fixture.h"

namespace plotter::testing {
namespace {

using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONSTOP;
using platform::MB_YESNO;

// The parser gives no error for a bad field: each row must still yield a record, with 0 for a
// number that has no usable beginning. A reader change that starts rejecting such lines would drop
// records here.
TEST(RecordLine, ParsesFieldsLeniently) {
    struct Case {
        const char* name;
        const char* line;
        const char* date;
        int spots;
        double flux;
    };
    // Blanks separate the fields, and a date token is cut to 9 characters with its rest thrown
    // away. In the tab row the token is "01/01/95\t73", so 73 vanishes with the cut, 82.4 becomes
    // the spots (82) and "more" becomes the flux (0.0). Spots too large for 16 bits stop at 32767
    // instead of wrapping.
    const Case cases[] = {
        {"as written", "01/01/95     73    82.4", "01/01/95", 73, 82.4},
        {"line end dropped", "01/01/95     73    82.4\r\n", "01/01/95", 73, 82.4},
        {"no digits in spots", "01/01/95    abc    82.4", "01/01/95", 0, 82.4},
        {"digits then text", "01/01/95    12x    82.4", "01/01/95", 12, 82.4},
        {"text after flux", "01/01/95     73    82.4 xyz", "01/01/95", 73, 82.4},
        {"no flux", "01/01/95     73          ", "01/01/95", 73, 0.0},
        {"negative spots", "01/01/95     -5    82.4", "01/01/95", -5, 82.4},
        {"spots beyond 16 bits", "01/01/95  99999    82.4", "01/01/95", 32767, 82.4},
        {"long date cut to 9", "01/01/1995ABC 73 82.4", "01/01/199", 73, 82.4},
        {"short date after its blanks", "  1/1/95     73    82.4", "1/1/95", 73, 82.4},
        {"eight blanks: empty date", "             73    82.4", "", 73, 82.4},
        {"tab is no separator", "01/01/95\t73 82.4 more text", "01/01/95\t", 82, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolarRecord r = parseRecordLine(c.line);
        EXPECT_EQ(r.dateText(), c.date);
        EXPECT_EQ(r.spots, c.spots);
        EXPECT_DOUBLE_EQ(r.flux, c.flux);
        // The line carries no averages, so the parser has to leave both at zero and not at
        // whatever the memory held.
        EXPECT_EQ(r.avSpots, 0);
        EXPECT_EQ(r.avFlux, 0);
    }
}

TEST(RecordLine, LenientDoubleTakesTheLongestValidBeginning) {
    // An exponent counts when it has digits, so "1e" and "1e+x" stay 1.0 while "2E-1" is 0.2. The
    // words inf and nan, a lone sign or point, and the overflowing "1e999" all give 0.0. "0x1A"
    // stops after its 0, and a comma ends the number as any other stray character does.
    const std::pair<const char*, double> cases[] = {
        {"82.4 xyz", 82.4}, {"abc", 0.0},  {"1e3", 1000.0}, {"-5.5", -5.5},  {"+3", 3.0},
        {".5", 0.5},        {"  \t7.25", 7.25}, {"5.", 5.0}, {"1e", 1.0},    {"1e+x", 1.0},
        {"2E-1", 0.2},      {"-", 0.0},    {".", 0.0},      {"inf", 0.0},    {"nan", 0.0},
        {"0x1A", 0.0},      {"1e999", 0.0}, {"", 0.0},      {"150,7", 150.0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(parseLenientDouble(text), expected);
    }
}

TEST(RecordLine, LenientDoubleRoundsAsTheGeneralConversion) {
    // The short decimal numbers of data files take a quick path; it must
    // give the very double the general conversion gives.
    std::uint64_t state = 12345;
    // A linear congruential generator with a fixed seed, so every run checks the same texts and a
    // failure can be repeated. The shift keeps the upper 31 bits, because the low bits of such a
    // generator repeat after short periods.
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    };
    for (int n = 0; n < 200000; ++n) {
        // Up to 15 digits, which as a whole number stay below 2^53 and so fit a double exactly.
        const int digits = 1 + static_cast<int>(next() % 15);
        std::string text;
        if (next() % 4 == 0) text += '-';
        // The point may fall anywhere from before the first digit to after the last. With 3
        // digits, 0 gives ".123" and 1 gives "1.23", while 3 is never reached by the loop and
        // gives the plain "123".
        const int point = static_cast<int>(next() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + next() % 10);
        }
        double expected = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double got = parseLenientDouble(text);
        // Comparing bytes also tells -0.0 from 0.0, which == would take as equal; a text such as
        // "-0.0" needs its sign kept. It allows no rounding difference in the last bit either.
        if (std::memcmp(&got, &expected, sizeof got) != 0) {
            ADD_FAILURE() << text << ": " << got << " instead of " << expected;
            // ADD_FAILURE does not leave the loop by itself; without the break a broken conversion
            // could report up to 200000 lines.
            break;
        }
    }
}

TEST(RecordLine, FormatsAsPrintfWould) {
    struct Case {
        const char* date;
        int spots;
        double flux;
        const char* line;
    };
    // The layout is the date in at least 8 columns, 4 blanks, spots in at least 3, 3 blanks, and
    // flux in at least 5 with one decimal. Wider numbers push the line out and are not cut, as
    // 1234 and 12345.7 show, but a date is cut to 9 characters. The value 0.35 gives 0.3 because
    // its nearest double lies just below 0.35.
    const Case cases[] = {
        {"01/01/95", 73, 82.4, "01/01/95     73    82.4"},
        {"1/1/95", 5, 7.0, "  1/1/95      5     7.0"},
        {"01/01/95", 1234, 12345.67, "01/01/95    1234   12345.7"},
        {"01/01/95", -5, -0.04, "01/01/95     -5    -0.0"},
        {"01/01/1995", 0, 0.0, "01/01/199      0     0.0"},
        // One decimal rounds the binary value half to even, as "%.1f" does.
        {"01/01/95", 1, 0.25, "01/01/95      1     0.2"},
        {"01/01/95", 1, 0.35, "01/01/95      1     0.3"},
        {"01/01/95", 1, 82.45, "01/01/95      1    82.5"},
        {"01/01/95", 1, 99.95, "01/01/95      1   100.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(recordLine(c.date, c.spots, c.flux), c.line);
    }
}

TEST(RecordLine, RecordsRoundTripThroughTheirText) {
    // Writing keeps one decimal, so 201.36 goes out as 201.4 and that is what comes back. The
    // round trip holds for the text, not for the original number.
    const SolarRecord r = parseRecordLine(recordLine("04/18/91", 153, 201.36));
    EXPECT_EQ(r.dateText(), "04/18/91");
    EXPECT_EQ(r.spots, 153);
    EXPECT_DOUBLE_EQ(r.flux, 201.4);
    // 8 for the date, 4 blanks, 3 for spots, 3 blanks and 5 for flux make 23, the shortest length
    // the reader takes as a record.
    EXPECT_EQ(recordLine("04/18/91", 153, 201.36).size(), 23u);
}

TEST(RecordLine, WrittenLayoutReadsAsTheGeneralPass) {
    // Lines in the writer's own columns are read by position; a blank after
    // the flux takes any line off that path without changing what it means,
    // so both reads must agree, byte for byte and bit for bit.
    struct Case {
        const char* line;
        const char* date;
        int spots;
        double flux;
    };
    // Rows that look like the writer's columns but hold something odd must fall back to splitting
    // at blanks. In "1 3    82.4" the blank inside the spots column makes 1 the spots and 3 the
    // flux, and 82.4 is left over. The two very wide fluxes have 15 and 16 digits, one on each
    // side of the 15 that the random conversion test stops at.
    const Case cases[] = {
        {"01/01/95     73    82.4", "01/01/95", 73, 82.4},
        {"12/31/99      0     0.0", "12/31/99", 0, 0.0},
        {"12/31/99    999 99999.9", "12/31/99", 999, 99999.9},
        {"01/01/95      7   100.05", "01/01/95", 7, 100.05},
        {"01/01/95     73 12345678901234.5", "01/01/95", 73, 12345678901234.5},
        {"01/01/95     73 123456789012345.5", "01/01/95", 73, 123456789012345.5},
        {"01/01/95    -73    82.4", "01/01/95", -73, 82.4},
        {"01/01/95     73   -82.4", "01/01/95", 73, -82.4},
        {"01/01/95    1 3    82.4", "01/01/95", 1, 3.0},
        {"01/01/95    7      82.4", "01/01/95", 7, 82.4},
        {"01/01/95    073    82.4", "01/01/95", 73, 82.4},
        {"01/01/95     73  1 2.4", "01/01/95", 73, 1.0},
        {"01/01/95     73 1 82.4", "01/01/95", 73, 1.0},
        {"01/01/95     73    8 .4", "01/01/95", 73, 8.0},
        {"01/01/95     73   1e2.5", "01/01/95", 73, 100.0},
        {"01/01/95     73    82.x", "01/01/95", 73, 82.0},
        {"01,01\"95     73    82.4", "01,01\"95", 73, 82.4},
        {" 1/01/95     73    82.4", "1/01/95", 73, 82.4},
        {"01/01/95\t    73    82.4", "01/01/95\t", 73, 82.4},
        {"01/01/95     73\t   82.4", "01/01/95", 73, 82.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SolarRecord r = parseRecordLine(c.line);
        const SolarRecord general = parseRecordLine(std::string(c.line) + " ");
        EXPECT_EQ(r.date, general.date);
        EXPECT_EQ(r.spots, general.spots);
        // Bits are compared so that the two reads may not differ even by the sign of a zero.
        EXPECT_EQ(std::memcmp(&r.flux, &general.flux, sizeof r.flux), 0);
        EXPECT_EQ(r.dateText(), c.date);
        EXPECT_EQ(r.spots, c.spots);
        // Plain equality is meant here: EXPECT_DOUBLE_EQ would let a value pass that is up to 4
        // representable steps away.
        EXPECT_EQ(r.flux, c.flux);
    }
}

// Restores the process locale however the test ends.
class GermanLocale {
public:
    // Both settings are saved before anything changes. The C name is copied into a string because
    // a later setlocale call may overwrite the buffer it returns.
    GermanLocale() : global_(std::locale()), c_(std::setlocale(LC_ALL, nullptr)) {
        try {
            // Constructing a named locale throws std::runtime_error when the system does not have
            // it. The handler turns that into available() being false, so the test can skip
            // instead of failing.
            std::locale::global(std::locale("de_DE.UTF-8"));
            available_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        } catch (const std::runtime_error&) {
            available_ = false;
        }
    }
    // The C++ locale goes back first, since std::locale::global also sets the C locale when the
    // locale has a name. The saved C name is set last and so has the final word.
    ~GermanLocale() {
        std::locale::global(global_);
        std::setlocale(LC_ALL, c_.c_str());
    }
    bool available() const { return available_; }

private:
    std::locale global_;
    std::string c_;
    bool available_ = false;
};

TEST_F(DataFileTest, NumbersIgnoreTheUserLocale) {
    // This must live to the end of the test, as its destructor puts the old locale back, on the
    // skip and on a failed ASSERT too.
    GermanLocale german;
    if (!german.available()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    char check[16];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    // Proves that printf now writes a decimal comma. Without this check the rest could pass merely
    // because the locale never took effect.
    ASSERT_STREQ(check, "1,5") << "the German locale is not in effect";

    EXPECT_DOUBLE_EQ(parseLenientDouble("150.7"), 150.7);
    EXPECT_EQ(recordLine("01/01/95", 73, 150.7), "01/01/95     73   150.7");

    writeFile(std::string(kIdLine) + "\r\n" + "01/01/95     73   150.7\r\n");
    ASSERT_TRUE(readDataFile(ctx));
    ASSERT_EQ(records().size(), 1u);
    EXPECT_DOUBLE_EQ(records()[0].flux, 150.7);
    ASSERT_TRUE(saveDataFile(ctx));
    // The saved text needs a point as well: with a comma, "150,7" would read back as 150.
    EXPECT_NE(fileText().find("01/01/95     73   150.7\r\n"), std::string::npos);
}

TEST(StandardHeader, HasTwentyFixedLines) {
    const std::string header = standardHeader();
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // Each turn cuts one line and steps over its CR LF. The final CR LF leaves pos at the end of
    // the text, so no empty line is added after the last one.
    while (pos < header.size()) {
        const std::size_t end = header.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(header.substr(pos, end - pos));
        pos = end + 2;
    }
    // An ASSERT, because the fixed indexes below would run past the vector if lines were missing.
    ASSERT_EQ(lines.size(), 20u);
    const std::string hyphens = "!" + std::string(75, '-');
    EXPECT_EQ(lines[0], kIdLine);
    for (int i : {1, 4, 14, 17, 19}) EXPECT_EQ(lines[static_cast<std::size_t>(i)], hyphens) << i;
    EXPECT_EQ(lines[2], "! DO NOT REMOVE THE PRECEEDING LINE!  It is checked when the data file is");
    EXPECT_EQ(lines[5], "! Data in this file was compiled from various sources. Before April 18, 1991");
    EXPECT_EQ(lines[6].rfind("! ", 0), 0u);
    EXPECT_NE(lines[6].find("WWV"), std::string::npos);
    EXPECT_EQ(lines[7], "! it), but WWV only transmits the solar flux values.  For this reason, Sun");
    EXPECT_EQ(lines[9], "! S = 33.52 * SQRT(85.12 + F) - 408.99");
    EXPECT_EQ(lines[13], "! packet BBS's around the country.");
    EXPECT_EQ(lines[16], "! exclamation mark, as was done with the preceeding lines.");
    EXPECT_EQ(lines[18], "! 73's es GL de HELIOX ..... 11/94");
    // Each header line has to be a comment, or the reader could take one of 23 or more characters
    // for a record.
    for (const std::string& line : lines) EXPECT_EQ(line[0], '!');
}

TEST_F(DataFileTest, ReadsIdentificationAndRecordsOnly) {
    settings.CloseDays = 2;
    writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 73, 82.4),
                         recordLine("01/02/95", 90, 80.0), recordLine("01/03/95", 60, 90.5),
                         recordLine("01/04/95", 90, 70.1)}));
    ASSERT_TRUE(readDataFile(ctx));

    EXPECT_TRUE(boxes.calls().empty());
    EXPECT_EQ(spotsRead(), (std::vector<int>{73, 90, 60, 90}));
    EXPECT_EQ(records()[0].dateText(), "01/01/95");
    EXPECT_EQ(store.lastIndex, 3);
    EXPECT_EQ(store.closeEnd, 3);
    EXPECT_EQ(settings.CloseDays, 2);
    // Ties go to the later record.
    EXPECT_EQ(store.hiSpotsIndex, 3);
    EXPECT_EQ(store.loSpotsIndex, 2);
    EXPECT_EQ(store.hiFluxIndex, 2);
    EXPECT_EQ(store.loFluxIndex, 3);
    EXPECT_FALSE(store.fileChanged);
    // The plan: file length / 24 records and 32 spare.
    EXPECT_EQ(store.capacityRecords(), fileText().size() / 24 + 32);
    // The point array gets lastIndex + 5 places, here 3 + 5. A file without records has lastIndex
    // -1 and so gets 4.
    EXPECT_EQ(view.pointArray.capacity(), 3u + 5u);
    EXPECT_EQ(view.justLoadedCalls, 1);
    EXPECT_EQ(view.recordsChangedCalls, 1);
    // The scroll range is what the close-up does not show: lastIndex 3 less CloseDays 2 gives 1.
    EXPECT_EQ(view.scrollRanges, std::vector<int>{1});
    EXPECT_EQ(cursor.events(), (std::vector<std::string>{"wait", "arrow"}));
}

TEST_F(DataFileTest, LineKindsAndLineEnds) {
    const std::string line23 = recordLine("01/01/95", 73, 82.4);
    const std::string line22 = "01/01/95    11    82.4";  // looks like a record, one short
    ASSERT_EQ(line22.size(), 22u);
    writeFile(std::string(kIdLine) + "\n" +      // LF alone ends a line too
              "!" + line23 + "\r\n" +            // a comment
              line22 + "\r\n" + "\r\n" +         // short lines, a blank one among them
              recordLine("01/02/95", 2, 1.0) + "\n" + line23 + "\r\n" +
              recordLine("01/03/95", 99, 9.0));  // last line without a line end
    ASSERT_TRUE(readDataFile(ctx));
    // The comment, the 22-character line and the blank one are passed over, and so is the record
    // with 99 spots, since its line has no line end. File order is kept; dates are not sorted.
    EXPECT_EQ(spotsRead(), (std::vector<int>{2, 73}));
}

TEST_F(DataFileTest, IdentificationIsCaseSensitiveAndWithinTheFirstPiece) {
    struct Case {
        const char* name;
        std::string firstLine;
        bool accepted;
    };
    const Case cases[] = {
        {"in the middle", "xyz HELIOX Solar Data Plot Version 2 Data File (copy)", true},
        {"no comment mark", "HELIOX Solar Data Plot Version 2 Data File", true},
        {"lower case", "! heliox solar data plot version 2 data file", false},
        {"past 130 characters", std::string(100, '!') + std::string(kIdLine), false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so boxes from the row before must go before they are counted
        // again.
        boxes.clear();
        const std::string text =
            c.firstLine.empty() ? "" : crlfLines({c.firstLine, recordLine("01/01/95", 7, 1.0)});
        writeFile(text);
        const bool loaded = readDataFile(ctx);  // the upgrade question is answered No
        EXPECT_EQ(loaded, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.calls().empty());
            EXPECT_EQ(spotsRead(), std::vector<int>{7});
        } else {
            // A refused file brings two boxes in order: the question whether to convert, then,
            // after the No, the message that reading failed.
            ASSERT_EQ(boxes.calls().size(), 2u);
            EXPECT_EQ(boxes.calls()[0].caption, "INCORRECT FILE");
            EXPECT_EQ(boxes.calls()[0].style, MB_ICONSTOP | MB_YESNO | platform::MB_DEFBUTTON2);
            EXPECT_EQ(boxes.calls()[1].text,
                      "Unable To Read Data File\n\nSee the ERROR MESSAGES In The\n"
                      "HELP File For More Information!");
            EXPECT_EQ(boxes.calls()[1].style, MB_ICONSTOP);
            expectEmptyStore();
            EXPECT_EQ(fileText(), text) << "a declined conversion leaves the file alone";
        }
    }
}

TEST_F(DataFileTest, LongLinesAreReadInPiecesOf130) {
    const std::string first = recordLine("01/01/95", 73, 82.4);
    // The 23 characters and 107 blanks fill one piece exactly, so the record joined on behind them
    // starts the next piece.
    const std::string padded = first + std::string(130 - first.size(), ' ');
    // A comment longer than a piece goes on as a record line of its own.
    const std::string longComment = "!" + std::string(129, '-') + recordLine("02/02/95", 5, 6.0);
    // A very long line is only many pieces: records of its characters.
    const std::string huge(100 * 130, 'x');
    writeFile(crlfLines({std::string(kIdLine), padded + recordLine("01/02/95", 80, 90.1),
                         longComment, huge}));
    ASSERT_TRUE(readDataFile(ctx));
    const std::vector<SolarRecord> r = records();
    // The padded line gives two records, the comment's overrun gives one, and 13000 characters of
    // x give 100 pieces of 130. The empty piece left at the end of that line is no record.
    ASSERT_EQ(r.size(), 3u + 100u);
    EXPECT_EQ(r[0].spots, 73);
    EXPECT_DOUBLE_EQ(r[0].flux, 82.4);
    EXPECT_EQ(r[1].dateText(), "01/02/95");
    EXPECT_EQ(r[2].dateText(), "02/02/95");
    EXPECT_EQ(r[3].dateText(), "xxxxxxxxx");
}

TEST_F(DataFileTest, PieceEndsHoldWhereverTheReadBlocksEnd) {
    // The stagger plot counts pieces, so the records it takes show where
    // each piece ended: after the start day's line come the line under test,
    // then the records 2 and 3; every second piece is taken.
    const struct {
        const char* name;
        std::string line;
        // A piece is 130 characters with the line end counted as one, CR LF or LF alike. So 129
        // characters and CR LF fit, while 130 leave the line end to an empty piece, which still
        // counts for the interval. With {1, 3}: the start is taken, the cut skipped, the empty
        // piece due but no record, record 2 skipped, record 3 taken. In the 260 row the second cut
        // is due and gives a record with 0 spots.
        std::vector<int> spots;
    } rows[] = {
        {"129 and CR LF: one piece", std::string(129, 'x') + "\r\n", {1, 2}},
        {"130 and CR LF: cut, then an empty one", std::string(130, 'x') + "\r\n", {1, 3}},
        {"130 and LF: cut, then an empty one", std::string(130, 'x') + "\n", {1, 3}},
        {"128, CR, CR LF: one piece", std::string(128, 'x') + "\r\r\n", {1, 2}},
        {"129, CR, CR LF: cut, then an empty one", std::string(129, 'x') + "\r\r\n", {1, 3}},
        {"260 and CR LF: two cuts, then an empty one", std::string(260, 'x') + "\r\n", {1, 0, 2}},
    };
    constexpr std::size_t kBlock = 65536;  // the reader's block
    const std::string head = std::string(kIdLine) + "\r\n";
    const std::string startLine = recordLine("01/01/95", 1, 1.0) + "\r\n";
    const std::string tail = crlfLines({recordLine("02/02/95", 2, 2.0), recordLine("03/03/95", 3, 3.0)});
    for (const auto& row : rows) {
        // Bytes of the line under test that lie in the first block.
        for (std::size_t inFirst : {std::size_t{0}, std::size_t{128}, std::size_t{129},
                                    std::size_t{130}, std::size_t{131}, row.line.size() - 1}) {
            // An offset at or beyond the line's size would no longer split it. The row of 130 and
            // LF has 131 bytes, so 131 is left out there.
            if (inFirst >= row.line.size()) continue;
            SCOPED_TRACE(std::string(row.name) + ", in the first block: " + std::to_string(inFirst));
            // Short comment lines fill the block up to the line.
            std::size_t fill = kBlock - inFirst - head.size() - startLine.size();
            std::string filler;
            // Each comment takes take + 2 bytes with its CR LF. A full one of 102 is used while at
            // least 105 remain, which leaves 3 or more, enough for a last "!" and CR LF. Otherwise
            // fill - 2 could reach 0 and take - 1 would wrap around. For 105 left the lines are
            // 102 and 3 bytes. All stay below 130 characters, so none is cut.
            while (fill > 0) {
                const std::size_t take = fill >= 105 ? 100 : fill - 2;
                filler += "!" + std::string(take - 1, '-') + "\r\n";
                fill -= take + 2;
            }
            // Set again for each pass, because a read that does not find its start day switches
            // the stagger plot off, and the next pass would then test nothing.
            settings.StaggerPlot = 1;
            settings.StaggerPlotDays = 2;
            settings.StaggerPlotStartDay = "01/01/95";
            boxes.clear();
            writeFile(head + filler + startLine + row.line + tail);
            ASSERT_TRUE(readDataFile(ctx));
            EXPECT_EQ(spotsRead(), row.spots);
        }
    }
}

TEST_F(DataFileTest, HeaderOnlyFileLoadsWithoutRecords) {
    writeFile(standardHeader());
    ASSERT_TRUE(readDataFile(ctx));
    // A file loaded without records is not an empty store; lastIndex -1 marks it, while a failed
    // read leaves the store empty.
    EXPECT_FALSE(store.empty());
    EXPECT_EQ(store.lastIndex, -1);
    EXPECT_EQ(store.hiFluxIndex, -1);
    EXPECT_EQ(store.loSpotsIndex, -1);
    // Kept at 1 rather than -1: the close-up pane divides by it.
    EXPECT_EQ(settings.CloseDays, 1);
    EXPECT_EQ(view.pointArray.capacity(), 4u);
    EXPECT_EQ(view.scrollRanges, std::vector<int>{0});

    ASSERT_TRUE(saveDataFile(ctx));
    EXPECT_EQ(fileText(), standardHeader());
}

TEST_F(DataFileTest, CloseDaysFollowsTheRecordCount) {
    // CloseDays is lowered to lastIndex but not below 1, and is never raised to fit a longer file.
    // With 300 records 252 stays and the scroll range is 299 - 252 = 47; with one record lastIndex
    // is 0, so CloseDays becomes 1 and the range is held at 0.
    const std::pair<int, int> cases[] = {{100, 99}, {1, 1}, {300, 252}};
    for (const auto& [count, closeDays] : cases) {
        SCOPED_TRACE(count);
        // The reader writes the lowered value back into the settings, so the wish for 252 has to
        // be renewed for each file.
        settings.CloseDays = 252;
        std::vector<std::string> lines{std::string(kIdLine)};
        for (int i = 0; i < count; ++i) lines.push_back(recordLine("01/01/95", i, 1.0));
        writeFile(crlfLines(lines));
        ASSERT_TRUE(readDataFile(ctx));
        EXPECT_EQ(store.lastIndex, count - 1);
        EXPECT_EQ(store.closeEnd, count - 1);
        EXPECT_EQ(settings.CloseDays, closeDays);
        EXPECT_EQ(view.scrollRanges.back(), std::max(count - 1 - closeDays, 0));
    }
}

TEST_F(DataFileTest, MissingFileLeavesTheStoreEmpty) {
    path = dir.file("nowhere/GRAPH.DAT");
    EXPECT_FALSE(readDataFile(ctx));
    expectOneBox("Could Not Open Data File\n" + path, "ReadData", MB_ICONSTOP);
    expectEmptyStore();
    // The read ends before the scroll range is touched. Compare the failure for the points, where
    // a range of 0 has been set.
    EXPECT_TRUE(view.scrollRanges.empty());
}

TEST_F(DataFileTest, WhatIsNotARegularFileIsRefusedAtOnce) {
    // A FIFO without a writer would hang an ordinary open, /dev/zero would
    // fill the memory; each is told as a file that cannot be opened.
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* reason;
    } rows[] = {
        {fifo, "Not a regular file"},
        {dir.path(), "Is a directory"},
        {"/dev/zero", "Not a regular file"},
        {dir.file("none.dat"), "No such file or directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        boxes.clear();
        view.openFailures.clear();
        path = row.path;
        EXPECT_FALSE(readDataFile(ctx));
        expectOneBox("Could Not Open Data File\n" + path, "ReadData", MB_ICONSTOP);
        // The user sees the same box in each case; the exact reason goes to the view separately.
        EXPECT_EQ(view.openFailures, std::vector<std::string>{row.reason});
        expectEmptyStore();
    }
}

TEST_F(DataFileTest, AHugeFileIsReadInBlocksAndCutAtTheStoresSize) {
    // A sparse file of 1 GiB behind one real record: the reader keeps what
    // the store holds and no more.
    writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 7, 70.0)}));
    // The file grows by zero bytes without line ends, so the reader meets them as pieces of 130
    // characters, and these count as records until the store is full.
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
    ASSERT_TRUE(readDataFile(ctx));
    EXPECT_EQ(records().front().spots, 7);
    EXPECT_EQ(store.lastIndex, kMaxRecords - 1);
    // Planning from the length alone would ask for about 44.7 million records (2^30 / 24), so the
    // plan has to be limited to the store's size as well.
    EXPECT_LE(store.capacityBytes(), (std::size_t(kMaxRecords) + 32) * kRecordBytes);
}

TEST_F(DataFileTest, PathKeepsItsLetterCase) {
    writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 1, 1.0)}));
    ASSERT_TRUE(readDataFile(ctx));
    EXPECT_EQ(path, dir.file("Graph.dat"));
}

TEST_F(DataFileTest, ShortMemoryForTheRecordsLeavesTheStoreEmpty) {
    writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 1, 1.0)}));
    store.failNextAllocations(1);
    EXPECT_FALSE(readDataFile(ctx));
    expectOneBox("Could Not Allocate Memory", "GlobalAlloc", MB_ICONSTOP);
    expectEmptyStore();
    // The arrow has to return on the failing path too, or the wait cursor would stay.
    EXPECT_EQ(cursor.events(), (std::vector<std::string>{"wait", "arrow"}));
    EXPECT_EQ(view.recordsChangedCalls, 0);
}

TEST_F(DataFileTest, ShortMemoryForThePointsLeavesTheStoreEmpty) {
    settings.CloseDays = 1;
    writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 1, 1.0),
                         recordLine("01/02/95", 2, 2.0), recordLine("01/03/95", 3, 3.0)}));
    view.pointArray.failNextAllocations(1);
    EXPECT_FALSE(readDataFile(ctx));
    expectOneBox("Could Not Allocate Memory", "PointArray", MB_ICONSTOP);
    // The records were already in memory when the points failed; they must be given up as well, so
    // that no half-loaded file remains.
    expectEmptyStore();
    EXPECT_FALSE(view.pointArray.present());
    EXPECT_EQ(view.scrollRanges, std::vector<int>{0});
    EXPECT_EQ(view.recordsChangedCalls, 0);
}

TEST_F(DataFileTest, MoreRecordsThanTheStoreCanIndexAreCut) {
    std::string text = std::string(kIdLine) + "\r\n";
    const std::string line = recordLine("01/01/95", 1, 1.0) + "\r\n";
    for (int i = 0; i < kMaxRecords + 100; ++i) text += line;
    writeFile(text);
    ASSERT_TRUE(readDataFile(ctx));
    EXPECT_EQ(store.lastIndex, kMaxRecords - 1);
    // Cutting is a warning and not a failure: the read still returns true and the records that fit
    // are kept.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "ReadData");
    EXPECT_EQ(boxes.calls()[0].style, MB_ICONEXCLAMATION);
    EXPECT_NE(boxes.calls()[0].text.find("32767"), std::string::npos);
    EXPECT_FALSE(store.fileChanged);
}

TEST_F(DataFileTest, ChangedRecordsAreOfferedForSavingBeforeARead) {
    writeFile(crlfLines({std::string(kIdLine), recordLine("01/01/95", 1, 1.0)}));
    ASSERT_TRUE(readDataFile(ctx));
    SolarRecord changed;
    ASSERT_TRUE(store.readRecord(0, changed));
    changed.spots = 42;

    // The order matters. No leaves the file with 1, and then Yes writes 42 to it; the other way
    // round, the read after No would find the saved 42.
    for (const int answer : {platform::IDNO, platform::IDYES}) {
        SCOPED_TRACE(answer);
        // The read after an answer of No has replaced the record by the file's own, so the change
        // is made anew in each pass.
        store.writeRecord(0, changed);
        store.fileChanged = true;
        boxes.clear();
        boxes.pushAnswer(answer);
        ASSERT_TRUE(readDataFile(ctx));
        expectOneBox("Data File Has Changed - Do You Want To Save It?", "FILE CHANGED",
                     platform::MB_ICONQUESTION | MB_YESNO);
        EXPECT_EQ(spotsRead(), std::vector<int>{answer == platform::IDYES ? 42 : 1});
        EXPECT_FALSE(store.fileChanged);
    }
}

// A file with a 20-line header whose records start on line 21; the sun spot
// number of each record is its line number, and its date names the line.
class StaggerTest : public DataFileTest {
protected:
    static std::string dateOfLine(int line) {
        char date[16];
        std::snprintf(date, sizeof date, "D%07d", line);
        return date;
    }
    void writeRecords(int lastLine) {
        std::string text = standardHeader();
        for (int line = 21; line <= lastLine; ++line)
            text += recordLine(dateOfLine(line), line, 1.0) + "\r\n";
        writeFile(text);
    }
};

TEST_F(StaggerTest, KeepsWholeIntervalsAroundTheStartDay) {
    writeRecords(220);
    settings.StaggerPlot = 1;
    settings.StaggerPlotDays = 28;
    settings.StaggerPlotStartDay = dateOfLine(121);
    ASSERT_TRUE(readDataFile(ctx));
    EXPECT_TRUE(boxes.calls().empty());
    // The start day fixes the phase, and the samples run both ways from it: back over 93 and 65 to
    // 37, where the next step, 9, would lie in the header, and on to 205, since 233 is past the
    // last line.
    EXPECT_EQ(spotsRead(), (std::vector<int>{37, 65, 93, 121, 149, 177, 205}));
    EXPECT_EQ(settings.StaggerPlot, 1);
    EXPECT_EQ(store.capacityRecords(), fileText().size() / 24 / 28 + 32);
}

TEST_F(StaggerTest, IntervalOfOneOrLessTakesEveryRecord) {
    for (const int days : {1, 0, -3}) {
        SCOPED_TRACE(days);
        writeRecords(60);
        settings.StaggerPlot = 1;
        settings.StaggerPlotDays = static_cast<std::int16_t>(days);
        settings.StaggerPlotStartDay = dateOfLine(40);
        ASSERT_TRUE(readDataFile(ctx));
        EXPECT_EQ(store.lastIndex, 39);
    }
}

TEST_F(StaggerTest, MissingStartDayReadsEverything) {
    writeRecords(60);
    settings.StaggerPlot = 1;
    settings.StaggerPlotStartDay = "12/31/99";
    ASSERT_TRUE(readDataFile(ctx));
    expectOneBox("Specified Stagger Plot Day Not Found\nStagger Plot Disabled", "Day Not Found",
                 MB_ICONEXCLAMATION);
    // The setting itself is switched off, so the plot does not go on as if staggered after every
    // record was read.
    EXPECT_EQ(settings.StaggerPlot, 0);
    EXPECT_EQ(store.lastIndex, 39);
    EXPECT_EQ(cursor.events(), (std::vector<std::string>{"wait", "arrow"}));
}

TEST_F(StaggerTest, ShorterStartDayIsComparedWithItsEnd) {
    // Eight characters are compared, the start day's terminator among them,
    // so a shorter day does not match a line that merely begins with it.
    writeFile(standardHeader() + "1/1/89\r\n" + "1/1/89        5       1.0\r\n");
    settings.StaggerPlot = 1;
    settings.StaggerPlotStartDay = "1/1/89";
    ASSERT_TRUE(readDataFile(ctx));
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].caption, "Day Not Found");
    // With the stagger plot off every record is read; the bare "1/1/89" line is too short to be
    // one.
    EXPECT_EQ(spotsRead(), std::vector<int>{5});
}

TEST_F(StaggerTest, MoreSamplesThanPlannedGrowTheBlock) {
    // Records on every 28th line and blank lines between them: the plan from
    // the file's length is far too small.
    std::string text = std::string(kIdLine) + "\r\n";
    const int samples = 1000;
    for (int i = 0; i < samples; ++i) {
        text += recordLine(i == 0 ? "START" : "01/01/95", i, 1.0) + "\r\n";
        // A record's line and 27 lone LFs make 28 lines, since blank lines count for the interval,
        // so each sample falls on a record.
        text += std::string(27, '\n');
    }
    writeFile(text);
    settings.StaggerPlot = 1;
    settings.StaggerPlotDays = 28;
    settings.StaggerPlotStartDay = "START";
    // Checks the setup: a sample takes 25 + 27 = 52 bytes, so the plan comes to 77 + 32 = 109
    // records for 1000 samples. If the plan were large enough, the test would not show any growth.
    ASSERT_LT(text.size() / 24 / 28 + 32, static_cast<std::size_t>(samples));
    ASSERT_TRUE(readDataFile(ctx));
    EXPECT_EQ(store.lastIndex, samples - 1);
    EXPECT_EQ(spotsRead().back(), samples - 1);
}

}  // namespace
}  // namespace plotter::testing
