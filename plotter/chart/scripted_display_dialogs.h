#pragma once
// Display command dialogs for tests: each dialog is answered by the function
// a test sets (Cancel when none), and what each was given is written down,
// with the look it was to open in.

#include <functional>
#include <vector>

#include "plotter/chart/display_commands.h"

namespace plotter {

class ScriptedDisplayDialogs final : public DisplayCommandDialogs {
public:
    void showRecordExtremes(const RecordExtremesTexts& rows, bool look3D) override {
        recordsShown.push_back(rows);
        looks.push_back(look3D);
    }
    bool runDisplayPrint(DisplayPrintValues& values, bool look3D) override {
        displayGiven.push_back(values);
        looks.push_back(look3D);
        return onDisplayPrint ? onDisplayPrint(values) : false;
    }
    bool runStaggerPlot(StaggerPlotValues& values, bool look3D) override {
        staggerGiven.push_back(values);
        looks.push_back(look3D);
        return onStagger ? onStagger(values) : false;
    }

    std::function<bool(DisplayPrintValues&)> onDisplayPrint;
    std::function<bool(StaggerPlotValues&)> onStagger;
    std::vector<RecordExtremesTexts> recordsShown;
    std::vector<DisplayPrintValues> displayGiven;
    std::vector<StaggerPlotValues> staggerGiven;
    std::vector<bool> looks;  // every dialog's look, in the order they opened
};

}  // namespace plotter
