/*
 * Picks the command named by the first argument and runs it, here or in the other command modules.
 * The commands defined here follow one order: ask for every argument, stop with a usage error if
 * any request recorded a mistake, and only then touch files. Data files are read into a
 * LoadedFile, whose store is then summarised, averaged or written back; import builds its records
 * from two sources instead. Results go to out and messages to err, except that a count moves to
 * err when the data itself is on out.
 */
#include "plotter/hlxdata/hlxdata_command.h"

#include <new>
#include <optional>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "platform/wait_cursor.h"
#include "plotter/measures/averages.h"
#include "plotter/core/data_age.h"
#include "plotter/core/data_file.h"
#include "plotter/core/message_texts.h"
#include "plotter/core/project_version.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"
#include "plotter/hlxdata/averages_csv.h"
#include "plotter/hlxdata/command_arguments.h"
#include "plotter/hlxdata/command_input.h"
#include "plotter/hlxdata/fetch_command.h"
#include "plotter/hlxdata/forecast_command.h"
#include "plotter/hlxdata/solar_commands.h"
#include "plotter/hlxdata/solar_import.h"
#include "plotter/res/strings.h"

namespace hlxdata {
namespace {

// Number text is formed without streams or printf, so that neither a
// stream's imbued locale nor the C locale can change it.
std::string number(long value) { return platform::formatInteger(value); }

std::string oneDecimal(double value) { return platform::formatFixed(value, 1); }

// Checks the shape alone: eight characters, slashes at positions 2 and 5, digits elsewhere.
// "02/30/99" passes and "2/3/99" does not. The length is tested first so that the indexing stays
// within the text.
bool isStaggerDate(std::string_view text) {
    if (text.size() != 8 || text[2] != '/' || text[5] != '/') return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

int infoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {}, {"--yes"});
    std::string file = line.file("info");
    if (!line.error.empty()) return usageError(err, line.error);
    LoadedFile loaded(file, line.given("--yes"), err);
    if (!loaded.read()) return 1;

    const plotter::RecordStore& store = loaded.store;
    int count = loaded.recordCount();
    plotter::SolarRecord first, last;
    // Both ends must be readable for either date to be shown; if one read fails, both lines say
    // "none". With a single record the two dates are the same.
    bool any = count > 0 && store.readRecord(0, first) && store.readRecord(store.lastIndex, last);
    out << "records: " << number(count) << '\n';
    out << "first date: " << (any ? std::string(first.dateText()) : "none") << '\n';
    out << "last date: " << (any ? std::string(last.dateText()) : "none") << '\n';

    // As the Record High / Low dialog shows them: the value and its day.
    auto extreme = [&](const char* label, int index, bool flux) {
        plotter::SolarRecord record;
        out << label << ": ";
        // A negative index stands for no such record and is tested before the store is asked. The
        // flux flag chooses both the field and its form: one decimal for flux, a whole number for
        // sun spots.
        if (index < 0 || !store.readRecord(index, record))
            out << "none";
        else
            out << (flux ? oneDecimal(record.flux) : number(record.spots)) << " on "
                << record.dateText();
        out << '\n';
    };
    extreme("highest sun spots", store.hiSpotsIndex, false);
    extreme("lowest sun spots", store.loSpotsIndex, false);
    extreme("highest flux", store.hiFluxIndex, true);
    extreme("lowest flux", store.loFluxIndex, true);
    // Measured against the current day, so the same file gives a different line tomorrow. With no
    // age to tell it prints "none".
    const auto age = plotter::dataAge(store, plotter::today());
    out << "last day's age: " << (age ? number(age->days) + (age->days == 1 ? " day" : " days") : "none")
        << '\n';
    return 0;
}

int averagesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {"--interval", "--lag", "--stagger", "--start"}, {"--yes"});
    // Built before the arguments are known to be good, so that the options can go straight into
    // its settings. Nothing is opened until read(), which comes after the error check.
    LoadedFile loaded(line.file("averages"), line.given("--yes"), err);
    plotter::PlotSettings& settings = loaded.settings;
    settings.AvgInt = line.integer("--interval", 28, 1);
    settings.LagDays = line.integer("--lag", 13, 0);

    auto start = line.value("--start");
    // True when exactly one of the two options is given. With neither, both branches are skipped
    // and the stagger settings keep their defaults.
    if (line.has("--stagger") != start.has_value()) {
        line.fail("--stagger and --start go together");
    } else if (start) {
        if (!isStaggerDate(*start))
            line.fail("--start needs a day as MM/DD/YY, not \"" + *start + "\"");
        // These are set even after a malformed --start; the error check below returns before they
        // can be used.
        settings.StaggerPlot = 1;
        settings.StaggerPlotDays = line.integer("--stagger", 28, 1);
        settings.StaggerPlotStartDay = *start;
    }
    if (!line.error.empty()) return usageError(err, line.error);

    // The settings must be complete before this call, because the reader takes the stagger choice
    // from them and not just ComputeAverages.
    if (!loaded.read()) return 1;
    // With fewer than two records nothing is averaged and every value stays 0.
    platform::NoWaitCursor cursor;
    // Puts the averages into the store itself, from which the CSV is then written, so the three
    // steps cannot change places.
    plotter::ComputeAverages(loaded.store, settings, cursor);

    writeAveragesCsv(loaded.store, out);
    return 0;
}

int rewriteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {"-o"}, {"--yes"});
    std::string file = line.file("rewrite");
    // Without -o the target is the source, so the file is rewritten in place; for "-" that means
    // from standard input to standard output.
    std::string target = line.value("-o").value_or(file);
    if (!line.error.empty()) return usageError(err, line.error);
    // Rewritten in place, the file stays locked from the read to the write.
    platform::FileLock lock;
    // The tests run from left to right, so no lock is attempted for standard input or when the
    // output has another name. The lock lives until the function returns, which is after the save.
    if (target == file && file != kStandardStream &&
        !lock.acquire(file, platform::lockWaitFromEnvironment())) {
        err << "hlxdata: could not rewrite " << file << '\n' << lock.error() << '\n';
        return 1;
    }
    LoadedFile loaded(file, line.given("--yes"), err);
    if (!loaded.read()) return 1;
    const bool toStandardOutput = target == kStandardStream;
    // Refused only where the source itself would be overwritten. With another target, or on
    // standard output, the kept days are written and the source still has the rest.
    if (loaded.store.cutShort && target == file && !toStandardOutput) {
        err << "hlxdata: " << file << " holds more days than the plotter keeps; "
            << "rewriting it in place would lose the rest (give -o OUT to write the kept days elsewhere)\n";
        return 1;
    }

    // The reader may have changed the path's letter case; save exactly where
    // the user asked.
    std::ostream& report = toStandardOutput ? err : out;
    if (toStandardOutput) {
        std::string reason;
        // Text sent to out cannot be taken back, so the records are checked before the first byte
        // is written. A negative result means that each of them can be written; otherwise the
        // reason goes into the same message a failed save would show.
        if (plotter::firstUnwritableRecord(loaded.store, &reason) >= 0) {
            loaded.boxes.show(plotter::texts::cannotSaveDataFile(target, reason),
                              plotter::texts::kCaptionSaveData, platform::MB_ICONSTOP);
            return 1;
        }
        out << plotter::dataFileText(loaded.store);
    } else {
        // Must come before context(), which hands this path to the writer.
        loaded.dataFilePath = target;
        auto ctx = loaded.context();
        if (!plotter::saveDataFile(ctx)) return 1;
    }
    // Beside the data on standard output it would spoil them.
    report << number(loaded.recordCount()) << " records written to " << target << '\n';
    return 0;
}

// An absent option and a malformed one both give an empty result; only the second records a
// mistake. A caller therefore has to look at line.error before it takes an empty result as "no
// limit".
std::optional<CivilDate> dateOption(CommandArguments& line, const std::string& name) {
    auto text = line.value(name);
    if (!text) return std::nullopt;
    auto date = parseIsoDate(*text);
    if (!date) {
        line.fail(name + " needs a day as YYYY-MM-DD, not \"" + *text + "\"");
    } else if (*date < plotter::kFirstDataFileDay || plotter::kLastDataFileDay < *date) {
        // A two-digit year cannot tell such a day from one a century away.
        line.fail(name + " needs a day from 1950-01-01 to 2049-12-31, not \"" + *text + "\"");
    }
    // A day outside the years is still returned, with the mistake recorded. The caller can go on
    // comparing the two dates, and since the first mistake is kept, a later one does not replace
    // this message.
    return date;
}

int importCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {"--sunspots", "--flux", "--from", "--to", "-o"}, {});
    if (!line.positional.empty()) line.fail("unexpected argument \"" + line.positional[0] + "\"");
    auto sunspotPath = line.value("--sunspots");
    auto fluxPath = line.value("--flux");
    auto outPath = line.value("-o");
    // Once the error check below has passed, this guarantees that the three paths are set, which
    // is what allows them to be dereferenced without another test.
    if (!sunspotPath || !fluxPath || !outPath) line.fail("import needs --sunspots, --flux and -o");
    ImportOptions options;
    options.from = dateOption(line, "--from");
    options.to = dateOption(line, "--to");
    // Equal days are accepted and choose a single day. An open end on either side skips the
    // comparison.
    if (options.from && options.to && *options.to < *options.from)
        line.fail("--from comes after --to");
    // Standard input can be read through only once, so it cannot supply two sources.
    if (sunspotPath && fluxPath && *sunspotPath == kStandardStream && *fluxPath == kStandardStream)
        line.fail("only one source can be standard input");
    if (!line.error.empty()) return usageError(err, line.error);

    platform::StreamMessageBoxes boxes(plotter::res::kApplicationTitle, false, err);
    SolarImportResult result;
    // Returns before the output is touched, so a source that cannot be read leaves an existing OUT
    // as it was.
    if (!importSources(*sunspotPath, *fluxPath, "Import", options, boxes, err, result)) return 1;
    if (!writeImportedFile(result.records, *outPath, boxes, &out)) return 1;

    // Beside the data on standard output it would spoil them.
    std::ostream& report = *outPath == kStandardStream ? err : out;
    // Reported only after the write succeeded, so the count never describes a file that was not
    // written.
    report << "days written: " << number(long(result.records.size())) << '\n';
    reportSkipped(report, result);
    return 0;
}

}  // namespace

std::string usageText() {
    return "Usage: hlxdata info FILE [--yes]\n"
           "       hlxdata averages FILE [--interval N] [--lag L]\n"
           "                             [--stagger DAYS --start MM/DD/YY] [--yes]\n"
           "       hlxdata rewrite FILE [-o OUT] [--yes]\n"
           "       hlxdata import --sunspots SN.csv --flux FLUX.txt\n"
           "                      [--from YYYY-MM-DD] [--to YYYY-MM-DD] -o OUT\n"
           "       hlxdata update FILE --sunspots SN.csv --flux FLUX.txt\n"
           "       hlxdata update FILE --fetch [--sunspots URL] [--flux URL] [--cache DIR]\n"
           "       hlxdata fetch [--sunspots URL] [--flux URL] [--cache DIR]\n"
           "       hlxdata smooth FILE [--daily] [--yes]\n"
           "       hlxdata cycles FILE [--yes]\n"
           "       hlxdata forecast FILE [--months N] [--yes]\n"
           "       hlxdata --help | --version\n"
           "--yes answers Yes to the reader's questions (converting a version-1 file).\n"
           "A FILE (not update's), source or OUT of \"-\" is standard input or output.\n"
           "Exit status: 0 success, 1 the file could not be used, 2 usage error.\n";
}

std::string versionText() {
    return std::string("hlxdata ") + plotter::kProjectVersion +
           ", HELIOX Solar Data Plot Utility Version 2.02w\n";
}

int runHlxdata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Looks through the whole line before any command is chosen, so "info FILE --help" prints the
    // usage and opens nothing. The first of these words wins: "--version --help" prints the
    // version.
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << usageText();
            return 0;
        }
        if (arg == "--version") {
            out << versionText();
            return 0;
        }
    }
    // Has to come before front(), which needs at least one argument.
    if (args.empty()) return usageError(err, "no command given");
    const std::string& command = args.front();
    try {
        if (command == "info") return infoCommand(args, out, err);
        if (command == "averages") return averagesCommand(args, out, err);
        if (command == "rewrite") return rewriteCommand(args, out, err);
        if (command == "import") return importCommand(args, out, err);
        if (command == "update") return updateCommand(args, out, err);
        if (command == "fetch") return fetchCommand(args, out, err);
        if (command == "smooth") return smoothCommand(args, out, err);
        if (command == "cycles") return cyclesCommand(args, out, err);
        if (command == "forecast") return forecastCommand(args, out, err);
    } catch (const std::bad_alloc&) {
        platform::StreamMessageBoxes boxes(plotter::res::kApplicationTitle, false, err);
        boxes.show(plotter::texts::kNoMemory, plotter::texts::kCaptionGlobalAlloc,
                   platform::MB_ICONSTOP);
        return 1;
    }
    // Reached only when no name matched, since each match returns its command's status. Names are
    // compared exactly, so "Info" is unknown.
    return usageError(err, "unknown command \"" + command + "\"");
}

}  // namespace hlxdata
