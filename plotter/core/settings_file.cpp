#include "plotter/core/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/ini_profile.h"
#include "platform/number_text.h"
#include "platform/safe_file.h"

namespace plotter {

namespace {

struct IntKey {
    const char* name;
    std::int16_t PlotSettings::*field;
};

struct ColorKey {
    const char* name;
    platform::Color PlotSettings::*field;
};

// Keys 2 to 52 of the file, in the order they are written.
constexpr IntKey kLeadingIntKeys[] = {
    {"PosdataON", &PlotSettings::PosdataON},
    {"AutosaveCfg", &PlotSettings::AutosaveCfg},
    {"SaveOpenFile", &PlotSettings::SaveOpenFile},
    {"SavePos", &PlotSettings::SavePos},
    {"StaggerPlot", &PlotSettings::StaggerPlot},
    {"DOverallSpotsON", &PlotSettings::DOverallSpotsON},
    {"DOverallFluxON", &PlotSettings::DOverallFluxON},
    {"DOverallAvfluxON", &PlotSettings::DOverallAvfluxON},
    {"DOverallAvspotsON", &PlotSettings::DOverallAvspotsON},
    {"DCloseupSpotsON", &PlotSettings::DCloseupSpotsON},
    {"DCloseupFluxON", &PlotSettings::DCloseupFluxON},
    {"DCloseupAvfluxON", &PlotSettings::DCloseupAvfluxON},
    {"DCloseupAvspotsON", &PlotSettings::DCloseupAvspotsON},
    {"GridON", &PlotSettings::GridON},
    {"CumavgON", &PlotSettings::CumavgON},
    {"RMHiSpots", &PlotSettings::RMHiSpots},
    {"RMLoSpots", &PlotSettings::RMLoSpots},
    {"RMHiFlux", &PlotSettings::RMHiFlux},
    {"RMLoFlux", &PlotSettings::RMLoFlux},
    {"DFillOverallFlux", &PlotSettings::DFillOverallFlux},
    {"DFillOverallAvFlux", &PlotSettings::DFillOverallAvFlux},
    {"DFillOverallSpots", &PlotSettings::DFillOverallSpots},
    {"DFillOverallAvSpots", &PlotSettings::DFillOverallAvSpots},
    {"DFillCloseupFlux", &PlotSettings::DFillCloseupFlux},
    {"DFillCloseupAvFlux", &PlotSettings::DFillCloseupAvFlux},
    {"DFillCloseupSpots", &PlotSettings::DFillCloseupSpots},
    {"DFillCloseupAvSpots", &PlotSettings::DFillCloseupAvSpots},
    {"POverallSpotsON", &PlotSettings::POverallSpotsON},
    {"POverallFluxON", &PlotSettings::POverallFluxON},
    {"POverallAvfluxON", &PlotSettings::POverallAvfluxON},
    {"POverallAvspotsON", &PlotSettings::POverallAvspotsON},
    {"PCloseupSpotsON", &PlotSettings::PCloseupSpotsON},
    {"PCloseupFluxON", &PlotSettings::PCloseupFluxON},
    {"PCloseupAvfluxON", &PlotSettings::PCloseupAvfluxON},
    {"PCloseupAvspotsON", &PlotSettings::PCloseupAvspotsON},
    {"PFillOverallFlux", &PlotSettings::PFillOverallFlux},
    {"PFillOverallAvFlux", &PlotSettings::PFillOverallAvFlux},
    {"PFillOverallSpots", &PlotSettings::PFillOverallSpots},
    {"PFillOverallAvSpots", &PlotSettings::PFillOverallAvSpots},
    {"PFillCloseupFlux", &PlotSettings::PFillCloseupFlux},
    {"PFillCloseupAvFlux", &PlotSettings::PFillCloseupAvFlux},
    {"PFillCloseupSpots", &PlotSettings::PFillCloseupSpots},
    {"PFillCloseupAvSpots", &PlotSettings::PFillCloseupAvSpots},
    {"ColorPrints", &PlotSettings::ColorPrints},
    {"RBOverall", &PlotSettings::RBOverall},
    {"RBCloseup", &PlotSettings::RBCloseup},
    {"CloseDays", &PlotSettings::CloseDays},
    {"CloseScrn", &PlotSettings::CloseScrn},
    {"LagDays", &PlotSettings::LagDays},
    {"AvgInt", &PlotSettings::AvgInt},
    {"PanDays", &PlotSettings::PanDays},
};

// Keys 54 to 57; written from the view's rectangle when there is one.
constexpr IntKey kPositionKeys[] = {
    {"PosTop", &PlotSettings::PosTop},
    {"PosBottom", &PlotSettings::PosBottom},
    {"PosRight", &PlotSettings::PosRight},
    {"PosLeft", &PlotSettings::PosLeft},
};

constexpr IntKey kStaggerDaysKey = {"StaggerPlotDays", &PlotSettings::StaggerPlotDays};

// Keys 60 to 65. Spots and Flux are crossed relative to the curves they
// colour, in every file the program has ever written; see PlotSettings.
constexpr ColorKey kColorKeys[] = {
    {"Background", &PlotSettings::Background}, {"Grid", &PlotSettings::Grid},
    {"AvFlux", &PlotSettings::AvFlux},         {"AvSpots", &PlotSettings::AvSpots},
    {"Spots", &PlotSettings::Spots},           {"Flux", &PlotSettings::Flux},
};

constexpr std::size_t kStartDayChars = 8;
constexpr std::size_t kColorTextChars = 62;



// Reads one key of the section the way the profile calls do.
class SectionReader {
public:
    explicit SectionReader(const platform::IniDocument& doc) : doc_(doc) {}

