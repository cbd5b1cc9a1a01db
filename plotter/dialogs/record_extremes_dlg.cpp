/*
 * Shows two blocks side by side, sun spots on the left and solar flux on the right, each with a
 * highest and a lowest row of date and value. The constructor does all the work: it adds the
 * frames and static texts through the TemplateDialog helpers, then setField puts the caller's
 * ready-made texts into the fields. Nothing is edited, so saveData is not overridden and OK just
 * closes the dialog.
 */
#include "plotter/dialogs/record_extremes_dlg.h"

#include <QLabel>

#include "platform/qt/qt_text.h"

namespace plotter::dialogs {

namespace {

constexpr int kWidth = 214;
constexpr int kHeight = 123;

// The two blocks side by side, each with its heading and two rows.
constexpr int kBlockTop = 48;
constexpr int kBlockWidth = 100;
constexpr int kBlockHeight = 50;
// The second block starts at 5 + 100 + 4 = 109 and ends at 209, flush with the right edge of the
// text frame above (5 + 204).
constexpr int kBlockLeft[2] = {5, 109};
constexpr const char* kBlockHeading[2] = {"----- SUN SPOTS -----", "----- SOLAR FLUX -----"};
constexpr const char* kRowLabel[2] = {"Highest", "Lowest"};
constexpr const char* kTemplateValue[2] = {"999", "999.9"};

// A field speaks its text; its description says which block and row it is in.
void setField(QLabel* field, const QString& text, int block, int row, const char* what) {
    field->setWordWrap(false);
    field->setText(text);
    // addStatic took the accessible name from the placeholder, and setText does not change it, so
    // it is set again here.
    field->setAccessibleName(accessibleText(text));
    // Block 0, row 1 and "date" give "SUN SPOTS Lowest date".
    const QString heading = QString(kBlockHeading[block]).remove(QLatin1Char('-')).trimmed();
    field->setAccessibleDescription(heading + " " + kRowLabel[row] + " " + what);
}

}  // namespace

CRecordExtremesDlg::CRecordExtremesDlg(QWidget* parent, const RecordExtremesTexts& rows,
                                       bool look3D)
    : TemplateDialog(parent, "Record High / Low Values", kWidth, kHeight, look3D) {
    setObjectName(QStringLiteral("101"));
    addGroupBox(0, "", 5, 3, 204, 41);
    addStatic(0,
              "These are the highest and lowest Sun Spot and Solar Flux values that are "
              "recorded in the data file.",
              11, 9, 192, 16);
    addStatic(0,
              "If more than one day had the same value, the date shown is the latest date in "
              "the file.",
              11, 26, 192, 16);

    for (int block = 0; block < 2; ++block) {
        const int x = kBlockLeft[block];
        addGroupBox(0, "", x, kBlockTop, kBlockWidth, kBlockHeight);
        addStatic(0, kBlockHeading[block], x + 4, kBlockTop + 6, kBlockWidth - 8, 8,
                  Qt::AlignHCenter | Qt::AlignTop);
        for (int row = 0; row < 2; ++row) {
            // The caller's rows must come in this order: 0 and 1 are the highest and lowest sun
            // spots, 2 and 3 the highest and lowest flux.
            const RecordExtremeRow& texts = rows[static_cast<std::size_t>(block * 2 + row)];
            const int y = kBlockTop + 20 + row * 14;
            addStatic(0, kRowLabel[row], x + 6, y, 30, 8);
            // The template's own texts are replaced at once, as the dialog opens.
            QLabel* date = addStatic(texts.dateId, "xx/xx/xx", x + 38, y, 34, 8);
            QLabel* value = addStatic(texts.valueId, kTemplateValue[block], x + 72, y, 22, 8,
                                      Qt::AlignRight | Qt::AlignTop);
            setField(date, platform::qTextFromAnsi(texts.date), block, row, "date");
            setField(value, QString::fromStdString(texts.value), block, row, "value");
        }
    }

    addButton(kIdOk, "OK", 82, 103, 50, 14, true);
}

}  // namespace plotter::dialogs
