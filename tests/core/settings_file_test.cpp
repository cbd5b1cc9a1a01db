// The settings file: its keys, defaults, first run and the configuration
// menu's reload.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ini_profile.h"
#include "plotter/core/settings_file.h"
#include "temp_dir.h"

namespace plotter::testing {
namespace {

// The order in which the settings file lists its keys. keyNames() is compared with this list as a
// whole, so a missing, extra, renamed or moved key fails the test; a key added to the file has to
// be added here at the same place.
const std::vector<std::string> kKeysInOrder = {
    "Version", "PosdataON", "AutosaveCfg", "SaveOpenFile", "SavePos", "StaggerPlot",
    "DOverallSpotsON", "DOverallFluxON", "DOverallAvfluxON", "DOverallAvspotsON",
    "DCloseupSpotsON", "DCloseupFluxON", "DCloseupAvfluxON", "DCloseupAvspotsON", "GridON",
    "CumavgON", "RMHiSpots", "RMLoSpots", "RMHiFlux", "RMLoFlux", "DFillOverallFlux",
    "DFillOverallAvFlux", "DFillOverallSpots", "DFillOverallAvSpots", "DFillCloseupFlux",
    "DFillCloseupAvFlux", "DFillCloseupSpots", "DFillCloseupAvSpots", "POverallSpotsON",
    "POverallFluxON", "POverallAvfluxON", "POverallAvspotsON", "PCloseupSpotsON",
    "PCloseupFluxON", "PCloseupAvfluxON", "PCloseupAvspotsON", "PFillOverallFlux",
    "PFillOverallAvFlux", "PFillOverallSpots", "PFillOverallAvSpots", "PFillCloseupFlux",
    "PFillCloseupAvFlux", "PFillCloseupSpots", "PFillCloseupAvSpots", "ColorPrints", "RBOverall",
    "RBCloseup", "CloseDays", "CloseScrn", "LagDays", "AvgInt", "PanDays", "FileName", "PosTop",
    "PosBottom", "PosRight", "PosLeft", "StaggerPlotDays", "StaggerPlotStartDay", "Background",
    "Grid", "AvFlux", "AvSpots", "Spots", "Flux",
};

// Members are initialised in the order they are declared, so dir must stay above path, which is
// formed from it. dataFilePath is a member because a read may replace it and later steps of a test
// look at the result.
class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("heliox.ini");
    PlotSettings settings;
    std::string dataFilePath = "/data/GRAPH.DAT";

    // The "key=value" lines of the file, without the section line.
    std::vector<std::string> keyLines() const {
        std::vector<std::string> out;
        const std::string text = readText(path);
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            // A last line without a line end runs to the end of the text; pos then becomes size +
            // 2 and the loop stops.
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(pos, end - pos);
            if (line.find('=') != std::string::npos) out.push_back(line);
            pos = end + 2;
        }
        return out;
    }
    std::vector<std::string> keyNames() const {
        std::vector<std::string> out;
        for (const std::string& line : keyLines()) out.push_back(line.substr(0, line.find('=')));
        return out;
    }
    // Parses the file afresh at each call, so it shows what the last write left on disk.
    std::string valueOf(const std::string& key) const {
        return platform::IniDocument::parse(readText(path)).value("SOLAR_DATA", key).value_or("?");
    }
    SettingsReadResult read(bool fromCommandLine = false) {
        return readSettings(path, settings, &dataFilePath, fromCommandLine);
    }
};

TEST_F(SettingsTest, FirstRunWithoutWritingLeavesNoFile) {
    const SettingsReadResult result = readSettings(path, settings, &dataFilePath, false, false);
    EXPECT_TRUE(result.firstRun);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(settings.CloseDays, 252);
}

