#pragma once
// `hlx202w --render OUT.png`: the program's start-up for the data without a
// window, then the chart painted into a picture of the given size exactly as
// the view would paint its client area. The settings file is read but never
// written, not even on a first run; no help opens.

#include <QImage>
#include <string>
#include <string_view>

#include "platform/message_box.h"
#include "plotter/app/command_line.h"

namespace plotter::app {

// Exit codes of a render.
inline constexpr int kRenderOk = 0;
inline constexpr int kRenderDataUnusable = 1;  // also: the picture could not be written
inline constexpr int kRenderUsage = 2;

// Writes a finished output: to standard output when path is "-", else
// safely over the file (platform/safe_file.h). False with the reason in
// error when it could not be written whole.
bool writeOutput(const std::string& path, std::string_view bytes, std::string& error);

struct RenderResult {
    int exitCode = kRenderOk;
    QImage image;  // the chart; null when the data could not be used
};

// Needs a running QGuiApplication. Every message goes to boxes (which
// answers questions as it likes; the program passes No to everything).
RenderResult renderChart(const CommandLine& line, platform::MessageBoxes& boxes);

// renderChart, then the picture saved to line.renderOut.
int renderToFile(const CommandLine& line, platform::MessageBoxes& boxes);

}  // namespace plotter::app
