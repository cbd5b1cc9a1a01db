// hlx202w: the plotter's window, or with --render a picture of its chart
// (--export: the chart for sharing).

#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "plotter/app/chart_export.h"
#include "plotter/app/command_line.h"
#include "plotter/app/headless_render.h"
#include "plotter/app/hlx20w_app.h"
#include "plotter/res/strings.h"

int main(int argc, char** argv) {
    using namespace plotter::app;
    // Read before Qt sees argv: the data file path is taken whole.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineParse parsed = parseCommandLine(args);
    if (!parsed.line) {
        std::cerr << "hlx202w: " << parsed.error << '\n' << usageText();
        return kRenderUsage;
    }

    if (parsed.line->renderOut) {
        // A render needs no screen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication application(argc, argv);
        // Messages go to standard error; every question is answered No.
        platform::StreamMessageBoxes boxes(plotter::res::kApplicationTitle, false);
        return renderToFile(*parsed.line, boxes);
    }

    if (parsed.line->exportOut) {
        // The chart for sharing, with --render's rules: no screen, no window.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        platform::StreamMessageBoxes boxes(plotter::res::kApplicationTitle, false);
        return exportToFile(*parsed.line, boxes);
    }

    CHlx20wApp app(argc, argv);
    if (!app.initInstance(*parsed.line)) return 1;
    return app.run();
}