TEST_F(SettingsTest, FirstRunWritesEveryKeyInOrder) {
    settings.CloseDays = 5;  // replaced by the default, not kept from memory
    const SettingsReadResult result = read();
    EXPECT_TRUE(result.firstRun);
    EXPECT_TRUE(result.written) << result.writeError;
    EXPECT_EQ(settings.CloseDays, 252);

    const std::string text = readText(path);
    EXPECT_EQ(text.rfind("[SOLAR_DATA]\r\n", 0), 0u);
    EXPECT_EQ(keyNames(), kKeysInOrder);
    const std::vector<std::string> lines = keyLines();
    EXPECT_EQ(lines.front(), "Version=HLX Version 2.01 Configuration File");
    for (const char* expected :
         {"PosdataON=1", "RBOverall=1", "CloseDays=252", "CloseScrn=50", "LagDays=13",
          "AvgInt=28", "PanDays=252", "FileName=/data/GRAPH.DAT", "PosTop=0", "PosBottom=480",
          "PosRight=640", "PosLeft=0", "StaggerPlotDays=28", "StaggerPlotStartDay=01/01/89",
          "Background=8421504", "Grid=12632256", "AvFlux=16777088", "AvSpots=65280",
          "Spots=16776960", "Flux=255"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }

    // The second start is no first run and writes nothing.
    const auto stamp = std::filesystem::last_write_time(path) - std::chrono::hours(1);
    // Set an hour back, the time stamp would differ after a rewrite even on a file system with
    // coarse time stamps.
    std::filesystem::last_write_time(path, stamp);
    EXPECT_FALSE(read().firstRun);
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
}

TEST_F(SettingsTest, MissingKeysTakeTheirDefaults) {
    writeText(path, "[SOLAR_DATA]\r\nVersion=x\r\nCloseDays=100\r\ngridon=0\r\nAvgInt=\r\n"
                    "LagDays=42A\r\nPanDays=abc\r\nSpots=255\r\nFlux=65280\r\n");
    const std::string before = readText(path);
    // Set against the default of 1, so that the 1 expected below must come from the default and
    // not from memory.
    settings.PosdataON = 0;
    EXPECT_FALSE(read().firstRun);
    EXPECT_EQ(readText(path), before) << "nothing is written";
    EXPECT_EQ(settings.CloseDays, 100);
    EXPECT_EQ(settings.GridON, 0) << "key names match whatever their case";
    EXPECT_EQ(settings.PosdataON, 1);
    EXPECT_EQ(settings.AvgInt, 28) << "an empty value gives the default";
    // Reading stops at the first character that is no digit: 42A gives 42, while abc has no digits
    // at all and gives 0 rather than the default.
    EXPECT_EQ(settings.LagDays, 42);
    EXPECT_EQ(settings.PanDays, 0);
    // Crossed keys: Spots colours the flux curve, Flux the sun spot curve.
    EXPECT_EQ(settings.Spots, platform::rgb(255, 0, 0));
    // Colours are stored as one decimal number with red in the lowest byte and green in the next:
    // 255 is pure red, 65280 = 255 * 256 pure green.
    EXPECT_EQ(settings.Flux, platform::rgb(0, 255, 0));
    EXPECT_EQ(settings.Background, 8421504u);
}

// An empty Version counts as a first run, but keys that are present are not reset: CloseDays stays
// 77 and is written back, while absent ones such as Flux are filled in with their defaults.
TEST_F(SettingsTest, EmptyVersionRewritesTheFileAndKeepsOtherSections) {
    writeText(path, "[OTHER]\r\nkeep=me\r\n[SOLAR_DATA]\r\nVersion=\r\nCloseDays=77\r\n");
    EXPECT_TRUE(read().firstRun);
    EXPECT_EQ(settings.CloseDays, 77);
    EXPECT_EQ(valueOf("Version"), "HLX Version 2.01 Configuration File");
    EXPECT_EQ(valueOf("CloseDays"), "77");
    EXPECT_EQ(valueOf("Flux"), "255");
    EXPECT_EQ(platform::IniDocument::parse(readText(path)).value("OTHER", "keep"), "me");
}

TEST_F(SettingsTest, RememberedFileNameOnlyWithoutACommandLine) {
    writeText(path, "[SOLAR_DATA]\r\nVersion=v\r\nSaveOpenFile=1\r\nFileName=/kept/Mixed.dat\r\n");
    // SaveOpenFile=1 would bring back the stored name, but a file given on the command line takes
    // precedence.
    read(true);
    EXPECT_EQ(dataFilePath, "/data/GRAPH.DAT");
    read(false);
    EXPECT_EQ(dataFilePath, "/kept/Mixed.dat");

    writeText(path, "[SOLAR_DATA]\r\nVersion=v\r\nSaveOpenFile=0\r\nFileName=/other.dat\r\n");
    read(false);
    EXPECT_EQ(dataFilePath, "/kept/Mixed.dat");
    // A null pointer is accepted when there is no path to update. Version is set, so no first-run
    // write is due and written is still true: it is no sign that the file was touched.
    ASSERT_TRUE(readSettings(path, settings, nullptr, false).written);
}

TEST_F(SettingsTest, ColoursAreReadLeniently) {
    // Neighbouring cases expect different colours, so a value left over from the pass before would
    // be noticed. The last two straddle the limit: after 62 zeros the 7 is the 63rd character and
    // is cut off, after 61 it is the last one read.
    const std::pair<std::string, platform::Color> cases[] = {
        {"65280", 65280u},
        {"12abc", 12u},
        {"abc", 0u},
        {"4294967295", 4294967295u},
        // Only 62 characters are read.
        {std::string(62, '0') + "7", 0u},
        {std::string(61, '0') + "7", 7u},
    };
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text);
        writeText(path, "[SOLAR_DATA]\r\nVersion=v\r\nGrid=" + text + "\r\n");
        read();
        EXPECT_EQ(settings.Grid, colour);
    }
}

