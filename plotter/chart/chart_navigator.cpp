/*
 * Turns mouse positions and scroll codes into a record to read out or a new place for the close-up
 * window. The window is held as its last record, closeEnd, and starts CloseDays before it; the
 * moves change it through SetCloseEnd, which applies the limits. A move stopped by a guard returns
 * false with closeEnd untouched. Positions are divided by the scales in the geometry, so a paint
 * with at least two records must have filled it first.
 */
#include "plotter/chart/chart_navigator.h"

#include <algorithm>
#include <cstdint>

#include "platform/number_text.h"
#include "plotter/chart/truncation.h"

namespace plotter {

namespace {

bool Inside(const platform::Rect& r, int x, int y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// The outer max lets low win when low exceeds high, a case std::clamp leaves undefined.
long long Clamp(long long value, long long low, long long high) {
    return std::max(low, std::min(value, high));
}

// Stores a new end of the close-up window, kept inside the file.
void SetCloseEnd(RecordStore& store, const PlotSettings& settings, long long closeEnd) {
    // The order matters: the file's end is applied last, so with CloseDays 100 and lastIndex 60
    // the result is 60, not a record past the end.
    closeEnd = std::max<long long>(closeEnd, settings.CloseDays);
    closeEnd = std::min<long long>(closeEnd, store.lastIndex);
    store.closeEnd = static_cast<std::int16_t>(closeEnd);
}

// The window starts after record 0, so there is room to go back.
bool CanGoBack(const RecordStore& store, const PlotSettings& settings) {
    return store.closeEnd - settings.CloseDays > 0;
}

// A step that would pass the start is shortened, not refused: with CloseDays 100, closeEnd 120 and
// PanDays 50, 70 is raised to 100 and the move counts as done.
bool PanBack(RecordStore& store, const PlotSettings& settings) {
    if (!CanGoBack(store, settings)) return false;
    SetCloseEnd(store, settings, static_cast<long long>(store.closeEnd) - settings.PanDays);
    return true;
}

bool PanForward(RecordStore& store, const PlotSettings& settings) {
    // A right click comes here with no check of its own, so the test for too few records is made
    // here.
    if (store.lastIndex <= 0 || store.closeEnd >= store.lastIndex) return false;
    SetCloseEnd(store, settings, static_cast<long long>(store.closeEnd) + settings.PanDays);
    return true;
}

}  // namespace

std::optional<ReadOutHit> ReadOutAt(int x, int y, const ChartGeometry& g, const RecordStore& store,
                                    const PlotSettings& settings) {
    if (store.lastIndex <= 0) return std::nullopt;
    ReadOutHit hit;
    if (Inside(g.overallRect, x, y)) {
        // The scale is pixels per record: 50 pixels from the left edge at 0.5 give record 100. The
        // clamp catches an edge pixel that works out past the last record.
        const long long i = TruncToInt((x - g.overallRect.left) / g.overallXScale);
        hit.record = static_cast<int>(Clamp(i, 0, store.lastIndex));
        hit.row = g.overallLabelY;
        // y grows downward, so the value is measured up from the pane's bottom: 30 pixels at a
        // scale of 2 read 15.
        hit.cursorValue = TruncToInt((g.overallRect.bottom - y) / g.overallYScale);
        return hit;
    }
    if (Inside(g.closeupRect, x, y)) {
        const long long first = store.closeEnd - settings.CloseDays;
        // The offset counts from the window's first record: with closeEnd 500 and CloseDays 100,
        // an offset of 30 means record 430.
        const long long i = TruncToInt((x - g.closeupRect.left) / g.closeupXScale) + first;
        hit.record = static_cast<int>(Clamp(i, first, store.closeEnd));
        hit.row = g.closeupLabelY;
        hit.cursorValue = TruncToInt((g.closeupRect.bottom - y) / g.closeupYScale);
        return hit;
    }
    return std::nullopt;
}

ReadOutTexts FormatReadOut(const SolarRecord& record, int cursorValue) {
    ReadOutTexts texts;
    texts.date = std::string(record.dateText()) + "   ";
    texts.spots = std::to_string(record.spots) + "    ";
    texts.flux = platform::formatFixed(record.flux, 1) + "     ";
    texts.cursor = std::to_string(cursorValue) + "    ";
    return texts;
}

bool NavigateLeftClick(int x, int y, const ChartGeometry& g, RecordStore& store,
                       const PlotSettings& settings) {
    if (store.lastIndex <= 0) return false;
    if (Inside(g.overallRect, x, y)) {
        const long long i =
            Clamp(TruncToInt((x - g.overallRect.left) / g.overallXScale), 0, store.lastIndex);
        // Half a window past the clicked day centres it: day 300 with CloseDays 100 gives 250 to
        // 350. Day 20 would give 70, which is raised to 100, so the window starts at record 0.
        SetCloseEnd(store, settings, i + settings.CloseDays / 2);
        return true;
    }
    if (Inside(g.closeupRect, x, y)) return PanBack(store, settings);
    return false;
}

bool NavigateRightClick(RecordStore& store, const PlotSettings& settings) {
    return PanForward(store, settings);
}

bool NavigateScroll(int code, int position, RecordStore& store, const PlotSettings& settings) {
    if (store.lastIndex <= 0) return false;
    switch (code) {
        case SB_LINELEFT:
            // Without this guard a step at the start would change nothing yet return true, and the
            // caller would repaint for it.
            if (!CanGoBack(store, settings)) return false;
            SetCloseEnd(store, settings, store.closeEnd - 1);
            return true;
        case SB_LINERIGHT:
            if (store.closeEnd >= store.lastIndex) return false;
            SetCloseEnd(store, settings, store.closeEnd + 1);
            return true;
        case SB_PAGELEFT:
            return PanBack(store, settings);
        case SB_PAGERIGHT:
            return PanForward(store, settings);
        case SB_THUMBTRACK:
            // The thumb stands for the window's first record.
            SetCloseEnd(store, settings, static_cast<long long>(position) + settings.CloseDays);
            return true;
        default:
            return false;
    }
}

}  // namespace plotter
