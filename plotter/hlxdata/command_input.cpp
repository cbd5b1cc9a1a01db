#include "plotter/hlxdata/command_input.h"

namespace hlxdata {

void showReason(std::ostream& err, const std::string& reason) { err << reason << '\n'; }

bool readDataFileArgument(plotter::DataFileContext& ctx, std::ostream& err) {
    if (ctx.dataFilePath != kStandardStream) {
        plotter::readDataFile(ctx);
        return !ctx.store.empty();
    }
    platform::InputFile input;
    if (!input.openStandardInput(ctx.settings.StaggerPlot != 0)) {
        ctx.boxes.show("Could Not Open Data File\n" + ctx.dataFilePath, "ReadData",
                       platform::MB_ICONSTOP);
        showReason(err, input.errorText());
        return false;
    }
    plotter::readDataFileFrom(ctx, input);
    return !ctx.store.empty();
}

InputFileBuffer::int_type InputFileBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const long n = file_.read(block_, sizeof block_);
    if (n <= 0) {
        failed_ = failed_ || n < 0;
        return traits_type::eof();
    }
    setg(block_, block_, block_ + n);
    return traits_type::to_int_type(*gptr());
}

bool openSource(platform::InputFile& in, const std::string& path, const char* what,
                const char* caption, platform::MessageBoxes& boxes, std::ostream& err) {
    if (path == kStandardStream ? in.openStandardInput(false) : in.open(path)) return true;
    boxes.show(std::string("Could Not Open ") + what + " File\n" + path, caption,
               platform::MB_ICONSTOP);
    showReason(err, in.errorText());
    return false;
}

}  // namespace hlxdata
