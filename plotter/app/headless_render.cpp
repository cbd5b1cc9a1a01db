#include "plotter/app/headless_render.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <iostream>

#include "platform/qt/qt_canvas.h"
#include "plotter/app/hlx20w_app.h"
#include "plotter/app/plotter_session.h"

namespace plotter::app {

namespace {

// A client area with no window: repaints and the scroll bar go nowhere, the
// read-out has nothing to draw on.
class PictureHost final : public ChartHost, public ShellWindow {
public:
    void invalidate(const platform::Rect&) override {}
    void invalidateAll() override {}
    void setScrollRange(int, int, bool) override {}
    void setScrollPos(int, bool) override {}
    platform::Color systemWindowColor() const override {
        // The same colour the view takes from its palette.
        const QColor c = QGuiApplication::palette().color(QPalette::Base);
        return platform::rgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
                             static_cast<unsigned>(c.blue()));
    }
    std::unique_ptr<platform::Canvas> clientCanvas() override { return nullptr; }
    std::optional<ScreenRect> viewScreenRect() const override { return std::nullopt; }
};

// No chooser ever opens here; one that is always cancelled stands in.
class CancelledFileChooser final : public platform::FileChooser {
public:
    std::optional<std::string> chooseOpen(const platform::FileChooserOptions&) override {
        return std::nullopt;
    }
    std::optional<std::string> chooseSave(const platform::FileChooserOptions&) override {
        return std::nullopt;
    }
};

}  // namespace

RenderResult renderChart(const CommandLine& line, platform::MessageBoxes& boxes) {
    ProgramState state;
    initProgramState(state, line);

    CancelledFileChooser chooser;
    platform::NoWaitCursor cursor;
    NoHelpViewer help;
    const AppServices services{boxes, chooser, cursor, help};
    PictureHost host;
    PlotterSession session(state, services, host, host);
    session.construct(StartupMode::Headless);

    RenderResult result;
    if (state.store.empty()) {
        result.exitCode = kRenderDataUnusable;
        return result;
    }
    result.image = QImage(line.width, line.height, QImage::Format_RGB32);
    // Erased to the window colour first, as the view's client area is.
    const platform::Color erase = host.systemWindowColor();
    result.image.fill(QColor(static_cast<int>(platform::redOf(erase)),
                             static_cast<int>(platform::greenOf(erase)),
                             static_cast<int>(platform::blueOf(erase))));
    {
        QPainter painter(&result.image);
        platform::QtCanvas canvas(painter, result.image.size());
        session.chart().paint(canvas);
    }
    return result;
}

int renderToFile(const CommandLine& line, platform::MessageBoxes& boxes) {
    if (!line.renderOut) return kRenderUsage;
    const RenderResult result = renderChart(line, boxes);
    if (result.exitCode != kRenderOk) return result.exitCode;
    // Encoding is most of a render's time at zlib's default level; the
    // fastest level gives a file about twice as large (still small: the
    // chart is a few flat colours) in well under half the time.
    constexpr int kFastPngQuality = 89;  // Qt maps 89 to zlib level 1
    if (!result.image.save(QString::fromStdString(*line.renderOut), "PNG", kFastPngQuality)) {
        std::cerr << "hlx202w: could not write " << *line.renderOut << '\n';
        return kRenderDataUnusable;
    }
    return kRenderOk;
}

}  // namespace plotter::app
