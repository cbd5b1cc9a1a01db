/*
 * Runs each dialog as a local object over owner_ and hands the result back through the reference
 * parameter. Cancelling returns false and leaves the caller's values as they were.
 */
#include "plotter/dialogs/qt_display_dialogs.h"

#include "plotter/dialogs/display_print_dlg.h"
#include "plotter/dialogs/record_extremes_dlg.h"
#include "plotter/dialogs/stagger_plot_dlg.h"

namespace plotter::dialogs {

void QtDisplayDialogs::showRecordExtremes(const RecordExtremesTexts& rows, bool look3D) {
    CRecordExtremesDlg dlg(owner_, rows, look3D);
    // The result is ignored, as this dialog returns nothing to the caller.
    dlg.exec();
}

bool QtDisplayDialogs::runDisplayPrint(DisplayPrintValues& values, bool look3D) {
    CDisplayPrintDlg dlg(owner_, values, look3D);
    if (dlg.exec() != QDialog::Accepted) return false;
    // Copied out before dlg goes out of scope.
    values = dlg.values();
    return true;
}

bool QtDisplayDialogs::runStaggerPlot(StaggerPlotValues& values, bool look3D) {
    CStaggerPlotDlg dlg(owner_, values, look3D);
    if (dlg.exec() != QDialog::Accepted) return false;
    values = dlg.values();
    return true;
}

}  // namespace plotter::dialogs
