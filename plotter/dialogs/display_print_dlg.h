#pragma once
// "Display and Print Options" (dialog template 125): the 39 check boxes
// that choose what the screen and the printout draw in each pane, the
// record markers, colour printing, the grid and the cumulative averages.

#include <array>

#include "plotter/chart/display_commands.h"
#include "plotter/dialogs/template_dialog.h"

class QCheckBox;

namespace plotter::dialogs {

class CDisplayPrintDlg final : public TemplateDialog {
public:
    // Each box shows its member checked when shownChecked() says so.
    CDisplayPrintDlg(QWidget* parent, const DisplayPrintValues& values, bool look3D);

    // The members; on OK each is 0 or 1 as its box was left.
    const DisplayPrintValues& values() const { return values_; }

protected:
    bool saveData(DataExchange& dx) override;

private:
    DisplayPrintValues values_;
    std::array<QCheckBox*, kDisplaySwitchCount> boxes_{};
};

}  // namespace plotter::dialogs
