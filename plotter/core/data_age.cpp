/*
 * Turns the date of the store's last record into an age in days, and words a notice once that age
 * passes the limit. The reference day is an argument, so the clock and its override count only
 * where a caller passes today().
 */
#include "plotter/core/data_age.h"

#include <atomic>
#include <ctime>

#include "platform/number_text.h"

namespace plotter {
namespace {

std::atomic<bool> overridden{false};
std::atomic<long> overrideDay{0};

// 3580 as "3,580": the notice is read, not parsed.
std::string groupedDigits(long value) {
    std::string digits = platform::formatInteger(value < 0 ? -value : value);
    // Going from the right keeps the positions still to come valid: 1234567 gets commas at 4, then
    // 1.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), ",");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

CivilDate today() {
    if (overridden.load()) return civilDate(overrideDay.load());
    return civilDate(static_cast<long>(std::time(nullptr) / 86400));
}

void overrideToday(std::optional<CivilDate> day) {
    // Stored before the flag, so a thread seeing the flag set finds a day.
    if (day) overrideDay.store(dayNumber(*day));
    overridden.store(day.has_value());
}

std::optional<DataAge> dataAge(const RecordStore& store, const CivilDate& today) {
    SolarRecord last;
    // An emptied store also has lastIndex 0, so the read's result decides.
    if (!store.readRecord(store.lastIndex, last)) return std::nullopt;
    const auto lastDay = parseDataFileDate(last.dateText());
    if (!lastDay) return std::nullopt;
    return DataAge{*lastDay, dayNumber(today) - dayNumber(*lastDay)};
}

std::optional<std::string> staleDataNotice(const RecordStore& store, const CivilDate& today) {
    const auto age = dataAge(store, today);
    // Exactly 7 days gives no notice, nor does a last day after today (negative age).
    if (!age || age->days <= kStaleAfterDays) return std::nullopt;
    return "Data end " + formatDataFileDate(age->lastDay) + " (" + groupedDigits(age->days) +
           " days ago)";
}

}  // namespace plotter
