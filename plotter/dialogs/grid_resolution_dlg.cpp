/*
 * Builds two groups of three radio buttons, checks the ones matching the public members on first
 * show and writes the choice back on saving. The position of a button in its vector is the value
 * stored.
 */
#include "plotter/dialogs/grid_resolution_dlg.h"

#include <QRadioButton>

namespace plotter::dialogs {

namespace {

constexpr const char* kChoices[] = {"Weeks (7 Days)", "Months (28 days)", "Years (365 Days)"};

}  // namespace

CGridResolutionDlg::CGridResolutionDlg(QWidget* parent, bool look3D)
    : TemplateDialog(parent, "Grid Resolution", 180, 88, look3D) {
    setObjectName(QStringLiteral("102"));
    // The struct holds references, so push_back below fills the member vectors themselves.
    const struct {
        const char* title;
        int x;
        int firstId;
        std::vector<QRadioButton*>& buttons;
    } groups[] = {{"Overall Window", 7, 101, overallButtons_},
                  {"Closeup Window", 93, 107, closeupButtons_}};
    for (const auto& group : groups) {
        addGroupBox(0, group.title, group.x, 5, 80, 54);
        for (int i = 0; i < 3; ++i) {
            // Ids run on from firstId: 101 to 103 and 107 to 109.
            group.buttons.push_back(addRadio(group.firstId + i, kChoices[i], group.x + 7,
                                             18 + 12 * i, 70, 10, /*groupStart=*/i == 0));
        }
    }
    addButton(kIdOk, "OK", 38, 67, 40, 14, /*isDefault=*/true);
    addButton(kIdCancel, "Cancel", 102, 67, 40, 14);
}

void CGridResolutionDlg::showEvent(QShowEvent* event) {
    // Loads once only, so showing the dialog again keeps what the user picked.
    if (!loaded_) {
        loaded_ = true;
        setRadioGroup(overallButtons_, overall);
        setRadioGroup(closeupButtons_, closeup);
    }
    TemplateDialog::showEvent(event);
}

bool CGridResolutionDlg::saveData(DataExchange& dx) {
    // When the first group fails, the second is not read and closeup keeps its value.
    return dx.radioGroup(overallButtons_, overall) && dx.radioGroup(closeupButtons_, closeup);
}

}  // namespace plotter::dialogs
