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
// Qt's own options (-style, -platformtheme, -reverse, -geometry and the rest
// its applications take, see qtOptionArity) may stand among ours; they are
// handed to Qt and to nothing else. Any other word that begins with '-'
// where an option may stand is a usage error ("-" alone is a file name).
//
// An output of "-" (--render, --export, --print) is standard output; a data
// file of "-" is standard input, read by those three (the window, which
// saves over its file, refuses it).
//
// A raster output (--render, --export to .png) has at most kMaxRasterPixels
// pixels; a larger --size is a usage error, found before anything is drawn.
// Everything after them, joined by single blanks, is taken whole as the one
// path of the data file to open; nothing after them means none was given.

#include <optional>
#include <string>
#include <vector>

#include "plotter/core/solar_date.h"
#include "plotter/measures/cycle_forecast.h"

namespace plotter::app {

enum class PaperSize { Letter, A4 };

// The path that stands for standard input or standard output.
inline constexpr const char* kStandardStream = "-";

// 100 megapixels: a picture of 400 MB in memory, far beyond any screen.
inline constexpr long long kMaxRasterPixels = 100'000'000;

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
    // Qt's own options, in their order, each with its value: for Qt's argv.
    std::vector<std::string> qtArguments;
};

struct CommandLineParse {
    std::optional<CommandLine> line;  // nothing on a usage error
    std::string error;                // what was wrong, for the user
};

// How many values one of Qt's options takes (0 or 1); nothing for a word
// that is not one of them. "-style=fusion" and the like count as 0.
std::optional<int> qtOptionArity(const std::string& word);

// args are the arguments after the program's name.
CommandLineParse parseCommandLine(const std::vector<std::string>& args);

// How to call the program, for usage errors.
const char* usageText();

// The answer to --version, ending with a line end.
const char* versionText();

}  // namespace plotter::app
