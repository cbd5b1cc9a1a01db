/*
 * Turns an option's menu id into a change of the plot settings and the upkeep that follows from
 * it. An id is looked up in a table of number dialogs, then in a table of colours, and the rest go
 * through a switch. The tables hold member pointers, so one handler serves a whole group of
 * commands. The dialog handlers return on Cancel before writing a setting; otherwise they store
 * the answer, renew what depends on it and only then invalidate areas through the host. Settings,
 * records and the look flag are reached by reference, so changes show at once to the others that
 * use them.
 */
#include "plotter/chart/option_commands.h"

#include <algorithm>

#include "plotter/measures/averages.h"
#include "plotter/chart/command_ids.h"

namespace plotter {

namespace {

using platform::Color;

constexpr Color kWhite = platform::rgb(255, 255, 255);

// The limits must fit std::int16_t, because numberCommand narrows the answer to that type; the
// largest here is 4000.
constexpr NumberDialogSpec kNumberDialogs[] = {
    {ID_LAG_DAYS, 103, "Set Lag Days", "Lag Days:", 104, 0, 2000, &PlotSettings::LagDays},
    {ID_AVERAGING_INTERVAL, 104, "Set Averaging Interval", "Averaging Days:", 104, 7, 2000,
     &PlotSettings::AvgInt},
    {ID_CLOSEUP_DAYS, 105, "Set Closeup Screen Days", "Closeup Days:", 104, 7, 2000,
     &PlotSettings::CloseDays},
    {ID_OVERALL_PERCENTAGE, 123, "Overall Frame Percentage", "Percentage:", 104, 10, 90,
     &PlotSettings::CloseScrn},
    // The label really says "Lag Days": it is what users have always seen.
    {ID_PAN_DAYS, 109, "Number of Pan Days", "Number of Lag Days", 126, 1, 4000,
     &PlotSettings::PanDays},
};

// Each colour command and exactly the pens and brushes made from its colour.
// The keys are crossed: Flux holds the sun spot colour, Spots the flux one.
struct ColourCommand {
    int commandId;
    Color PlotSettings::*setting;
    void (DrawingResources::*recreate)(Color);
};

constexpr ColourCommand kColourCommands[] = {
    {ID_COLOR_BACKGROUND, &PlotSettings::Background, &DrawingResources::recreateBackground},
    {ID_COLOR_GRID, &PlotSettings::Grid, &DrawingResources::recreateGrid},
    {ID_COLOR_SPOTS, &PlotSettings::Flux, &DrawingResources::recreateSpots},
    {ID_COLOR_FLUX, &PlotSettings::Spots, &DrawingResources::recreateFlux},
    {ID_COLOR_AV_SPOTS, &PlotSettings::AvSpots, &DrawingResources::recreateAvSpots},
    {ID_COLOR_AV_FLUX, &PlotSettings::AvFlux, &DrawingResources::recreateAvFlux},
};

// Gives null for an id that is no colour command, which command() uses as its test.
const ColourCommand* colourCommandOf(int id) {
    for (const ColourCommand& c : kColourCommands) {
        if (c.commandId == id) return &c;
    }
    return nullptr;
}

// Any non-zero value becomes 0, so the result is 0 or 1 whatever was stored.
std::int16_t flipped(std::int16_t value) { return value == 0 ? 1 : 0; }

}  // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const NumberDialogSpec> numberDialogSpecs() { return kNumberDialogs; }

const NumberDialogSpec* numberDialogSpec(int commandId) {
    for (const NumberDialogSpec& spec : kNumberDialogs) {
        if (spec.commandId == commandId) return &spec;
    }
    return nullptr;
}

// The context is copied but its members are references, so what they refer to must outlive this
// object. The colours need the fill because a std::array of plain values starts out indeterminate.
OptionCommands::OptionCommands(const OptionContext& ctx) : ctx_(ctx) {
    customColors_.fill(kWhite);
}

// True means the id belongs here, even when the dialog was cancelled or nothing changed.
bool OptionCommands::command(int id) {
    if (const NumberDialogSpec* spec = numberDialogSpec(id)) {
        numberCommand(*spec);
        return true;
    }
    if (colourCommandOf(id) != nullptr) {
        colourCommand(id);
        return true;
    }
    switch (id) {
        case ID_GRID_RESOLUTION:
            gridResolutionCommand();
            return true;
        case ID_POSITION_DATA:
            positionDataCommand();
            return true;
        case ID_APPEARANCE_3D:
            appearance3DCommand();
            return true;
        default:
            return false;
    }
}

void OptionCommands::numberCommand(const NumberDialogSpec& spec) {
    PlotSettings& s = ctx_.view.settings;
    // The dialog edits an int copy, so the setting itself stays untouched until OK.
    int value = s.*spec.setting;
    if (!ctx_.dialogs.editNumber(spec, value, ctx_.appearance3D)) return;
    s.*spec.setting = static_cast<std::int16_t>(value);

    RecordStore& store = ctx_.store;
    switch (spec.commandId) {
        case ID_LAG_DAYS:
        case ID_AVERAGING_INTERVAL:
            // Recomputed even for an unchanged value; without an average
            // option on, the records' averages only stop being current.
            UpdateAveragesAfterChange(store, s, ctx_.cursor, ctx_.view.averagesValid);
            if (s.anyAverageOption()) invalidateBothPanes();
            break;
        case ID_CLOSEUP_DAYS:
            // With data to plot the window stays inside it and keeps its
            // right end; without, the typed value stands as it is.
            if (store.lastIndex >= 1) {
                // The length is cut before the end is moved, since the end depends on it: with
                // lastIndex 100, closeEnd 40 and 365 typed, CloseDays becomes 100 and then
                // closeEnd 100. Otherwise the window would begin before the first record.
                if (s.CloseDays > store.lastIndex) s.CloseDays = store.lastIndex;
                if (store.closeEnd < s.CloseDays) store.closeEnd = s.CloseDays;
            }
            // With lastIndex 1000 and CloseDays 365 this passes 635. Without data the typed length
            // can exceed lastIndex, and the difference is held at 0.
            ctx_.view.updateScrollBar(std::max(store.lastIndex - s.CloseDays, 0));
            ctx_.host.invalidate(ctx_.view.closeupInvalidArea());
            break;
        case ID_OVERALL_PERCENTAGE:
            ctx_.host.invalidateAll();
            break;
        default:  // Pan Days only changes how far later steps move.
            break;
    }
}

void OptionCommands::gridResolutionCommand() {
    PlotSettings& s = ctx_.view.settings;
    // Kept for the comparison after the settings have been overwritten.
    const GridResolution before{s.RBOverall, s.RBCloseup};
    GridResolution choice = before;
    if (!ctx_.dialogs.editGridResolution(choice, ctx_.appearance3D)) return;
    s.RBOverall = static_cast<std::int16_t>(choice.overall);
    s.RBCloseup = static_cast<std::int16_t>(choice.closeup);
    if (choice != before) invalidateBothPanes();
}

void OptionCommands::colourCommand(int id) {
    // This method is public, so the id is looked up again and a foreign one does nothing.
    const ColourCommand* colour = colourCommandOf(id);
    if (colour == nullptr) return;
    PlotSettings& s = ctx_.view.settings;
    const std::optional<Color> chosen =
        ctx_.dialogs.chooseColor(s.*colour->setting, customColors_, ctx_.appearance3D);
    if (!chosen) return;
    // The -> binds tighter than .*, so this writes s.*(colour->setting).
    s.*colour->setting = *chosen;
    (ctx_.view.resources.*colour->recreate)(*chosen);
    invalidateBothPanes();
}

void OptionCommands::positionDataCommand() {
    PlotSettings& s = ctx_.view.settings;
    s.PosdataON = flipped(s.PosdataON);
    const ChartGeometry& g = ctx_.view.geometry();
    ctx_.host.invalidate(readOutStrip(g.closeupRect));
    ctx_.host.invalidate(readOutStrip(g.overallRect));
}

void OptionCommands::appearance3DCommand() {
    // The menu item is greyed then; an accelerator or a test must not get
    // round it either.
    if (ctx_.ctl3dUnavailable) return;
    // Flipped first, because recreateLook needs the new state, and the repaint must find the new
    // brush and pen.
    ctx_.appearance3D = !ctx_.appearance3D;
    ctx_.view.resources.recreateLook(ctx_.appearance3D, ctx_.host.systemWindowColor());
    ctx_.host.invalidateAll();
}

platform::Rect OptionCommands::readOutStrip(const platform::Rect& pane) {
    // A pane with left 50, bottom 300 and right 600 gives a strip from 45 to 600 across and 310 to
    // 330 down.
    return platform::Rect{pane.left - 5, pane.bottom + 10, pane.right, pane.bottom + 30};
}

void OptionCommands::invalidateBothPanes() {
    const ChartGeometry& g = ctx_.view.geometry();
    ctx_.host.invalidate(g.overallRect);
    ctx_.host.invalidate(g.closeupRect);
}

}  // namespace plotter
