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
    if (!scrollOwnerKnown_) {
        // The first paint is the first time the frame's scroll bar surely exists.
        scrollOwnerKnown_ = true;
        host_.setScrollRange(0, std::max(store_.lastIndex - settings.CloseDays, 0), false);
        syncScrollBar();
    }
}

void ChartView::mouseMove(int x, int y) {
    if (!settings.PosdataON || store_.lastIndex <= 0 || justLoaded) return;
    std::unique_ptr<platform::Canvas> canvas = host_.clientCanvas();
    if (!canvas) return;
    // The background stays opaque, so each text erases what was under it.
    canvas->setBkColor(appearance3D_ ? kLightGrey : host_.systemWindowColor());
    const std::optional<ReadOutHit> hit = ReadOutAt(x, y, geometry_, store_, settings);
    if (!hit) return;
    SolarRecord record;
    if (!store_.readRecord(hit->record, record)) return;
    const ReadOutTexts texts = FormatReadOut(record, hit->cursorValue);
    canvas->textOut(geometry_.dateValueX, hit->row, texts.date);
    canvas->textOut(geometry_.spotsValueX, hit->row, texts.spots);
    canvas->textOut(geometry_.fluxValueX, hit->row, texts.flux);
    canvas->textOut(geometry_.cursorValueX, hit->row, texts.cursor);
}

void ChartView::leftButtonDown(int x, int y) {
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
    host_.setScrollPos(store_.closeEnd - settings.CloseDays, true);
}

platform::Rect ChartView::closeupInvalidArea() const {
    platform::Rect area = geometry_.closeupRect;
    // The read-out row and the title under the pane are repainted too.
    area.bottom += 58;
    return area;
}

void ChartView::recordsChanged() {
    UpdateAveragesAfterChange(store_, settings, cursor_, averagesValid);
}

bool ChartView::updateScrollBar(int rangeMax) {
    if (!scrollOwnerKnown_) return false;
    host_.setScrollRange(0, rangeMax, false);
    syncScrollBar();
    return true;
}

void ChartView::invalidateAll() { host_.invalidateAll(); }

}  // namespace plotter
