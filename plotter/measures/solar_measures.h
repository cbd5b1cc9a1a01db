#pragma once
// The measures by which the solar cycle is tracked and compared, from the
// records of a data file: monthly means with their 13-month smoothed values,
// the centred 81-day mean of the flux, and the minima and maxima of the
// smoothed sun spot number.
//
// Everything works on calendar days, not on record indexes: a file may miss
// days, and its records need not be in date order. A record whose date is
// not a real day (see solar_date.h) takes no part and is counted instead.

#include <optional>
#include <span>
#include <vector>

#include "plotter/core/record_store.h"
#include "plotter/core/solar_date.h"

namespace plotter {

struct DatedRecord {
    long day = 0;  // dayNumber(date)
    CivilDate date;
    int spots = 0;
    double flux = 0.0;
    int index = 0;  // the record's index in the store
};

struct DatedRecords {
    std::vector<DatedRecord> records;  // in the store's order
    int undated = 0;                   // records skipped for a date that is no real day
};

// The store's records 0..lastIndex with their dates (none for an empty store).
DatedRecords datedRecords(const RecordStore& store);

// The calendar month a day lies in, as a count of months since year 0.
inline int monthNumber(const CivilDate& date) { return date.year * 12 + date.month - 1; }

struct MonthlyValues {
    int year = 0;
    int month = 0;  // 1..12
    int days = 0;   // the number of different days with a record
    std::optional<double> spots, spotsSmoothed, flux, fluxSmoothed;
};

// The tapered 13-month running mean: weights 1/24 for the two end months and
// 1/12 for the eleven between. Nothing when any of the 13 is missing.
std::optional<double> smoothed13(std::span<const std::optional<double>, 13> months);

// One entry per calendar month from the earliest record's month to the
// latest's: the means over the records present, and each mean's smoothed
// value centred on the month (none for the first and last six months, nor
// where the 13 months include one without records). Empty input, empty
// result.
std::vector<MonthlyValues> monthlyValues(std::span<const DatedRecord> records);

// For each record, in the input's order, the mean flux over the records
// present in the calendar days from reach days before it to reach days after
// it; nothing where that span reaches before the earliest record's day or
// after the latest's. A day recorded twice counts twice.
std::vector<std::optional<double>> centredFluxMeans(std::span<const DatedRecord> records,
                                                    int reach = 40);

enum class ExtremumKind { Minimum, Maximum };

struct CycleExtremum {
    ExtremumKind kind = ExtremumKind::Minimum;
    int year = 0;
    int month = 0;
    double spotsSmoothed = 0.0;
};

// The months whose smoothed sun spot number is the lowest (a minimum) or the
// highest (a maximum) of those within reach months on either side that have
// one, in date order. Of equal values in a window the earliest counts. A
// month next to one without a smoothed value is never an extremum: the
// series could go on lower or higher in the gap, so the turn is not known.
std::vector<CycleExtremum> cycleExtrema(std::span<const MonthlyValues> months, int reach = 40);

}  // namespace plotter
