#pragma once
// CRecordCountDlg (template 108): how many records to insert (mode 0) or
// delete (mode 1) after the selected one, 0..4000, under the text
// "INSERT Records After <date>" or "DELETE Records After <date>".

#include <string>

#include "plotter/dialogs/template_dialog.h"

namespace plotter::dialogs {

class CRecordCountDlg final : public TemplateDialog {
public:
    enum Ids { kIdTemplate = 108, kIdText = 122, kIdCount = 123 };
    enum Mode { kModeInsert = 0, kModeDelete = 1 };

    CRecordCountDlg(QWidget* parent, int mode, bool look3D);

    // The dialog's members, in the template's order. date is the first
    // eight characters of the selected line; numberOfRecords changes only
    // on OK.
    int mode;
    int selectedIndex = 0;
    std::string date;
    int numberOfRecords = 0;

    QLabel* text() const { return text_; }
    QLineEdit* countEdit() const { return countEdit_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool saveData(DataExchange& dx) override;

private:
    QLabel* text_;
    QLineEdit* countEdit_;
    bool initialised_ = false;
};

}  // namespace plotter::dialogs
