#pragma once
// The Options menu's one-number dialogs (Set Lag Days, Set Averaging
// Interval, Set Closeup Screen Days, Overall Frame Percentage, Number of Pan
// Days). They differ only in caption, label, edit id and range, so one class
// is configured from the command's NumberDialogSpec rather than five copies.

#include "plotter/chart/option_commands.h"
#include "plotter/dialogs/template_dialog.h"

class QLineEdit;

namespace plotter::dialogs {

class CNumberDlg final : public TemplateDialog {
public:
    CNumberDlg(QWidget* parent, const NumberDialogSpec& spec, bool look3D);

    // Shown in the edit when the dialog opens; on OK, the validated value.
    int value = 0;

    QLineEdit* edit() const { return edit_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool saveData(DataExchange& dx) override;

private:
    NumberDialogSpec spec_;
    QLineEdit* edit_ = nullptr;
    bool loaded_ = false;
};

}  // namespace plotter::dialogs
