#include "plotter/app/headless_render.h"

#include <QByteArray>
#include <QPainter>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string_view>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/large_image.h"
#include "platform/qt/png_encoder.h"
#include "platform/qt/qt_color.h"
#include "platform/safe_file.h"
#include "plotter/app/headless_session.h"

namespace plotter::app {

bool writeOutput(const std::string& path, std::string_view bytes, std::string& error) {
    if (path != kStandardStream) return platform::writeFileSafely(path, bytes, &error);
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = platform::errorText(n < 0 ? errno : EIO);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

RenderResult renderChart(const CommandLine& line, platform::MessageBoxes& boxes) {
    HeadlessSession headless(line, boxes);

    RenderResult result;
    if (headless.state().store.empty()) {
        result.exitCode = kRenderDataUnusable;
        return result;
    }
    result.image = platform::largeImage(line.width, line.height, QImage::Format_RGB32);
    // Erased to the window colour first, as the view's client area is.
    const platform::Color erase = headless.host().systemWindowColor();
    result.image.fill(platform::toQColor(erase));
    {
        QPainter painter(&result.image);
        platform::QtCanvas canvas(painter, result.image.size());
        headless.session().chart().paint(canvas);
    }
    return result;
}

int renderToFile(const CommandLine& line, platform::MessageBoxes& boxes) {
    if (!line.renderOut) return kRenderUsage;
    const RenderResult result = renderChart(line, boxes);
    if (result.exitCode != kRenderOk) return result.exitCode;
    // Encoded in memory and saved as every other output is: no hang on a
    // FIFO, no write over a protected file, the old file kept on failure.
    // The PNG encoder is platform/qt/png_encoder.h's: a fixed filter for a
    // chart of flat colours, most of a render's time otherwise.
    const QByteArray png = platform::encodePng(result.image, platform::PngContent::FlatChart);
    std::string error;
    if (png.isEmpty() ||
        !writeOutput(*line.renderOut, std::string_view(png.constData(), std::size_t(png.size())),
                     error)) {
        std::cerr << "hlx202w: could not write " << *line.renderOut;
        if (!error.empty()) std::cerr << ": " << error;
        std::cerr << '\n';
        return kRenderDataUnusable;
    }
    return kRenderOk;
}

}  // namespace plotter::app
