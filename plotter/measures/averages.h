#pragma once
// The running and cumulative averages of both series, stored in the
// records' avSpots and avFlux fields.

#include "platform/wait_cursor.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"

namespace plotter {

// Fills avSpots and avFlux of every record from AvgInt and LagDays: a head of
// cumulative means, full-window means of records i − L .. i − L + N − 1, and
// a tail of cumulative means; cumulative values are stored negated. Returns
// true when it ran (at least two records); with fewer, or with a block too
// small for records 0..lastIndex, it changes nothing and shows no cursor.
// Sets *averagesValid when it ran and leaves it alone otherwise.
//
// An AvgInt below 1 counts as 1 and a negative LagDays as 0. Flux values are
// truncated toward zero and clamped to the int16 range (NaN counts as 0)
// before they are summed; a stored value that would not fit int16 (minus a
// cumulative mean of -32768) saturates.
bool ComputeAverages(RecordStore& store, const PlotSettings& settings,
                     platform::WaitCursor& cursor, bool* averagesValid = nullptr);

// The rule after a read, an edit, or a new lag or interval: compute when any
// average option is on, else mark the averages invalid. True when computed;
// when the computation could not run (too few records) the averages are
// marked invalid as well.
bool UpdateAveragesAfterChange(RecordStore& store, const PlotSettings& settings,
                               platform::WaitCursor& cursor, bool& averagesValid);

}  // namespace plotter
