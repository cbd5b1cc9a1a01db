// hlx202w: the plotter's window, or with --render a picture of its chart.

#include <QGuiApplication>
#include <iostream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "plotter/app/command_line.h"
#include "plotter/app/headless_render.h"
#include "plotter/app/hlx20w_app.h"
#include "plotter/res/strings.h"

int main(int argc, char** argv) {
    using namespace plotter::app;
    // Read before Qt sees argv, and before any Qt object exists: the data
    // file path is taken whole, and help, the version and usage errors need
    // no display.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineParse parsed = parseCommandLine(args);
    if (!parsed.line) {
        std::cerr << "hlx202w: " << parsed.error << '\n' << usageText();
        return kRenderUsage;
    }
    if (parsed.line->help || parsed.line->version) {
        std::cout << (parsed.line->help ? usageText() : versionText()) << std::flush;
        return std::cout ? 0 : 1;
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

    CHlx20wApp app(argc, argv);
    if (!app.initInstance(*parsed.line)) return 1;
    return app.run();
}
