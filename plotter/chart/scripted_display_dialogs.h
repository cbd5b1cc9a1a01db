#pragma once
// Display command dialogs for tests: each dialog is answered by the function
// a test sets (Cancel when none), and what each was given is written down.

#include <functional>
#include <vector>

#include "plotter/chart/display_commands.h"

namespace plotter {

class ScriptedDisplayDialogs final : public DisplayCommandDialogs {
public:
    void showRecordExtremes(const RecordExtremesTexts& rows) override { recordsShown.push_back(rows); }
    bool runDisplayPrint(DisplayPrintValues& values) override {
        displayGiven.push_back(values);
        return onDisplayPrint ? onDisplayPrint(values) : false;
    }
    bool runStaggerPlot(StaggerPlotValues& values) override {
        staggerGiven.push_back(values);
        return onStagger ? onStagger(values) : false;
    }

    std::function<bool(DisplayPrintValues&)> onDisplayPrint;
    std::function<bool(StaggerPlotValues&)> onStagger;
    std::vector<RecordExtremesTexts> recordsShown;
    std::vector<DisplayPrintValues> displayGiven;
    std::vector<StaggerPlotValues> staggerGiven;
};

}  // namespace plotter
