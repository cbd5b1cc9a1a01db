#pragma once
// The Print menu's two commands without a toolkit: "&Print" shows the print
// dialog with its page range held to 1 ... 1 and prints the one page on the
// printer chosen; "&Screen Preview" shows the preview of the same page. The
// dialogs and devices are the PrintUi's; the page is DrawPrintedPage's, so
// printer, preview and PDF draw it by one routine. Printing changes no data
// and no screen state.

#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/message_box.h"
#include "plotter/chart/drawing_resources.h"
#include "plotter/chart/printed_page.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"

namespace plotter {

// Draws the page on a canvas whose deviceSize() is the printable area of
// the job's device, taken anew for every job and every preview.
using PageDrawer = std::function<void(platform::Canvas&)>;

struct PageRange {
    int minPage = 1;
    int maxPage = 1;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// The print dialog, the printer and the preview window.
class PrintUi {
public:
    virtual ~PrintUi() = default;
    // Shows the print dialog with the pages limited to range; on OK prints
    // one job of one page, drawn by drawPage on the printer chosen. Failed
    // when the printer (or the file printed to) could not be used.
    virtual PrintOutcome printPage(PageRange range, const PageDrawer& drawPage) = 0;
    // Shows the preview of the page; drawPage runs whenever it redraws.
    virtual void previewPage(const PageDrawer& drawPage) = 0;
};

// What the page is drawn from; all of it the program's, read when a page
// is drawn, so a preview shows the settings as they are.
struct PrintSource {
    const RecordStore& store;
    const PlotSettings& settings;
    const DrawingResources& resources;
    const std::string& dataFilePath;
    PointArray& points;
    std::function<PageTime()> clock;  // the time printed on the page
};

// The page drawer for a source (kept by copy; what it refers to must outlive
// the drawer): each call takes the time afresh.
PageDrawer PrintedPageDrawer(const PrintSource& source);

// True when the page was printed; a job that could not be printed is told
// in a box, a cancelled one is not.
bool PrintCommand(const PrintSource& source, PrintUi& ui, platform::MessageBoxes& boxes);
void PrintPreviewCommand(const PrintSource& source, PrintUi& ui);

}  // namespace plotter
