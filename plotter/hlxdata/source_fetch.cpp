/*
 * Brings the two local copies of the solar sources up to date and decides whether a download is
 * fit to replace one. fetchSources works in two passes: the first requests both sources and judges
 * each body in memory, the second writes the files. A cancel, a failed request or a rejected body
 * returns during the first pass, before the disk is touched. The validators are loaded once,
 * changed in memory beside each written copy and saved last. checkSourceText has no parser of its
 * own and lets importSolarData judge the text.
 */
#include "plotter/hlxdata/source_fetch.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/ini_profile.h"
#include "platform/number_text.h"
#include "platform/safe_file.h"
#include "platform/user_folders.h"
#include "plotter/hlxdata/solar_import.h"

namespace hlxdata {
namespace {

// The address is held by reference, so a Source must not outlive the SourceAddresses it was built
// from; fetchSources keeps its array only for the length of the call.
struct Source {
    SourceKind kind;
    const char* section;  // in sources.ini
    const char* fileName;
    const std::string& url;
};

// An empty folder gives the bare name, a relative path, since adding a slash would point at the
// root directory.
std::string joinPath(const std::string& folder, const char* name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool looksLikeHtml(const std::string& text) {
    // Empty or all-blank text gives npos and is not taken for HTML; checkSourceText then turns it
    // down for holding no day.
    std::size_t i = text.find_first_not_of(" \t\r\n");
    return i != std::string::npos && text[i] == '<';
}

// The lines that hold anything: the share of malformed lines is of these.
long long linesWithText(const std::string& text) {
    long long lines = 0;
    bool blank = true;
    for (const char c : text) {
        if (c == '\n') {
            lines += blank ? 0 : 1;
            blank = true;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            blank = false;
        }
    }
    // A last line without a newline is counted here: "a\n\nb" gives 1 at the first newline, 0 at
    // the blank line and 1 here, so 2.
    return lines + (blank ? 0 : 1);
}

std::string failure(const Source& source, const std::string& reason) {
    return std::string("could not fetch the ") + sourceName(source.kind) + " from " + source.url +
           ": " + reason;
}

// The profile reader takes one pair of quotes off a value; an ETag is
// itself quoted, so every value is written inside a pair of its own.
std::string inQuotes(const std::string& value) { return '"' + value + '"'; }

}  // namespace

SourceAddresses configuredSources(const std::string& settingsPath) {
    SourceAddresses addresses;
    const platform::IniDocument settings = platform::IniDocument::load(settingsPath);
    // A key that is present but empty keeps the default address.
    if (auto url = settings.value(kSourcesSection, "Sunspots"); url && !url->empty())
        addresses.sunspots = *url;
    if (auto url = settings.value(kSourcesSection, "Flux"); url && !url->empty())
        addresses.flux = *url;
    return addresses;
}

std::string defaultCacheFolder() { return platform::userCacheFolder() + "/heliox"; }

const char* sourceName(SourceKind kind) {
    return kind == SourceKind::Sunspots ? "sunspot numbers" : "flux table";
}

std::string checkSourceText(SourceKind kind, const std::string& text) {
    // Tested before parsing so that a web page gets this plainer reason.
    if (looksLikeHtml(text)) return "the server sent a web page, not the data";
    // The importer itself judges the lines: read against an empty other
    // source, every day it understood counts as a day lacking a value.
    std::istringstream source(text), none;
    const SolarImportResult read = kind == SourceKind::Sunspots ? importSolarData(source, none)
                                                                : importSolarData(none, source);
    const long long days = read.skippedDays;
    // Held as long long so that the product with 100 below is not computed in int.
    const long long malformed =
        kind == SourceKind::Sunspots ? read.malformedSunspotLines : read.malformedFluxLines;
    // This must come before the percentage test: for empty text that test would compare 0 >= 0 and
    // report 0 malformed lines.
    if (days == 0) return "it holds no day in the expected layout";
    // Of lines, not days: the flux table has several lines a day.
    if (malformed * 100 >= linesWithText(text) * kMaxMalformedPercent) {
        // Multiplying out avoids a rounded percentage. At 5 percent and 200 lines with text, 10
        // malformed lines give 1000 >= 1000 and are refused, while 9 give 900 and pass.
        return platform::formatInteger(malformed) + " of its lines are not in the expected layout";
    }
    return {};
}

FetchOutcome fetchSources(platform::HttpClient& client, const SourceAddresses& addresses,
                          const std::string& cacheFolder, const FetchProgress& progress) {
    FetchOutcome outcome;
    // The order matters: the second loop takes index 0 as the sunspots and index 1 as the flux.
    const Source sources[] = {
        {SourceKind::Sunspots, "Sunspots", kSunspotCacheName, addresses.sunspots},
        {SourceKind::Flux, "Flux", kFluxCacheName, addresses.flux},
    };
    const std::string validatorsPath = joinPath(cacheFolder, kValidatorsName);
    platform::IniDocument validators = platform::IniDocument::load(validatorsPath);

    // Both are fetched and checked before either copy is touched.
    platform::HttpResult results[2];
    for (int i = 0; i < 2; ++i) {
        const Source& source = sources[i];
        const std::string path = joinPath(cacheFolder, source.fileName);
        // Stays empty unless the test below succeeds, so the source is then asked for without
        // conditions.
        platform::HttpValidators known;
        // Validators count only for the copy there is, from the same address.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored) &&
            validators.value(source.section, "Url").value_or("") == source.url) {
            known.etag = validators.value(source.section, "ETag").value_or("");
            known.lastModified = validators.value(source.section, "LastModified").value_or("");
        }
        platform::HttpProgress onProgress;
        if (progress) {
            onProgress = [&progress, &source](long long received, long long total) {
                return progress(source.kind, received, total);
            };
        }
        platform::HttpResult& result = results[i];
        result = client.get(source.url, known, onProgress);
        if (result.kind == platform::HttpResult::Kind::Cancelled) {
            outcome.cancelled = true;
            outcome.error = "cancelled";
            return outcome;
        }
        if (result.kind == platform::HttpResult::Kind::Failed) {
            outcome.error = failure(source, result.error);
            return outcome;
        }
        // Without validators nothing was asked conditionally, so a 304 vouches for no copy;
        // accepting it could pass off a file fetched from another address.
        if (result.kind == platform::HttpResult::Kind::NotModified && known.empty()) {
            outcome.error = failure(source, "the server answered 304 (not modified) for a copy "
                                            "that is not there");
            return outcome;
        }
        if (result.kind == platform::HttpResult::Kind::Body) {
            if (std::string why = checkSourceText(source.kind, result.body); !why.empty()) {
                outcome.error = failure(source, why);
                return outcome;
            }
        }
    }

