/*
 * Turns the argument words into one CommandLine in a single pass from left to right, and stops at
 * the first word that is neither an option nor an option's value. Checks on how options combine
 * wait until the pass is over, so the order in which options were typed does not matter there. The
 * words left over become the data file's path. An error returns at once through failure, which
 * carries a message and no line, so values stored before the error never reach the caller.
 */
#include "plotter/app/command_line.h"

#include <charconv>
#include <string>

#include "plotter/core/project_version.h"

namespace plotter::app {

namespace {

// The largest picture side we draw: device coordinates are signed 16-bit.
constexpr int kMaxSide = 32767;

// The whole text must be the number: "640px" stops at the p and is refused, and a number too big
// for an int fails in from_chars. A minus sign parses but falls to the range test. out is written
// only on success.
bool parseSide(std::string_view text, int& out) {
    if (text.empty()) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (value < 1 || value > kMaxSide) return false;
    out = value;
    return true;
}

// Splits at the first x, so "800x600" gives 800 and 600, while "1x2x3" leaves "2x3" for the height
// and fails. width may already be changed when the height is refused; the caller then drops the
// whole line.
bool parseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return parseSide(text.substr(0, x), width) && parseSide(text.substr(x + 1), height);
}

// Only A to Z are folded, by hand, so the result does not depend on the locale. out keeps its
// value when the name is unknown.
bool parsePaper(std::string_view text, PaperSize& out) {
    std::string lower;
    for (const char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "letter") out = PaperSize::Letter;
    else if (lower == "a4") out = PaperSize::A4;
    else return false;
    return true;
}

CommandLineParse failure(std::string error) { return CommandLineParse{std::nullopt, std::move(error)}; }

}  // namespace

// Words must match exactly, except for the joined forms, which match by prefix: "-style" takes the
// next word as its value, while "-style=fusion" carries its own and counts as 0.
std::optional<int> qtOptionArity(const std::string& word) {
    // The options QGuiApplication and QApplication take out of argv on
    // Linux (X11 and Wayland alike).
    static constexpr const char* kWithValue[] = {
        "-style",         "-stylesheet",   "-platform",        "-platformpluginpath",
        "-platformtheme", "-plugin",       "-qwindowgeometry", "-geometry",
        "-qwindowicon",   "-icon",         "-qwindowtitle",    "-title",
        "-session",       "-display",      "-name"};
    static constexpr const char* kFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb",
                                             "-sync"};
    static constexpr const char* kJoined[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};
    for (const char* name : kWithValue)
        if (word == name) return 1;
    for (const char* name : kFlags)
        if (word == name) return 0;
    for (const char* prefix : kJoined)
        if (word.starts_with(prefix)) return 0;
    return std::nullopt;
}

