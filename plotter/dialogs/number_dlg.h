#pragma once
// The Options menu's one-number dialogs: CLagDaysDlg, CAveragingDlg,
// CCloseupDaysDlg, COverallPercentDlg and CPanDaysDlg. They differ only in
// caption, label, edit id and range, which the command table holds, so the
// shared CNumberDlg does the work and each class only names its command.

#include <memory>

#include "plotter/app/command_ids.h"
#include "plotter/chart/option_commands.h"
#include "plotter/dialogs/template_dialog.h"

class QLineEdit;

namespace plotter::dialogs {

class CNumberDlg : public TemplateDialog {
public:
    // Shown in the edit when the dialog opens; on OK, the validated value.
    int value = 0;

    QLineEdit* edit() const { return edit_; }

protected:
    // commandId must be one of the one-number commands.
    CNumberDlg(QWidget* parent, int commandId, bool look3D);

    void showEvent(QShowEvent* event) override;
    bool saveData(DataExchange& dx) override;

private:
    CNumberDlg(QWidget* parent, const NumberDialogSpec& spec, bool look3D);

    NumberDialogSpec spec_;
    QLineEdit* edit_ = nullptr;
    bool loaded_ = false;
};

// "Set Lag Days".
class CLagDaysDlg final : public CNumberDlg {
public:
    CLagDaysDlg(QWidget* parent, bool look3D) : CNumberDlg(parent, app::ID_LAG_DAYS, look3D) {}
};

// "Set Averaging Interval".
class CAveragingDlg final : public CNumberDlg {
public:
    CAveragingDlg(QWidget* parent, bool look3D)
        : CNumberDlg(parent, app::ID_AVERAGING_INTERVAL, look3D) {}
};

// "Set Closeup Screen Days".
class CCloseupDaysDlg final : public CNumberDlg {
public:
    CCloseupDaysDlg(QWidget* parent, bool look3D)
        : CNumberDlg(parent, app::ID_CLOSEUP_DAYS, look3D) {}
};

// "Overall Frame Percentage".
class COverallPercentDlg final : public CNumberDlg {
public:
    COverallPercentDlg(QWidget* parent, bool look3D)
        : CNumberDlg(parent, app::ID_OVERALL_PERCENTAGE, look3D) {}
};

// "Number of Pan Days".
class CPanDaysDlg final : public CNumberDlg {
public:
    CPanDaysDlg(QWidget* parent, bool look3D) : CNumberDlg(parent, app::ID_PAN_DAYS, look3D) {}
};

// The dialog of that one-number command; null for any other command id.
std::unique_ptr<CNumberDlg> makeNumberDlg(int commandId, QWidget* parent, bool look3D);

}  // namespace plotter::dialogs
