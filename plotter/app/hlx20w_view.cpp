#include "plotter/app/hlx20w_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_color.h"
#include "plotter/chart/screen_chart.h"

namespace plotter::app {

namespace {

QRect toQRect(const platform::Rect& r) {
    // GDI rectangles leave out their right and bottom edges, as QRect's
    // width and height do.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// A canvas on the back buffer for drawing outside a paint. When it goes, the
// area it drew on is copied to the screen.
class ClientCanvas final : public platform::Canvas {
public:
    ClientCanvas(QImage& buffer, QWidget& widget)
        : painter_(&buffer), canvas_(painter_, QSize(buffer.width(), buffer.height())), widget_(widget) {}

    ~ClientCanvas() override {
        if (everything_) {
            widget_.update();
        } else if (!touched_.isEmpty()) {
            widget_.update(touched_);
        }
    }

    platform::Size deviceSize() const override { return canvas_.deviceSize(); }
    platform::Pen selectPen(const platform::Pen& pen) override {
        penWidth_ = std::max(pen.width, 1);
        return canvas_.selectPen(pen);
    }
    platform::Brush selectBrush(const platform::Brush& brush) override {
        return canvas_.selectBrush(brush);
    }
    void rectangle(int left, int top, int right, int bottom) override {
        touch(QRect(left, top, right - left, bottom - top));
        canvas_.rectangle(left, top, right, bottom);
    }
    void moveTo(int x, int y) override { canvas_.moveTo(x, y); }
    void lineTo(int x, int y) override {
        everything_ = true;
        canvas_.lineTo(x, y);
    }
    void polyline(std::span<const platform::Point> points) override {
        everything_ = true;
        canvas_.polyline(points);
    }
    void polygon(std::span<const platform::Point> points) override {
        everything_ = true;
        canvas_.polygon(points);
    }
    void textOut(int x, int y, std::string_view text) override {
        const platform::Size extent = canvas_.textExtent(text);
        // Smoothed glyphs may reach a pixel past the advance.
        touch(QRect(x - 1, y, extent.cx + 2, extent.cy));
        canvas_.textOut(x, y, text);
    }
    platform::Size textExtent(std::string_view text) const override {
        return canvas_.textExtent(text);
    }
    platform::TextMetrics textMetrics() const override { return canvas_.textMetrics(); }
    platform::BackgroundMode setBkMode(platform::BackgroundMode mode) override {
        return canvas_.setBkMode(mode);
    }
    platform::Color setBkColor(platform::Color color) override {
        return canvas_.setBkColor(color);
    }
    platform::Color setTextColor(platform::Color color) override {
        return canvas_.setTextColor(color);
    }
    void bitBltAnd(int x, int y, int width, int height, const platform::Bitmap& bitmap,
                   int srcX, int srcY) override {
        touch(QRect(x, y, width, height));
        canvas_.bitBltAnd(x, y, width, height, bitmap, srcX, srcY);
    }

private:
    void touch(const QRect& r) {
        touched_ |= r.adjusted(-penWidth_, -penWidth_, penWidth_, penWidth_);
    }

    QPainter painter_;
    platform::QtCanvas canvas_;
    QWidget& widget_;
    QRect touched_;
    bool everything_ = false;
    int penWidth_ = 1;
};

const QString kChartName = QStringLiteral("Solar data chart");
const QString kChartDescription = QStringLiteral(
    "Overall and close-up panes of the data file; the read-out under each pane shows the day "
    "under the mouse or the day cursor (Shift+Left and Shift+Right, Tab for the other pane)");

// A new accessible name. Qt sends assistive tools the name-change event
// itself; a second one would have a screen reader speak the read-out twice.
void announceName(QWidget& widget, const QString& name) {
    if (widget.accessibleName() == name) return;
    widget.setAccessibleName(name);
}

int scrollCodeOf(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: return SB_LINELEFT;
        case QAbstractSlider::SliderSingleStepAdd: return SB_LINERIGHT;
        case QAbstractSlider::SliderPageStepSub: return SB_PAGELEFT;
        case QAbstractSlider::SliderPageStepAdd: return SB_PAGERIGHT;
        case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
        case QAbstractSlider::SliderToMinimum: return SB_LEFT;
        case QAbstractSlider::SliderToMaximum: return SB_RIGHT;
        default: return -1;
    }
}

}  // namespace

CHlx20wView::CHlx20wView(ProgramState& state, const AppServices& services,
                         QScrollBar* frameScrollBar, QWidget* parent)
    : QWidget(parent), session_(state, services, *this, *this), scrollBar_(frameScrollBar) {
    setObjectName("view");
    // The chart covers every pixel, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The chart takes the keyboard: the window has no other control that could.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(kChartName);
    setAccessibleDescription(kChartDescription);
    // The read-out and the panes are drawn into the chart; these children
    // draw nothing and only carry their texts and places to assistive tools.
    readOut_ = new QWidget(this);
    readOut_->setObjectName("readOut");
    readOut_->setAccessibleName(QStringLiteral("Read-out"));
    readOut_->setAttribute(Qt::WA_TransparentForMouseEvents);
    readOut_->resize(0, 0);
    overallPane_ = new QWidget(this);
    overallPane_->setObjectName("overallPane");
    overallPane_->setAccessibleDescription(QStringLiteral("Overall pane: the whole file"));
    closeupPane_ = new QWidget(this);
    closeupPane_->setObjectName("closeupPane");
    closeupPane_->setAccessibleDescription(
        QStringLiteral("Close-up pane: the days of the close-up window"));
    for (QWidget* pane : {overallPane_, closeupPane_}) {
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane->setFocusPolicy(Qt::NoFocus);
        pane->resize(0, 0);
    }
    session_.construct(StartupMode::Window);
}

CHlx20wView::~CHlx20wView() = default;

void CHlx20wView::paintEvent(QPaintEvent* event) {
    if (buffer_.size() != size() || chartDirty_) {
        if (buffer_.size() != size()) {
            // A new client area starts erased to the window colour; the chart
            // leaves a few edge pixels alone.
            buffer_ = QImage(size(), QImage::Format_RGB32);
            const platform::Color erase = systemWindowColor();
            buffer_.fill(platform::toQColor(erase));
        }
        if (!buffer_.isNull()) {
            if (session_.destroyed()) {
                // The records are gone; the window is about to go too.
                buffer_.fill(palette().color(QPalette::Window));
            } else {
                QPainter painter(&buffer_);
                platform::QtCanvas canvas(painter, buffer_.size());
                chart().paint(canvas);
                // The keyboard's read-out outlives repaints, as its cursor does.
                chart().paintDayCursorReadOut(canvas);
            }
        }
        chartDirty_ = false;
        placePanes();
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), buffer_, event->rect());
    // The day cursor is drawn over the picture, never into it: the buffer
    // stays the chart that a render or a print draws.
    if (const std::optional<DayCursorMark> mark = chart().dayCursorMark()) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawLine(mark->x, mark->pane.top, mark->x, mark->pane.bottom);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(mark->x - 4, mark->y, mark->x + 4, mark->y);
    }
}

