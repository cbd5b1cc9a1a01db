/*
 * Downloads the two solar sources into a cache folder, or finds them unchanged there. The
 * standalone command and the update command share one helper, which settles the addresses and the
 * folder, fetches, and writes the error itself. The first then prints where the copies are; the
 * second passes their paths on to be imported.
 */
#include "plotter/hlxdata/fetch_command.h"

#include "platform/http_client.h"
#include "platform/number_text.h"
#include "plotter/core/settings_file.h"
#include "plotter/hlxdata/source_fetch.h"

namespace hlxdata {
namespace {

// The configured addresses are loaded first and each option replaces only its own, so giving
// --flux alone leaves the sunspot address as configured. An empty result means the error is
// already on err, and callers add nothing to it.
std::optional<FetchOutcome> fetchAsAsked(const CommandArguments& line, std::ostream& err) {
    SourceAddresses addresses = configuredSources(plotter::settingsPath());
    if (auto url = line.value("--sunspots")) addresses.sunspots = *url;
    if (auto url = line.value("--flux")) addresses.flux = *url;
    const std::string cache = line.value("--cache").value_or(defaultCacheFolder());
    const auto client = platform::makeHttpClient();
    FetchOutcome outcome = fetchSources(*client, addresses, cache);
    if (!outcome.ok) {
        err << "hlxdata: " << outcome.error << "\nnothing changed\n";
        return std::nullopt;
    }
    return outcome;
}

void report(std::ostream& out, const char* label, const FetchedSource& source) {
    out << label << ": " << source.path << " ("
        << (source.downloaded ? "downloaded, " : "unchanged, ")
        << platform::formatInteger(source.bytes) << " bytes)\n";
}

}  // namespace

int fetchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandArguments line(args, {"--sunspots", "--flux", "--cache"}, {});
    if (!line.positional.empty()) line.fail("unexpected argument \"" + line.positional[0] + "\"");
    // Mistakes in the arguments end here with status 2, before anything is requested; a failed
    // fetch returns 1.
    if (!line.error.empty()) return usageError(err, line.error);
    const auto outcome = fetchAsAsked(line, err);
    if (!outcome) return 1;
    report(out, "sunspots", outcome->sunspots);
    report(out, "flux", outcome->flux);
    return 0;
}

bool fetchForUpdate(const CommandArguments& line, std::optional<std::string>& sunspotPath,
                    std::optional<std::string>& fluxPath, std::ostream& err) {
    const auto outcome = fetchAsAsked(line, err);
    if (!outcome) return false;
    // Both paths are replaced only after the whole fetch succeeded. On false they keep what the
    // caller put in them, so the caller must stop rather than open them as files.
    sunspotPath = outcome->sunspots.path;
    fluxPath = outcome->flux.path;
    return true;
}

}  // namespace hlxdata