    std::error_code made;
    // Made only once both results are accepted, so a failed fetch leaves no new folder behind.
    std::filesystem::create_directories(cacheFolder, made);
    if (made) {
        outcome.error = "could not make the cache folder " + cacheFolder + ": " + made.message();
        return outcome;
    }
    for (int i = 0; i < 2; ++i) {
        const Source& source = sources[i];
        FetchedSource& fetched = i == 0 ? outcome.sunspots : outcome.flux;
        fetched.path = joinPath(cacheFolder, source.fileName);
        if (results[i].kind == platform::HttpResult::Kind::Body) {
            std::string reason;
            if (!platform::writeFileSafely(fetched.path, results[i].body, &reason)) {
                outcome.error = "could not write " + fetched.path + ": " + reason;
                // Returning here skips the save at the end, so the validators on disk keep their
                // earlier values.
                return outcome;
            }
            fetched.downloaded = true;
            fetched.bytes = static_cast<long long>(results[i].body.size());
            // The three keys change together, and a validator the server did not send overwrites
            // the old one with an empty value, so none from an earlier download stays beside the
            // new copy.
            validators.setValue(source.section, "Url", inQuotes(source.url));
            validators.setValue(source.section, "ETag", inQuotes(results[i].validators.etag));
            validators.setValue(source.section, "LastModified",
                                inQuotes(results[i].validators.lastModified));
        } else {
            std::error_code sizeError;
            const auto size = std::filesystem::file_size(fetched.path, sizeError);
            // An unreadable size only makes the reported length 0; the fetch still succeeds.
            fetched.bytes = sizeError ? 0 : static_cast<long long>(size);
        }
    }
    if (outcome.sunspots.downloaded || outcome.flux.downloaded) {
        // Without its validators a copy is only fetched whole next time.
        std::string reason;
        validators.save(validatorsPath, &reason);
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace hlxdata
