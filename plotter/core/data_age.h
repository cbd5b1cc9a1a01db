#pragma once
// How old the data are: the days from the last record's date to today, for
// hlxdata info and the window's notice on stale data.

#include <optional>
#include <string>

#include "plotter/core/record_store.h"
#include "plotter/core/solar_date.h"

namespace plotter {

// Data whose last day lies more days than this before today are stale.
inline constexpr long kStaleAfterDays = 7;

// Today in UTC, or the day given to overrideToday.
CivilDate today();
// Makes today() answer day (nothing: the clock again), so that ages can be
// shown for a fixed day.
void overrideToday(std::optional<CivilDate> day);

// The last record's day, and today minus it in days; nothing when the store
// holds no record or the last date is not a real day.
struct DataAge {
    CivilDate lastDay;
    long days = 0;
};
std::optional<DataAge> dataAge(const RecordStore& store, const CivilDate& today);

// "Data end 03/14/17 (3,580 days ago)" when the data are stale, else nothing.
std::optional<std::string> staleDataNotice(const RecordStore& store, const CivilDate& today);

}  // namespace plotter
