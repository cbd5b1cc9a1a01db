#pragma once
// Keeping local copies of the two published sources current: the daily
// total sunspot number and the 10.7 cm flux table, fetched into a cache
// folder that update and the window's Update Data read from.
//
// Each copy keeps the server's ETag and Last-Modified (in sources.ini
// beside it) and is asked for again conditionally, so an unchanged source
// costs one small request. A download replaces its copy only when both
// sources came whole and each parses as its format: at least one day read,
// and malformed lines fewer than kMaxMalformedPercent of the lines read.
// Anything else (an HTML page, a cut-off body, a 404, a redirect loop, a
// host that cannot be found, a server that stalls) leaves both copies as
// they were and says which source failed and why.

#include <functional>
#include <string>

#include "platform/http_client.h"

namespace hlxdata {

inline constexpr const char* kDefaultSunspotsUrl = "https://www.sidc.be/SILSO/INFO/sndtotcsv.php";
inline constexpr const char* kDefaultFluxUrl =
    "https://www.spaceweather.gc.ca/solar_flux_data/daily_flux_values/fluxtable.txt";

// The settings file's section that may name other addresses (keys
// "Sunspots" and "Flux"): the sources move, and a user must be able to
// follow them without a new release.
inline constexpr const char* kSourcesSection = "Sources";

// The names of the copies and of their validators inside the cache folder.
inline constexpr const char* kSunspotCacheName = "SN_d_tot.csv";
inline constexpr const char* kFluxCacheName = "fluxtable.txt";
inline constexpr const char* kValidatorsName = "sources.ini";

// A download with this share of malformed lines or more is not the format
// (an error page, another layout); the real files have none.
inline constexpr int kMaxMalformedPercent = 5;

enum class SourceKind { Sunspots, Flux };

struct SourceAddresses {
    std::string sunspots = kDefaultSunspotsUrl;
    std::string flux = kDefaultFluxUrl;
};

// The addresses in the settings file's [Sources] section, the defaults for
// any it does not give.
SourceAddresses configuredSources(const std::string& settingsPath);

// $XDG_CACHE_HOME/heliox (else ~/.cache/heliox).
std::string defaultCacheFolder();

// The source's name as messages give it: "sunspot numbers", "flux table".
const char* sourceName(SourceKind kind);

// Empty when text is acceptable as the source's format, else why not.
std::string checkSourceText(SourceKind kind, const std::string& text);

struct FetchedSource {
    std::string path;         // the cached copy
    bool downloaded = false;  // false: the server said it is unchanged
    long long bytes = 0;      // the copy's length
};

struct FetchOutcome {
    bool ok = false;
    bool cancelled = false;
    std::string error;  // when not ok: names the source, its address and the reason
    FetchedSource sunspots, flux;
};

// Called while a source arrives; returning false cancels (nothing changes).
using FetchProgress = std::function<bool(SourceKind, long long received, long long total)>;

// Fetches both sources into cacheFolder (made when missing) and replaces
// the copies only when both came and passed checkSourceText.
FetchOutcome fetchSources(platform::HttpClient& client, const SourceAddresses& addresses,
                          const std::string& cacheFolder, const FetchProgress& progress = {});

}  // namespace hlxdata
