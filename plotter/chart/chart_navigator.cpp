/*
 * Turns pixels, scroll codes and keys into records, and moves the close-up window by changing one
 * number, the store's closeEnd. Clicks and scroll codes that move the window end in SetCloseEnd,
 * which holds the limits, while keys are first translated to scroll codes. The day cursor keeps an
 * offset within its pane rather than a record, so its functions work out the pane's first and last
 * record anew on each call. Pixel positions and cursor values rest on the rectangles and scales of
 * the last paint, so they are meaningful only while that paint matches the loaded records.
 */
#include "plotter/chart/chart_navigator.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/number_text.h"
#include "plotter/chart/truncation.h"

namespace plotter {

namespace {

bool Inside(const platform::Rect& r, int x, int y) {
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// The upper limit is applied first, so low wins if the limits cross: Clamp(5, 0, -1) gives 0.
long long Clamp(long long value, long long low, long long high) {
    return std::max(low, std::min(value, high));
}

// Stores a new end of the close-up window, kept inside the file.
void SetCloseEnd(RecordStore& store, const PlotSettings& settings, long long closeEnd) {
    // The order of the two limits matters: with CloseDays 365 and lastIndex 100 the end is raised
    // to 365, then cut to 100, so it never passes the last record.
    closeEnd = std::max<long long>(closeEnd, settings.CloseDays);
    closeEnd = std::min<long long>(closeEnd, store.lastIndex);
    store.closeEnd = static_cast<std::int16_t>(closeEnd);
}

// The window starts after record 0, so there is room to go back.
bool CanGoBack(const RecordStore& store, const PlotSettings& settings) {
    return store.closeEnd - settings.CloseDays > 0;
}

// A pan that would go past the start stops there: with closeEnd 400, CloseDays 365 and PanDays
// 100, the wanted 300 becomes 365 and the window starts at record 0.
bool PanBack(RecordStore& store, const PlotSettings& settings) {
    if (!CanGoBack(store, settings)) return false;
    SetCloseEnd(store, settings, static_cast<long long>(store.closeEnd) - settings.PanDays);
    return true;
}

bool PanForward(RecordStore& store, const PlotSettings& settings) {
    if (store.lastIndex <= 0 || store.closeEnd >= store.lastIndex) return false;
    // Widened before adding, so a huge PanDays cannot overflow before SetCloseEnd limits the sum.
    SetCloseEnd(store, settings, static_cast<long long>(store.closeEnd) + settings.PanDays);
    return true;
}

}  // namespace

std::optional<ReadOutHit> ReadOutAt(int x, int y, const ChartGeometry& g, const RecordStore& store,
                                    const PlotSettings& settings) {
    // With fewer than two records a paint stores no scales, and the divisions below would use zero
    // or stale ones.
    if (store.lastIndex <= 0) return std::nullopt;
    ReadOutHit hit;
    if (Inside(g.overallRect, x, y)) {
        const long long i = TruncToInt((x - g.overallRect.left) / g.overallXScale);
        hit.record = static_cast<int>(Clamp(i, 0, store.lastIndex));
        hit.row = g.overallLabelY;
        // Pixel rows grow downwards, so the value is measured up from the pane's bottom edge.
        hit.cursorValue = TruncToInt((g.overallRect.bottom - y) / g.overallYScale);
        return hit;
    }
    if (Inside(g.closeupRect, x, y)) {
        // The pane's left edge stands for the window's first record. With closeEnd 500 and
        // CloseDays 365 that is 135, so 20 pixels in at a scale of 2.0 reads record 10 + 135 =
        // 145.
        const long long first = store.closeEnd - settings.CloseDays;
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
        // SetCloseEnd takes the window's end, so half a window is added to centre the day: with
        // CloseDays 100, a click on day 300 ends the window at 350 and starts it at 250.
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
            // At either end the line steps report no move, which spares the caller a repaint.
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

// Keys become scroll codes so that they pass through the same guards and limits as the scroll bar.
ScrollStep ScrollForKey(ChartKey key, const RecordStore& store, const PlotSettings& settings) {
    switch (key) {
        case ChartKey::LineLeft: return {SB_LINELEFT, 0};
        case ChartKey::LineRight: return {SB_LINERIGHT, 0};
        case ChartKey::PageLeft: return {SB_PAGELEFT, 0};
        case ChartKey::PageRight: return {SB_PAGERIGHT, 0};
        // The thumb dragged to either end of the bar (0 and lastIndex - CloseDays).
        case ChartKey::Start: return {SB_THUMBTRACK, 0};
        case ChartKey::End:
            // NavigateScroll adds CloseDays back to this position, which puts closeEnd on
            // lastIndex. In a file shorter than the window the position is 0, and SetCloseEnd cuts
            // the end to lastIndex.
            return {SB_THUMBTRACK, std::max(store.lastIndex - settings.CloseDays, 0)};
    }
    // Reached only by a value outside the enum; the default step carries SB_ENDSCROLL, which
    // NavigateScroll ignores.
    return {};
}

namespace {

// The first and last record a pane shows.
std::pair<long long, long long> PaneRecords(ChartPane pane, const RecordStore& store,
                                            const PlotSettings& settings) {
    if (pane == ChartPane::Overall) return {0, std::max<long long>(store.lastIndex, 0)};
    const long long last = Clamp(store.closeEnd, 0, std::max<long long>(store.lastIndex, 0));
    // closeEnd 500 with CloseDays 365 gives 135 to 500; closeEnd 100 gives 0 to 100, a shorter
    // window instead of a negative start.
    return {Clamp(last - settings.CloseDays, 0, last), last};
}

// The cursor's days counted as the pane counts them: records in the
// overall pane, days from the window's first record in the close-up pane.
long long PaneDays(ChartPane pane, const RecordStore& store, const PlotSettings& settings) {
    // The result is the largest day offset, not the number of records: 135 to 500 gives 365,
    // though 366 records are shown.
    const auto [first, last] = PaneRecords(pane, store, settings);
    return last - first;
}

long long FirstDayOf(ChartPane pane, const RecordStore& store, const PlotSettings& settings) {
    return PaneRecords(pane, store, settings).first;
}

}  // namespace

// The offset is limited again here because the window or the file may have changed since the
// cursor was last moved.
int DayCursorRecord(const DayCursor& cursor, const RecordStore& store, const PlotSettings& settings) {
    const auto [first, last] = PaneRecords(cursor.pane, store, settings);
    return static_cast<int>(Clamp(first + cursor.day, first, last));
}

void MoveDayCursor(DayCursor& cursor, int days, const RecordStore& store,
                   const PlotSettings& settings) {
    const long long span = PaneDays(cursor.pane, store, settings);
    // The first move only reveals the cursor at an edge of the pane, and its distance is not
    // applied. Zero days counts as forward.
    if (!cursor.shown) {
        cursor.shown = true;
        cursor.day = days >= 0 ? 0 : static_cast<int>(span);
        return;
    }
    cursor.day = static_cast<int>(Clamp(static_cast<long long>(cursor.day) + days, 0, span));
}

void MoveDayCursorHeight(DayCursor& cursor, int steps) {
    cursor.heightStep =
        static_cast<int>(Clamp(static_cast<long long>(cursor.heightStep) + steps, 0, kDayCursorHeightSteps));
}

void SwitchDayCursorPane(DayCursor& cursor, const RecordStore& store, const PlotSettings& settings) {
    // The record must be read before the pane changes, since the day offset means something only
    // in its own pane. From a window of 135 to 500, day 10 is record 145 and becomes day 145 in
    // the overall pane; going back from record 50 lands on day 0, record 135.
    const long long record = DayCursorRecord(cursor, store, settings);
    cursor.pane = cursor.pane == ChartPane::Overall ? ChartPane::Closeup : ChartPane::Overall;
    const auto [first, last] = PaneRecords(cursor.pane, store, settings);
    cursor.day = static_cast<int>(cursor.shown ? Clamp(record, first, last) - first : 0);
    cursor.shown = true;
}

std::optional<DayCursorMark> DayCursorMarkAt(const DayCursor& cursor, const ChartGeometry& g,
                                             const RecordStore& store, const PlotSettings& settings) {
    if (!cursor.shown || store.lastIndex <= 0) return std::nullopt;
    const bool overall = cursor.pane == ChartPane::Overall;
    const platform::Rect& pane = overall ? g.overallRect : g.closeupRect;
    const double xScale = overall ? g.overallXScale : g.closeupXScale;
    // The geometry starts with zero scales, which would put every day on the pane's left edge.
    if (xScale <= 0.0 || pane.right <= pane.left) return std::nullopt;
    const long long day = DayCursorRecord(cursor, store, settings) - FirstDayOf(cursor.pane, store, settings);
    DayCursorMark mark;
    mark.pane = pane;
    // The middle of the day's column, where the mouse would read that day.
    mark.x = static_cast<int>(Clamp(pane.left + TruncToInt((day + 0.5) * xScale), pane.left, pane.right));
    // Multiplied before dividing, to keep the fraction: step 10 of 20 in a pane 300 pixels high
    // lies 150 above the bottom.
    mark.y = pane.bottom - static_cast<int>((static_cast<long long>(pane.bottom - pane.top) *
                                             cursor.heightStep) / kDayCursorHeightSteps);
    return mark;
}

std::optional<ReadOutHit> DayCursorHit(const DayCursor& cursor, const ChartGeometry& g,
                                       const RecordStore& store, const PlotSettings& settings) {
    const std::optional<DayCursorMark> mark = DayCursorMarkAt(cursor, g, store, settings);
    if (!mark) return std::nullopt;
    const bool overall = cursor.pane == ChartPane::Overall;
    const double yScale = overall ? g.overallYScale : g.closeupYScale;
    ReadOutHit hit;
    // The record itself, not the one the column's pixel would give: a pane of
    // more days than pixels still reads every day.
    hit.record = DayCursorRecord(cursor, store, settings);
    hit.row = overall ? g.overallLabelY : g.closeupLabelY;
    // Same formula as ReadOutAt, so mouse and keyboard read the same value at the same height.
    hit.cursorValue = yScale > 0.0 ? TruncToInt((mark->pane.bottom - mark->y) / yScale) : 0;
    return hit;
}

// Strips the padding that FormatReadOut adds for drawing; a text of blanks alone becomes empty.
std::string SpokenReadOut(const ReadOutTexts& texts) {
    const auto trimmed = [](const std::string& text) {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) return std::string();
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    };
    return "Date " + trimmed(texts.date) + ", Sun spots " + trimmed(texts.spots) + ", Solar flux " +
           trimmed(texts.flux) + ", Cursor value " + trimmed(texts.cursor);
}

}  // namespace plotter
