/*
 * Turns the data file's slashed dates into checked calendar days and back, and calendar days into
 * running day numbers and back. Parsing splits at the first two slashes, reads each part as a
 * short number, settles the century and only then asks the calendar check, which in turn uses the
 * leap year rule. The two day number functions are inverses built on the same 400-year eras and
 * March-based years, so their constants must change together. No state is kept between calls.
 */
#include "plotter/core/solar_date.h"

namespace plotter {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One or two digits, the whole text.
std::optional<int> smallNumber(std::string_view text, std::size_t minDigits) {
    // The limit of two characters keeps the value at 99 or less, so the sum below cannot overflow,
    // and it also turns away a third slash.
    if (text.size() < minDigits || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool isCalendarDay(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes the table below.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const int days = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    return day <= days;
}

std::optional<CivilDate> parseDataFileDate(std::string_view text) {
    const std::size_t first = text.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const auto month = smallNumber(text.substr(0, first), 1);
    const auto day = smallNumber(text.substr(first + 1, second - first - 1), 1);
    const auto year = smallNumber(text.substr(second + 1), 2);
    if (!month || !day || !year) return std::nullopt;
    // The century comes before the day check because February depends on it: 02/29/00 passes since
    // 2000 is a leap year, as 1900 was not.
    const int fullYear = *year >= 50 ? 1900 + *year : 2000 + *year;
    if (!isCalendarDay(fullYear, *month, *day)) return std::nullopt;
    return CivilDate{fullYear, *month, *day};
}

std::string formatDataFileDate(const CivilDate& date) {
    auto two = [](int value) {
        return std::string{char('0' + value / 10 % 10), char('0' + value % 10)};
    };
    return two(date.month) + "/" + two(date.day) + "/" + two(date.year % 100);
}

// The days-from-civil calculation over 400-year eras (146097 days each),
// with the year starting in March so that the leap day comes last.
long dayNumber(const CivilDate& date) {
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // gives era -1, not 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long m = date.month;
    const long dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilDate(long number) {
    const long z = number + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing by 365. Day 1460 of an era gives 1459 / 365 = 3, and
    // the lines below then make it 29 February; a plain 1460 / 365 would give 4.
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return CivilDate{year, month, day};
}

}  // namespace plotter
