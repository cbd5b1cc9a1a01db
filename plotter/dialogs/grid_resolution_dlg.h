#pragma once
// "Grid Resolution": weeks, months or years for each pane, in two groups of
// radio buttons.

#include <vector>

#include "plotter/dialogs/template_dialog.h"

class QRadioButton;

namespace plotter::dialogs {

class CGridResolutionDlg final : public TemplateDialog {
public:
    CGridResolutionDlg(QWidget* parent, bool look3D);

    // The checked button of each group, 0..2, when the dialog opens (another
    // value checks none) and on OK (-1 when none is checked).
    int overall = -1;
    int closeup = -1;

    const std::vector<QRadioButton*>& overallButtons() const { return overallButtons_; }
    const std::vector<QRadioButton*>& closeupButtons() const { return closeupButtons_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool saveData(DataExchange& dx) override;

private:
    std::vector<QRadioButton*> overallButtons_;
    std::vector<QRadioButton*> closeupButtons_;
    bool loaded_ = false;
};

}  // namespace plotter::dialogs
