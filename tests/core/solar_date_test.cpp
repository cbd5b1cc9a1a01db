// The data file's MM/DD/YY dates as calendar days, with the century rule.

#include "plotter/core/solar_date.h"

#include <gtest/gtest.h>

namespace plotter {
namespace {

TEST(SolarDate, ParsesDataFileDatesWithTheCenturyRule) {
    struct Case {
        const char* text;
        std::optional<CivilDate> expected;
    };
    const Case cases[] = {
        {"01/01/95", CivilDate{1995, 1, 1}},
        {"12/31/49", CivilDate{2049, 12, 31}},  // the last year of 2000-2049
        {"01/01/50", CivilDate{1950, 1, 1}},    // the first of 1950-1999
        {"12/31/99", CivilDate{1999, 12, 31}},
        {"01/01/00", CivilDate{2000, 1, 1}},
        {"1/5/04", CivilDate{2004, 1, 5}},      // one-digit month and day
        {"02/29/00", CivilDate{2000, 2, 29}},   // 2000 is a leap year
        {"02/29/96", CivilDate{1996, 2, 29}},
        {"02/29/01", std::nullopt},
        {"02/29/00 ", std::nullopt},
        {"02/30/04", std::nullopt},
        {"04/31/04", std::nullopt},
        {"13/01/95", std::nullopt},
        {"00/10/95", std::nullopt},
        {"01/00/95", std::nullopt},
        {"01/01/5", std::nullopt},     // the year has two digits
        {"01/01/1995", std::nullopt},  // and no more
        {"001/01/95", std::nullopt},
        {"01-01-95", std::nullopt},
        {"/01/95", std::nullopt},
        {"01//95", std::nullopt},
        {"01/01/", std::nullopt},
        {"+1/01/95", std::nullopt},
        {"", std::nullopt},
        {"Jan 1 95", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseDataFileDate(c.text), c.expected);
    }
}

TEST(SolarDate, FormatsTheYearWithTwoDigits) {
    EXPECT_EQ(formatDataFileDate({1995, 1, 2}), "01/02/95");
    EXPECT_EQ(formatDataFileDate({2000, 12, 31}), "12/31/00");
    EXPECT_EQ(formatDataFileDate({2049, 7, 4}), "07/04/49");
}

TEST(SolarDate, DayNumbersCountFrom1970) {
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(dayNumber({1969, 12, 31}), -1);
    EXPECT_EQ(dayNumber({2000, 3, 1}), 11017);
    EXPECT_EQ(dayNumber({1950, 1, 1}), -7305);
    EXPECT_EQ(civilDate(11016), (CivilDate{2000, 2, 29}));
}

TEST(SolarDate, EveryDayANameCanHoldFollowsTheOneBefore) {
    // Walks 1950-01-01 to 2049-12-31 day by day: each day number gives back
    // its day, which is the calendar's next day after the one before.
    CivilDate previous = civilDate(dayNumber(kFirstDataFileDay) - 1);
    EXPECT_EQ(previous, (CivilDate{1949, 12, 31}));
    for (long n = dayNumber(kFirstDataFileDay); n <= dayNumber(kLastDataFileDay); ++n) {
        const CivilDate d = civilDate(n);
        ASSERT_EQ(dayNumber(d), n);
        ASSERT_TRUE(isCalendarDay(d.year, d.month, d.day));
        const bool nextDay = d.year == previous.year && d.month == previous.month &&
                             d.day == previous.day + 1;
        const bool nextMonth = d.day == 1 && ((d.year == previous.year && d.month == previous.month + 1) ||
                                              (d.year == previous.year + 1 && d.month == 1 && previous.month == 12));
        ASSERT_TRUE(nextDay || nextMonth) << d.year << "-" << d.month << "-" << d.day;
        ASSERT_EQ(parseDataFileDate(formatDataFileDate(d)), d);
        previous = d;
    }
    EXPECT_EQ(previous, kLastDataFileDay);
}

}  // namespace
}  // namespace plotter
