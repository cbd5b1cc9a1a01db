#pragma once
// The Qt side of printing: the one routine that draws the printed page on a
// paged device (the printer, the preview's printer or a PDF writer), and the
// print dialog and preview window behind the PrintUi interface.
//
// The routine takes the device's printable area in device units anew for
// every job, puts the printer font on it and hands a canvas of that size to
// the page drawer, so printer, preview and PDF cannot differ.

#include <QFont>
#include <QPrinter>
#include <memory>

#include "plotter/chart/print_commands.h"

class QPaintDevice;
class QWidget;

namespace plotter::app {

// The device units of every printed page, on the printer, in the preview
// and in the PDF alike: 300 an inch, the laser printer the page's pens were
// made for (the frame a hundredth of an inch wide, lines a three-hundredth).
// The page's layout scales to any sheet; its pens are whole device units,
// and at a printer's own 1200 dots they would all but vanish. One
// resolution also keeps the three pages the same.
inline constexpr int kPageDotsPerInch = 300;

// The printer's default font: one fixed font of the program (built in, so
// that a page's layout is the same on every machine). Its point size is
// taken at the device's resolution.
QFont printerFont();

// Makes the built-in font known to Qt's font database, once for the process
// (printerFont does it on its first call). Needs a QGuiApplication; may be
// called from any thread, so that the database is read while other work goes on.
void registerPrinterFont();

// Draws one page on device through the canvas. False when painting on the
// device could not start or end (a printer or file that cannot be used).
bool paintPrintedPage(QPaintDevice& device, const PageDrawer& drawPage);

class QtPrintUi final : public PrintUi {
public:
    // Dialogs belong to parent. The printer is made at the first job (asking
    // the system for its printers can take a while) and kept between jobs,
    // so the dialog offers the printer and settings chosen last.
    explicit QtPrintUi(QWidget* parent);
    ~QtPrintUi() override;

    PrintOutcome printPage(PageRange range, const PageDrawer& drawPage) override;
    void previewPage(const PageDrawer& drawPage) override;

    // The printer the dialogs start from and print on.
    QPrinter& printer();

private:
    QWidget* parent_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace plotter::app
