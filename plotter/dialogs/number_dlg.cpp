/*
 * One number dialog driven by a NumberDialogSpec, plus the factory that picks the class for a
 * command. The caller sets value after construction; the first show puts it into the edit, and
 * saving reads it back within the range of the spec.
 */
#include "plotter/dialogs/number_dlg.h"

#include <QLineEdit>

namespace plotter::dialogs {

// The looked-up spec is dereferenced at once, so commandId must have one.
CNumberDlg::CNumberDlg(QWidget* parent, int commandId, bool look3D)
    : CNumberDlg(parent, *numberDialogSpec(commandId), look3D) {}

// Keeps its own copy of the spec, because saveData needs the limits later.
CNumberDlg::CNumberDlg(QWidget* parent, const NumberDialogSpec& spec, bool look3D)
    : TemplateDialog(parent, QString::fromUtf8(spec.caption), 134, 52, look3D), spec_(spec) {
    setObjectName(QString::number(spec.templateId));
    addStatic(0, QString::fromUtf8(spec.label), 7, 9, 74, 8);
    edit_ = addEdit(spec.editId, 84, 7, 40, 12);
    addButton(kIdOk, "OK", 17, 30, 40, 14, /*isDefault=*/true);
    addButton(kIdCancel, "Cancel", 77, 30, 40, 14);
}

void CNumberDlg::showEvent(QShowEvent* event) {
    // The member goes into the edit before the first tab stop takes the
    // focus and selects it.
    if (!loaded_) {
        // Set on the first show, so a later one does not overwrite typed text.
        loaded_ = true;
        setInteger(edit_, value);
    }
    TemplateDialog::showEvent(event);
}

bool CNumberDlg::saveData(DataExchange& dx) {
    return dx.integer(edit_, value, spec_.minimum, spec_.maximum);
}

// Callers need this factory because the constructors of CNumberDlg itself are not public.
std::unique_ptr<CNumberDlg> makeNumberDlg(int commandId, QWidget* parent, bool look3D) {
    switch (commandId) {
        case app::ID_LAG_DAYS:
            return std::make_unique<CLagDaysDlg>(parent, look3D);
        case app::ID_AVERAGING_INTERVAL:
            return std::make_unique<CAveragingDlg>(parent, look3D);
        case app::ID_CLOSEUP_DAYS:
            return std::make_unique<CCloseupDaysDlg>(parent, look3D);
        case app::ID_OVERALL_PERCENTAGE:
            return std::make_unique<COverallPercentDlg>(parent, look3D);
        case app::ID_PAN_DAYS:
            return std::make_unique<CPanDaysDlg>(parent, look3D);
        default:
            return nullptr;
    }
}

}  // namespace plotter::dialogs
