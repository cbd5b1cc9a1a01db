/*
 * Edits a private copy of the stagger plot's values. The constructor loads the copy into the
 * controls, OK brings the checked contents back through saveData, and the caller then reads
 * values(). After Cancel the copy is still as it was passed in.
 */
#include "plotter/dialogs/stagger_plot_dlg.h"

#include <QCheckBox>
#include <QLineEdit>

namespace plotter::dialogs {

CStaggerPlotDlg::CStaggerPlotDlg(QWidget* parent, const StaggerPlotValues& values, bool look3D)
    : TemplateDialog(parent, "Stagger Plot", 129, 103, look3D), values_(values) {
    setObjectName(QStringLiteral("126"));
    addGroupBox(0, "", 5, 4, 119, 95);
    addStatic(0, "Number of Days\nIn Plot Interval", 11, 12, 62, 17);
    // Must directly follow its static text, which nameControl takes as the label of the edit.
    interval_ = addEdit(104, 78, 14, 38, 12);
    addStatic(0, "Active Date", 11, 38, 62, 8);
    activeDate_ = addEdit(116, 78, 36, 38, 12);
    enable_ = addCheck(127, "Enable Stagger Plot", 11, 56, 105, 10, /*textLeft=*/true);
    addButton(kIdOk, "OK", 11, 77, 47, 14, true);
    addButton(kIdCancel, "Cancel", 69, 77, 47, 14);

    setInteger(interval_, values_.intervalDays);
    // The limit given here also stops longer typing, ahead of the length check in saveData.
    setText(activeDate_, values_.activeDate, kActiveDateMaxChars);
    setCheck(enable_, values_.enable);
}

bool CStaggerPlotDlg::saveData(DataExchange& dx) {
    // Checked in this order on every OK, also with the box cleared; the
    // members change only when all pass.
    StaggerPlotValues saved = values_;
    if (!dx.check(enable_, saved.enable)) return false;
    if (!dx.integer(interval_, saved.intervalDays, kStaggerDaysMin, kStaggerDaysMax)) return false;
    if (!dx.text(activeDate_, saved.activeDate, kActiveDateMaxChars)) return false;
    values_ = saved;
    return true;
}

}  // namespace plotter::dialogs
