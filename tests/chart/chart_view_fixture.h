/*
 * Stands in for the window side of a chart view, so that tests can run without a real one. A view
 * given a FakeHost leaves each request as one line of text in a shared list, in the order made,
 * and a test compares that list whole. Read-out drawing goes through a forwarding canvas into a
 * recorder owned by the host, so its operations pile up across mouse moves until a test clears
 * them. For drawn lines, LineRuns turns the flat operation log of a recorder into runs that can be
 * compared and printed.
 */
#pragma once
// What the screen chart and view tests share: a host that writes down what
// the view asked of its window, a canvas for the read-out that records into
// the host, and the line runs of a recorded paint.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/recording_canvas.h"
#include "plotter/chart/chart_view.h"

namespace plotter::testing {

// Passes every call on to a recorder the host keeps, so that a test sees
// what the view wrote after the view has dropped its canvas.
class ForwardingCanvas final : public platform::Canvas {
public:
    // Only a reference is kept, so the target has to outlive this canvas; FakeHost passes its own
    // member.
    explicit ForwardingCanvas(platform::RecordingCanvas& target) : t_(target) {}
    platform::Size deviceSize() const override { return t_.deviceSize(); }
    platform::Pen selectPen(const platform::Pen& pen) override { return t_.selectPen(pen); }
    platform::Brush selectBrush(const platform::Brush& brush) override { return t_.selectBrush(brush); }
    void rectangle(int l, int t, int r, int b) override { t_.rectangle(l, t, r, b); }
    void moveTo(int x, int y) override { t_.moveTo(x, y); }
    void lineTo(int x, int y) override { t_.lineTo(x, y); }
    void polyline(std::span<const platform::Point> p) override { t_.polyline(p); }
    void polygon(std::span<const platform::Point> p) override { t_.polygon(p); }
    void textOut(int x, int y, std::string_view text) override { t_.textOut(x, y, text); }
    platform::Size textExtent(std::string_view text) const override { return t_.textExtent(text); }
    platform::TextMetrics textMetrics() const override { return t_.textMetrics(); }
    platform::BackgroundMode setBkMode(platform::BackgroundMode m) override { return t_.setBkMode(m); }
    platform::Color setBkColor(platform::Color c) override { return t_.setBkColor(c); }
    platform::Color setTextColor(platform::Color c) override { return t_.setTextColor(c); }
    void bitBltAnd(int x, int y, int w, int h, const platform::Bitmap& b, int sx, int sy) override {
        t_.bitBltAnd(x, y, w, h, b, sx, sy);
    }

private:
    platform::RecordingCanvas& t_;
};

// Optional redraw flags appear in the text only when set: "pos 548 redraw" against "pos 548".
class FakeHost final : public ChartHost {
public:
    void invalidate(const platform::Rect& a) override {
        calls.push_back("invalidate " + std::to_string(a.left) + " " + std::to_string(a.top) + " " +
                        std::to_string(a.right) + " " + std::to_string(a.bottom));
    }
    void invalidateAll() override { calls.push_back("invalidateAll"); }
    void setScrollRange(int minimum, int maximum, bool redraw) override {
        calls.push_back("range " + std::to_string(minimum) + " " + std::to_string(maximum) +
                        (redraw ? " redraw" : ""));
    }
    void setScrollPos(int position, bool redraw) override {
        calls.push_back("pos " + std::to_string(position) + (redraw ? " redraw" : ""));
    }
    platform::Color systemWindowColor() const override { return windowColor; }
    std::unique_ptr<platform::Canvas> clientCanvas() override {
        // Counted before the refusal below, so a request answered with null counts too. Tests read
        // an unchanged count as proof that the view did not even ask.
        ++canvasesTaken;
        if (!giveCanvas) return nullptr;
        return std::make_unique<ForwardingCanvas>(client);
    }

    std::vector<std::string> calls;
    platform::Color windowColor = platform::rgb(255, 255, 224);
    bool giveCanvas = true;
    int canvasesTaken = 0;
    platform::RecordingCanvas client;
};

struct XY {
    int x = 0;
    int y = 0;
    friend bool operator==(const XY&, const XY&) = default;
};

// One move-to with the line-tos after it, and the pen current at the move.
struct LineRun {
    platform::Pen pen;
    std::vector<XY> points;
    friend bool operator==(const LineRun&, const LineRun&) = default;
};

// Lets the test library print a run readably when a comparison fails. It sits in the namespace of
// LineRun so that argument-dependent lookup finds it.
inline std::ostream& operator<<(std::ostream& os, const LineRun& run) {
    os << platform::toText(platform::op::SelectPen{run.pen}) << ":";
    for (const XY& p : run.points) os << " " << p.x << "," << p.y;
    return os;
}

inline std::vector<LineRun> LineRuns(const platform::RecordingCanvas& canvas) {
    std::vector<LineRun> runs;
    // The pen in force before the first selection is taken to be the stock black one.
    platform::Pen pen = platform::stock::blackPen;
    for (const platform::CanvasOp& op : canvas.ops()) {
        if (const auto* s = std::get_if<platform::op::SelectPen>(&op)) {
            // A selection in mid-run does not split the run: it keeps the pen of its move-to, and
            // the new pen counts from the next move-to on.
            pen = s->pen;
        } else if (const auto* m = std::get_if<platform::op::MoveTo>(&op)) {
            runs.push_back({pen, {{m->x, m->y}}});
        } else if (const auto* l = std::get_if<platform::op::LineTo>(&op)) {
            // A line-to with no move-to before it still gets a run, whose first point is then the
            // end of that line, not a start.
            if (runs.empty()) runs.push_back({pen, {}});
            runs.back().points.push_back({l->x, l->y});
        }
    }
    return runs;
}

}  // namespace plotter::testing
