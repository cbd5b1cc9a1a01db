/*
 * Wraps the page drawing in one callback and hands it to the PrintUi for the print job and the
 * preview alike.
 */
#include "plotter/chart/print_commands.h"

namespace plotter {

PageDrawer PrintedPageDrawer(const PrintSource& source) {
    return [source](platform::Canvas& canvas) {
        // Built inside the callback, so that a redrawn preview reads the clock again. An empty
        // clock is tested first, because calling an empty std::function throws.
        const PrintedPageInput input{source.store, source.settings, source.resources,
                                     source.dataFilePath,
                                     source.clock ? source.clock() : LocalPageTime()};
        DrawPrintedPage(canvas, input, source.points);
    };
}

bool PrintCommand(const PrintSource& source, PrintUi& ui, platform::MessageBoxes& boxes) {
    // One page per job: the dialog offers page 1 only.
    const PrintOutcome outcome = ui.printPage(PageRange{1, 1}, PrintedPageDrawer(source));
    if (outcome == PrintOutcome::Failed)
        boxes.show("Could Not Print The Page", "", platform::MB_ICONSTOP);
    return outcome == PrintOutcome::Printed;
}

void PrintPreviewCommand(const PrintSource& source, PrintUi& ui) {
    ui.previewPage(PrintedPageDrawer(source));
}

}  // namespace plotter
