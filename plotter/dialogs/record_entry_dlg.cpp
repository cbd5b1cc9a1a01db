/*
 * Edits one record as three text fields: date, spots and flux. The first show fills the edits from
 * the public members, and saving checks the fields from top to bottom and changes the members only
 * when all three pass.
 */
#include "plotter/dialogs/record_entry_dlg.h"

#include <QLineEdit>
#include <array>
#include <charconv>

#include "platform/qt/qt_text.h"
#include "plotter/chart/data_editor.h"

namespace plotter::dialogs {

namespace {

// The flux as the old data exchange showed a double: "%.15g".
QString fluxText(double value) {
    // 15 significant digits with sign, point and exponent fit well within 64 characters.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 15);
    // to_chars writes no terminating null, so the length comes from result.ptr. A value of 150.0
    // gives "150", and 70.5 gives "70.5".
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

}  // namespace

CRecordEntryDlg::CRecordEntryDlg(QWidget* parent, int entryMode, bool look3D)
    : TemplateDialog(parent, QString(), 181, 77, look3D), mode(entryMode) {
    setObjectName(QString::number(kIdTemplate));
    // The template has no system menu.
    setWindowFlags(windowFlags() & ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));

    addStatic(0, "Date", 10, 10, 44, 8);
    dateEdit_ = addEdit(kIdDate, 60, 8, 58, 12, {}, /*upperCase=*/true);
    addStatic(0, "Sun Spots", 10, 28, 44, 8);
    spotsEdit_ = addEdit(kIdSpots, 60, 26, 40, 12, {}, /*upperCase=*/true);
    addStatic(0, "Solar Flux", 10, 46, 44, 8);
    fluxEdit_ = addEdit(kIdFlux, 60, 44, 40, 12, {}, /*upperCase=*/true);
    addButton(kIdOk, "OK", 130, 8, 42, 14, /*isDefault=*/true);
    addButton(kIdCancel, "Cancel", 130, 28, 42, 14);
}

void CRecordEntryDlg::showEvent(QShowEvent* event) {
    // Filled once only; another show keeps what was typed.
    if (!initialised_) {
        initialised_ = true;
        setWindowTitle(mode == kModeAdd ? "Add New Data File Entry" : "Edit Data File Entry");
        // The date is held as ANSI bytes and converted to UTF-8 for the edit, with the same length
        // limit that saveData applies.
        dialogs::setText(dateEdit_, platform::utf8FromAnsi(date),
                         static_cast<int>(kMaxTypedDateChars));
        setInteger(spotsEdit_, spots);
        fluxEdit_->setText(fluxText(flux));
    }
    TemplateDialog::showEvent(event);
}

bool CRecordEntryDlg::saveData(DataExchange& dx) {
    std::string typed;
    if (!dx.text(dateEdit_, typed, static_cast<int>(kMaxTypedDateChars))) return false;
    // An empty problem text means the date is acceptable; otherwise the text goes to dx.fail
    // together with the edit it concerns.
    if (const std::string problem = typedDateProblem(typed); !problem.empty())
        return dx.fail(dateEdit_, problem);
    int typedSpots = 0;
    if (!dx.integer(spotsEdit_, typedSpots, kMinSpots, kMaxSpots)) return false;
    double typedFlux = 0.0;
    if (!dx.number(fluxEdit_, typedFlux, kMinFlux, kMaxFlux)) return false;
    // Nothing can fail from here on, so the three members change together. The date is stored in
    // its trimmed form, though the check above saw it as typed.
    date = std::string(trimmedTypedDate(typed));
    spots = typedSpots;
    flux = typedFlux;
    return true;
}

}  // namespace plotter::dialogs