void CHlx20wView::placePanes() {
    const ChartGeometry& g = chart().geometry();
    overallPane_->setGeometry(toQRect(g.overallRect));
    closeupPane_->setGeometry(toQRect(g.closeupRect));
    const RecordStore& store = session_.state().store;
    const bool titled = !session_.destroyed() && store.lastIndex >= 0 && !store.empty();
    announceName(*overallPane_, titled ? QString::fromStdString(OverallPaneTitle(store, chart().settings))
                                       : QStringLiteral("Overall pane"));
    announceName(*closeupPane_, titled ? QString::fromStdString(CloseupPaneTitle(store, chart().settings))
                                       : QStringLiteral("Close-up pane"));
}

void CHlx20wView::resizeEvent(QResizeEvent* event) {
    chartDirty_ = true;
    QWidget::resizeEvent(event);
}

void CHlx20wView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    chart().mouseMove(p.x(), p.y());
    QWidget::mouseMoveEvent(event);
}

void CHlx20wView::readOutChanged(const ReadOutTexts& texts, bool fromKeyboard) {
    // What the read-out shows, for a screen reader to speak; the name change
    // sends the tools their event.
    const QString spoken = QString::fromStdString(SpokenReadOut(texts));
    announceName(*readOut_, QStringLiteral("Read-out: ") + spoken);
    // The chart has the focus while its keys move the cursor, so the object
    // a screen reader follows then says it too: screen readers speak a name
    // change of the focused object, not of others.
    setAccessibleDescription(fromKeyboard ? spoken : kChartDescription);
    announceName(*this, fromKeyboard ? spoken : kChartName);
}

void CHlx20wView::dayCursorChanged() {
    if (!chart().dayCursor().shown) {
        setAccessibleDescription(kChartDescription);
        announceName(*this, kChartName);
    }
    update();
}

void CHlx20wView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        chart().leftButtonDown(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        chart().rightButtonDown(p.x(), p.y());
    }
    QWidget::mousePressEvent(event);
}