    // A missing or empty key gives the default.
    std::int16_t integer(const char* key, std::int16_t defaultValue) const {
        const auto text = doc_.value(kSettingsSection, key);
        if (!text || text->empty()) return defaultValue;
        return platform::saturateToInt16(platform::parseLenientLong(*text));
    }

    // A missing key gives the default; maxChars cuts the text as the fixed
    // buffers of the profile call did.
    std::string text(const char* key, std::string_view defaultValue,
                     std::size_t maxChars = std::string::npos) const {
        std::string out(doc_.value(kSettingsSection, key).value_or(std::string(defaultValue)));
        if (out.size() > maxChars) out.resize(maxChars);
        return out;
    }

    // Colours are read as text and converted leniently: the leading decimal
    // digits, and 0 (black) when there are none.
    platform::Color color(const char* key, platform::Color defaultValue) const {
        const std::string value = text(key, platform::formatInteger(defaultValue), kColorTextChars);
        return static_cast<platform::Color>(platform::parseLenientLong(value));
    }

private:
    const platform::IniDocument& doc_;
};

SettingsReadResult readSettingsFrom(const std::string& path, PlotSettings& settings,
                                    std::string* dataFilePath, bool pathFromCommandLine,
                                    const std::string& pathToWrite, bool writeOnFirstRun) {
    std::string fileText;
    platform::IniDocument doc;
    if (platform::readProfileFile(path, fileText)) doc = platform::IniDocument::parse(fileText);
    const SectionReader reader(doc);
    const PlotSettings defaults;

    for (const IntKey& key : kLeadingIntKeys)
        settings.*key.field = reader.integer(key.name, defaults.*key.field);
    for (const IntKey& key : kPositionKeys)
        settings.*key.field = reader.integer(key.name, defaults.*key.field);
    settings.StaggerPlotDays = reader.integer(kStaggerDaysKey.name, defaults.StaggerPlotDays);
    settings.StaggerPlotStartDay =
        reader.text("StaggerPlotStartDay", defaults.StaggerPlotStartDay, kStartDayChars);
    // The remembered file is used only when asked for and when the command
    // line named none. It is not cut to a fixed length: a cut path would
    // name another file.
    if (settings.SaveOpenFile != 0 && !pathFromCommandLine && dataFilePath != nullptr) {
        settings.FileName = reader.text("FileName", defaults.FileName);
        *dataFilePath = settings.FileName;
    }
    for (const ColorKey& key : kColorKeys)
        settings.*key.field = reader.color(key.name, defaults.*key.field);

    keepSettingsInRange(settings);

    SettingsReadResult result;
    result.firstRun = reader.text("Version", "").empty();
    if (result.firstRun && writeOnFirstRun) {
        const std::string& fileName = dataFilePath != nullptr ? *dataFilePath : pathToWrite;
        result.written = writeSettings(path, settings, fileName, std::nullopt, &result.writeError);
    }
    return result;
}

}  // namespace

std::string settingsPath() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error) return kSettingsFileName;  // the current directory is gone; still try it
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + kSettingsFileName;
}