TEST_F(SettingsTest, UnusableValuesAreRaisedIntoRange) {
    struct Case {
        const char* line;
        std::int16_t PlotSettings::*field;
        int expected;
    };
    // 70000 does not fit 16 bits and must end at the top, 32767, instead of wrapping to 70000 -
    // 65536 = 4464. CloseDays, StaggerPlotDays and AvgInt start at 1, LagDays at 0; CloseScrn is
    // held within 10 to 90, and PosTop may be negative.
    const Case cases[] = {
        {"CloseDays=0", &PlotSettings::CloseDays, 1},
        {"CloseDays=-1", &PlotSettings::CloseDays, 1},
        {"CloseDays=70000", &PlotSettings::CloseDays, 32767},
        {"StaggerPlotDays=0", &PlotSettings::StaggerPlotDays, 1},
        {"AvgInt=-5", &PlotSettings::AvgInt, 1},
        {"LagDays=-3", &PlotSettings::LagDays, 0},
        {"RBOverall=3", &PlotSettings::RBOverall, 1},
        {"RBCloseup=-1", &PlotSettings::RBCloseup, 0},
        {"RBCloseup=2", &PlotSettings::RBCloseup, 2},
        {"CloseScrn=5", &PlotSettings::CloseScrn, 10},
        {"CloseScrn=95", &PlotSettings::CloseScrn, 90},
        {"CloseScrn=90", &PlotSettings::CloseScrn, 90},
        {"PosTop=-40", &PlotSettings::PosTop, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        writeText(path, std::string("[SOLAR_DATA]\r\nVersion=v\r\n") + c.line + "\r\n");
        read();
        EXPECT_EQ(settings.*c.field, c.expected);
    }
}

TEST_F(SettingsTest, StartDayIsReadAsEightCharacters) {
    writeText(path, "[SOLAR_DATA]\r\nVersion=v\r\nStaggerPlotStartDay=04/18/1991\r\n");
    read();
    // The first eight characters are kept as they stand; a four-digit year is not converted, so
    // 1991 leaves 19.
    EXPECT_EQ(settings.StaggerPlotStartDay, "04/18/19");
}

TEST_F(SettingsTest, PositionKeysComeFromTheViewRectangle) {
    settings.PosTop = 1;
    settings.Flux = 4294967295u;
    // The 10 and 700 go out unchanged as PosLeft and PosRight; 60 becomes 23, which is 37 less,
    // and 500 becomes 515, which is 15 more.
    ASSERT_TRUE(writeSettings(path, settings, dataFilePath, ScreenRect{10, 60, 700, 500}));
    EXPECT_EQ(valueOf("PosTop"), "23");
    EXPECT_EQ(valueOf("PosBottom"), "515");
    EXPECT_EQ(valueOf("PosRight"), "700");
    EXPECT_EQ(valueOf("PosLeft"), "10");
    EXPECT_EQ(valueOf("Flux"), "4294967295");

    // Without a rectangle the positions come from settings. PosTop is still 1 there, so the write
    // before did not store the rectangle's values in it.
    ASSERT_TRUE(writeSettings(path, settings, dataFilePath, std::nullopt));
    EXPECT_EQ(valueOf("PosTop"), "1");
    EXPECT_EQ(keyNames(), kKeysInOrder) << "a rewrite keeps the order";
}

TEST_F(SettingsTest, FailedWriteSaysWhy) {
    writeText(dir.file("plain"), "x");
    std::string error;
    EXPECT_FALSE(writeSettings(dir.file("plain/heliox.ini"), settings, dataFilePath, std::nullopt,
                               &error));
    EXPECT_FALSE(error.empty());
    const SettingsReadResult result =
        readSettings(dir.file("plain/heliox.ini"), settings, &dataFilePath, false);
    // A first run whose write fails still fills in the defaults, so the caller can go on without a
    // settings file.
    EXPECT_TRUE(result.firstRun);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(settings.CloseDays, 252);
}

TEST_F(SettingsTest, ASettingsPathThatIsNoFileIsNeitherWaitedOnNorReplaced) {
    // A FIFO without a writer would hang the read; it reads as no file and
    // the first-run write leaves it alone.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const SettingsReadResult result = read();
    EXPECT_TRUE(result.firstRun);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(settings.CloseDays, 252);
    // lstat does not follow links, so it reports what stands at the path itself. A write through a
    // temporary file and a rename would have left a regular file here.
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SettingsTest, AReadOnlySettingsFileIsNotReplaced) {
    ASSERT_TRUE(writeSettings(path, settings, dataFilePath, std::nullopt));
    const std::string before = readText(path);
    // The folder stays writable, and a rename into it could replace the file whatever its mode;
    // the write has to respect the read-only file of its own accord.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    settings.CloseDays = 9;
    std::string error;
    EXPECT_FALSE(writeSettings(path, settings, dataFilePath, std::nullopt, &error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(readText(path), before);
}

TEST_F(SettingsTest, LoadDefaultConfigurationKeepsTheOpenFileAndTheWindowInBounds) {
    writeText(path, "[SOLAR_DATA]\r\nVersion=v\r\nSaveOpenFile=1\r\nFileName=/elsewhere.dat\r\n"
                    "CloseDays=252\r\nGrid=255\r\n");
    RecordStore store;
    // The 252 days asked for in the file reach beyond the last index of 99, so CloseDays and
    // closeEnd are both brought to 99.
    store.lastIndex = 99;
    store.closeEnd = 50;
    settings.Grid = 0;
    loadDefaultConfiguration(path, settings, store, dataFilePath);
    // Unlike a read at the start, this load ignores SaveOpenFile=1 and the stored FileName.
    EXPECT_EQ(dataFilePath, "/data/GRAPH.DAT");
    EXPECT_EQ(settings.Grid, 255u);
    EXPECT_EQ(settings.CloseDays, 99);
    EXPECT_EQ(store.closeEnd, 99);

    // Without a file it is a first run that writes the open file's path.
    std::filesystem::remove(path);
    EXPECT_TRUE(loadDefaultConfiguration(path, settings, store, dataFilePath).firstRun);
    EXPECT_EQ(valueOf("FileName"), "/data/GRAPH.DAT");
}

TEST_F(SettingsTest, SettingsPathFollowsTheCurrentDirectory) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string formed = settingsPath();
    // The current directory belongs to the whole process, so it is put back before the check and
    // before the fixture removes the folder.
    std::filesystem::current_path(before);
    // canonical() resolves links, as the system does when asked for the current directory; the
    // temporary folder may be reached through one.
    EXPECT_EQ(formed, (std::filesystem::canonical(dir.path()) / "heliox.ini").string());
}

}  // namespace
}  // namespace plotter::testing