void CHlx20wView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's default would call mousePressEvent again and pan a second time.
    event->accept();
}

void CHlx20wView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (mods == Qt::NoModifier) {
        std::optional<ChartKey> move;
        switch (key) {
            case Qt::Key_Left: move = ChartKey::LineLeft; break;
            case Qt::Key_Right: move = ChartKey::LineRight; break;
            case Qt::Key_PageUp: move = ChartKey::PageLeft; break;
            case Qt::Key_PageDown: move = ChartKey::PageRight; break;
            case Qt::Key_Home: move = ChartKey::Start; break;
            case Qt::Key_End: move = ChartKey::End; break;
            default: break;
        }
        if (move) {
            const ScrollStep step = ScrollForKey(*move, session_.state().store, chart().settings);
            runScroll(step.code, step.position);
            return;
        }
    } else if (mods == Qt::ShiftModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        const int days = mods == Qt::ShiftModifier ? 1 : 7;
        switch (key) {
            case Qt::Key_Left: chart().moveDayCursor(-days); return;
            case Qt::Key_Right: chart().moveDayCursor(days); return;
            case Qt::Key_Up: chart().moveDayCursorHeight(1); return;
            case Qt::Key_Down: chart().moveDayCursorHeight(-1); return;
            default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

bool CHlx20wView::event(QEvent* event) {
    // Tab would move the focus on; here it moves the day cursor between the
    // panes (the window has no other control to move the focus to).
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::ShiftModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && mods == Qt::NoModifier) {
            chart().switchDayCursorPane();
            return true;
        }
    }
    return QWidget::event(event);
}

void CHlx20wView::scrollAction(int action) {
    if (!scrollBar_ || inScrollAction_) return;
    const int code = scrollCodeOf(action);
    if (code < 0) return;
    runScroll(code, scrollBar_->sliderPosition());
}

void CHlx20wView::runScroll(int code, int position) {
    if (inScrollAction_) return;
    inScrollAction_ = true;
    chart().horizontalScroll(code, position);
    // The thumb goes only where the chart puts it, as with a window's own
    // scroll bar; this also undoes the bar's own step when nothing moved.
    if (scrollBar_) scrollBar_->setValue(thumbPosition_);
    inScrollAction_ = false;
}

void CHlx20wView::scrollValueChanged(int value) {
    if (!scrollBar_ || inScrollAction_ || value == thumbPosition_) return;
    inScrollAction_ = true;
    chart().horizontalScroll(SB_THUMBTRACK, value);
    scrollBar_->setValue(thumbPosition_);
    inScrollAction_ = false;
}

void CHlx20wView::invalidate(const platform::Rect& area) {
    const QRect r = toQRect(area);
    if (r.isEmpty()) return;
    chartDirty_ = true;
    update(r);
}

void CHlx20wView::invalidateAll() {
    chartDirty_ = true;
    update();
}

void CHlx20wView::setScrollRange(int minimum, int maximum, bool /*redraw*/) {
    if (!scrollBar_) return;
    scrollBar_->setRange(minimum, maximum);
    scrollBar_->setSingleStep(1);
    // The thumb's length shows the share of the file the close-up pane spans.
    scrollBar_->setPageStep(std::max<int>(chart().settings.CloseDays, 1));
    // An empty range hides the bar, as a window's scroll bar does.
    scrollBar_->setVisible(maximum > minimum);
    thumbPosition_ = scrollBar_->value();
}

void CHlx20wView::setScrollPos(int position, bool /*redraw*/) {
    thumbPosition_ = position;
    if (scrollBar_) scrollBar_->setValue(position);
}

platform::Color CHlx20wView::systemWindowColor() const {
    return platform::fromQColor(palette().color(QPalette::Base));
}

std::unique_ptr<platform::Canvas> CHlx20wView::clientCanvas() {
    if (buffer_.isNull() || session_.destroyed()) return nullptr;
    return std::make_unique<ClientCanvas>(buffer_, *this);
}

std::optional<ScreenRect> CHlx20wView::viewScreenRect() const {
    // The settings keep the view's rectangle widened by fixed amounts for
    // the frame around it (37 above, 15 below) and restore it as the frame's
    // place and size. The real frame differs from those amounts, so the
    // rectangle given is the one those amounts turn back into the frame's
    // place and size: what is saved is then exactly what is restored.
    const QWidget* frame = window();
    const QPoint at = frame->pos();
    const QSize size = frame->size();
    return ScreenRect{at.x(), at.y() + kSavedFrameTop, at.x() + size.width(),
                      at.y() + size.height() - kSavedFrameBottom};
}

}  // namespace plotter::app
