/*
 * Builds the check boxes of the dialog in one pass, shows the given values in them and copies them
 * back on saving. A single running index ties everything together: displaySwitches()[i] supplies
 * the control id, boxes_[i] the widget and values_.checks[i] the value. The creation order here
 * (grid, then markers, then the last three) must therefore stay the order of that table.
 */
#include "plotter/dialogs/display_print_dlg.h"

#include <QCheckBox>

namespace plotter::dialogs {

namespace {

constexpr int kWidth = 267;
constexpr int kHeight = 227;

// The grid of four groups: overall on top, close-up below, the screen on
// the left, the printout on the right.
constexpr int kGroupWidth = 125;
constexpr int kGroupHeight = 69;
constexpr int kGroupLeft[2] = {6, 136};
// Group g takes column g % 2 and row g / 2, so g = 2 lands at left 6, top 77.
constexpr int kGroupTop[2] = {4, 77};

struct GridGroup {
    const char* title;
    const char* firstRow;
};
constexpr GridGroup kGroups[4] = {
    {"Overall Display", "Display"},
    {"Overall Printout", "Print"},
    {"Closeup Display", "Display"},
    {"Closeup Printout", "Print"},
};
constexpr const char* kColumns[4] = {"Solar\nFlux", "Av.\nSolar\nFlux", "Sun\nSpots",
                                     "Av.\nSun\nSpots"};

// Inside a group: the row labels on the left, then four columns.
constexpr int kColumnLeft = 34;
// Four columns end at 34 + 4 * 22 = 122, just inside the group width of 125.
constexpr int kColumnWidth = 22;
constexpr int kHeadingTop = 10;
constexpr int kRowTop[2] = {38, 53};

// Below the grid.
constexpr int kLowerTop = 150;
constexpr int kLowerHeight = 49;

}  // namespace

CDisplayPrintDlg::CDisplayPrintDlg(QWidget* parent, const DisplayPrintValues& values,
                                   bool look3D)
    : TemplateDialog(parent, "Display and Print Options", kWidth, kHeight, look3D),
      values_(values) {
    setObjectName(QStringLiteral("125"));
    // Runs on through all the loops below and is never reset. Group 2, row 1, column 3 gets index
    // 2 * 8 + 4 + 3 = 23, and the grid as a whole uses 0 to 31.
    std::size_t next = 0;
    for (int g = 0; g < 4; ++g) {
        const int x = kGroupLeft[g % 2];
        const int y = kGroupTop[g / 2];
        addGroupBox(0, kGroups[g].title, x, y, kGroupWidth, kGroupHeight);
        for (int c = 0; c < 4; ++c) {
            addStatic(0, kColumns[c], x + kColumnLeft + c * kColumnWidth, y + kHeadingTop,
                      kColumnWidth, 25, Qt::AlignHCenter | Qt::AlignBottom);
        }
        for (int r = 0; r < 2; ++r) {
            const QString rowLabel = r == 0 ? kGroups[g].firstRow : "Filled";
            addStatic(0, rowLabel, x + 5, y + kRowTop[r], 28, 10, Qt::AlignLeft | Qt::AlignVCenter);
            for (int c = 0; c < 4; ++c, ++next) {
                // A text-less box, centred under its column heading.
                QCheckBox* box = addCheck(displaySwitches()[next].id, "",
                                          x + kColumnLeft + c * kColumnWidth + 7, y + kRowTop[r],
                                          10, 10);
                // The box has no text of its own, so its name is put together from group, row and
                // column.
                box->setAccessibleName(accessibleText(QString(kGroups[g].title) + ", " + rowLabel +
                                                      ", " + kColumns[c]));
                boxes_[next] = box;
            }
        }
    }

    addGroupBox(0, "Record Markers", 6, kLowerTop, kGroupWidth, kLowerHeight);
    constexpr const char* kMarkers[4] = {"High Flux", "Low Flux", "High Spots", "Low Spots"};
    // Fills downwards first: m = 1 sits below m = 0, and m = 2 starts the second column at x = 12
    // + 58 = 70. These are indexes 32 to 35.
    for (int m = 0; m < 4; ++m, ++next) {
        boxes_[next] = addCheck(displaySwitches()[next].id, kMarkers[m], 12 + (m / 2) * 58,
                                kLowerTop + 14 + (m % 2) * 15, 54, 10);
    }
    addGroupBox(0, "Misc", 136, kLowerTop, kGroupWidth, kLowerHeight);
    constexpr const char* kMisc[3] = {"Print in Color", "Display Grid", "Cum. Averages"};
    for (int m = 0; m < 3; ++m, ++next) {
        boxes_[next] = addCheck(displaySwitches()[next].id, kMisc[m], 142,
                                kLowerTop + 11 + m * 12, 80, 10);
    }

    addButton(kIdOk, "OK", 76, 206, 50, 14, true);
    addButton(kIdCancel, "Cancel", 141, 206, 50, 14);

    // Every entry is dereferenced, so the loops above must have created exactly boxes_.size()
    // boxes: 32 + 4 + 3 = 39.
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(shownChecked(values_.checks[i]));
}

bool CDisplayPrintDlg::saveData(DataExchange& dx) {
    // Works on a copy and replaces values_ in one step once all boxes are read.
    DisplayPrintValues saved = values_;
    for (std::size_t i = 0; i < boxes_.size(); ++i) dx.check(boxes_[i], saved.checks[i]);
    values_ = saved;
    return true;
}

}  // namespace plotter::dialogs
