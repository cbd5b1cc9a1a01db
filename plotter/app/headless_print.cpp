#include "plotter/app/headless_print.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string_view>
#include <thread>

#include "plotter/app/headless_render.h"
#include "plotter/app/headless_session.h"
#include "plotter/app/print_job.h"
#include "plotter/chart/print_commands.h"
#include "plotter/res/strings.h"

namespace plotter::app {

namespace {

QPageSize::PageSizeId pageSizeOf(PaperSize paper) {
    return paper == PaperSize::A4 ? QPageSize::A4 : QPageSize::Letter;
}

std::string digits(int value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

}  // namespace

std::optional<PageTime> pageTimeFromEpoch(const char* value, std::string& error) {
    const std::string_view text = value == nullptr ? std::string_view() : std::string_view(value);
    long long seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // 253402300799 is the last second of the year 9999.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || seconds < 0 ||
        seconds > 253402300799LL) {
        error = "SOURCE_DATE_EPOCH must be a whole number of seconds since 1970";
        return std::nullopt;
    }
    return UtcPageTime(seconds);
}

// Qt stamps the document with the clock's time; for reproducible output
// that stamp becomes the page's time (UTC, as the writer was told to work
// in), written over the digits in place so no offset in the file moves.
void stampPdfCreationDate(QByteArray& pdf, const PageTime& time) {
    static constexpr char kKey[] = "/CreationDate (D:";
    const qsizetype at = pdf.indexOf(kKey);
    if (at < 0) return;
    const qsizetype first = at + static_cast<qsizetype>(sizeof kKey - 1);
    const std::string stamp = digits(time.year, 4) + digits(time.month, 2) + digits(time.day, 2) +
                              digits(time.hour, 2) + digits(time.minute, 2) + digits(time.second, 2);
    const qsizetype length = static_cast<qsizetype>(stamp.size());
    if (first + length + 2 > pdf.size() || stamp.size() != 14 ||
        pdf.mid(first + length, 2) != QByteArrayLiteral("Z)"))
        return;
    for (qsizetype i = 0; i < length; ++i) {
        if (pdf[first + i] < '0' || pdf[first + i] > '9') return;
    }
    pdf.replace(first, length, QByteArray::fromStdString(stamp));
}

SourceDate readSourceDateEpoch() {
    SourceDate date;
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr) return date;
    std::string error;
    date.time = pageTimeFromEpoch(epoch, error);
    if (!date.time) {
        std::cerr << "hlx202w: " << error << '\n';
        date.bad = true;
        return date;
    }
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    return date;
}

int printToPdf(const CommandLine& line, platform::MessageBoxes& boxes, const PageTime& time,
               bool stampTime) {
    if (!line.printOut) return kPrintUsage;

    // The font database is read (every font configuration file parsed, the
    // fonts listed, the page's own font added) at the first use of a font,
    // the page's first text. That takes as long as reading a long data
    // file, so it is done meanwhile; the database may be used from any thread.
    const std::jthread fonts([] { registerPrinterFont(); });

    HeadlessSession headless(line, boxes);
    ProgramState& state = headless.state();
    if (state.store.empty()) return kPrintDataUnusable;

    // Made in memory and written in one go, so that a failure leaves no
    // half-written PDF and an older file of that name as it was.
    QByteArray pdf;
    bool painted = false;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPageDotsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(pageSizeOf(line.paper)), QPageLayout::Portrait,
                                         QMarginsF(kPdfMarginInches, kPdfMarginInches,
                                                   kPdfMarginInches, kPdfMarginInches),
                                         QPageLayout::Inch));
        writer.setCreator(QStringLiteral("hlx202w"));
        writer.setTitle(QStringLiteral("HELIOX SOLAR DATA PLOT OF ") +
                        QString::fromStdString(state.dataFilePath));
        ChartView& chart = headless.session().chart();
        const PrintSource source{state.store, chart.settings, chart.resources, state.dataFilePath,
                                 chart.points(), [time] { return time; }};
        painted = paintPrintedPage(writer, PrintedPageDrawer(source));
    }
    if (painted && stampTime) stampPdfCreationDate(pdf, time);
    std::string error;
    if (!painted || pdf.isEmpty() ||
        !writeOutput(*line.printOut,
                     std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())),
                     error)) {
        std::cerr << "hlx202w: could not write " << *line.printOut;
        if (!error.empty()) std::cerr << ": " << error;
        std::cerr << '\n';
        return kPrintDataUnusable;
    }
    return kPrintOk;
}

void printMain(int& argc, char** argv, const CommandLine& line) {
    const SourceDate date = readSourceDateEpoch();
    if (date.bad) std::exit(kPrintUsage);
    const PageTime time = date.time ? *date.time : LocalPageTime();
    // A PDF needs no screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    platform::StreamMessageBoxes boxes(res::kApplicationTitle, false);
    const int code = printToPdf(line, boxes, time, date.time.has_value());
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace plotter::app
