/*
 * Gets input for the hlxdata commands, from a named path or from standard input, and tells
 * failures on err. Data files go through the plotter's own reader with the caller's context, and
 * an empty store afterwards means failure. The two solar sources are opened as raw files, wrapped
 * as streams and handed to importSolarData together. A stream shows a read error and the end of
 * the file alike, so the wrapper remembers the error and is asked about it once the import has
 * run.
 */
#include "plotter/hlxdata/command_input.h"

#include <istream>
#include <streambuf>

#include "platform/number_text.h"
#include "plotter/core/message_texts.h"

namespace hlxdata {
namespace {

// An input file as a stream, read in blocks; failed() tells a read error
// from the end.
class InputFileBuffer final : public std::streambuf {
public:
    explicit InputFileBuffer(platform::InputFile& file) : file_(file) {}
    bool failed() const { return failed_; }

protected:
    // Called by the stream when its block is used up. It refills the whole block and returns the
    // first character without consuming it, as the streambuf contract asks.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const long n = file_.read(block_, sizeof block_);
        if (n <= 0) {
            // A negative count is a read error, zero the end. The flag is never cleared, so a
            // further read that returns zero cannot hide an earlier error.
            failed_ = failed_ || n < 0;
            return traits_type::eof();
        }
        setg(block_, block_, block_ + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    platform::InputFile& file_;
    char block_[65536];
    bool failed_ = false;
};

// Opens a source ("-": standard input); when it cannot be opened, shows
// "Could Not Open <what> File" and the path under caption, then the reason.
bool openSource(platform::InputFile& in, const std::string& path, const char* what,
                const char* caption, platform::MessageBoxes& boxes, std::ostream& err) {
    if (path == kStandardStream ? in.openStandardInput(false) : in.open(path)) return true;
    boxes.show(std::string("Could Not Open ") + what + " File\n" + path, caption,
               platform::MB_ICONSTOP);
    showReason(err, in.errorText());
    return false;
}

}  // namespace

void showReason(std::ostream& err, const std::string& reason) { err << reason << '\n'; }

bool readDataFileArgument(plotter::DataFileContext& ctx, std::ostream& err) {
    if (ctx.dataFilePath != kStandardStream) {
        plotter::readDataFile(ctx);
        return !ctx.store.empty();
    }
    platform::InputFile input;
    // A pipe cannot be wound back, so the stagger settings must be in place before this call: they
    // decide whether the input is kept for a second reading.
    if (!input.openStandardInput(ctx.settings.StaggerPlot != 0)) {
        ctx.boxes.show(plotter::texts::cannotOpenDataFile(ctx.dataFilePath),
                       plotter::texts::kCaptionReadData, platform::MB_ICONSTOP);
        showReason(err, input.errorText());
        return false;
    }
    plotter::readDataFileFrom(ctx, input);
    return !ctx.store.empty();
}

bool importSources(const std::string& sunspotPath, const std::string& fluxPath,
                   const char* caption, const std::optional<ImportOptions>& options,
                   platform::MessageBoxes& boxes, std::ostream& err, SolarImportResult& result) {
    platform::InputFile sunspotFile, fluxFile;
    // The first source that fails ends the call, so one message is shown even when neither could
    // be opened.
    if (!openSource(sunspotFile, sunspotPath, "Sunspot", caption, boxes, err)) return false;
    if (!openSource(fluxFile, fluxPath, "Flux", caption, boxes, err)) return false;
    // The buffers refer to the files and the streams to the buffers, so this order of declaration
    // keeps each alive for as long as it is used. Each buffer holds its 64 KiB block inside
    // itself, on the stack.
    InputFileBuffer sunspotBuffer(sunspotFile), fluxBuffer(fluxFile);
    std::istream sunspots(&sunspotBuffer), flux(&fluxBuffer);
    if (options) result = importSolarData(sunspots, flux, *options);
    // Asked after the import, because a source that broke off halfway looks to the importer like a
    // short one. By then result may hold part of the days, so a caller must not use it after
    // false.
    if (sunspotBuffer.failed() || fluxBuffer.failed()) {
        boxes.show("Could Not Read The Source Files", caption, platform::MB_ICONSTOP);
        // When both sources failed, the sunspot file's reason is the one shown.
        showReason(err, (sunspotBuffer.failed() ? sunspotFile : fluxFile).errorText());
        return false;
    }
    return true;
}

void reportSkipped(std::ostream& out, const SolarImportResult& result) {
    using platform::formatInteger;
    out << "days skipped for a missing value: " << formatInteger(result.skippedDays) << '\n';
    // Only when there are any: the usual report stays as it was.
    if (result.outsideYearsDays > 0) {
        out << "days skipped outside 1950-01-01 to 2049-12-31: "
            << formatInteger(result.outsideYearsDays) << '\n';
    }
    // The total comes first, then its parts: 2 bad sunspot lines and 1 bad flux line give "3
    // (sunspots 2, flux 1)".
    out << "malformed lines skipped: "
        << formatInteger(result.malformedSunspotLines + result.malformedFluxLines) << " (sunspots "
        << formatInteger(result.malformedSunspotLines) << ", flux "
        << formatInteger(result.malformedFluxLines) << ")\n";
}

}  // namespace hlxdata