CommandLineParse parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // These flags are needed because width, height and paper have defaults, so their values alone
    // cannot show whether the option was given.
    bool sizeGiven = false;
    bool pageGiven = false;
    bool rasterOut = false;
    std::size_t i = 0;
    while (i < args.size()) {
        const std::string& arg = args[i];
        // The marker itself is skipped, and what follows is path even when it begins with '-': "--
        // -odd.dat" opens "-odd.dat".
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--render") {
            // The next word is the value whatever it begins with, which is how "-" gets through as
            // standard output.
            if (i + 1 >= args.size() || args[i + 1].empty()) return failure("--render needs a file name");
            line.renderOut = args[i + 1];
            i += 2;
        } else if (arg == "--print") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return failure("--print needs a file name");
            line.printOut = args[i + 1];
            i += 2;
        } else if (arg == "--page") {
            if (i + 1 >= args.size() || !parsePaper(args[i + 1], line.paper)) {
                return failure("--page needs letter or a4");
            }
            pageGiven = true;
            i += 2;
        } else if (arg == "--size") {
            if (i + 1 >= args.size() || !parseSize(args[i + 1], line.width, line.height)) {
                return failure("--size needs WIDTHxHEIGHT, each from 1 to 32767");
            }
            sizeGiven = true;
            i += 2;
        } else if (arg == "--export" || arg == "--from" || arg == "--to") {
            // The chart for sharing (chart_export.h).
            if (i + 1 >= args.size() || args[i + 1].empty()) return failure(arg + " needs a value");
            const std::string& value = args[i + 1];
            if (arg == "--export") {
                line.exportOut = value;
            } else {
                const auto date = parseDataFileDate(value);
                if (!date) return failure(arg + " needs a real day as MM/DD/YY, not \"" + value + "\"");
                (arg == "--from" ? line.exportFrom : line.exportTo) = date;
            }
            i += 2;
        } else if ((arg == "--forecast" || arg == "--no-forecast") && line.forecastGiven) {
            // Tested ahead of both forecast branches, so a second one is refused whether it
            // repeats the first or contradicts it.
            return failure("--forecast and --no-forecast are given once, and not together");
        } else if (arg == "--forecast") {
            int months = 0;
            // A missing value becomes an empty string, so the one test below refuses it along with
            // "12x", 0 and numbers above the limit.
            const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), months);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() ||
                months < 1 || months > kForecastMostMonths)
                return failure("--forecast needs a number of months from 1 to " +
                               std::to_string(kForecastMostMonths));
            line.forecastMonths = months;
            line.forecastGiven = true;
            i += 2;
        } else if (arg == "--no-forecast") {
            line.forecastMonths = 0;
            line.forecastGiven = true;
            ++i;
        } else if (arg == "--data-home") {
            line.dataHome = true;
            ++i;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
            // Returns before the later words are read and before the combination checks, so
            // "--help" answers even where the rest would be an error; a mistake in an earlier word
            // has already returned.
            return CommandLineParse{line, {}};
        } else if (arg == "--version") {
            line.version = true;
            return CommandLineParse{line, {}};
        } else if (const std::optional<int> arity = qtOptionArity(arg)) {
            if (*arity > 0 && i + 1 >= args.size()) return failure(arg + " needs a value");
            // Copies the option word and then its value, if it takes one: "-style fusion" adds two
            // words and moves i on by two.
            for (int k = 0; k <= *arity; ++k) line.qtArguments.push_back(args[i + std::size_t(k)]);
            i += std::size_t(*arity) + 1;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The length test lets a lone "-" pass on to the branch below, as a data file name.
            return failure("unknown option " + arg);
        } else {
            // The first plain word ends the options for good: in "a.dat --size 9x9" all of it
            // becomes the path.
            break;
        }
    }
    if (line.exportOut) {
        if (line.renderOut) return failure("--export and --render do not go together");
        const std::string& out = *line.exportOut;
        const std::size_t dot = out.rfind('.');
        // Taken from the last dot, so "chart.v2.PNG" gives ".png" once lowered. With no dot it
        // stays empty and is refused below.
        std::string suffix = dot == std::string::npos ? std::string() : out.substr(dot);
        for (char& c : suffix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (out == kStandardStream)
            return failure("--export - cannot tell the format; name a file ending in .svg, .pdf "
                           "or .png (standard output goes with --render and --print)");
        if (suffix != ".svg" && suffix != ".pdf" && suffix != ".png")
            return failure("--export needs a file name ending in .svg, .pdf or .png");
        // Only a PNG export is held to the pixel limit further down; SVG and PDF are bound by the
        // limit on each side alone.
        rasterOut = suffix == ".png";
        // The same day for both is allowed and asks for a single day.
        if (line.exportFrom && line.exportTo && *line.exportTo < *line.exportFrom)
            return failure("--to comes before --from");
        // The defaults in CommandLine are those of --render, so an export without --size replaces
        // them here.
        if (!sizeGiven) {
            line.width = 1600;
            line.height = 900;
        }
    } else if (line.exportFrom || line.exportTo) {
        return failure("--from and --to go with --export");
    } else if (line.forecastGiven) {
        return failure("--forecast and --no-forecast go with --export");
    }
    if (sizeGiven && !line.renderOut && !line.exportOut) return failure("--size goes with --render");
    if (pageGiven && !line.printOut) return failure("--page goes with --print");
    if (line.printOut && (line.renderOut || line.exportOut)) {
        return failure("--print goes without --render and --export");
    }
    // Refused before anything is allocated: a picture of 32767 x 32767 would
    // take 4 GB and most of a minute.
    if ((line.renderOut || rasterOut) &&
        static_cast<long long>(line.width) * line.height > kMaxRasterPixels) {
        // For example, 32767x3051 is 99972117 pixels and passes, while 32767x3052 is 100004884 and
        // ends here.
        return failure("--size is too large for a picture: at most 100 megapixels "
                       "(WIDTH times HEIGHT up to 100000000)");
    }
    // A name with a blank typed without quotes arrives as two words, and "my" and "data.dat"
    // become "my data.dat" again. With no words left the path stays empty.
    for (std::size_t first = i; i < args.size(); ++i) {
        if (i > first) line.dataFilePath += ' ';
        line.dataFilePath += args[i];
    }
    return CommandLineParse{line, {}};
}

const char* usageText() {
    return "usage: hlx202w [--data-home] [--] [DATAFILE]\n"
           "       hlx202w --render OUT.png [--size WIDTHxHEIGHT] [DATAFILE]\n"
           "       hlx202w --export OUT.svg|OUT.pdf|OUT.png [--size WIDTHxHEIGHT]\n"
           "               [--from MM/DD/YY] [--to MM/DD/YY]\n"
           "               [--forecast MONTHS | --no-forecast] [DATAFILE]\n"
           "       hlx202w --print OUT.pdf [--page letter|a4] [DATAFILE]\n"
           "       hlx202w --help | --version\n"
           "An OUT of - is standard output (--render, --print), a DATAFILE of - standard\n"
           "input (not for the window). Qt's own options (-style, -platformtheme, -reverse,\n"
           "-geometry, ...) go to Qt.\n";
}

const char* versionText() {
    // Static, so that the pointer returned stays valid after the call; the text is put together
    // once, at the first call.
    static const std::string text =
        std::string("hlx202w ") + kProjectVersion + ", HELIOX Solar Data Plot Utility Version 2.02w\n";
    return text.c_str();
}

}  // namespace plotter::app
