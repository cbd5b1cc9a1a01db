#pragma once
// The Records, Display and Print Options and Stagger Plot dialogs as the
// display commands reach them: each runs modally over the owner window.

#include "plotter/chart/display_commands.h"

class QWidget;

namespace plotter::dialogs {

class QtDisplayDialogs final : public DisplayCommandDialogs {
public:
    // The window the dialogs belong to; null until the main window exists.
    void setOwner(QWidget* owner) { owner_ = owner; }

    void showRecordExtremes(const RecordExtremesTexts& rows, bool look3D) override;
    bool runDisplayPrint(DisplayPrintValues& values, bool look3D) override;
    bool runStaggerPlot(StaggerPlotValues& values, bool look3D) override;

private:
    QWidget* owner_ = nullptr;
};

}  // namespace plotter::dialogs
