#pragma once
// What hlxdata reads: data files and published sources, a path of "-" being
// standard input. Nothing is opened that could hang (a FIFO, a device), and
// a file that cannot be opened is told by the program's message and, on the
// line after it, the system's reason.

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/message_box.h"
#include "platform/safe_file.h"
#include "platform/wait_cursor.h"
#include "plotter/core/data_file.h"
#include "plotter/core/plot_settings.h"
#include "plotter/core/point_array.h"
#include "plotter/core/record_store.h"
#include "plotter/hlxdata/solar_import.h"
#include "plotter/res/strings.h"

namespace hlxdata {

// The path that stands for standard input or standard output.
inline constexpr const char* kStandardStream = "-";

// The reason on a line of its own.
void showReason(std::ostream& err, const std::string& reason);

// The reader's view for a program without a window: it draws nothing and
// tells err why a file could not be opened.
class ReasonView final : public plotter::PointsOnlyView {
public:
    explicit ReasonView(std::ostream& err) : err_(err) {}
    void openFailed(const std::string& reason) override { showReason(err_, reason); }

private:
    std::ostream& err_;
};

// Reads ctx.dataFilePath as the plotter does, or standard input when it is
// "-" (kept in a temporary file first when a stagger plot must read it
// twice). True when the store holds the file (perhaps no records).
bool readDataFileArgument(plotter::DataFileContext& ctx, std::ostream& err);

// A data file read with the plotter's reader and default settings; its
// messages go to err as "CAPTION: text", its questions are answered Yes
// only with answerYes.
struct LoadedFile {
    LoadedFile(std::string path, bool answerYes, std::ostream& err)
        : dataFilePath(std::move(path)), boxes(plotter::res::kApplicationTitle, answerYes, err),
          view(err), err_(err) {}

    plotter::DataFileContext context() {
        return plotter::DataFileContext{store, settings, dataFilePath, boxes, cursor, view};
    }
    // The reader leaves the store empty after every failure; a file with
    // the header alone is loaded, with no records. "-" reads standard input.
    bool read() {
        auto ctx = context();
        return readDataFileArgument(ctx, err_);
    }
    int recordCount() const { return store.empty() ? 0 : store.lastIndex + 1; }

    plotter::RecordStore store;
    plotter::PlotSettings settings;
    std::string dataFilePath;
    platform::StreamMessageBoxes boxes;
    platform::NoWaitCursor cursor;
    ReasonView view;

private:
    std::ostream& err_;
};

// Opens both sources ("-": standard input) and, with options given, imports
// the days they choose into result; without, only shows that both can be
// opened. False after the message under caption ("Could Not Open <what>
// File" and the path, or "Could Not Read The Source Files") and the reason
// when a source cannot be opened or read.
bool importSources(const std::string& sunspotPath, const std::string& fluxPath,
                   const char* caption, const std::optional<ImportOptions>& options,
                   platform::MessageBoxes& boxes, std::ostream& err, SolarImportResult& result);

// The lines after an import's count of days: the days and lines skipped.
void reportSkipped(std::ostream& out, const SolarImportResult& result);

}  // namespace hlxdata
