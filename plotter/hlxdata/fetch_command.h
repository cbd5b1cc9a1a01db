#pragma once
// hlxdata fetch, and the fetching half of update --fetch: the published
// sources brought into the cache folder (source_fetch.h), from the
// addresses given by option, else those of the settings file's [Sources]
// section, else the defaults.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "plotter/hlxdata/command_arguments.h"

namespace hlxdata {

// fetch [--sunspots URL] [--flux URL] [--cache DIR]: prints where the
// copies are and whether they were downloaded or found unchanged.
int fetchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// For update --fetch, whose --sunspots and --flux are then addresses:
// fetches and puts the cached copies' paths in place of them. False after
// the message on err (the exit status is then 1).
bool fetchForUpdate(const CommandArguments& line, std::optional<std::string>& sunspotPath,
                    std::optional<std::string>& fluxPath, std::ostream& err);

}  // namespace hlxdata
