#include "plotter/app/print_job.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPaintDevice>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <zlib.h>

#include <atomic>

#include "platform/qt/qt_canvas.h"

// Qt's PDF writer (behind the PDF option, the preview's printer and the
// printers themselves) deflates every stream at zlib's default level, and a
// long file's page, tens of thousands of short path operators, then costs
// more to compress than to draw. The program's streams take the fastest
// level (a quarter larger, a sixth of the time), and a printed page that
// stays small unpacked is stored as it is (see paintPrintedPage). This
// definition stands in for zlib's own within this program (an executable's
// definitions come first when the loader binds a library's references); a
// caller that asks for a level of its own gets it.
namespace {
std::atomic<int> defaultDeflateLevel{Z_BEST_SPEED};
constexpr std::size_t kStoredPagePoints = 40000;
}  // namespace

extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
    if (level == Z_DEFAULT_COMPRESSION) level = defaultDeflateLevel.load();
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                         streamSize);
}

namespace plotter::app {

void registerPrinterFont() {
    static const bool registered = [] {
        QFile file(QStringLiteral(":/fonts/hlx_page_mono.ttf"));
        return file.open(QIODevice::ReadOnly) &&
               QFontDatabase::addApplicationFontFromData(file.readAll()) >= 0;
    }();
    (void)registered;  // without it printerFont falls back to the system's copy
}

QFont printerFont() {
    registerPrinterFont();
    // A fixed-pitch face lines the record block's dates and numbers up in
    // columns, as a printer's own default font does.
    QFont font;
    font.setFamilies({QStringLiteral("HLX Page Mono"), QStringLiteral("DejaVu Sans Mono")});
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
    std::size_t points = 0;
    {
        platform::QtCanvas canvas(painter, printable);
        // The canvas writes in the painter's font; the page has its own.
        painter.setFont(printerFont());
        // A printer or PDF draws shapes, not pixels, and ignores this; the
        // preview shows the page shrunk, where a frame a fraction of a screen
        // pixel wide would otherwise drop out.
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawPage(canvas);
        points = canvas.devicePoints();
    }
    // The page's streams are written when the painter ends. Deflating them
    // costs a tenth of printing a page of 30,000 days, which unpacked takes
    // some 360 KB; a page that would hold more than about 500 KB (some 13
    // bytes a point) is still packed.
    defaultDeflateLevel = points <= kStoredPagePoints ? Z_NO_COMPRESSION : Z_BEST_SPEED;
    const bool ended = painter.end();
    defaultDeflateLevel = Z_BEST_SPEED;
    return ended;
}

QtPrintUi::QtPrintUi(QWidget* parent) : parent_(parent) {}

QtPrintUi::~QtPrintUi() = default;

QPrinter& QtPrintUi::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

PrintOutcome QtPrintUi::printPage(PageRange range, const PageDrawer& drawPage) {
    QPrinter& device = printer();
    QPrintDialog dialog(&device, parent_);
    dialog.setMinMax(range.minPage, range.maxPage);
    if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
    device.setResolution(kPageDotsPerInch);
    return paintPrintedPage(device, drawPage) ? PrintOutcome::Printed : PrintOutcome::Failed;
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
