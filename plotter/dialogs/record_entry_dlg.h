#pragma once
// CRecordEntryDlg (template 107): the date, sun spots and solar flux of one
// record, to edit it (mode 0, "Edit Data File Entry") or to add a new one
// (mode 1, "Add New Data File Entry"). The edits turn typed letters into
// capitals. On OK the date is checked so that it reads back from the saved
// file as typed (see typedDateProblem), sun spots must lie in 0..500 and the
// flux in 0.0..999.0; the members change only when every check passes.

#include <string>

#include "plotter/dialogs/template_dialog.h"

namespace plotter::dialogs {

class CRecordEntryDlg final : public TemplateDialog {
public:
    enum Ids { kIdTemplate = 107, kIdDate = 104, kIdSpots = 116, kIdFlux = 117 };
    enum Mode { kModeEdit = 0, kModeAdd = 1 };

    CRecordEntryDlg(QWidget* parent, int mode, bool look3D);

    // The dialog's members, in the template's order. On OK date holds the
    // typed date without the blanks around it.
    int mode;
    std::string date;
    int spots = 0;
    double flux = 0.0;

    QLineEdit* dateEdit() const { return dateEdit_; }
    QLineEdit* spotsEdit() const { return spotsEdit_; }
    QLineEdit* fluxEdit() const { return fluxEdit_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool saveData(DataExchange& dx) override;

private:
    QLineEdit* dateEdit_;
    QLineEdit* spotsEdit_;
    QLineEdit* fluxEdit_;
    bool initialised_ = false;
};

}  // namespace plotter::dialogs
