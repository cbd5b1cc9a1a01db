#pragma once
// Calendar days for the data file's MM/DD/YY dates, and day numbers for
// spans between them.
//
// The data file's years have two digits. Where a century is needed, 50-99
// are 1950-1999 and 00-49 are 2000-2049: the data that people keep starts in
// the 1950s at the earliest, and a day after 2049 cannot be written in a way
// the file could read back.

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace plotter {

// A day of the proleptic Gregorian calendar, ordered by year, month, day.
struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const CivilDate&) const = default;
};

// The first and last days a data file's two-digit year can name.
inline constexpr CivilDate kFirstDataFileDay{1950, 1, 1};
inline constexpr CivilDate kLastDataFileDay{2049, 12, 31};

bool isLeapYear(int year);
// True for a real day in years 1 to 9999.
bool isCalendarDay(int year, int month, int day);

// Reads the data file's form of a day, "MM/DD/YY": month and day of one or
// two digits, the year of exactly two, nothing before or after. Nothing when
// the text is not a real day.
std::optional<CivilDate> parseDataFileDate(std::string_view text);

// The data file's form of a day, "MM/DD/YY" (the year modulo 100).
std::string formatDataFileDate(const CivilDate& date);

// Days since 1970-01-01 (negative before it), and back.
long dayNumber(const CivilDate& date);
CivilDate civilDate(long dayNumber);

}  // namespace plotter
