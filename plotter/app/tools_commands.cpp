/*
 * Adds new days to the open data file and exports the chart as a picture. For an update,
 * updateData() settles where the days come from, then runUpdate() reads them on a worker thread
 * while a modal dialog polls shared atomics. The store is changed only on the calling thread,
 * after the worker has been joined and the open file is found to be the one the reading began
 * with. An export asks for span and size, then for a file name whose suffix decides the format,
 * and passes both on in a CommandLine.
 */
#include "plotter/app/tools_commands.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/number_text.h"
#include "platform/qt/keyboard_cues.h"
#include "plotter/app/chart_export.h"
#include "plotter/app/command_line.h"
#include "plotter/core/settings_file.h"

namespace plotter::app {
namespace {

constexpr const char* kUpdateCaption = "Update Data";
constexpr const char* kExportCaption = "Export Chart";

// What the worker and the progress dialog share; the worker writes, the
// dialog's timer reads.
struct UpdateProgress {
    // Runs the other way from the rest: the dialog's side sets it and the worker reads it.
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<int> source{0};  // SourceKind as int
    std::atomic<long long> received{0};
    // Stays at -1 until the first progress call; the bar is left alone unless this is above 0.
    std::atomic<long long> total{-1};
    // Not atomic, so it must not be touched while the worker may still write it; runUpdate() reads
    // it after join().
    NewDays result;  // read once done is set
};

QString progressText(const UpdateProgress& progress, bool fetch) {
    if (!fetch) return QStringLiteral("Reading the sources...");
    const auto kind = static_cast<hlxdata::SourceKind>(progress.source.load());
    QString text = QStringLiteral("Fetching the %1...").arg(QString::fromLatin1(hlxdata::sourceName(kind)));
    const long long received = progress.received.load();
    // Whole kilobytes, rounded down: 5000 bytes show as 4 KB, and 1 to 1023 bytes as 0 KB.
    if (received > 0) text += QStringLiteral("\n%1 KB").arg(received / 1024);
    return text;
}

// Empty both when the record cannot be read and when its date text does not parse.
std::optional<CivilDate> recordDate(const RecordStore& store, int index) {
    SolarRecord record;
    if (!store.readRecord(index, record)) return std::nullopt;
    return parseDataFileDate(record.dateText());
}

}  // namespace

ExportChartDialog::ExportChartDialog(QWidget* parent, const ExportChoice& initial)
    : QDialog(parent) {
    setObjectName(QStringLiteral("exportChartDialog"));
    setWindowTitle(QString::fromLatin1(kExportCaption));
    closeUp_ = new QRadioButton(QStringLiteral("The &close-up window's days"), this);
    closeUp_->setObjectName(QStringLiteral("closeUpSpan"));
    whole_ = new QRadioButton(QStringLiteral("The &whole file"), this);
    whole_->setObjectName(QStringLiteral("wholeFile"));
    (initial.closeUpSpan ? closeUp_ : whole_)->setChecked(true);
    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("exportWidth"));
    height_ = new QSpinBox(this);
    height_->setObjectName(QStringLiteral("exportHeight"));
    for (QSpinBox* box : {width_, height_}) {
        // The range has to come before the values: a spin box starts out with 0 to 99, and a width
        // of 1200 would be cut to 99.
        box->setRange(100, 16000);
        box->setSuffix(QStringLiteral(" px"));
    }
    width_->setValue(initial.width);
    height_->setValue(initial.height);
    // Made without a parent; addLayout() below hands it to the outer layout, which the dialog
    // owns.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("W&idth:"), width_);
    form->addRow(QStringLiteral("&Height:"), height_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(closeUp_);
    layout->addWidget(whole_);
    layout->addLayout(form);
    layout->addWidget(buttons);
    platform::keepKeyboardCues(*this);
}

// The two radio buttons share a parent and so exclude each other, which makes asking one of them
// enough.
ExportChoice ExportChartDialog::choice() const {
    return ExportChoice{closeUp_->isChecked(), width_->value(), height_->value()};
}

ToolsCommands::ToolsCommands(QWidget& window, PlotterSession& session,
                             const AppServices& services)
    : window_(window), session_(session), services_(services) {}

// Returns true only when days were appended; a cancel, a failure and a lack of new days all give
// false. The file is tested before the question so that nobody chooses sources for a file that
// cannot be updated, and runUpdate() tests it again after the boxes and choosers have closed.
bool ToolsCommands::updateData() {
    std::string problem;
    if (!updatableLastDay(session_.state().store, problem)) {
        services_.boxes.show(problem, kUpdateCaption, platform::MB_ICONSTOP);
        return false;
    }
    const int answer = services_.boxes.show(
        "Fetch the newest days from the data sources?\n\n"
        "Yes fetches them over the network, from the addresses in the [Sources] section of "
        "the settings file (or the published ones).\n"
        "No lets you choose a sunspot number file and a flux table on this computer.",
        kUpdateCaption, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
    UpdateRequest request;
    if (answer == platform::IDYES) {
        request.fetch = true;
        request.addresses = hlxdata::configuredSources(settingsPath());
        request.cacheFolder = hlxdata::defaultCacheFolder();
    } else if (answer == platform::IDNO) {
        request.fetch = false;
        platform::FileChooserOptions options;
        options.filters = {{"Sunspot Numbers (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}};
        const auto sunspots = services_.chooser.chooseOpen(options);
        // Both files are needed, so cancelling either chooser gives up the whole update.
        if (!sunspots) return false;
        options.filters = {{"Flux Tables (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}};
        const auto flux = services_.chooser.chooseOpen(options);
        if (!flux) return false;
        request.sunspotPath = *sunspots;
        request.fluxPath = *flux;
    } else {
        return false;
    }
    return runUpdate(request);
}

bool ToolsCommands::runUpdate(const UpdateRequest& request) {
    RecordStore& store = session_.state().store;
    std::string problem;
    const auto lastDay = updatableLastDay(store, problem);
    if (!lastDay) {
        services_.boxes.show(problem, kUpdateCaption, platform::MB_ICONSTOP);
        return false;
    }

    // The days are read for these records; the dialog's events may open
    // another file meanwhile, which must not get them.
    const std::string pathBefore = session_.state().dataFilePath;
    const int lastIndexBefore = store.lastIndex;

    // The network and the reading run on a thread of their own; the dialog
    // keeps the window's events going and polls the shared state.
    auto progress = std::make_shared<UpdateProgress>();
    // The thread gets its own copies of the request and the day and shares only progress, so it
    // touches neither the store nor the window. No return may come between here and join(),
    // because destroying a thread that is still joinable ends the program.
    std::thread worker([progress, request, day = *lastDay] {
        const auto client = platform::makeHttpClient();
        progress->result = readNewDays(
            request, day, *client,
            [&progress](hlxdata::SourceKind kind, long long received, long long total) {
                progress->source = static_cast<int>(kind);
                progress->received = received;
                progress->total = total;
                // The two callbacks have opposite senses: this one returns true to go on, the next
                // one returns true to stop.
                return !progress->cancel.load();
            },
            [&progress] { return progress->cancel.load(); });
        // Must stay the last store, since the poll closes the dialog as soon as it sees this flag.
        progress->done = true;
    });

    // Minimum and maximum both 0 give a busy bar, which suits a transfer of unknown size; the poll
    // sets a real maximum once a total is known.
    QProgressDialog dialog(progressText(*progress, request.fetch), QStringLiteral("Cancel"), 0, 0,
                           &window_);
    dialog.setObjectName(QStringLiteral("updateProgress"));
    dialog.setWindowTitle(QString::fromLatin1(kUpdateCaption));
    dialog.setWindowModality(Qt::WindowModal);
    // A full bar must neither close nor reset the dialog, because it does not mean that the
    // reading is over; done decides that.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    platform::keepKeyboardCues(dialog);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (progress->done.load()) {
            dialog.accept();
            return;
        }
        const long long total = progress->total.load();
        if (total > 0) {
            dialog.setMaximum(1000);
            // 300,000 of 1,200,000 bytes gives 250 of 1000. The two atomics are read separately
            // and may belong to different progress calls, so the quotient can pass 1000 and is
            // capped.
            dialog.setValue(int(std::min<long long>(1000, progress->received.load() * 1000 / total)));
        }
        dialog.setLabelText(progressText(*progress, request.fetch));
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] { progress->cancel = true; });
    // Escape rejects the dialog without its canceled signal; told so even
    // when the reading has just ended, it is a cancel too.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&] { progress->cancel = true; });
    poll.start(30);
    // A reading that has already finished needs no dialog.
    if (!progress->done.load()) dialog.exec();
    // The dialog ends unfinished only by a cancel, which the transfer sees
    // within a second.
    if (!progress->done.load()) progress->cancel = true;
    // Waits for the worker to finish or to notice the cancel; after this its result can be read
    // without a lock.
    worker.join();
    poll.stop();

    // A cancel wins even over a finished reading: nothing is appended.
    const NewDays& result = progress->result;
    if (progress->cancel.load() || result.cancelled) return false;
    if (!result.ok) {
        services_.boxes.show("Could Not Update The Data\n" + result.error, kUpdateCaption,
                             platform::MB_ICONSTOP);
        return false;
    }
    std::string now;
    // The last day is compared as well because an edit can change it while path and record count
    // stay the same. A file that can no longer be updated gives an empty day and so counts as
    // changed too; the text put in now is not used.
    if (session_.state().dataFilePath != pathBefore || store.lastIndex != lastIndexBefore ||
        updatableLastDay(store, now) != lastDay) {
        services_.boxes.show("The open data file changed while the update ran; nothing added.",
                             kUpdateCaption, platform::MB_ICONSTOP);
        return false;
    }
    if (result.records.empty()) {
        services_.boxes.show("No New Days\nThe data file already holds every day the sources have.",
                             kUpdateCaption, platform::MB_ICONINFORMATION);
        return false;
    }
    if (!appendNewDays(session_.dataFileContext(), result.records, problem)) {
        services_.boxes.show(problem, kUpdateCaption, platform::MB_ICONSTOP);
        return false;
    }
    return true;
}

void ToolsCommands::exportChart() {
    ProgramState& state = session_.state();
    RecordStore& store = state.store;
    if (store.empty()) {
        services_.boxes.show("There is no data file open to export.", kExportCaption,
                             platform::MB_ICONSTOP);
        return;
    }
    ExportChartDialog ask(&window_, lastExport_);
    if (ask.exec() != QDialog::Accepted) return;
    // Kept before the file chooser opens, so a cancel there still leaves these choices for the
    // next export.
    lastExport_ = ask.choice();

    platform::FileChooserOptions options;
    options.fileMustExist = false;
    // No default suffix: the chooser's would not follow the filter chosen.
    options.filters = {{"SVG Pictures (*.svg)", "*.svg"},
                       {"PDF Documents (*.pdf)", "*.pdf"},
                       {"PNG Pictures (*.png)", "*.png"}};
    const auto chosen = services_.chooser.chooseSave(options);
    if (!chosen) return;
    // The suffix of the name alone decides, whichever filter was picked.
    if (!exportFormatOf(*chosen)) {
        services_.boxes.show("The chart is saved as SVG, PDF or PNG: give the file name the "
                             "suffix .svg, .pdf or .png.\n" + *chosen,
                             kExportCaption, platform::MB_ICONSTOP);
        return;
    }
    // The cap --export's --size has, before anything is allocated.
    if (*exportFormatOf(*chosen) == ExportFormat::Png &&
        static_cast<long long>(lastExport_.width) * lastExport_.height > kMaxRasterPixels) {
        // By the limit in this message 10000 by 10000 just passes, while 16000 by 16000, which the
        // dialog allows, makes 256,000,000 and is turned down.
        services_.boxes.show("A PNG picture has at most 100 megapixels (width times height up to "
                             "100,000,000): choose a smaller size, or SVG or PDF.\n" + *chosen,
                             kExportCaption, platform::MB_ICONSTOP);
        return;
    }
    // The same options --export takes.
    CommandLine line;
    line.exportOut = *chosen;
    line.width = lastExport_.width;
    line.height = lastExport_.height;
    // For the whole file both dates stay unset.
    if (lastExport_.closeUpSpan) {
        const int days = session_.chart().settings.CloseDays;
        // With closeEnd 500 and CloseDays 120 the span runs from the date of record 380 to that of
        // record 500. With closeEnd 50 the start would be -70 and is raised to record 0.
        line.exportFrom = recordDate(store, std::max(store.closeEnd - days, 0));
        line.exportTo = recordDate(store, store.closeEnd);
    }
    exportChartFile(store, session_.chart().settings, state.dataFilePath, line, services_.boxes);
}

}  // namespace plotter::app
