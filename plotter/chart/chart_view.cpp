/*
 * Connects the chart's input and painting to the navigator and to the host window. A paint fills
 * geometry_, which mouse moves, clicks and the day cursor then read, so input is interpreted
 * against what was last drawn. Window moves change the store's closeEnd, then set the scroll bar
 * and invalidate the close-up area; the read-out is instead written directly on a client canvas.
 * Two flags guard the order of events: justLoaded holds the read-out back until a paint, and
 * scrollOwnerKnown_ holds back scroll bar calls until the first one.
 */
#include "plotter/chart/chart_view.h"

#include <algorithm>

#include "plotter/measures/averages.h"
#include "plotter/chart/chart_navigator.h"
#include "plotter/chart/screen_chart.h"
#include "plotter/res/marker_bitmap.h"

namespace plotter {

namespace {

// The 3D look's window colour, which the read-out writes over.
constexpr platform::Color kLightGrey = platform::rgb(192, 192, 192);

}  // namespace

ChartView::ChartView(RecordStore& store, const bool& appearance3D, ChartHost& host,
                     platform::WaitCursor& cursor)
    : store_(store), appearance3D_(appearance3D), host_(host), cursor_(cursor) {}

void ChartView::createResources() {
    resources = DrawingResources::create(settings, appearance3D_, host_.systemWindowColor());
}

void ChartView::paint(platform::Canvas& canvas) {
    const ScreenChartInput input{store_, settings, resources, appearance3D_, res::kMarkerBitmap};
    PaintScreenChart(canvas, input, points_, geometry_);
    // The read-out may use the new file's scales from now on.
    justLoaded = false;
    // The flag has to be set before syncScrollBar, which returns early without it. The range goes
    // first so that the position falls within it.
    if (!scrollOwnerKnown_) {
        // The first paint is the first time the frame's scroll bar surely exists.
        scrollOwnerKnown_ = true;
        host_.setScrollRange(0, std::max(store_.lastIndex - settings.CloseDays, 0), false);
        syncScrollBar();
    }
}

// After a load, geometry_ still describes the previous chart, so positions would map to wrong
// records until paint clears justLoaded.
bool ChartView::readOutAllowed() const {
    return settings.PosdataON && store_.lastIndex > 0 && !justLoaded;
}

void ChartView::drawReadOut(platform::Canvas& canvas, const ReadOutHit& hit, bool fromKeyboard) {
    SolarRecord record;
    // A record that cannot be read leaves the old texts standing and the host untold.
    if (!store_.readRecord(hit.record, record)) return;
    // The background stays opaque, so each text erases what was under it.
    canvas.setBkColor(appearance3D_ ? kLightGrey : host_.systemWindowColor());
    const ReadOutTexts texts = FormatReadOut(record, hit.cursorValue);
    canvas.textOut(geometry_.dateValueX, hit.row, texts.date);
    canvas.textOut(geometry_.spotsValueX, hit.row, texts.spots);
    canvas.textOut(geometry_.fluxValueX, hit.row, texts.flux);
    canvas.textOut(geometry_.cursorValueX, hit.row, texts.cursor);
    host_.readOutChanged(texts, fromKeyboard);
}

void ChartView::mouseMove(int x, int y) {
    if (!readOutAllowed()) return;
    std::unique_ptr<platform::Canvas> canvas = host_.clientCanvas();
    if (!canvas) return;
    const std::optional<ReadOutHit> hit = ReadOutAt(x, y, geometry_, store_, settings);
    // Outside both panes nothing changes: the last texts stay, and so does a day cursor.
    if (!hit) return;
    // The mouse takes the read-out back from the keyboard's cursor.
    hideDayCursor();
    drawReadOut(*canvas, *hit, false);
}

// Takes the scroll bar's own path, so keys repaint and move the thumb just as the bar does.
void ChartView::key(ChartKey key) {
    const ScrollStep step = ScrollForKey(key, store_, settings);
    horizontalScroll(step.code, step.position);
}

void ChartView::moveDayCursor(int days) {
    if (!readOutAllowed()) return;
    MoveDayCursor(dayCursor_, days, store_, settings);
    dayCursorMoved();
}

void ChartView::moveDayCursorHeight(int steps) {
    if (!readOutAllowed()) return;
    // On a hidden cursor the first height key only shows it, on the pane's first day, with its
    // height unchanged.
    if (dayCursor_.shown) MoveDayCursorHeight(dayCursor_, steps);
    else MoveDayCursor(dayCursor_, 0, store_, settings);
    dayCursorMoved();
}

void ChartView::switchDayCursorPane() {
    if (!readOutAllowed()) return;
    SwitchDayCursorPane(dayCursor_, store_, settings);
    dayCursorMoved();
}

void ChartView::hideDayCursor() {
    // Without this check each mouse move over a pane would make the host redraw for a cursor that
    // is not there.
    if (!dayCursor_.shown) return;
    dayCursor_.shown = false;
    host_.dayCursorChanged();
}

std::optional<DayCursorMark> ChartView::dayCursorMark() const {
    return DayCursorMarkAt(dayCursor_, geometry_, store_, settings);
}

// The host is told even when there is no canvas to write on, so the mark still follows the cursor.
void ChartView::dayCursorMoved() {
    host_.dayCursorChanged();
    if (std::unique_ptr<platform::Canvas> canvas = host_.clientCanvas()) paintDayCursorReadOut(*canvas);
}

void ChartView::paintDayCursorReadOut(platform::Canvas& canvas) {
    if (!readOutAllowed()) return;
    // A hidden cursor yields no hit, so nothing is written for it.
    const std::optional<ReadOutHit> hit = DayCursorHit(dayCursor_, geometry_, store_, settings);
    if (hit) drawReadOut(canvas, *hit, true);
}

void ChartView::leftButtonDown(int x, int y) {
    // A false return means the window did not move or the click hit neither pane, so no repaint is
    // needed.
    if (!NavigateLeftClick(x, y, geometry_, store_, settings)) return;
    syncScrollBar();
    host_.invalidate(closeupInvalidArea());
}

void ChartView::rightButtonDown(int /*x*/, int /*y*/) {
    if (!NavigateRightClick(store_, settings)) return;
    syncScrollBar();
    host_.invalidate(closeupInvalidArea());
}

void ChartView::horizontalScroll(int code, int position) {
    if (!NavigateScroll(code, position, store_, settings)) return;
    host_.invalidate(closeupInvalidArea());
    syncScrollBar();
}

void ChartView::syncScrollBar() {
    if (store_.lastIndex <= 0 || !scrollOwnerKnown_) return;
    // The thumb stands for the window's first record, the inverse of NavigateScroll, which adds
    // CloseDays to the thumb position. With closeEnd 500 and CloseDays 365 it sits at 135.
    host_.setScrollPos(store_.closeEnd - settings.CloseDays, true);
}

platform::Rect ChartView::closeupInvalidArea() const {
    platform::Rect area = geometry_.closeupRect;
    // The read-out row and the title under the pane are repainted too.
    area.bottom += 58;
    return area;
}

// Call this once the store holds its new records and lastIndex, since the averages are updated
// from the store as it stands.
void ChartView::recordsChanged() {
    UpdateAveragesAfterChange(store_, settings, cursor_, averagesValid);
}

bool ChartView::updateScrollBar(int rangeMax) {
    // Nothing is lost by refusing before the first paint, because that paint sets the range from
    // lastIndex itself.
    if (!scrollOwnerKnown_) return false;
    host_.setScrollRange(0, rangeMax, false);
    syncScrollBar();
    return true;
}

void ChartView::invalidateAll() { host_.invalidateAll(); }

}  // namespace plotter
