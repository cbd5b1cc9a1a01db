/*
 * Paints the chart into an image in memory and, when a file is wanted, saves that image as PNG;
 * the exit code passes through both steps, so an unusable data file leaves nothing written.
 */
#include "plotter/app/headless_render.h"

#include <QPainter>
#include <iostream>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_color.h"
#include "plotter/app/headless_session.h"

namespace plotter::app {

RenderResult renderChart(const CommandLine& line, platform::MessageBoxes& boxes) {
    HeadlessSession headless(line, boxes);

    RenderResult result;
    // Tested before the image is made, so it stays null on this path; look at exitCode before
    // using it.
    if (headless.state().store.empty()) {
        result.exitCode = kRenderDataUnusable;
        return result;
    }
    result.image = QImage(line.width, line.height, QImage::Format_RGB32);
    // Erased to the window colour first, as the view's client area is.
    const platform::Color erase = headless.host().systemWindowColor();
    result.image.fill(platform::toQColor(erase));
    {
        // This block ends the painter before the image it draws on is handed back.
        QPainter painter(&result.image);
        platform::QtCanvas canvas(painter, result.image.size());
        headless.session().chart().paint(canvas);
    }
    return result;
}

int renderToFile(const CommandLine& line, platform::MessageBoxes& boxes) {
    // Checked ahead of the start-up, so a missing output path reads no data.
    if (!line.renderOut) return kRenderUsage;
    const RenderResult result = renderChart(line, boxes);
    if (result.exitCode != kRenderOk) return result.exitCode;
    if (!result.image.save(QString::fromStdString(*line.renderOut), "PNG", kFastPngQuality)) {
        std::cerr << "hlx202w: could not write " << *line.renderOut << '\n';
        return kRenderDataUnusable;
    }
    return kRenderOk;
}

}  // namespace plotter::app
