#pragma once
// "Stagger Plot" (dialog template 126): the switch, the interval in days
// and the active date of the stagger plot.

#include "plotter/chart/display_commands.h"
#include "plotter/dialogs/template_dialog.h"

class QCheckBox;
class QLineEdit;

namespace plotter::dialogs {

class CStaggerPlotDlg final : public TemplateDialog {
public:
    CStaggerPlotDlg(QWidget* parent, const StaggerPlotValues& values, bool look3D);

    // The members; on OK as checked: the switch, then an interval of 1 to
    // 9999, then a date of at most 9 characters.
    const StaggerPlotValues& values() const { return values_; }

protected:
    bool saveData(DataExchange& dx) override;

private:
    StaggerPlotValues values_;
    QLineEdit* interval_ = nullptr;
    QLineEdit* activeDate_ = nullptr;
    QCheckBox* enable_ = nullptr;
};

}  // namespace plotter::dialogs
