#pragma once
// Reading and writing PlotSettings in the settings file "heliox.ini"
// (section "SOLAR_DATA"), and the configuration menu's commands.

#include <optional>
#include <string>

#include "platform/canvas.h"
#include "platform/message_box.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"

namespace plotter {

inline constexpr const char* kSettingsSection = "SOLAR_DATA";
inline constexpr const char* kSettingsFileName = "heliox.ini";
inline constexpr const char* kSettingsVersion = "HLX Version 2.01 Configuration File";

// The current directory followed by "/heliox.ini", formed anew at each call
// so that it follows the current directory of the moment.
std::string settingsPath();

struct SettingsReadResult {
    bool firstRun = false;      // Version missing or empty
    bool written = true;        // on a first run: whether the file could be written
    std::string writeError;     // why not, when it could not
};

// Fills settings from the file at path. When SaveOpenFile reads non-zero
// and pathFromCommandLine is clear, FileName replaces *dataFilePath (pass
// nullptr to keep the data file path, as "Load Default Configuration" does).
// On a first run the file is written at once with the values just read,
// unless writeOnFirstRun is false (a headless render never writes it).
// Values that would break the chart or the reader are raised into range
// (see the implementation for the list).
SettingsReadResult readSettings(const std::string& path, PlotSettings& settings,
                                std::string* dataFilePath, bool pathFromCommandLine,
                                bool writeOnFirstRun = true);

// The view window's rectangle in screen coordinates, for the position keys.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Writes all 65 keys in their order. The position keys come from viewRect
// (top − 37, bottom + 15, right, left) when given, else from settings.
// False, with the reason in *error, when the file could not be written; the
// old file is then untouched.
bool writeSettings(const std::string& path, const PlotSettings& settings,
                   const std::string& dataFilePath, std::optional<ScreenRect> viewRect,
                   std::string* error = nullptr);

// Raises into range the values that the chart, the averaging and the reader
// cannot use (the list is in the implementation). readSettings applies it;
// it is public so that other ways into the settings can apply it too.
void keepSettingsInRange(PlotSettings& settings);

// "Load Default Configuration", the part that touches no window: reads the
// settings again keeping the data file now open (dataFilePath is only written
// to the file should it have to be created), then keeps the close-up window
// within the records: CloseDays is lowered to lastIndex when it exceeds it,
// and closeEnd raised to CloseDays when below it (both only while the store
// holds at least two records). The caller re-creates the pens and brushes and
// repaints.
SettingsReadResult loadDefaultConfiguration(const std::string& path, PlotSettings& settings,
                                            RecordStore& store, const std::string& dataFilePath);

}  // namespace plotter
