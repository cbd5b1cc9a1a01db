// hlx202w --data-home: the data folder made on first start, the sample
// copied in when the folder holds no data file, and the first window
// opening that sample instead of a box about a missing GRAPH.DAT.

#include <fstream>

#include "app_fixture.h"
#include "plotter/app/command_line.h"
#include "plotter/app/data_home.h"

namespace apptest {
namespace {

using namespace plotter::app;

class DataHomeTest : public AppTest {
protected:
    std::string sample() { return testsupport::readText(HLX_SAMPLE_DATA_FILE); }
};

TEST_F(DataHomeTest, AFirstStartMakesTheFolderCopiesTheSampleAndOpensIt) {
    const std::string home = dir.file("data/heliox");
    std::string named;  // none on the command line
    const DataHome entered = enterDataHome(home, HLX_SAMPLE_DATA_FILE, named);
    ASSERT_TRUE(entered.entered) << entered.error;
    EXPECT_TRUE(entered.sampleCopied);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(home));
    EXPECT_EQ(testsupport::readText(home + "/GRAPH.DAT"), sample());

    start("");
    // The first-run notice, and nothing about a missing file.
    for (const auto& call : boxes.calls())
        EXPECT_EQ(call.text.find("GRAPH.DAT"), std::string::npos) << call.text;
    EXPECT_FALSE(store().empty());
    EXPECT_GT(store().lastIndex, 4000);
    // The settings file lives in the data folder.
    app.reset();
    EXPECT_TRUE(std::filesystem::exists(home + "/heliox.ini"));
}

TEST_F(DataHomeTest, AFolderWithADataFileKeepsItAndARelativePathKeepsItsFile) {
    const std::string home = dir.file("home");
    std::filesystem::create_directory(home);
    testsupport::writeText(home + "/Mine.DAT", "mine");
    std::string named = "b.dat";  // relative to the folder the program started in
    const DataHome entered = enterDataHome(home, HLX_SAMPLE_DATA_FILE, named);
    ASSERT_TRUE(entered.entered);
    EXPECT_FALSE(entered.sampleCopied);
    EXPECT_FALSE(std::filesystem::exists(home + "/GRAPH.DAT"));
    EXPECT_EQ(named, dir.file("b.dat"));

    // A folder that cannot be made is said so, and nothing changes.
    testsupport::writeText(dir.file("plain"), "a file");
    std::string none;
    const DataHome failed = enterDataHome(dir.file("plain/heliox"), HLX_SAMPLE_DATA_FILE, none);
    EXPECT_FALSE(failed.entered);
    EXPECT_NE(failed.error.find(dir.file("plain/heliox")), std::string::npos) << failed.error;
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(home));
}

TEST_F(DataHomeTest, TheSampleIsFoundInTheDataDirsAndTheDesktopEntryAsksForTheFolder) {
    const std::string share = dir.file("share");
    std::filesystem::create_directories(share + "/heliox");
    testsupport::writeText(share + "/heliox/sample.dat", sample());
    ::setenv("XDG_DATA_DIRS", ("relative:" + dir.file("nothing") + ":" + share).c_str(), 1);
    EXPECT_EQ(installedSamplePath(), share + "/heliox/sample.dat");
    ::unsetenv("XDG_DATA_DIRS");

    std::ifstream entry(HLX_DESKTOP_ENTRY);
    std::string line, exec;
    while (std::getline(entry, line))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    EXPECT_EQ(exec, "hlx202w --data-home -- %f");
    const CommandLineParse parsed = parseCommandLine({"--data-home", "--", "/d/a b.dat"});
    ASSERT_TRUE(parsed.line) << parsed.error;
    EXPECT_TRUE(parsed.line->dataHome);
    EXPECT_EQ(parsed.line->dataFilePath, "/d/a b.dat");
}

}  // namespace
}  // namespace apptest
