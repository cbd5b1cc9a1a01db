// How fast the data file reader is, against a minimal parse of the same
// file (read it whole, split lines, strtol, strtod). The goal is that the
// reader takes at most twice the time of the minimal parse.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/message_box.h"
#include "platform/safe_file.h"
#include "platform/wait_cursor.h"
#include "plotter/core/data_file.h"

namespace {

// main writes one generated data file into the temporary folder, and both benchmarks read it
// through g_path. One passes it to plotter::readDataFile, the other to a hand-written loop over
// the same bytes, and each checks that it found kRecords records, so neither time can stand for a
// shorter job. Each leaves its mean seconds per pass in a global, which main divides after the
// runs. The file has to exist before the benchmarks start and is removed once they are done.
constexpr int kRecords = 30000;

std::string g_path;
double g_readerSeconds = 0.0;     // per read, from the last run
double g_referenceSeconds = 0.0;  // per parse, from the last run

// A data file as Save writes it, with days, sun spots and flux that vary.
std::string makeDataFile() {
    std::string text = plotter::standardHeader();
    for (int i = 0; i < kRecords; ++i) {
        plotter::SolarRecord record;
        char date[16];
        // 336 is 12 months of 28 days, so no two records share a date: i = 400 gives month 14 % 12
        // + 1 = 3, day 8 + 1 = 9 and year 1, that is 03/09/01. The last record, i = 29999, falls
        // in year 89, before the years wrap.
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", i / 28 % 12 + 1, i % 28 + 1,
                      i / 336 % 100);
        record.setDate(date);
        record.spots = static_cast<std::int16_t>((i * 37) % 300);
        // Flux runs from 60.0 to 299.9 in steps of a tenth; i = 50 gives 2650 % 2400 = 250, so
        // 85.0.
        record.flux = 60.0 + (i * 53 % 2400) / 10.0;
        text += plotter::formatRecordLine(record);
        text += "\r\n";
    }
    return text;
}

void BM_ReadDataFile(benchmark::State& state) {
    plotter::RecordStore store;
    plotter::PlotSettings settings;
    std::string path = g_path;
    platform::StreamMessageBoxes boxes("bench", false);
    platform::NoWaitCursor cursor;
    plotter::PointsOnlyView view;
    plotter::DataFileContext ctx{store, settings, path, boxes, cursor, view};

    // The benchmark state does not hand its own timing to the code, so the loop is timed a second
    // time here to have a figure for main's ratio.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        path = g_path;
        // lastIndex counts from zero, so a complete read of 30,000 records leaves 29999.
        if (!plotter::readDataFile(ctx) || store.lastIndex != kRecords - 1) {
            state.SkipWithError("the reader did not read every record");
            // Returning here leaves g_readerSeconds as it was, so a failed run adds no time of its
            // own to the ratio.
            return;
        }
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The clock spans the whole loop, so it is divided by the passes: 100 passes in 0.5 s give
    // 0.005 s each.
    g_readerSeconds = elapsed.count() / double(state.iterations());
    state.counters["records/s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);

struct PlainRecord {
    char date[10];
    long spots;
    double flux;
};

// The least a reader of this format must do: get the bytes, find the lines,
// take the date up to the first space and convert the two numbers.
void BM_ReferenceParse(benchmark::State& state) {
    std::vector<PlainRecord> records;
    // Room for every record is taken before the clock starts, and clear() keeps it, so no pass
    // pays for growing the vector.
    records.reserve(kRecords + 32);
    std::string text;

    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        records.clear();
        text.clear();
        std::FILE* file = std::fopen(g_path.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open the data file");
            return;
        }
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);

        const char* p = text.c_str();
        const char* end = p + text.size();
        bool first = true;
        while (p < end) {
            // A line counts only when its newline is found; text after the last newline is
            // dropped. makeDataFile ends each record with one.
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            if (!eol) break;
            std::size_t length = std::size_t(eol - p);
            if (length > 0 && p[length - 1] == '\r') --length;
            // The first line is passed over as the header, along with lines under 23 characters
            // and those starting with '!'. The length is taken after the '\r' is cut off.
            if (!first && length >= 23 && p[0] != '!') {
                PlainRecord record{};
                std::size_t dateLength = 0;
                while (dateLength < length && p[dateLength] != ' ') ++dateLength;
                // At most nine characters go into the ten-byte field, and the record starts
                // zeroed, so the date stays terminated even when it is cut.
                std::memcpy(record.date, p, dateLength < 9 ? dateLength : 9);
                char* after = nullptr;
                // strtol skips the spaces after the date and leaves `after` just behind the spots,
                // where strtod goes on to the flux. The terminator of c_str() stops both at the
                // end of the text.
                record.spots = std::strtol(p + dateLength, &after, 10);
                record.flux = std::strtod(after, nullptr);
                records.push_back(record);
            }
            first = false;
            p = eol + 1;
        }
        if (records.size() != std::size_t(kRecords)) {
            state.SkipWithError("the reference parse did not find every record");
            return;
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    g_referenceSeconds = elapsed.count() / double(state.iterations());
    state.counters["records/s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hlx_bench_XXXXXX.dat").string();
    // The 4 is the length of ".dat", which mkstemps must leave alone while it replaces the X's in
    // place. The descriptor is closed at once, because the file is written by name.
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
        std::fprintf(stderr, "cannot create a temporary data file\n");
        return 1;
    }
    ::close(fd);
    g_path = pattern;
    if (!platform::writeFileSafely(g_path, makeDataFile())) {
        std::fprintf(stderr, "cannot write %s\n", g_path.c_str());
        std::remove(g_path.c_str());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(g_path.c_str());

    // A time stays zero when its benchmark was filtered out or failed, and then there is no ratio
    // to print. Times of 0.012 s and 0.008 s would print 1.50.
    if (g_readerSeconds > 0.0 && g_referenceSeconds > 0.0)
        std::printf("reader time / reference time: %.2f (goal: at most 2.00)\n",
                    g_readerSeconds / g_referenceSeconds);
    return 0;
}
