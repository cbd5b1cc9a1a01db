#pragma once
// `hlx202w --print OUT.pdf`: the program's start-up for the data without a
// window, then the printed page written as a PDF by the routine the printer
// and the preview use. The settings file is read but never written; no help
// opens. The PDF is written whole or not at all.

#include <optional>
#include <string>

#include <QByteArray>

#include "platform/message_box.h"
#include "plotter/app/command_line.h"
#include "plotter/chart/printed_page.h"

namespace plotter::app {

// Exit codes of a print to PDF (the same as a render's).
inline constexpr int kPrintOk = 0;
inline constexpr int kPrintDataUnusable = 1;  // also: the PDF could not be written
inline constexpr int kPrintUsage = 2;

// The PDF's device units are the printer's (kPageDotsPerInch); its
// printable area is the sheet less a quarter inch all round, as a laser
// printer leaves.
inline constexpr double kPdfMarginInches = 0.25;

// The page's time from the value of SOURCE_DATE_EPOCH (seconds since 1970
// UTC, read as UTC: the convention for reproducible output); nothing, with
// error set, when the value is not a whole number of seconds.
std::optional<PageTime> pageTimeFromEpoch(const char* value, std::string& error);

// SOURCE_DATE_EPOCH read once for a run: no time when it is not set; its
// time when it holds one, and the process's zone becomes UTC so that Qt's
// own time stamps agree; bad (told on standard error) when it holds no time.
struct SourceDate {
    std::optional<PageTime> time;
    bool bad = false;
};
SourceDate readSourceDateEpoch();

// Writes time (UTC) over the creation date Qt stamped pdf with, so that the
// same input gives the same bytes; a PDF without that stamp is left alone.
void stampPdfCreationDate(QByteArray& pdf, const PageTime& time);

// Needs a running QGuiApplication. Every message goes to boxes. time is the
// time printed on the page; with stampTime the PDF's creation date is that
// time too (given in UTC), for output that is the same byte for byte.
// Returns one of the exit codes above; a failed write is told on standard
// error.
int printToPdf(const CommandLine& line, platform::MessageBoxes& boxes, const PageTime& time,
               bool stampTime = false);

// The whole --print run from main: the page's time (SOURCE_DATE_EPOCH when
// set, which also stamps the PDF, else the clock), an application on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise, messages to standard error as
// "CAPTION: text" with every question answered No, then printToPdf. Ends
// the process with printToPdf's exit code: once the PDF is on disk nothing
// is left to keep, and taking the application down again (the font and
// platform tables, every library's cleanup) would cost a twentieth of the run.
[[noreturn]] void printMain(int& argc, char** argv, const CommandLine& line);

}  // namespace plotter::app
