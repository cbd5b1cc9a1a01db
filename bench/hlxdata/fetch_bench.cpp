// update --fetch when the sources have not changed, the usual case: two
// conditional requests answered 304 by a server on 127.0.0.1, then the
// update's own work (the data file and both cached sources read whole,
// nothing new to add). The goal is under 100 ms; "of_limit" is the time as
// a share of it. The sources are made up at the published files' sizes:
// the sunspot numbers from 1818, the flux table from 10/28/04, both to the
// sample's last day, 03/14/17.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/safe_file.h"
#include "plotter/hlxdata/hlxdata_command.h"
#include "plotter/hlxdata/source_fetch.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/made_up_sources.h"

namespace {

using testsupport::HttpReply;
using testsupport::SeenRequest;

// A folder of the benchmark's own, removed afterwards.
struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hlx_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

int run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    return hlxdata::runHlxdata(args, out, err);
}

void BM_UpdateFetchingUnchangedSources(benchmark::State& state) {
    const std::string sunspots = testsupport::madeUpSource(false, {1818, 1, 1}, {2017, 3, 14});
    const std::string flux = testsupport::madeUpSource(true, {2004, 10, 28}, {2017, 3, 14});
    testsupport::LoopbackHttpServer server([&](const SeenRequest& r) {
        if (r.header("if-none-match") == "\"same\"") return HttpReply{304, {}, "", {}, false};
        return HttpReply{200, {{"ETag", "\"same\""}}, r.target == "/sn.csv" ? sunspots : flux, {},
                         false};
    });
    Folder folder;
    const std::string file = folder.file("sample.dat"), cache = folder.file("cache");
    std::string sample;
    platform::readWholeFile(HLX_SAMPLE_DATA_FILE, sample);
    platform::writeFileSafely(file, sample);
    const std::vector<std::string> args = {"update", file, "--fetch", "--sunspots",
                                           server.url("/sn.csv"), "--flux",
                                           server.url("/flux.txt"), "--cache", cache};
    // The first run fills the cache (and adds nothing: the sources end
    // where the sample does).
    if (run(args) != 0) state.SkipWithError("the first update failed");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (run(args) != 0) state.SkipWithError("the update failed");
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.counters["of_limit"] = spent.count() / double(state.iterations()) / 0.1;
    state.counters["requests"] = double(server.requests().size());
}
BENCHMARK(BM_UpdateFetchingUnchangedSources)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10);

}  // namespace

BENCHMARK_MAIN();
