#include "plotter/hlxdata/solar_commands.h"

#include <istream>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "platform/message_box.h"
#include "platform/number_text.h"
#include "platform/safe_file.h"
#include "platform/wait_cursor.h"
#include "plotter/chart/solar_measures.h"
#include "plotter/core/data_file.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"
#include "plotter/core/solar_date.h"
#include "plotter/hlxdata/command_input.h"
#include "plotter/hlxdata/hlxdata_command.h"
#include "plotter/hlxdata/solar_import.h"

namespace hlxdata {
namespace {

constexpr const char* kApplicationTitle = "HLX 2.02W Solar Data Plot Utility";

std::string number(long value) { return platform::formatInteger(value); }

std::string oneDecimal(const std::optional<double>& value) {
    return value ? platform::formatFixed(*value, 1) : std::string();
}

std::string twoDigits(int value) {
    return std::string{char('0' + value / 10 % 10), char('0' + value % 10)};
}

std::string isoMonth(int year, int month) { return number(year) + "-" + twoDigits(month); }

int usageError(std::ostream& err, const std::string& message) {
    err << "hlxdata: " << message << '\n' << usageText();
    return 2;
}

// The arguments after the command's name: one data file, the options named
// in `valued` (with a value, also as --name=value), and the switches.
struct Arguments {
    Arguments(const std::vector<std::string>& args, const std::set<std::string>& valued,
              const std::set<std::string>& switches) {
        for (std::size_t i = 1; i < args.size() && error.empty(); ++i) {
            const std::string& arg = args[i];
            if (arg.size() < 2 || arg[0] != '-') {
                positional.push_back(arg);
                continue;
            }
            if (switches.contains(arg)) {
                on.insert(arg);
                continue;
            }
            std::string name = arg;
            std::optional<std::string> value;
            if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
            }
            if (!valued.contains(name)) {
                error = "unknown option " + name;
            } else if (!value && i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
            } else {
                values[name] = value ? *value : args[++i];
            }
        }
        if (error.empty() && positional.size() != 1)
            error = args.front() + " needs exactly one data file";
    }

    std::string file() const { return positional.empty() ? std::string() : positional.front(); }

    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    std::set<std::string> on;
    std::string error;
};

// The file read with the plotter's reader and default settings; its
// messages go to err as "CAPTION: text".
struct LoadedFile {
    LoadedFile(std::string path, bool answerYes, std::ostream& err)
        : dataFilePath(std::move(path)), boxes(kApplicationTitle, answerYes, err), view(err),
          err_(err) {}

    // The reader leaves the store empty after a failure; a file with the
    // header alone is loaded, with no records. "-" reads standard input.
    bool read() {
        plotter::DataFileContext ctx{store, settings, dataFilePath, boxes, cursor, view};
        return readDataFileArgument(ctx, err_);
    }
    int recordCount() const { return store.empty() ? 0 : store.lastIndex + 1; }

    plotter::RecordStore store;
    plotter::PlotSettings settings;
    std::string dataFilePath;
    platform::StreamMessageBoxes boxes;
    platform::NoWaitCursor cursor;
    ReasonView view;

private:
    std::ostream& err_;
};

// The records with real dates, telling err how many were left out.
plotter::DatedRecords datedRecordsTelling(const LoadedFile& file, std::ostream& err) {
    plotter::DatedRecords dated = plotter::datedRecords(file.store);
    if (dated.undated > 0) {
        err << "hlxdata: " << number(dated.undated) << (dated.undated == 1 ? " record" : " records")
            << " of " << file.dataFilePath << " skipped: the date is not a real day (MM/DD/YY)\n";
    }
    return dated;
}

int fileProblem(std::ostream& err, const std::string& message) {
    err << "hlxdata: " << message << '\n';
    return 1;
}

}  // namespace

int updateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments line(args, {"--sunspots", "--flux"}, {});
    if (!line.error.empty()) return usageError(err, line.error);
    const auto sunspotPath = line.values.find("--sunspots");
    const auto fluxPath = line.values.find("--flux");
    if (sunspotPath == line.values.end() || fluxPath == line.values.end())
        return usageError(err, "update needs --sunspots and --flux");

    const std::string path = line.file();
    // The file is added to in place: standard input has no place.
    if (path == kStandardStream) return usageError(err, "update needs a data file, not -");
    if (sunspotPath->second == kStandardStream && fluxPath->second == kStandardStream)
        return usageError(err, "only one source can be standard input");
    // A version-1 file is not converted: the update keeps the file's bytes.
    LoadedFile file(path, false, err);
    if (!file.read()) return 1;
    if (file.store.cutShort)
        return fileProblem(err, path + " holds more days than the plotter keeps; nothing added");
    if (file.recordCount() == 0)
        return fileProblem(err, path + " has no record to continue from; make it with import");
    plotter::SolarRecord last;
    file.store.readRecord(file.store.lastIndex, last);
    const auto lastDate = plotter::parseDataFileDate(last.dateText());
    if (!lastDate) {
        return fileProblem(err, "the last record of " + path + " has the date \"" +
                                    std::string(last.dateText()) +
                                    "\", which is not a real day (MM/DD/YY)");
    }

    // The bytes as they are, to be kept whole. A last line without a line
    // end is one the reader ignores (perhaps a record cut off while being
    // written); ending it would make it count, so the user decides.
    std::string text, reason;
    if (!platform::readWholeFile(path, text, platform::kDefaultReadLimit, &reason))
        return fileProblem(err, "could not read " + path + " again\n" + reason);
    if (!text.empty() && text.back() != '\n') {
        return fileProblem(err, "the last line of " + path +
                                    " has no line end; end or remove it, then update");
    }
    // New lines end as the file's last line does.
    const std::string lineEnd = text.ends_with("\r\n") ? "\r\n" : "\n";

    platform::StreamMessageBoxes boxes(kApplicationTitle, false, err);
    platform::InputFile sunspotFile, fluxFile;
    if (!openSource(sunspotFile, sunspotPath->second, "Sunspot", "Update", boxes, err)) return 1;
    if (!openSource(fluxFile, fluxPath->second, "Flux", "Update", boxes, err)) return 1;
    InputFileBuffer sunspotBuffer(sunspotFile), fluxBuffer(fluxFile);
    std::istream sunspots(&sunspotBuffer), flux(&fluxBuffer);

    // Nothing after the last day a two-digit year can name: it would be
    // read back as a day of the last century.
    SolarImportResult result;
    if (*lastDate < plotter::kLastDataFileDay) {
        ImportOptions options;
        options.from = plotter::civilDate(plotter::dayNumber(*lastDate) + 1);
        options.to = plotter::kLastDataFileDay;
        result = importSolarData(sunspots, flux, options);
    }
    if (sunspotBuffer.failed() || fluxBuffer.failed()) {
        boxes.show("Could Not Read The Source Files", "Update", platform::MB_ICONSTOP);
        showReason(err, (sunspotBuffer.failed() ? sunspotFile : fluxFile).errorText());
        return 1;
    }
    if (std::size_t(file.recordCount()) + result.records.size() > std::size_t(plotter::kMaxRecords)) {
        return fileProblem(err, "adding " + number(long(result.records.size())) + " days to " +
                                    path + " would make more than " + number(plotter::kMaxRecords) +
                                    " days, more than the plotter reads; nothing added");
    }

    if (!result.records.empty()) {
        for (const plotter::SolarRecord& record : result.records)
            text += plotter::formatRecordLine(record) + lineEnd;
        std::string reason;
        if (!platform::writeFileSafely(path, text, &reason)) {
            boxes.show("Could Not Save Data File\n" + path + "\n" + reason, "SaveData",
                       platform::MB_ICONSTOP);
            return 1;
        }
    }

    out << "days added: " << number(long(result.records.size())) << '\n';
    out << "days skipped for a missing value: " << number(result.skippedDays) << '\n';
    out << "malformed lines skipped: "
        << number(result.malformedSunspotLines + result.malformedFluxLines) << " (sunspots "
        << number(result.malformedSunspotLines) << ", flux " << number(result.malformedFluxLines)
        << ")\n";
    return 0;
}

int smoothCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments line(args, {}, {"--daily", "--yes"});
    if (!line.error.empty()) return usageError(err, line.error);
    LoadedFile file(line.file(), line.on.contains("--yes"), err);
    if (!file.read()) return 1;
    const plotter::DatedRecords dated = datedRecordsTelling(file, err);

    if (line.on.contains("--daily")) {
        const auto means = plotter::centredFluxMeans(dated.records);
        out << "date,flux,flux81\n";
        for (std::size_t i = 0; i < dated.records.size(); ++i) {
            const plotter::DatedRecord& r = dated.records[i];
            out << number(r.date.year) << '-' << twoDigits(r.date.month) << '-'
                << twoDigits(r.date.day) << ',' << oneDecimal(r.flux) << ',' << oneDecimal(means[i])
                << '\n';
        }
        return 0;
    }

    out << "month,days,spots,spotsSmoothed,flux,fluxSmoothed\n";
    for (const plotter::MonthlyValues& m : plotter::monthlyValues(dated.records)) {
        out << isoMonth(m.year, m.month) << ',' << number(m.days) << ',' << oneDecimal(m.spots)
            << ',' << oneDecimal(m.spotsSmoothed) << ',' << oneDecimal(m.flux) << ','
            << oneDecimal(m.fluxSmoothed) << '\n';
    }
    return 0;
}

int cyclesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Arguments line(args, {}, {"--yes"});
    if (!line.error.empty()) return usageError(err, line.error);
    LoadedFile file(line.file(), line.on.contains("--yes"), err);
    if (!file.read()) return 1;
    const plotter::DatedRecords dated = datedRecordsTelling(file, err);
    const auto months = plotter::monthlyValues(dated.records);

    out << "kind,month,spotsSmoothed\n";
    for (const plotter::CycleExtremum& e : plotter::cycleExtrema(months)) {
        out << (e.kind == plotter::ExtremumKind::Minimum ? "minimum" : "maximum") << ','
            << isoMonth(e.year, e.month) << ',' << oneDecimal(e.spotsSmoothed) << '\n';
    }
    return 0;
}

}  // namespace hlxdata