// The values raised into range after every read, because other parts divide
// by them, index with them or draw with them:
//  - CloseDays below 1 becomes 1 (a file of fewer than two records saves 0 or -1);
//  - StaggerPlotDays below 1 becomes 1 (it is the sampling interval);
//  - AvgInt below 1 becomes 1 (the averaging divides by it);
//  - a negative LagDays becomes 0;
//  - RBOverall and RBCloseup outside 0..2 get their defaults (1 and 0);
//  - CloseScrn is clamped into 10..90, the range its dialog keeps.
void keepSettingsInRange(PlotSettings& settings) {
    const PlotSettings defaults;
    settings.CloseDays = std::max<std::int16_t>(settings.CloseDays, 1);
    settings.StaggerPlotDays = std::max<std::int16_t>(settings.StaggerPlotDays, 1);
    settings.AvgInt = std::max<std::int16_t>(settings.AvgInt, 1);
    settings.LagDays = std::max<std::int16_t>(settings.LagDays, 0);
    if (settings.RBOverall < 0 || settings.RBOverall > 2) settings.RBOverall = defaults.RBOverall;
    if (settings.RBCloseup < 0 || settings.RBCloseup > 2) settings.RBCloseup = defaults.RBCloseup;
    settings.CloseScrn = std::clamp<std::int16_t>(settings.CloseScrn, 10, 90);
}

SettingsReadResult readSettings(const std::string& path, PlotSettings& settings,
                                std::string* dataFilePath, bool pathFromCommandLine,
                                bool writeOnFirstRun) {
    return readSettingsFrom(path, settings, dataFilePath, pathFromCommandLine, settings.FileName,
                            writeOnFirstRun);
}

bool writeSettings(const std::string& path, const PlotSettings& settings,
                   const std::string& dataFilePath, std::optional<ScreenRect> viewRect,
                   std::string* error) {
    // Other sections and lines of the file stay, so it is read first; a file
    // that exists but cannot be read is left alone rather than replaced.
    std::string fileText;
    platform::IniDocument doc;
    if (platform::readProfileFile(path, fileText)) {
        doc = platform::IniDocument::parse(fileText);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        if (error) *error = "The settings file exists but cannot be read.";
        return false;
    }

    std::string refused;
    auto put = [&](const char* key, std::string_view value) {
        if (!doc.setValue(kSettingsSection, key, value)) refused = key;
    };
    auto putInt = [&](const IntKey& key, long long value) { put(key.name, platform::formatInteger(value)); };

    put("Version", kSettingsVersion);
    for (const IntKey& key : kLeadingIntKeys) putInt(key, settings.*key.field);
    put("FileName", dataFilePath);
    if (viewRect) {
        putInt(kPositionKeys[0], viewRect->top - 37);
        putInt(kPositionKeys[1], viewRect->bottom + 15);
        putInt(kPositionKeys[2], viewRect->right);
        putInt(kPositionKeys[3], viewRect->left);
    } else {
        for (const IntKey& key : kPositionKeys) putInt(key, settings.*key.field);
    }
    putInt(kStaggerDaysKey, settings.StaggerPlotDays);
    put("StaggerPlotStartDay", settings.StaggerPlotStartDay);
    for (const ColorKey& key : kColorKeys) put(key.name, platform::formatInteger(settings.*key.field));

    if (!doc.save(path, error)) return false;
    if (!refused.empty()) {
        // Everything else was written; a line break in a value cannot be.
        if (error) *error = "The value of " + refused + " holds a line break and was not written.";
        return false;
    }
    return true;
}

SettingsReadResult loadDefaultConfiguration(const std::string& path, PlotSettings& settings,
                                            RecordStore& store, const std::string& dataFilePath) {
    SettingsReadResult result = readSettingsFrom(path, settings, nullptr, false, dataFilePath, true);
    if (store.lastIndex >= 1) {
        if (settings.CloseDays > store.lastIndex) settings.CloseDays = store.lastIndex;
        if (store.closeEnd < settings.CloseDays) store.closeEnd = settings.CloseDays;
    }
    return result;
}

}  // namespace plotter
