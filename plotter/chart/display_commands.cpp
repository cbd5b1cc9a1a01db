/*
 * Backs three menu commands: the record extremes, the display and print switches, and the stagger
 * plot. Each copies what it needs from the store or the settings into a plain value object and
 * hands that to a dialog; the two that edit settings write back only after the dialog is
 * confirmed. One table links control ids to settings members, and a switch's position in it is
 * also its position in the dialog's value array. The switch command may compute averages and
 * repaints the two chart panes, while the stagger command reads the data file again and repaints
 * everything.
 */
#include "plotter/chart/display_commands.h"

#include <algorithm>

#include "platform/message_box.h"
#include "platform/number_text.h"
#include "plotter/measures/averages.h"

namespace plotter {

namespace {

constexpr const char* kNoDate = "--------";
constexpr const char* kNoValue = "-----";
constexpr const char* kInvalidDateText = "Date Must Be In The Format DD/MM/YY";
constexpr const char* kInvalidDateCaption = "Invalid Date";

// Builds the member pointer and its text name from one token, so the two cannot drift apart.
#define HLX_SWITCH(id, field) DisplaySwitch{id, &PlotSettings::field, #field}

// Index i here is index i in DisplayPrintValues::checks, for loading and storing alike. Ids do not
// follow one pattern across the groups (155 is an average flux switch, 147 a spots switch), so
// look them up here and never compute them from the position.
constexpr std::array<DisplaySwitch, kDisplaySwitchCount> kSwitches = {
    // Overall Display.
    HLX_SWITCH(154, DOverallFluxON), HLX_SWITCH(155, DOverallAvfluxON),
    HLX_SWITCH(156, DOverallSpotsON), HLX_SWITCH(157, DOverallAvspotsON),
    HLX_SWITCH(142, DFillOverallFlux), HLX_SWITCH(144, DFillOverallAvFlux),
    HLX_SWITCH(143, DFillOverallSpots), HLX_SWITCH(145, DFillOverallAvSpots),
    // Overall Printout.
    HLX_SWITCH(146, POverallFluxON), HLX_SWITCH(148, POverallAvfluxON),
    HLX_SWITCH(147, POverallSpotsON), HLX_SWITCH(149, POverallAvspotsON),
    HLX_SWITCH(150, PFillOverallFlux), HLX_SWITCH(152, PFillOverallAvFlux),
    HLX_SWITCH(151, PFillOverallSpots), HLX_SWITCH(153, PFillOverallAvSpots),
    // Closeup Display.
    HLX_SWITCH(170, DCloseupFluxON), HLX_SWITCH(172, DCloseupAvfluxON),
    HLX_SWITCH(171, DCloseupSpotsON), HLX_SWITCH(173, DCloseupAvspotsON),
    HLX_SWITCH(174, DFillCloseupFlux), HLX_SWITCH(176, DFillCloseupAvFlux),
    HLX_SWITCH(175, DFillCloseupSpots), HLX_SWITCH(177, DFillCloseupAvSpots),
    // Closeup Printout.
    HLX_SWITCH(178, PCloseupFluxON), HLX_SWITCH(180, PCloseupAvfluxON),
    HLX_SWITCH(179, PCloseupSpotsON), HLX_SWITCH(181, PCloseupAvspotsON),
    HLX_SWITCH(182, PFillCloseupFlux), HLX_SWITCH(184, PFillCloseupAvFlux),
    HLX_SWITCH(183, PFillCloseupSpots), HLX_SWITCH(185, PFillCloseupAvSpots),
    // Record Markers.
    HLX_SWITCH(158, RMHiFlux), HLX_SWITCH(159, RMLoFlux),
    HLX_SWITCH(160, RMHiSpots), HLX_SWITCH(161, RMLoSpots),
    // Misc.
    HLX_SWITCH(162, ColorPrints), HLX_SWITCH(163, GridON), HLX_SWITCH(164, CumavgON),
};

#undef HLX_SWITCH

RecordExtremeRow extremeRow(const RecordStore& store, int index, bool flux, int dateId,
                            int valueId) {
    // Starts as the dashed row, so an extreme without a record still fills both of its controls.
    RecordExtremeRow row{dateId, valueId, kNoDate, kNoValue};
    SolarRecord record;
    // readRecord refuses an index that names no record, -1 among them.
    if (index < 0 || !store.readRecord(index, record)) return row;
    row.date = std::string(record.dateText());
    row.value = flux ? platform::formatFixed(record.flux, 1) : platform::formatInteger(record.spots);
    return row;
}

// A one-character field gets a leading '0'; a longer one keeps two characters.
std::string twoCharacterField(std::string_view field) {
    // "5" becomes "05" and "123" becomes "12"; an empty field stays empty.
    if (field.size() == 1) return "0" + std::string(field);
    return std::string(field.substr(0, 2));
}

}  // namespace

RecordExtremesTexts recordExtremesTexts(const RecordStore& store) {
    // Spots rows pair neighbouring ids (106 with 107), but flux rows pair ids two apart (110 with
    // 112, 111 with 113).
    return {
        extremeRow(store, store.hiSpotsIndex, false, 106, 107),
        extremeRow(store, store.loSpotsIndex, false, 108, 109),
        extremeRow(store, store.hiFluxIndex, true, 110, 112),
        extremeRow(store, store.loFluxIndex, true, 111, 113),
    };
}

const std::array<DisplaySwitch, kDisplaySwitchCount>& displaySwitches() { return kSwitches; }

DisplayPrintValues displayPrintValuesFrom(const PlotSettings& settings) {
    DisplayPrintValues values;
    // Copies the raw number, not a yes or no; shownChecked reduces it to 0 or 1 when the dialog is
    // confirmed.
    for (std::size_t i = 0; i < kSwitches.size(); ++i) values.checks[i] = settings.*kSwitches[i].setting;
    return values;
}

// A setting holding any other number, such as 3 or -1, counts as unchecked and is stored as 0 on
// confirmation.
bool shownChecked(int member) { return member == 1 || member == 2; }

// Needs at least one slash with text before it, otherwise returns nothing. "3/7/96" gives
// "03/07/96". The year is cut to two characters but not padded.
std::optional<std::string> normaliseActiveDate(std::string_view text) {
    const std::size_t first = text.find('/');
    if (first == std::string_view::npos || first == 0) return std::nullopt;
    const std::string_view rest = text.substr(first + 1);
    const std::size_t second = rest.find('/');
    const std::string_view month = text.substr(0, first);
    // With a single slash the remaining text serves as both day and year: "3/96" gives "03/96/96".
    const std::string_view day = second == std::string_view::npos ? rest : rest.substr(0, second);
    const std::string_view year = second == std::string_view::npos ? rest : rest.substr(second + 1);
    return twoCharacterField(month) + "/" + twoCharacterField(day) + "/" +
           std::string(year.substr(0, 2));
}

void recordsCommand(DisplayCommandContext& ctx) {
    ctx.dialogs.showRecordExtremes(recordExtremesTexts(ctx.data.store), ctx.appearance3D);
}

void displayPrintOptionsCommand(DisplayCommandContext& ctx) {
    PlotSettings& settings = ctx.chart.settings;
    DisplayPrintValues values = displayPrintValuesFrom(settings);
    if (!ctx.dialogs.runDisplayPrint(values, ctx.appearance3D)) return;

    // Each setting gets what its box showed, as the exchange stores it.
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        settings.*kSwitches[i].setting = shownChecked(values.checks[i]) ? 1 : 0;
    // Must follow the loop above, since anyAverageOption has to see the new switches, and precede
    // the repaint requests. Averages that are still valid are not computed again.
    if (settings.anyAverageOption() && !ctx.chart.averagesValid)
        ComputeAverages(ctx.data.store, settings, ctx.data.cursor, &ctx.chart.averagesValid);
    ctx.host.invalidate(ctx.chart.geometry().overallRect);
    ctx.host.invalidate(ctx.chart.geometry().closeupRect);
}

void staggerPlotCommand(DisplayCommandContext& ctx) {
    PlotSettings& settings = ctx.chart.settings;
    StaggerPlotValues values{settings.StaggerPlot != 0 ? 1 : 0, settings.StaggerPlotDays,
                             settings.StaggerPlotStartDay};
    if (!ctx.dialogs.runStaggerPlot(values, ctx.appearance3D)) return;

    // Taken before the first change, so that the rollback below can restore all three stagger
    // fields together.
    const PlotSettings before = settings;
    settings.StaggerPlot = values.enable != 0 ? 1 : 0;
    // When the plot is switched off, the interval and start day from the dialog are dropped and
    // the stored ones stay.
    if (settings.StaggerPlot) {
        // The dialog keeps the interval in range; the clamp only guards the divisor.
        settings.StaggerPlotDays = static_cast<std::int16_t>(
            std::clamp(values.intervalDays, kStaggerDaysMin, kStaggerDaysMax));
        if (const std::optional<std::string> date = normaliseActiveDate(values.activeDate)) {
            settings.StaggerPlotStartDay = *date;
        } else {
            ctx.data.boxes.show(kInvalidDateText, kInvalidDateCaption, platform::MB_ICONSTOP);
            // A rejected date turns the plot off and keeps the earlier start day, but the new
            // interval is already stored and the file is still read again.
            settings.StaggerPlot = 0;
        }
    }

    // Every way through the reader clears fileChanged before it touches the
    // store, except the stop after a failed save: then the old records stay.
    if (!readDataFile(ctx.data) && ctx.data.store.fileChanged) {
        // Puts the settings back in step with the records that stayed. A read that fails after
        // fileChanged was cleared keeps the new settings.
        settings.StaggerPlot = before.StaggerPlot;
        settings.StaggerPlotDays = before.StaggerPlotDays;
        settings.StaggerPlotStartDay = before.StaggerPlotStartDay;
    }
    ctx.host.invalidateAll();
}

}  // namespace plotter
