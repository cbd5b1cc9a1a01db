// Speed of reading an installation script: one part with 65,536 file
// entries (about 2.5 MB of script), parsed and built into the model as the
// installer does at start-up. Goal: under 100 ms.

#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "install/install_app.h"
#include "platform/ini_profile.h"

namespace {

std::string bigScript(int files) {
    std::string text =
        "[Display]\r\nMessageBoxTitle=Bench\r\n[Parameters]\r\nDirectory=~/bench\r\n"
        "SectionCount=1\r\nSection1=Files\r\n[Files]\r\nDescription=Many files\r\n"
        "Directory=%O\r\nFileCount=" + std::to_string(files) + "\r\n";
    char line[96];
    for (int i = 1; i <= files; ++i) {
        std::snprintf(line, sizeof line, "File%d=%%I\\DATA%05d.DA_,%%O\\DATA%05d.DAT,%d,1\r\n", i, i, i,
                      1000 + i);
        text += line;
    }
    return text;
}

void BM_ReadScript65536Files(benchmark::State& state) {
    const std::string text = bigScript(65536);
    for (auto _ : state) {
        install::CInstallApp app;
        const platform::IniDocument script = platform::IniDocument::parse(text);
        app.readParameters(script);
        app.readSections(script);
        benchmark::DoNotOptimize(app.sections.front().files.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadScript65536Files)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
