#pragma once
// `hlx202w --export OUT`: the chart for reading and sharing
// (plotter/chart/export_chart.h) written as SVG (QtSvg), PDF (both vector,
// text as text) or PNG, by OUT's suffix. The start-up is --render's: the
// settings and the data file are read as the window reads them, the settings
// file is never written and no help opens. The file is written whole or not
// at all; a failure leaves what was there before.

#include <QByteArray>
#include <optional>
#include <string_view>

#include "platform/message_box.h"
#include "plotter/app/command_line.h"
#include "plotter/chart/export_chart.h"
#include "plotter/chart/printed_page.h"

namespace plotter::app {

enum class ExportFormat { Svg, Pdf, Png };

// By the path's suffix, in any case; nothing for any other.
std::optional<ExportFormat> exportFormatOf(std::string_view path);

// The chart as the bytes of a file of the format, width x height pixels
// (points at 96 per inch for PDF). Needs a running QGuiApplication. Empty
// when the picture could not be made (too big for the memory). A PNG is
// drawn in `strips` parts side by side at once, by default as many as the
// machine has cores (up to four); the pixels are the same for any number.
QByteArray exportChartBytes(const ExportChart& chart, ExportFormat format, int width, int height,
                            int strips = 0);

// The whole command; returns its exit code (those of headless_render.h).
// Needs a running QGuiApplication. Every message goes to boxes, as
// "CAPTION: text" from the program.
int exportToFile(const CommandLine& line, platform::MessageBoxes& boxes,
                 const std::optional<PageTime>& pdfTime = std::nullopt);

// Its second half, for records already read (the window's Export Chart):
// the chart of store under settings, as line's export options ask, written
// safely to line.exportOut.
int exportChartFile(RecordStore& store, const PlotSettings& settings,
                    const std::string& dataFilePath, const CommandLine& line,
                    platform::MessageBoxes& boxes,
                    const std::optional<PageTime>& pdfTime = std::nullopt);

}  // namespace plotter::app
