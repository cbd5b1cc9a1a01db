#pragma once
// Tools > Update Data without its dialogs: the new days for the open file,
// read from the two sources as hlxdata update reads them (fetched into the
// cache first, or from two files the user chose), and appended to the
// records in memory. The reading runs off the GUI thread and touches
// nothing of the window's; the appending runs on it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "plotter/core/data_file.h"
#include "plotter/core/solar_date.h"
#include "plotter/core/solar_record.h"
#include "plotter/hlxdata/source_fetch.h"

namespace plotter::app {

struct UpdateRequest {
    bool fetch = true;  // else the two local files
    std::string sunspotPath, fluxPath;
    hlxdata::SourceAddresses addresses;  // with fetch
    std::string cacheFolder;             // with fetch
};

// The last day of the records when update can continue from them, else
// nothing with why not in problem (as update says it of a file).
std::optional<CivilDate> updatableLastDay(const RecordStore& store, std::string& problem);

struct NewDays {
    bool ok = false;
    bool cancelled = false;
    std::string error;  // when not ok and not cancelled
    std::vector<SolarRecord> records;
};

// Fetches when asked, then reads the days after lastDay. progress is the
// fetch's (false cancels); cancelled is asked once more before the reading.
NewDays readNewDays(const UpdateRequest& request, const CivilDate& lastDay,
                    platform::HttpClient& client, const hlxdata::FetchProgress& progress,
                    const std::function<bool()>& cancelled);

// Appends the records after the last one, marks the file changed and
// redraws; a close-up window at the end of the records moves on to the new
// end. False, with nothing changed, when they do not fit (problem says why).
bool appendNewDays(DataFileContext& file, const std::vector<SolarRecord>& records,
                   std::string& problem);

}  // namespace plotter::app
