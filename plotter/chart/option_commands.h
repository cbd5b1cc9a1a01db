#pragma once
// The Options menu's own commands: the five one-number dialogs, the grid
// resolution dialog, the six colours, Position Data and 3D Appearance.
//
// A dialog command copies the present setting into its dialog, runs it
// through OptionDialogs and, only on OK, stores the answer, brings the
// derived state back in line (the averages, the close-up window and its
// scroll bar, the pens and brushes) and asks the window for the smallest
// repaint that shows the change. Cancel changes nothing.
//
// Nothing here writes the settings file or shows a window. The Display and
// Print Options, Stagger Plot and configuration file commands live elsewhere.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/canvas.h"
#include "platform/wait_cursor.h"
#include "plotter/chart/chart_view.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/record_store.h"

namespace plotter {

// One of the one-number dialogs: they differ only in these.
struct NumberDialogSpec {
    int commandId = 0;
    int templateId = 0;
    const char* caption = "";
    const char* label = "";  // the text left of the edit control
    int editId = 0;
    int minimum = 0;
    int maximum = 0;
    std::int16_t PlotSettings::*setting = nullptr;
};

// Lag Days, Averaging Interval, Close-up Days, Overall Screen Percentage and
// Pan Days, in that order.
std::span<const NumberDialogSpec> numberDialogSpecs();
// The spec of that command, or null when it is not a one-number command.
const NumberDialogSpec* numberDialogSpec(int commandId);

// The grid resolution dialog's two choices: 0 weeks, 1 months, 2 years;
// -1 when no button of the group is checked.
struct GridResolution {
    int overall = -1;
    int closeup = -1;
    friend bool operator==(const GridResolution&, const GridResolution&) = default;
};

// The colour chooser's custom colours: one set shared by all six colour
// commands, white when the program starts, never saved.
inline constexpr int kCustomColorCount = 16;
using CustomColors = std::array<platform::Color, kCustomColorCount>;

// The dialogs of these commands. look3D is the look the dialog is to have,
// which follows 3D Appearance.
class OptionDialogs {
public:
    virtual ~OptionDialogs() = default;
    // Shows the number dialog described by `spec` with value in its edit. On OK
    // returns true with the validated value (within its range) in value; on
    // Cancel returns false and leaves value alone.
    virtual bool editNumber(const NumberDialogSpec& spec, int& value, bool look3D) = 0;
    // "Grid Resolution", each group checked at its choice (none when the
    // choice is not 0..2). On OK returns true with the checked buttons'
    // indexes; on Cancel returns false and leaves choice alone.
    virtual bool editGridResolution(GridResolution& choice, bool look3D) = 0;
    // The colour chooser, starting at initial and offering customColors,
    // which it updates with the custom colours the user made. The chosen
    // colour, or nothing on Cancel.
    virtual std::optional<platform::Color> chooseColor(platform::Color initial,
                                                       CustomColors& customColors,
                                                       bool look3D) = 0;
};

// Dialogs that are all cancelled at once: for runs without a screen.
class CancelledOptionDialogs final : public OptionDialogs {
public:
    bool editNumber(const NumberDialogSpec&, int&, bool) override { return false; }
    bool editGridResolution(GridResolution&, bool) override { return false; }
    std::optional<platform::Color> chooseColor(platform::Color, CustomColors&, bool) override {
        return std::nullopt;
    }
};

// What the commands work on. The store, the look flags and the dialogs are
// the program's; the view and its host are the window's.
struct OptionContext {
    RecordStore& store;
    ChartView& view;
    ChartHost& host;
    bool& appearance3D;
    const bool& ctl3dUnavailable;
    platform::WaitCursor& cursor;
    OptionDialogs& dialogs;
};

class OptionCommands {
public:
    explicit OptionCommands(const OptionContext& ctx);

    // Runs the option command with that menu id; false when the id is not
    // one of this family.
    bool command(int id);

    // After OK: Lag Days and Averaging Interval store the value (even an
    // unchanged one) and recompute the averages when an average option is
    // on, repainting both panes, else only mark them invalid; Close-up Days
    // keeps the close-up window inside the file, resets the scroll range and
    // thumb and repaints the close-up area; Overall Screen Percentage
    // repaints everything; Pan Days repaints nothing.
    void numberCommand(const NumberDialogSpec& spec);
    // After OK: both panes repaint when either choice changed.
    void gridResolutionCommand();
    // One of the six colour ids. After OK, even with the same colour: the
    // pens and brushes made from that colour are made again and both panes
    // repaint.
    void colourCommand(int id);
    // Flips PosdataON and repaints the two read-out strips, not the panes.
    void positionDataCommand();
    // Flips the 3D look, makes windowBrush and shadowPen for it and repaints
    // everything. Does nothing when the 3D look is unavailable.
    void appearance3DCommand();

    const CustomColors& customColors() const { return customColors_; }

private:
    // The strip under a pane where the position read-out is drawn.
    static platform::Rect readOutStrip(const platform::Rect& pane);
    void invalidateBothPanes();

    OptionContext ctx_;
    CustomColors customColors_;
};

}  // namespace plotter
