#pragma once
// The plotter's command line. Our own options come first:
//   --render OUT.png      draw the chart into a PNG instead of opening a window
//   --size WIDTHxHEIGHT   the picture's size (with --render; default 640x480)
//   --print OUT.pdf       write the printed page as a PDF instead of opening a window
//   --page letter|a4      the PDF's sheet (with --print; default letter)
//   --export OUT          write the chart for sharing instead, as OUT's suffix
//                         says: .svg, .pdf or .png (--size default 1600x900)
//   --from / --to MM/DD/YY  the days the export shows (default: all)
//   --forecast N          the months of forecast the export shows after the
//                         data (1 to 120; default 24)
//   --no-forecast         none
//   --data-home           run in $XDG_DATA_HOME/heliox (data_home.h), as the
//                         desktop entry starts the window; goes with the others
//   --help                the usage on standard output
//   --version             the program's name and version on standard output
//   --                    ends the options
// Any other word that begins with '-' where an option may stand is a usage
// error ("-" alone is a file name).
// Everything after them, joined by single blanks, is taken whole as the one
// path of the data file to open; nothing after them means none was given.

#include <optional>
#include <string>
#include <vector>

#include "plotter/core/solar_date.h"
#include "plotter/measures/cycle_forecast.h"

namespace plotter::app {

enum class PaperSize { Letter, A4 };

struct CommandLine {
    std::string dataFilePath;  // empty when the command line names no file
    std::optional<std::string> renderOut;
    std::optional<std::string> printOut;
    PaperSize paper = PaperSize::Letter;
    int width = 640;
    int height = 480;
    std::optional<std::string> exportOut;
    std::optional<CivilDate> exportFrom;
    std::optional<CivilDate> exportTo;
    int forecastMonths = kForecastDefaultMonths;  // 0: none (with --export)
    bool forecastGiven = false;  // --forecast or --no-forecast was given
    bool dataHome = false;
    // Asked for help or the version: shown, and nothing else is done.
    bool help = false;
    bool version = false;
};

struct CommandLineParse {
    std::optional<CommandLine> line;  // nothing on a usage error
    std::string error;                // what was wrong, for the user
};

// args are the arguments after the program's name.
CommandLineParse parseCommandLine(const std::vector<std::string>& args);

// How to call the program, for usage errors.
const char* usageText();

// The answer to --version, ending with a line end.
const char* versionText();

}  // namespace plotter::app
