// Speed of the copy step's expansion and plain copy, measured beside the
// system's cp and the reference expander on the same files; and of the
// decoder alone (from memory to nowhere), which bounds how fast an expansion
// to a file can be however well the writing overlaps it.
//
// At start-up the inputs (1 MB and 50 MB of text-like, binary-like and random
// data) are made in a scratch folder and compressed with mscompress, which
// takes about a minute for the large ones. Goals: expansion at 200 MB/s of
// output or more; a plain copy within 10% of cp.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "install/szdd_expander.h"
#include "tests/support/sample_bytes.h"

namespace {

using testsupport::binaryLike;
using testsupport::Bytes;
using testsupport::randomBytes;
using testsupport::textLike;

// The scratch folder and the names in it tie the parts together: main creates the folder,
// prepareInputs writes the inputs and has them compressed, and the benchmarks find their files
// again through inputName. The reporter stores each benchmark's seconds per run in a map while the
// runs go on, and printRatios looks them up by name afterwards. The folder must therefore be set
// before inputs are made, and the names given at registration must agree with the ones printRatios
// asks for.
std::string gDir;
std::map<std::string, double> gSecondsPerRun;  // by benchmark name

constexpr std::size_t kSmall = 1'000'000;
constexpr std::size_t kLarge = 50'000'000;

// The size appears in whole megabytes, so 1,000,000 bytes of text become text_1mb. Two sizes
// within the same megabyte would share one file.
std::string inputName(const char* kind, std::size_t size) {
    return gDir + "/" + kind + "_" + std::to_string(size / 1'000'000) + "mb";
}

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Writes the six inputs and compresses them at the same time, one background job for each; false
// if a compressed file is not there at the end.
bool prepareInputs() {
    std::string command;
    for (std::size_t size : {kSmall, kLarge}) {
        writeAll(inputName("text", size), textLike(size));
        writeAll(inputName("binary", size), binaryLike(size));
        writeAll(inputName("random", size), randomBytes(size));
        for (const char* kind : {"text", "binary", "random"}) command += "mscompress '" + inputName(kind, size) + "' & ";
    }
    // Without operands the shell's wait returns zero even when a job failed, so the exit status
    // cannot vouch for the compression. The check for the six files ending in an underscore does
    // that.
    command += "wait";
    if (std::system(command.c_str()) != 0) return false;
    for (std::size_t size : {kSmall, kLarge})
        for (const char* kind : {"text", "binary", "random"})
            if (!std::filesystem::exists(inputName(kind, size) + "_")) return false;
    return true;
}

// Serves both the expansion and the plain copy, depending on what the source holds. If either open
// fails the copy is not tried, and whichever descriptor did open is still closed.
bool copyWithFds(const std::string& source, const std::string& target) {
    int in = ::open(source.c_str(), O_RDONLY);
    // Truncating lets every iteration reuse the same output name without bytes left over from a
    // longer earlier result.
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0 && install::copyOrExpandFile(in, out) == install::ExpandStatus::Ok;
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return ok;
}

// The time includes starting a shell and the command's own process, which weighs more on the 1 MB
// runs than on the 50 MB ones.
void runShell(benchmark::State& state, const std::string& command) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void BM_ExpandFile(benchmark::State& state, const char* kind, std::size_t size) {
    std::string source = inputName(kind, size) + "_";
    for (auto _ : state)
        if (!copyWithFds(source, gDir + "/out")) state.SkipWithError("expansion failed");
    // Counts the expanded size rather than the compressed bytes read, so the rate is in output
    // bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_ExpandInMemory(benchmark::State& state, const char* kind, std::size_t size) {
    Bytes compressed = readAll(inputName(kind, size) + "_");
    Bytes out;
    // Reserved before timing, and clear keeps the capacity, so growing the buffer is not part of
    // the measurement.
    out.reserve(size);
    for (auto _ : state) {
        out.clear();
        if (install::copyOrExpand(compressed, out) != install::ExpandStatus::Ok) state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The decoder alone: the compressed file in memory, the output dropped.
void BM_DecodeOnly(benchmark::State& state, const char* kind, std::size_t size) {
    class MemorySource final : public install::ByteSource {
    public:
        explicit MemorySource(const Bytes& data) : data_(data) {}
        // Hands out at most what is left and returns 0 once the data is used up, which marks the
        // end of the input.
        std::ptrdiff_t read(std::uint8_t* buffer, std::size_t capacity) override {
            const std::size_t n = std::min(capacity, data_.size() - at_);
            if (n > 0) std::memcpy(buffer, data_.data() + at_, n);
            at_ += n;
            return static_cast<std::ptrdiff_t>(n);
        }

    private:
        // Only a reference, so the compressed bytes must outlive the source; here they are read
        // before the loop and live through it.
        const Bytes& data_;
        std::size_t at_ = 0;
    };
    class NullSink final : public install::ByteSink {
    public:
        install::ExpandStatus write(const std::uint8_t* data, std::size_t) override {
            // Keeps the compiler from dropping the decoding, as nothing else looks at the bytes.
            benchmark::DoNotOptimize(data);
            return install::ExpandStatus::Ok;
        }
    };
    Bytes compressed = readAll(inputName(kind, size) + "_");
    for (auto _ : state) {
        // A source cannot be rewound, so each iteration needs a new one; a used one would deliver
        // no data.
        MemorySource source(compressed);
        NullSink sink;
        if (install::copyOrExpand(source, sink) != install::ExpandStatus::Ok) state.SkipWithError("failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_PlainCopy(benchmark::State& state, std::size_t size) {
    // The uncompressed file, without the trailing underscore; BM_Cp copies the same one to the
    // same target, so the two times can be divided.
    std::string source = inputName("random", size);
    for (auto _ : state)
        if (!copyWithFds(source, gDir + "/out")) state.SkipWithError("copy failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_Cp(benchmark::State& state, std::size_t size) {
    std::string command = "cp '" + inputName("random", size) + "' '" + gDir + "/out'";
    for (auto _ : state) runShell(state, command);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_MsExpand(benchmark::State& state, const char* kind, std::size_t size) {
    // The expander is run as a filter, from standard input to standard output, with its messages
    // thrown away.
    std::string command = "msexpand < '" + inputName(kind, size) + "_' > '" + gDir + "/out' 2>/dev/null";
    for (auto _ : state) runShell(state, command);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Prints as usual and keeps each benchmark's time per run for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // The base class does the printing. Runs that failed or made no iterations are left out of the
    // map, which printRatios then treats as not measured.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                gSecondsPerRun[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
};

void printRatios() {
    // Looks for a prefix because the library adds to the registered name: with UseRealTime,
    // BM_Cp/50mb is reported as BM_Cp/50mb/real_time. Returns 0 when nothing matches, for instance
    // after a command-line filter, and the callers then skip that line.
    auto find = [](const std::string& prefix) -> double {
        for (const auto& [name, seconds] : gSecondsPerRun)
            if (name.rfind(prefix, 0) == 0) return seconds;
        return 0;
    };
    std::printf("\nRatios (time / time):\n");
    // Both are seconds per run, so 1.05 would mean that our copy takes 5% longer than cp.
    double ours = find("BM_PlainCopy/50mb"), cp = find("BM_Cp/50mb");
    if (ours > 0 && cp > 0)
        std::printf("  plain copy 50 MB, ours / cp: %.3f (goal: at most 1.10)\n", ours / cp);
    for (const char* kind : {"text", "binary", "random"}) {
        double expand = find(std::string("BM_ExpandFile/") + kind + "/1mb");
        double reference = find(std::string("BM_MsExpand/") + kind + "/1mb");
        if (expand > 0 && reference > 0)
            std::printf("  expansion 1 MB %s, msexpand / ours: %.0f (msexpand takes that many times as long)\n", kind,
                        reference / expand);
    }
    for (const char* kind : {"text", "binary", "random"}) {
        // The rate is output bytes over seconds: 50,000,000 bytes in 0.25 s is 200 MB/s, just at
        // the goal.
        double seconds = find(std::string("BM_ExpandFile/") + kind + "/50mb");
        if (seconds > 0)
            std::printf("  expansion 50 MB %s to a file: %.0f MB/s of output (goal: at least 200)\n", kind,
                        static_cast<double>(kLarge) / seconds / 1e6);
        double decoding = find(std::string("BM_DecodeOnly/") + kind + "/50mb");
        if (decoding > 0)
            std::printf("  decoding alone 50 MB %s: %.0f MB/s of output\n", kind,
                        static_cast<double>(kLarge) / decoding / 1e6);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Checked before anything is made, since without the compressor there would be no inputs to
    // expand.
    if (std::system("command -v mscompress >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "install_copy_bench: mscompress is not installed\n");
        return 1;
    }
    // mkdtemp replaces the six X characters in place, so the string must be writable and gDir is
    // taken from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "install_bench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    gDir = pattern;
    std::fprintf(stderr, "install_copy_bench: making and compressing the inputs in %s ...\n", gDir.c_str());
    if (!prepareInputs()) {
        std::fprintf(stderr, "install_copy_bench: compressing the inputs failed\n");
        std::filesystem::remove_all(gDir);
        return 1;
    }

    for (const char* kind : {"text", "binary", "random"}) {
        for (std::size_t size : {kSmall, kLarge}) {
            // Gives names such as BM_ExpandFile/text/1mb. printRatios builds the same strings, so
            // a change here must be made there too.
            std::string suffix = std::string(kind) + "/" + std::to_string(size / 1'000'000) + "mb";
            benchmark::RegisterBenchmark(("BM_ExpandFile/" + suffix).c_str(), BM_ExpandFile, kind, size)
                ->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("BM_ExpandInMemory/" + suffix).c_str(), BM_ExpandInMemory, kind, size)
                ->Unit(benchmark::kMillisecond)->UseRealTime();
            benchmark::RegisterBenchmark(("BM_DecodeOnly/" + suffix).c_str(), BM_DecodeOnly, kind, size)
                ->Unit(benchmark::kMillisecond)->UseRealTime();
        }
        // The reference expander writes one byte per system call: 1 MB only.
        if (std::system("command -v msexpand >/dev/null 2>&1") == 0)
            benchmark::RegisterBenchmark((std::string("BM_MsExpand/") + kind + "/1mb").c_str(), BM_MsExpand, kind,
                                         kSmall)
                ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_PlainCopy/50mb", BM_PlainCopy, kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Wall-clock time is needed because cp works in a child process, whose processor time would
    // not show in the benchmark's own.
    benchmark::RegisterBenchmark("BM_Cp/50mb", BM_Cp, kLarge)->Unit(benchmark::kMillisecond)->UseRealTime();

    // Passed to the run so that the map is filled by the time printRatios reads it.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios();
    benchmark::Shutdown();
    // Comes last, as the inputs and the shared output file are in use until the runs are over.
    std::filesystem::remove_all(gDir);
    return 0;
}
