#include "plotter/dialogs/qt_option_dialogs.h"

#include <QColorDialog>

#include "platform/qt/qt_color.h"
#include "platform/qt/scratch_qt_settings.h"
#include "plotter/dialogs/grid_resolution_dlg.h"
#include "plotter/dialogs/number_dlg.h"
#include "plotter/dialogs/template_dialog.h"

namespace plotter::dialogs {

using platform::fromQColor;
using platform::toQColor;
using platform::ScratchQtSettings;

bool QtOptionDialogs::editNumber(const NumberDialogSpec& spec, int& value, bool look3D) {
    const std::unique_ptr<CNumberDlg> dlg = makeNumberDlg(spec.commandId, owner_, look3D);
    if (dlg == nullptr) return false;  // not a one-number command: nothing to ask
    if (boxes_ != nullptr) dlg->setMessageBoxes(boxes_);
    dlg->value = value;
    if (dlg->exec() != QDialog::Accepted) return false;
    value = dlg->value;
    return true;
}

bool QtOptionDialogs::editGridResolution(GridResolution& choice, bool look3D) {
    CGridResolutionDlg dlg(owner_, look3D);
    if (boxes_ != nullptr) dlg.setMessageBoxes(boxes_);
    dlg.overall = choice.overall;
    dlg.closeup = choice.closeup;
    if (dlg.exec() != QDialog::Accepted) return false;
    choice = GridResolution{dlg.overall, dlg.closeup};
    return true;
}

std::optional<platform::Color> QtOptionDialogs::chooseColor(platform::Color initial,
                                                            CustomColors& customColors,
                                                            bool look3D) {
    // Qt's own custom colours, put back before the dialog goes. Qt saves its
    // set when a dialog is destroyed, once one was changed: into the scratch
    // folder, which outlives the dialog.
    const ScratchQtSettings scratch;
    const platform::NoNativeDialogs qtOwnDialog;
    CustomColors qtOwn{};
    for (int i = 0; i < kCustomColorCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        qtOwn[slot] = fromQColor(QColorDialog::customColor(i));
        if (qtOwn[slot] != customColors[slot]) {
            QColorDialog::setCustomColor(i, toQColor(customColors[slot]));
        }
    }
    std::optional<platform::Color> chosen;
    {
        QColorDialog dlg(toQColor(initial), owner_);
        // Qt's dialog, never a desktop one, which would not offer our colours.
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        applyDialogLook(dlg, look3D);
        if (dlg.exec() == QDialog::Accepted) chosen = fromQColor(dlg.selectedColor());
        for (int i = 0; i < kCustomColorCount; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            customColors[slot] = fromQColor(QColorDialog::customColor(i));
            if (customColors[slot] != qtOwn[slot]) {
                QColorDialog::setCustomColor(i, toQColor(qtOwn[slot]));
            }
        }
    }
    return chosen;
}

}  // namespace plotter::dialogs
