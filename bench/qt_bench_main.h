#pragma once
// The main of a benchmark that needs a Qt application: Qt's offscreen
// platform unless QT_QPA_PLATFORM names another, so that it runs without a
// display.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

// App is QGuiApplication, or QApplication where widgets are measured.
template <class App>
int RunQtBenchmarks(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
