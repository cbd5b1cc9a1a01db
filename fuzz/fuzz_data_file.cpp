// The data file reader over any bytes: the first byte chooses whether the
// reader's questions (converting a version-1 file) are answered Yes and
// whether the stagger plot samples the lines; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/scripted_message_boxes.h"
#include "platform/recording_wait_cursor.h"
#include "plotter/core/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    std::string path = fuzz::scratchFile("GRAPH.DAT");
    if (!fuzz::writeBytes(path, data + 1, size - 1)) return 0;

    plotter::RecordStore store;
    plotter::PlotSettings settings;
    if (mode & 2) {
        settings.StaggerPlot = 1;
        settings.StaggerPlotDays = static_cast<std::int16_t>(1 + (mode >> 4));
        settings.StaggerPlotStartDay = "01/01/95";
    }
    platform::ScriptedMessageBoxes boxes("fuzz");
    if (mode & 1) boxes.setDefaultAnswer(platform::MB_YESNO, platform::IDYES);
    platform::RecordingWaitCursor cursor;
    plotter::PointsOnlyView view;
    plotter::DataFileContext ctx{store, settings, path, boxes, cursor, view};
    if (plotter::readDataFile(ctx)) {
        // What was read is written back, as Save would, and must read back
        // as the same records: the writer makes no line that reads as
        // something else (a comment, two records).
        const std::string written = plotter::dataFileText(store);
        if (plotter::saveDataFile(ctx) && !settings.StaggerPlot) {
            plotter::RecordStore again;
            plotter::DataFileContext reread{again, settings, path, boxes, cursor, view};
            plotter::readDataFile(reread);
            if (plotter::dataFileText(again) != written) __builtin_trap();
        }
    }
    // Every path through the reader gives the arrow back.
    if (cursor.waiting()) __builtin_trap();
    return 0;
}
