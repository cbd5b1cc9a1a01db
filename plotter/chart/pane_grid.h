#pragma once
// Where the grid lines of the two panes fall, for the screen and the printed
// page alike; the caller draws each line with its own pens.

#include <cmath>

#include "platform/canvas.h"
#include "plotter/chart/truncation.h"

namespace plotter {

// Days between grid lines for a grid setting (0, 1, 2: weeks, 28 days,
// years); a value no dialog can give falls back to the pane's default.
inline int GridDays(int setting, int fallback) {
    switch (setting) {
        case 0: return 7;
        case 1: return 28;
        case 2: return 365;
        default: return fallback;
    }
}

// A step that moves the walk on: one that is not a number, infinite or not
// above 0 would never end it.
inline bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

// Calls lineAt(x) for each overall grid line: every `days` of the file's
// lastIndex records across the pane, the first one step after `origin`,
// while left of the pane's right edge. The step is a double: a whole-number
// quotient would be 0 for a file longer than the pane is wide.
template <class LineAt>
void ForEachOverallGridLine(const platform::Rect& pane, double origin, int lastIndex, int days,
                            LineAt lineAt) {
    const double step = static_cast<double>(pane.width()) / lastIndex * days;
    if (!UsableStep(step)) return;
    for (double x = origin + step; TruncToInt(x) < pane.right; x += step) lineAt(TruncToInt(x));
}

// Calls lineAt(x, month) for each close-up grid line of a window of
// closeDays records ending at closeEnd: every `days` records counted from
// the file's start, up to the pane's right edge. With weekly lines every
// fourth falls on a multiple of 28 days and comes with month set.
template <class LineAt>
void ForEachCloseupGridLine(const platform::Rect& pane, int closeEnd, int closeDays, int days,
                            LineAt lineAt) {
    if (closeDays < 1) return;
    const double c = static_cast<double>(pane.width()) / closeDays;
    const double step = days * c;
    if (!UsableStep(step)) return;
    // The record before the window (-1 when it starts at record 0). C++
    // remainders take the dividend's sign, as the first line's place needs.
    const int r = closeEnd - closeDays - 1;
    const bool weeks = days == 7;
    int k = r / 7 - 4 * (r / 28);
    for (double x = pane.left + (days - r % days) * c; TruncToInt(x) <= pane.right; x += step) {
        const bool month = weeks && ++k >= 4;
        if (month) k = 0;
        lineAt(TruncToInt(x), month);
    }
}

}  // namespace plotter
