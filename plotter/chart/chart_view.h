#pragma once
// The plotter view's logic, without a window: it owns the settings, the
// drawing resources, the point array and the geometry of the last paint;
// paints the screen chart through a Canvas; answers mouse moves with the
// cursor read-out; moves the close-up window on clicks and scroll codes.
// The Qt view widget owns one and forwards its events to it.

#include <memory>
#include <optional>

#include "platform/canvas.h"
#include "platform/wait_cursor.h"
#include "plotter/chart/chart_geometry.h"
#include "plotter/chart/chart_navigator.h"
#include "plotter/chart/drawing_resources.h"
#include "plotter/core/data_file.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter {

// What the view logic needs of its window.
class ChartHost {
public:
    virtual ~ChartHost() = default;
    // Repaint that area (or all of the client area) later, without erasing.
    virtual void invalidate(const platform::Rect& area) = 0;
    virtual void invalidateAll() = 0;
    // The frame's horizontal scroll bar.
    virtual void setScrollRange(int minimum, int maximum, bool redraw) = 0;
    virtual void setScrollPos(int position, bool redraw) = 0;
    // The system window colour (the flat look's background).
    virtual platform::Color systemWindowColor() const = 0;
    // A canvas on the client area for drawing outside a paint (the read-out);
    // null when there is none.
    virtual std::unique_ptr<platform::Canvas> clientCanvas() = 0;
    // The read-out now shows these texts (for assistive tools); fromKeyboard
    // when the day cursor moved it rather than the mouse.
    virtual void readOutChanged(const ReadOutTexts& texts, bool fromKeyboard) {
        (void)texts;
        (void)fromKeyboard;
    }
    // The keyboard's day cursor appeared, moved or went.
    virtual void dayCursorChanged() {}
};

class ChartView final : public DataFileView {
public:
    // store and appearance3D are the program's; the view reads them.
    ChartView(RecordStore& store, const bool& appearance3D, ChartHost& host,
              platform::WaitCursor& cursor);

    PlotSettings settings;
    DrawingResources resources;
    bool averagesValid = false;
    bool justLoaded = false;

    // Makes the seventeen resources from the settings and the look.
    void createResources();

    // The whole screen chart on a canvas of the client area's size.
    void paint(platform::Canvas& canvas);

    void mouseMove(int x, int y);
    // The keyboard: the close-up window moved as by the scroll bar (through
    // horizontalScroll); the day cursor moved by days or height steps or to
    // the other pane, its read-out drawn as the mouse's is. The cursor stays
    // hidden until one of these moves it and goes when the mouse draws a
    // read-out or a file is read.
    void key(ChartKey key);
    void moveDayCursor(int days);
    void moveDayCursorHeight(int steps);
    void switchDayCursorPane();
    void hideDayCursor();
    const DayCursor& dayCursor() const { return dayCursor_; }
    // Where the window draws the cursor; none while it is hidden.
    std::optional<DayCursorMark> dayCursorMark() const;
    // The cursor's read-out on a canvas of the client area, for a paint that
    // has just drawn over it; nothing while it is hidden.
    void paintDayCursorReadOut(platform::Canvas& canvas);
    void leftButtonDown(int x, int y);
    void rightButtonDown(int x, int y);
    void horizontalScroll(int code, int position);
    void syncScrollBar();

    // The close-up pane with the 58 device units below it: what every
    // navigation step repaints.
    platform::Rect closeupInvalidArea() const;

    const ChartGeometry& geometry() const { return geometry_; }
    bool scrollOwnerKnown() const { return scrollOwnerKnown_; }

    // DataFileView.
    PointArray& points() override { return points_; }
    void setJustLoaded() override {
        justLoaded = true;
        hideDayCursor();
    }
    void recordsChanged() override;
    bool updateScrollBar(int rangeMax) override;
    void invalidateAll() override;

private:
    RecordStore& store_;
    const bool& appearance3D_;
    ChartHost& host_;
    platform::WaitCursor& cursor_;
    PointArray points_;
    ChartGeometry geometry_;
    bool scrollOwnerKnown_ = false;
    DayCursor dayCursor_;

    bool readOutAllowed() const;
    void drawReadOut(platform::Canvas& canvas, const ReadOutHit& hit, bool fromKeyboard);
    void dayCursorMoved();
};

}  // namespace plotter
