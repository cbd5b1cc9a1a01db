#include "plotter/hlxdata/solar_commands.h"

#include <optional>

#include "platform/file_lock.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "platform/safe_file.h"
#include "plotter/measures/solar_measures.h"
#include "plotter/core/data_file.h"
#include "plotter/core/message_texts.h"
#include "plotter/core/record_store.h"
#include "plotter/core/solar_date.h"
#include "plotter/hlxdata/command_arguments.h"
#include "plotter/hlxdata/command_input.h"
#include "plotter/hlxdata/fetch_command.h"
#include "plotter/hlxdata/solar_import.h"
#include "plotter/res/strings.h"

namespace hlxdata {
namespace {

std::string number(long value) { return platform::formatInteger(value); }

// A missing value becomes an empty field, never 0.0, so that the columns stay aligned and a gap
// cannot be taken for a measurement.
std::string oneDecimal(const std::optional<double>& value) {
    return value ? platform::formatFixed(*value, 1) : std::string();
}

// Keeps the last two digits with a leading zero: 7 gives "07" and 12 gives "12". It expects a
// value that is not negative.
std::string twoDigits(int value) {
    return std::string{char('0' + value / 10 % 10), char('0' + value % 10)};
}

std::string isoMonth(int year, int month) { return number(year) + "-" + twoDigits(month); }

// The records with real dates, telling err how many were left out.
plotter::DatedRecords datedRecordsTelling(const LoadedFile& file, std::ostream& err) {
    plotter::DatedRecords dated = plotter::datedRecords(file.store);
    if (dated.undated > 0) {
        err << "hlxdata: " << number(dated.undated) << (dated.undated == 1 ? " record" : " records")
            << " of " << file.dataFilePath << " skipped: the date is not a real day (MM/DD/YY)\n";
    }
    return dated;
}

// For problems with the file and not with the command line: no usage text follows, and the status
// is 1 where usageError returns 2.
int fileProblem(std::ostream& err, const std::string& message) {
    err << "hlxdata: " << message << '\n';
    return 1;
}

}  // namespace

std::optional<ImportOptions> updateRange(const plotter::CivilDate& lastDay) {
    std::optional<ImportOptions> options;
    if (lastDay < plotter::kLastDataFileDay) {
        // Days after the last a file can name are skipped and counted.
        options.emplace();
        options->from = plotter::civilDate(plotter::dayNumber(lastDay) + 1);
    }
    return options;
}

int updateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {"--sunspots", "--flux", "--cache"}, {"--fetch"});
    const std::string path = line.file("update");
    if (line.has("--cache") && !line.given("--fetch")) line.fail("--cache goes with --fetch");
    if (!line.error.empty()) return usageError(err, line.error);
    auto sunspotPath = line.value("--sunspots");
    auto fluxPath = line.value("--flux");
    // With --fetch the sources are addresses; update then reads the copies.
    if (line.given("--fetch")) {
        if (path == kStandardStream) return usageError(err, "update needs a data file, not -");
        if (!fetchForUpdate(line, sunspotPath, fluxPath, err)) return 1;
    }
    if (!sunspotPath || !fluxPath) return usageError(err, "update needs --sunspots and --flux");

    // The file is added to in place: standard input has no place.
    if (path == kStandardStream) return usageError(err, "update needs a data file, not -");
    if (*sunspotPath == kStandardStream && *fluxPath == kStandardStream)
        return usageError(err, "only one source can be standard input");
    // The whole read, change and write under the file's lock: a second
    // writer meanwhile would lose the days this one adds, or the reverse.
    platform::FileLock lock;
    if (!lock.acquire(path, platform::lockWaitFromEnvironment()))
        return fileProblem(err, "could not update " + path + "\n" + lock.error());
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

    // Nothing after the last day a two-digit year can name: it would be
    // read back as a day of the last century. The sources are opened all
    // the same, so that a wrong path is told either way.
    platform::StreamMessageBoxes boxes(plotter::res::kApplicationTitle, false, err);
    const std::optional<ImportOptions> options = updateRange(*lastDate);
    SolarImportResult result;
    if (!importSources(*sunspotPath, *fluxPath, "Update", options, boxes, err, result)) return 1;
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
            boxes.show(plotter::texts::cannotSaveDataFile(path, reason),
                       plotter::texts::kCaptionSaveData, platform::MB_ICONSTOP);
            return 1;
        }
    }

    out << "days added: " << number(long(result.records.size())) << '\n';
    reportSkipped(out, result);
    return 0;
}

int smoothCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {}, {"--daily", "--yes"});
    const std::string path = line.file("smooth");
    if (!line.error.empty()) return usageError(err, line.error);
    LoadedFile file(path, line.given("--yes"), err);
    if (!file.read()) return 1;
    const plotter::DatedRecords dated = datedRecordsTelling(file, err);

    if (line.given("--daily")) {
        // means[i] belongs to dated.records[i]: the loop relies on both having the same length and
        // order.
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
    // A month is printed even where a measure has no value; that field is then left empty between
    // its commas.
    for (const plotter::MonthlyValues& m : plotter::monthlyValues(dated.records)) {
        out << isoMonth(m.year, m.month) << ',' << number(m.days) << ',' << oneDecimal(m.spots)
            << ',' << oneDecimal(m.spotsSmoothed) << ',' << oneDecimal(m.flux) << ','
            << oneDecimal(m.fluxSmoothed) << '\n';
    }
    return 0;
}

int cyclesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {}, {"--yes"});
    const std::string path = line.file("cycles");
    if (!line.error.empty()) return usageError(err, line.error);
    LoadedFile file(path, line.given("--yes"), err);
    if (!file.read()) return 1;
    const plotter::DatedRecords dated = datedRecordsTelling(file, err);
    // The extremes are looked for in the monthly values, not in the daily records, so this step
    // has to come first.
    const auto months = plotter::monthlyValues(dated.records);

    out << "kind,month,spotsSmoothed\n";
    // If no extreme is found, the heading stands alone and the status is still 0.
    for (const plotter::CycleExtremum& e : plotter::cycleExtrema(months)) {
        out << (e.kind == plotter::ExtremumKind::Minimum ? "minimum" : "maximum") << ','
            << isoMonth(e.year, e.month) << ',' << oneDecimal(e.spotsSmoothed) << '\n';
    }
    return 0;
}

}  // namespace hlxdata
