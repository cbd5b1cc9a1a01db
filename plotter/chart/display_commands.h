#pragma once
// The "Records" command and the Options menu's "Display and Print Options"
// and "Stagger Plot": what they show, what they change and what they repaint.
// Each dialog is reached through DisplayCommandDialogs, so that whole
// commands run in tests with scripted answers; the Qt dialogs implement it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plotter/chart/chart_view.h"
#include "plotter/core/data_file.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"

namespace plotter {

// ---- Record High / Low Values ----------------------------------------------

// One row of the dialog: the day's date exactly as stored and its value.
struct RecordExtremeRow {
    int dateId = 0;   // the template ids of the row's two fields
    int valueId = 0;
    std::string date;
    std::string value;
    friend bool operator==(const RecordExtremeRow&, const RecordExtremeRow&) = default;
};

// Highest and lowest sun spots, then highest and lowest solar flux.
using RecordExtremesTexts = std::array<RecordExtremeRow, 4>;

// The four rows from the store's extremes indexes: "%d" for sun spots,
// "%.1lf" for flux, and "--------" / "-----" where the index names no record.
RecordExtremesTexts recordExtremesTexts(const RecordStore& store);

// ---- Display and Print Options ---------------------------------------------

// One check box of the dialog and the setting it carries.
struct DisplaySwitch {
    int id;  // control id in the dialog template
    std::int16_t PlotSettings::*setting;
    const char* key;  // the settings key of that field
};

inline constexpr std::size_t kDisplaySwitchCount = 39;
inline constexpr std::size_t kDisplayGridSwitches = 32;  // four groups of two rows of four

// The dialog's check boxes in template order, which is also their tab order:
// the groups "Overall Display", "Overall Printout", "Closeup Display" and
// "Closeup Printout", each with its first row ("Display" or "Print") then
// "Filled", each row in the columns Solar Flux, Av. Solar Flux, Sun Spots,
// Av. Sun Spots; then the four record markers and the three "Misc" boxes.
const std::array<DisplaySwitch, kDisplaySwitchCount>& displaySwitches();

// The dialog's members, one per check box in displaySwitches() order.
struct DisplayPrintValues {
    std::array<int, kDisplaySwitchCount> checks{};
};

// The command loads each member with its setting as it is.
DisplayPrintValues displayPrintValuesFrom(const PlotSettings& settings);

// How a member shows in its box: checked for 1. A hand-edited 2 counts as on
// everywhere else, so it shows checked too; other values show unchecked.
bool shownChecked(int member);

// ---- Stagger Plot -----------------------------------------------------------

// The dialog's members in exchange order.
struct StaggerPlotValues {
    int enable = 0;               // check box 127
    int intervalDays = 0;         // edit 104
    std::string activeDate;       // edit 116
    friend bool operator==(const StaggerPlotValues&, const StaggerPlotValues&) = default;
};

inline constexpr int kStaggerDaysMin = 1;
inline constexpr int kStaggerDaysMax = 9999;
inline constexpr int kActiveDateMaxChars = 9;

// The active date put together again as at most eight characters: the text
// before the first '/', the text up to a second '/', and the first two
// characters after it (after the first '/' again when there is no second).
// The first two fields are made two characters long: a one-character field
// gets a '0' in front, a longer one is cut; an empty second field stays
// empty. Nothing when the text has no '/' or begins with one.
std::optional<std::string> normaliseActiveDate(std::string_view text);

// ---- The dialogs and the commands ------------------------------------------

// The three dialogs. look3D is the look the dialog is to have: the 3D
// Appearance in force when it opens.
class DisplayCommandDialogs {
public:
    virtual ~DisplayCommandDialogs() = default;
    // "Record High / Low Values", modal, until OK.
    virtual void showRecordExtremes(const RecordExtremesTexts& rows, bool look3D) = 0;
    // The dialogs run on the members given; true on OK with the members as
    // the user left them, false on Cancel with them untouched.
    virtual bool runDisplayPrint(DisplayPrintValues& values, bool look3D) = 0;
    virtual bool runStaggerPlot(StaggerPlotValues& values, bool look3D) = 0;
};

// Cancels every dialog: for runs without a screen.
class CancelledDisplayDialogs final : public DisplayCommandDialogs {
public:
    void showRecordExtremes(const RecordExtremesTexts&, bool) override {}
    bool runDisplayPrint(DisplayPrintValues&, bool) override { return false; }
    bool runStaggerPlot(StaggerPlotValues&, bool) override { return false; }
};

struct DisplayCommandContext {
    ChartView& chart;       // the settings, averagesValid and the panes
    ChartHost& host;        // what is repainted
    DataFileContext& data;  // the store, the reading, its boxes and cursor
    DisplayCommandDialogs& dialogs;
    const bool& appearance3D;  // the dialogs' look
};

// "&Records": shows the extremes of the records in memory; changes nothing.
void recordsCommand(DisplayCommandContext& ctx);

// "&Display and Print Options": on OK the 39 switches are stored, the
// averages computed when an average option is now on and they are not
// valid, and both panes repainted (also when nothing changed).
void displayPrintOptionsCommand(DisplayCommandContext& ctx);

// "&Stagger Plot": on OK the stagger settings are stored (a date without a
// usable '/' gets "Invalid Date" and leaves the stagger plot off), the data
// file is read again (which first offers to save changed data) and the whole
// client area repainted. When the read does not take place because the save
// the user asked for failed, the records in memory are still the old ones,
// so the stagger settings go back to what they were.
void staggerPlotCommand(DisplayCommandContext& ctx);

}  // namespace plotter
