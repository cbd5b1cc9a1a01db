#include "plotter/dialogs/number_dlg.h"

#include <QLineEdit>

namespace plotter::dialogs {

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
        loaded_ = true;
        setInteger(edit_, value);
    }
    TemplateDialog::showEvent(event);
}

bool CNumberDlg::saveData(DataExchange& dx) {
    return dx.integer(edit_, value, spec_.minimum, spec_.maximum);
}

}  // namespace plotter::dialogs
