#include "plotter/app/print_job.h"

#include <QPainter>
#include <QPaintDevice>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "platform/qt/qt_canvas.h"

namespace plotter::app {

QFont printerFont() {
    // A fixed-pitch face lines the record block's dates and numbers up in
    // columns, as a printer's own default font does.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

bool paintPrintedPage(QPaintDevice& device, const PageDrawer& drawPage) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // A paged device's width and height are its printable area, with the
    // painter's origin at the area's top left.
    const QSize printable(device.width(), device.height());
    {
        platform::QtCanvas canvas(painter, printable);
        // The canvas writes in the painter's font; the page has its own.
        painter.setFont(printerFont());
        // A printer or PDF draws shapes, not pixels, and ignores this; the
        // preview shows the page shrunk, where a frame a fraction of a screen
        // pixel wide would otherwise drop out.
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawPage(canvas);
    }
    return painter.end();
}

QtPrintUi::QtPrintUi(QWidget* parent) : parent_(parent) {}

QtPrintUi::~QtPrintUi() = default;

QPrinter& QtPrintUi::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool QtPrintUi::printPage(PageRange range, const PageDrawer& drawPage) {
    QPrinter& device = printer();
    QPrintDialog dialog(&device, parent_);
    dialog.setMinMax(range.minPage, range.maxPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    device.setResolution(kPageDotsPerInch);
    return paintPrintedPage(device, drawPage);
}

void QtPrintUi::previewPage(const PageDrawer& drawPage) {
    QPrinter& device = printer();
    device.setResolution(kPageDotsPerInch);
    QPrintPreviewDialog preview(&device, parent_);
    // The preview draws (and its own print button prints) by the same routine.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&drawPage](QPrinter* printer) {
                         printer->setResolution(kPageDotsPerInch);
                         paintPrintedPage(*printer, drawPage);
                     });
    preview.exec();
}

}  // namespace plotter::app
