// hlx202w: the plotter's window, or with --render a picture of its chart
// (--export: the chart for sharing; --print: its printed page as a PDF).

#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "plotter/app/chart_export.h"
#include "plotter/app/command_line.h"
#include "plotter/app/data_home.h"
#include "plotter/app/headless_print.h"
#include "plotter/app/headless_render.h"
#include "plotter/app/hlx20w_app.h"
#include "plotter/core/message_texts.h"
#include "plotter/res/strings.h"

namespace {

// The commands catch what they can; an allocation failure left over still
// ends with the program's own message and exit code 1, not an abort.
[[noreturn]] void onUncaughtException() {
    try {
        if (std::exception_ptr pending = std::current_exception()) std::rethrow_exception(pending);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: %s\n", plotter::texts::kCaptionGlobalAlloc, plotter::texts::kNoMemory);
        std::_Exit(1);
    } catch (...) {
    }
    std::abort();
}

// A run without a window ends here once its output is written (and synced
// to the disk): taking Qt, its plugins, the fonts and the pictures apart
// again would only cost time.
[[noreturn]] void endHeadlessRun(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace plotter::app;
    std::set_terminate(onUncaughtException);
    // A reader that went away (a closed pipe) is a failed write, told and
    // ended with exit code 1 like a full disk, not a silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Read before Qt sees argv, and before any Qt object exists: the data
    // file path is taken whole, and help, the version and usage errors need
    // no display.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CommandLineParse parsed = parseCommandLine(args);
    if (!parsed.line) {
        std::cerr << "hlx202w: " << parsed.error << '\n' << usageText();
        return kRenderUsage;
    }
    if (parsed.line->help || parsed.line->version) {
        errno = 0;
        std::cout << (parsed.line->help ? usageText() : versionText()) << std::flush;
        if (std::cout) return 0;
        // Lost on a full disk or a closed pipe: a failure, and said so.
        const int code = errno != 0 ? errno : EIO;
        std::cerr << "hlx202w: could not write to standard output\n" << std::strerror(code) << '\n';
        return 1;
    }

    // The window saves over its data file, which standard input cannot be.
    const CommandLine& line = *parsed.line;
    if (!line.renderOut && !line.exportOut && !line.printOut &&
        line.dataFilePath == kStandardStream) {
        std::cerr << "hlx202w: a data file of - (standard input) goes with --render, --export "
                     "or --print, not with the window\n"
                  << usageText();
        return kRenderUsage;
    }

    // Qt sees its own options and nothing else: a data file whose name is
    // one of them stays ours.
    std::vector<std::string> qtWords{argc > 0 ? argv[0] : "hlx202w"};
    qtWords.insert(qtWords.end(), parsed.line->qtArguments.begin(), parsed.line->qtArguments.end());
    std::vector<char*> qtArgv;
    for (std::string& word : qtWords) qtArgv.push_back(word.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtWords.size());

    if (parsed.line->dataHome) {
        // The files named on the command line stay the ones named there.
        for (std::optional<std::string>* out :
             {&parsed.line->renderOut, &parsed.line->printOut, &parsed.line->exportOut}) {
            std::error_code ec;
            if (*out && **out != kStandardStream)
                **out = std::filesystem::absolute(**out, ec).string();
        }
        // Without its folder the program still runs, in the current one.
        const DataHome home =
            enterDataHome(dataHomeFolder(), installedSamplePath(), parsed.line->dataFilePath);
        if (!home.entered) std::cerr << "hlx202w: " << home.error << '\n';
    }

    if (parsed.line->renderOut) {
        // A render needs no screen.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QGuiApplication application(qtArgc, qtArgv.data());
        // Messages go to standard error; every question is answered No.
        platform::StreamMessageBoxes boxes(plotter::res::kApplicationTitle, false);
        endHeadlessRun(renderToFile(*parsed.line, boxes));
    }

    if (parsed.line->exportOut) {
        // The chart for sharing, with --render's rules: no screen, no window.
        // A PDF's time stamp follows SOURCE_DATE_EPOCH, as --print's does.
        const SourceDate date = readSourceDateEpoch();
        if (date.bad) return kRenderUsage;
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(qtArgc, qtArgv.data());
        platform::StreamMessageBoxes boxes(plotter::res::kApplicationTitle, false);
        endHeadlessRun(exportToFile(*parsed.line, boxes, date.time));
    }

    if (parsed.line->printOut) printMain(qtArgc, qtArgv.data(), *parsed.line);

    // Without a screen Qt would abort; say why and what works without one.
    // An empty QT_QPA_PLATFORM counts as none, as it does for Qt.
    const bool platformNamed =
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        std::any_of(line.qtArguments.begin(), line.qtArguments.end(), [](const std::string& word) {
            return word == "-platform" || word.starts_with("-platform=");
        });
    if (!platformNamed && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::cerr << "hlx202w: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                     "not set); --render, --print and --export need none\n";
        return 1;
    }

    CHlx20wApp app(qtArgc, qtArgv.data());
    if (!app.initInstance(*parsed.line)) return 1;
    return app.run();
}
