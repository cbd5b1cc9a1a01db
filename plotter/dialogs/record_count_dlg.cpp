/*
 * Asks for a record count, with title and prompt worded by mode. The texts are made on first show
 * rather than in the constructor, because the caller sets date and numberOfRecords in between.
 */
#include "plotter/dialogs/record_count_dlg.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/qt/qt_text.h"
#include "plotter/chart/data_editor.h"

namespace plotter::dialogs {

CRecordCountDlg::CRecordCountDlg(QWidget* parent, int countMode, bool look3D)
    : TemplateDialog(parent, "Dialog", 137, 72, look3D), mode(countMode) {
    setObjectName(QString::number(kIdTemplate));
    text_ = addStatic(kIdText, QString(), 5, 8, 127, 10, Qt::AlignHCenter | Qt::AlignTop);
    addStatic(0, "Number of Records", 10, 28, 70, 8);
    countEdit_ = addEdit(kIdCount, 84, 26, 40, 12);
    addButton(kIdOk, "OK", 18, 50, 42, 14, /*isDefault=*/true);
    addButton(kIdCancel, "Cancel", 77, 50, 42, 14);
}

void CRecordCountDlg::showEvent(QShowEvent* event) {
    if (!initialised_) {
        initialised_ = true;
        // Any mode other than kModeInsert gets the DELETE wording.
        const bool insert = mode == kModeInsert;
        setWindowTitle(insert ? "INSERT DATA FILE RECORDS" : "DELETE DATA FILE RECORDS");
        const QString text = QString(insert ? "INSERT" : "DELETE") + " Records After " +
                             platform::qTextFromAnsi(date);
        text_->setText(text);
        // The accessible name is set along with the text, which was empty when the label was
        // created.
        text_->setAccessibleName(accessibleText(text));
        setInteger(countEdit_, numberOfRecords);
    }
    TemplateDialog::showEvent(event);
}

bool CRecordCountDlg::saveData(DataExchange& dx) {
    // Read into a local, so a rejected entry leaves numberOfRecords alone.
    int typed = 0;
    if (!dx.integer(countEdit_, typed, 0, kMaxRecordCount)) return false;
    numberOfRecords = typed;
    return true;
}

}  // namespace plotter::dialogs
