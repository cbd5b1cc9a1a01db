/*
 * Brings new days into an open file in three steps: find the day its records end on, read the days
 * after it, and append them in memory. The day from updatableLastDay sets the import range in
 * readNewDays, whose records then go to appendNewDays. Failures come back as text for the caller
 * to show. Of the three, appendNewDays alone changes the store and the view.
 */
#include "plotter/app/update_data.h"

#include <algorithm>
#include <sstream>

#include "platform/message_box.h"
#include "platform/number_text.h"
#include "plotter/hlxdata/command_input.h"
#include "plotter/hlxdata/solar_commands.h"
#include "plotter/res/strings.h"

namespace plotter::app {

std::optional<CivilDate> updatableLastDay(const RecordStore& store, std::string& problem) {
    SolarRecord last;
    // A store cut short does not end on the file's real last day, so days added after lastIndex
    // would leave a gap.
    if (store.cutShort) {
        problem = "The file holds more days than the plotter keeps; nothing can be added.";
        return std::nullopt;
    }
    if (!store.readRecord(store.lastIndex, last)) {
        problem = "The file has no record to continue from.";
        return std::nullopt;
    }
    const auto day = parseDataFileDate(last.dateText());
    if (!day) {
        // day is empty here, so the return below hands back nothing together with this reason.
        problem = "The last record has the date \"" + std::string(last.dateText()) +
                  "\", which is not a real day (MM/DD/YY).";
    }
    return day;
}

NewDays readNewDays(const UpdateRequest& request, const CivilDate& lastDay,
                    platform::HttpClient& client, const hlxdata::FetchProgress& progress,
                    const std::function<bool()>& cancelled) {
    NewDays result;
    std::string sunspots = request.sunspotPath, flux = request.fluxPath;
    if (request.fetch) {
        const hlxdata::FetchOutcome fetched =
            hlxdata::fetchSources(client, request.addresses, request.cacheFolder, progress);
        if (!fetched.ok) {
            result.cancelled = fetched.cancelled;
            result.error = fetched.error;
            return result;
        }
        sunspots = fetched.sunspots.path;
        flux = fetched.flux.path;
    }
    // An empty function counts as not cancelled. A cancel leaves error empty, as it is no failure
    // to report.
    if (cancelled && cancelled()) {
        result.cancelled = true;
        return result;
    }
    // The reader's messages, worded as update words them, become the reason.
    std::ostringstream said;
    platform::StreamMessageBoxes boxes(res::kApplicationTitle, false, said);
    hlxdata::SolarImportResult imported;
    if (!hlxdata::importSources(sunspots, flux, "Update", hlxdata::updateRange(lastDay), boxes,
                                said, imported)) {
        result.error = said.str();
        while (!result.error.empty() && result.error.back() == '\n') result.error.pop_back();
        return result;
    }
    result.records = std::move(imported.records);
    result.ok = true;
    return result;
}

bool appendNewDays(DataFileContext& file, const std::vector<SolarRecord>& records,
                   std::string& problem) {
    if (records.empty()) return true;
    RecordStore& store = file.store;
    // With lastIndex 99 and 3 new records, count is 100 and total 103: they go to 100 through 102,
    // and lastIndex becomes 102.
    const int count = store.lastIndex + 1;
    const int total = count + int(records.size());
    if (total > kMaxRecords) {
        problem = "Adding " + platform::formatInteger(long(records.size())) +
                  " days would make more than " + platform::formatInteger(kMaxRecords) +
                  " days, more than the plotter reads; nothing added.";
        return false;
    }
    const std::size_t bytes = std::size_t(total) * kRecordBytes;
    // Both buffers grow before the first write, so a lack of memory leaves the records and
    // lastIndex as they were.
    if ((store.capacityBytes() < bytes && !store.growTo(bytes)) ||
        !file.view.points().growTo(std::size_t(total) + 5)) {
        problem = "There is not enough memory for the new days; nothing added.";
        return false;
    }
    // Taken before lastIndex moves; afterwards a window at the old end would no longer count as
    // being at the end.
    const bool closeUpAtEnd = store.closeEnd >= store.lastIndex;
    for (std::size_t i = 0; i < records.size(); ++i) store.writeRecord(count + int(i), records[i]);
    store.lastIndex = static_cast<std::int16_t>(total - 1);
    if (closeUpAtEnd) store.closeEnd = store.lastIndex;
    store.fileChanged = true;
    recomputeExtremes(store);
    file.view.recordsChanged();
    // Runs once closeEnd is final, because the view sets the thumb from it. A file shorter than
    // the window gets the range 0.
    file.view.updateScrollBar(std::max(store.lastIndex - file.settings.CloseDays, 0));
    file.view.invalidateAll();
    return true;
}

}  // namespace plotter::app
