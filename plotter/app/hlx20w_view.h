#pragma once
// The plotter's view window. It owns the shell's logic (PlotterSession, which
// owns the chart's ChartView) and only translates: paint events run the
// chart's paint into a back buffer the size of the client area, mouse events
// and the frame's scroll bar actions are forwarded, and the chart's requests
// to repaint, to move the scroll bar or to draw the read-out come back here.
//
// The back buffer is what the window shows. A repaint requested by the chart
// redraws the whole chart into it; the read-out draws straight into it and
// only has its area copied to the screen, so that it shows without a full
// repaint and survives until the chart next repaints.

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "plotter/app/plotter_session.h"

class QScrollBar;

namespace plotter::app {

class CHlx20wView final : public QWidget, public ChartHost, public ShellWindow {
    Q_OBJECT
public:
    // Runs the view's construction (settings, resources, data file, first-run
    // help) before returning; its messages come before any window is shown.
    // frameScrollBar is the frame's horizontal scroll bar, which this view
    // drives; it may be null.
    CHlx20wView(ProgramState& state, const AppServices& services, QScrollBar* frameScrollBar,
                QWidget* parent = nullptr);
    ~CHlx20wView() override;

    PlotterSession& session() { return session_; }
    ChartView& chart() { return session_.chart(); }
    // The picture the window shows; null before the first paint.
    const QImage& backBuffer() const { return buffer_; }
    // The read-out's stand-in for assistive tools: its accessible name is
    // the read-out's text with its labels, and changes with it.
    const QWidget& readOut() const { return *readOut_; }
    // The panes' stand-ins, placed over them and named with their titles.
    const QWidget& overallPane() const { return *overallPane_; }
    const QWidget& closeupPane() const { return *closeupPane_; }

    // A QAbstractSlider::SliderAction of the frame's scroll bar.
    void scrollAction(int action);
    // The bar's value changed by any other route (a value set straight on
    // it): taken as a thumb drag, so that the thumb and the close-up window
    // never part.
    void scrollValueChanged(int value);

    // ChartHost.
    void invalidate(const platform::Rect& area) override;
    void invalidateAll() override;
    void setScrollRange(int minimum, int maximum, bool redraw) override;
    void setScrollPos(int position, bool redraw) override;
    platform::Color systemWindowColor() const override;
    std::unique_ptr<platform::Canvas> clientCanvas() override;
    void readOutChanged(const ReadOutTexts& texts, bool fromKeyboard) override;
    void dayCursorChanged() override;

    // ShellWindow. The frame's place and size, as the settings keep them.
    std::optional<ScreenRect> viewScreenRect() const override;
    static constexpr int kSavedFrameTop = 37;
    static constexpr int kSavedFrameBottom = 15;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is no click of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Left, Right, PgUp, PgDn, Home and End move the close-up window as the
    // scroll bar does; Shift+Left/Right move the day cursor a day (with Ctrl
    // a week), Shift+Up/Down its height; Tab and Shift+Tab move it to the
    // other pane.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    PlotterSession session_;
    QScrollBar* scrollBar_;
    QImage buffer_;
    bool chartDirty_ = true;  // the buffer no longer holds the chart as it is
    int thumbPosition_ = 0;   // where the chart last put the thumb
    bool inScrollAction_ = false;
    QWidget* readOut_ = nullptr;      // the read-out's accessible stand-in
    QWidget* overallPane_ = nullptr;  // the panes'
    QWidget* closeupPane_ = nullptr;

    void runScroll(int code, int position);
    void placePanes();
};

}  // namespace plotter::app
