// The installer engine end to end: a distribution folder with the install
// program, its script and compressed files is installed into a temporary
// home, as the wizard would run the steps once its dialogs are passed.

#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "install/copy_step.h"
#include "install/desktop_menu.h"
#include "install/install_app.h"
#include "install/program_manager.h"
#include "install/registration_database.h"
#include "platform/scripted_message_boxes.h"
#include "tests/install_copy/copy_test_support.h"
#include "tests/install_model/sandbox.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::readBytes;
using testing::writeBytes;

// The copying dialog's window as a recorder. Its bar keeps a position only
// from 0 to 100, as the real bar does.
class RecordingWindow final : public CopyDialogWindow {
public:
    void create(CCopyDlg&) override { ++creates; }
    void destroy() override { ++destroys; }
    void showFileNames(std::string_view source, std::string_view target) override {
        names.emplace_back(source, target);
    }
    void setBarPosition(std::int16_t position) override {
        handed.push_back(position);
        if (position >= 0 && position <= 100) bar = position;
    }
    void pumpMessages() override {}

    int creates = 0;
    int destroys = 0;
    std::vector<std::pair<std::string, std::string>> names;
    std::vector<std::int16_t> handed;
    std::int16_t bar = 0;
};

// The keys of a desktop entry's main group, values as written.
std::map<std::string, std::string> desktopKeys(const std::string& path) {
    std::map<std::string, std::string> keys;
    const std::string text = testing::Sandbox::read(path);
    bool inMain = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("[")) {
            inMain = line == "[Desktop Entry]";
        } else if (const std::size_t equals = line.find('='); inMain && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

// Runs desktop-file-validate on a file: its exit status and what it said.
std::pair<int, std::string> validateDesktopFile(const std::string& path) {
    const std::string command = "desktop-file-validate '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "cannot run desktop-file-validate"};
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// One key of a desktop entry, or "<missing>".
std::string desktopKey(const std::string& path, const std::string& key) {
    const std::map<std::string, std::string> keys = desktopKeys(path);
    const auto it = keys.find(key);
    return it == keys.end() ? "<missing>" : it->second;
}

bool isDirectoryWithNothingIn(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error) && fs::is_empty(path, error);
}

class InstallEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::haveTool("mscompress")) GTEST_SKIP() << "mscompress is not installed";
        ASSERT_NO_FATAL_FAILURE(buildDistribution());
        ASSERT_NO_FATAL_FAILURE(createOldGroup());
    }

    // The distribution as a release disk carries it: the program, its script
    // (in lower case, so the letter-case fallback finds it), and the files,
    // most of them compressed. The originals stay only in memory.
    void buildDistribution() {
        fs::create_directories(dist_);
        fs::create_directories(sandbox_.path("home"));
        fs::copy_file("/bin/true", dist_ + "/install");
        fs::permissions(dist_ + "/install", fs::perms(0755));

        ASSERT_NO_FATAL_FAILURE(addCompressed("hlx202w", program_, 0755));
        writeBytes(dist_ + "/hlx202w.png", icon_);
        ASSERT_NO_FATAL_FAILURE(addCompressed("hlx202w.hlp", help_, 0644));
        ASSERT_NO_FATAL_FAILURE(addCompressed("graph.dat", data_, 0644));
        writeBytes(dist_ + "/extras.txt", extras_);

        // The sizes add up to 100000 for the chosen parts, so that each file
        // moves the bar by a whole number of percent and the last one ends at 100.
        testsupport::writeText(dist_ + "/install.inf",
            "[Display]\r\n"
            "MessageBoxTitle=HELIOX Setup\r\n"
            "\r\n"
            "[Parameters]\r\n"
            "Directory=" + dest_ + "/\r\n"
            "SectionCount=3\r\n"
            "Section1=Program\r\n"
            "Section2=Samples\r\n"
            "Section3=Extras\r\n"
            "\r\n"
            "[Program]\r\n"
            "Description=Plot program and help\r\n"
            "Directory=%O\r\n"
            "FileCount=3\r\n"
            "File1=%I/hlx202w_,%O/hlx202w,40000,1\r\n"
            "File2=%I/hlx202w.png,%O/hlx202w.png,2000\r\n"
            "File3=%I/hlx202w.hlp_,%O/hlx202w.hlp,12000\r\n"
            "DeleteGroup=HELIOX 1.0\r\n"
            "AddGroup=HELIOX\r\n"
            "AddItemCount=2\r\n"
            "AddItem1=%O/hlx202w %O/data/graph.dat,Solar Plot,%O/hlx202w.png,0,%O\r\n"
            "AddItem2=%O/hlx202w\r\n"
            "RegCount=3\r\n"
            "Reg1=.dat,HLX.Data\r\n"
            "Reg2=HLX.Data,HELIOX solar data\r\n"
            "Reg3=HLX.Data\\shell\\open\\command,%O/hlx202w %%1\r\n"
            "\r\n"
            "; Names the group again, so that the group step goes on to the next part.\r\n"
            "[Samples]\r\n"
            "Description=Sample data\r\n"
            "Directory=%O/data\r\n"
            "FileCount=1\r\n"
            "File1=%I/graph.dat_,%O/data/graph.dat,46000\r\n"
            "AddGroup=HELIOX\r\n"
            "IsOptional=1\r\n"
            "\r\n"
            "; Left out by the user: were it installed, it would remove the new group.\r\n"
            "[Extras]\r\n"
            "Description=Extras\r\n"
            "Directory=%O/extras\r\n"
            "FileCount=1\r\n"
            "File1=%I/extras.txt,%O/extras/extras.txt,5000\r\n"
            "DeleteGroup=HELIOX\r\n"
            "AddGroup=HELIOX Extras\r\n"
            "AddItemCount=1\r\n"
            "AddItem1=%O/hlx202w %O/extras/extras.txt,Extras\r\n"
            "RegCount=1\r\n"
            "Reg1=.hlx,HLX.Extra\r\n"
            "IsOptional=1\r\n");
    }

    // Writes name, compresses it to name_ and drops the original. The
    // compressor gives its output the default mode, so the program's mode is
    // put on the compressed file, as the release disk keeps it.
    void addCompressed(const std::string& name, const Bytes& contents, unsigned mode) {
        const std::string original = dist_ + "/" + name;
        writeBytes(original, contents);
        ASSERT_TRUE(testing::referenceCompress(original)) << "mscompress failed on " << original;
        fs::remove(original);
        const std::string compressed = original + "_";
        const Bytes head = readBytes(compressed);
        ASSERT_TRUE(head.size() > 4 && std::string(head.begin(), head.begin() + 4) == "SZDD") << compressed;
        fs::permissions(compressed, fs::perms(mode));
    }

    // An earlier version's group, which the script deletes.
    void createOldGroup() {
        DesktopMenu menu;
        ASSERT_TRUE(menu.start());
        ASSERT_TRUE(menu.execute("[CreateGroup(HELIOX 1.0)]"));
        ASSERT_TRUE(menu.execute("[AddItem(/bin/true,Old Plot)]"));
        ASSERT_TRUE(fs::exists(menu.itemEntryPath("HELIOX 1.0", "Old Plot")));
    }

    // What the wizard has done before the copy step: read the script, taken
    // the destination as the destination dialog gives it, and left the
    // Extras part out in the option dialog.
    void prepare() {
        app_.programPath = dist_ + "/install";
        const std::string script = app_.siblingPath("INF");
        ASSERT_EQ(script, dist_ + "/install.inf");
        app_.readParameters(script);
        app_.readSections(script);
        ASSERT_EQ(app_.sections.size(), 3u);
        app_.sections.back().chosen = false;
        app_.destination = app_.normaliseDirectory(app_.destination);
        app_.setStandardDirectories();
        ASSERT_EQ(app_.destination, dest_);
        ASSERT_EQ(app_.sourceDir, dist_);
    }

    // The whole installation after the wizard: copying, registrations, menu.
    void install() {
        ASSERT_NO_FATAL_FAILURE(prepare());
        ASSERT_TRUE(CopyStep(app_, boxes_, window_).copyAllFiles()) << ::testing::PrintToString(boxes_.texts());
        RegistrationFile registry;
        EXPECT_TRUE(registerFileTypes(app_, registry));
        DesktopMenu menu;
        EXPECT_TRUE(updateProgramManager(app_, menu, boxes_));
    }

    void expectInstalled(const std::string& relative, const Bytes& original) const {
        EXPECT_EQ(readBytes(dest_ + "/" + relative), original) << relative;
    }

    testing::Sandbox sandbox_;
    const std::string dist_ = sandbox_.path("dist");
    const std::string dest_ = sandbox_.path("home/heliox");
    const Bytes program_ = testing::binaryLike(40000);
    const Bytes icon_ = testing::randomBytes(2000);
    const Bytes help_ = testing::textLike(12000, 5);
    const Bytes data_ = testing::textLike(46000, 7);
    const Bytes extras_ = testing::textLike(5000, 9);
    CInstallApp app_;  // after the sandbox, so that its places are the sandbox's
    platform::ScriptedMessageBoxes boxes_;
    RecordingWindow window_;
    DesktopMenu menuPaths_;  // for the paths of the menu files
};

TEST_F(InstallEngineTest, InstallsChosenPartsWithMenuEntriesAndFileAssociation) {
    ASSERT_NO_FATAL_FAILURE(install());
    EXPECT_TRUE(boxes_.calls().empty()) << ::testing::PrintToString(boxes_.texts());
    EXPECT_TRUE(boxes_.beeps().empty());

    // The copying dialog: shown once, every chosen file named in order, the
    // bar at 100 when it closes.
    EXPECT_EQ(window_.creates, 1);
    EXPECT_EQ(window_.destroys, 1);
    const std::vector<std::pair<std::string, std::string>> shown = {
        {dist_ + "/hlx202w_", dest_ + "/hlx202w"},
        {dist_ + "/hlx202w.png", dest_ + "/hlx202w.png"},
        {dist_ + "/hlx202w.hlp_", dest_ + "/hlx202w.hlp"},
        {dist_ + "/graph.dat_", dest_ + "/data/graph.dat"},
    };
    EXPECT_EQ(window_.names, shown);
    EXPECT_EQ(window_.handed, (std::vector<std::int16_t>{0, 40, 42, 54, 100}));
    EXPECT_EQ(window_.bar, 100);

    // The files, expanded where they were compressed; the program can run.
    expectInstalled("hlx202w", program_);
    expectInstalled("hlx202w.png", icon_);
    expectInstalled("hlx202w.hlp", help_);
    expectInstalled("data/graph.dat", data_);
    struct stat info {};
    ASSERT_EQ(::stat((dest_ + "/hlx202w").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_TRUE(isDirectoryWithNothingIn(dest_ + "/extras"));

    // The menu: the old group gone, the new one with both items, nothing of
    // the part left out.
    EXPECT_FALSE(fs::exists(menuPaths_.directoryEntryPath("HELIOX 1.0")));
    EXPECT_FALSE(fs::exists(menuPaths_.menuFilePath("HELIOX 1.0")));
    EXPECT_FALSE(fs::exists(menuPaths_.itemEntryPath("HELIOX 1.0", "Old Plot")));
    EXPECT_FALSE(fs::exists(menuPaths_.directoryEntryPath("HELIOX Extras")));
    EXPECT_EQ(desktopKey(menuPaths_.directoryEntryPath("HELIOX"), "Name"), "HELIOX");

    const std::string plotEntry = menuPaths_.itemEntryPath("HELIOX", "Solar Plot");
    const std::map<std::string, std::string> plot = {
        {"Type", "Application"},
        {"Name", "Solar Plot"},
        {"Exec", dest_ + "/hlx202w " + dest_ + "/data/graph.dat"},
        {"Icon", dest_ + "/hlx202w.png"},
        {"Path", dest_},
    };
    EXPECT_EQ(desktopKeys(plotEntry), plot);
    const std::string bareEntry = menuPaths_.itemEntryPath("HELIOX", "hlx202w");
    const std::map<std::string, std::string> bare = {
        {"Type", "Application"},
        {"Name", "hlx202w"},
        {"Exec", dest_ + "/hlx202w"},
    };
    EXPECT_EQ(desktopKeys(bareEntry), bare);
    const std::string menuFile = testing::Sandbox::read(menuPaths_.menuFilePath("HELIOX"));
    for (const std::string& entry : {plotEntry, bareEntry})
        EXPECT_NE(menuFile.find("<Filename>" + fs::path(entry).filename().string() + "</Filename>"),
                  std::string::npos) << menuFile;

    // The registrations, in script order, as a later run reads them back.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {".dat", "HLX.Data"},
        {"HLX.Data", "HELIOX solar data"},
        {"HLX.Data\\shell\\open\\command", dest_ + "/hlx202w %1"},
    };
    EXPECT_EQ(RegistrationFile{}.pairs(), pairs);

    // The desktop association they describe.
    const std::string mimeType = "application/x-heliox-install-hlx.data";
    const std::string package =
        testing::Sandbox::read(sandbox_.dataHome() + "/mime/packages/heliox-install-t-hlx_2Edata.xml");
    EXPECT_NE(package.find("<mime-type type=\"" + mimeType + "\">"), std::string::npos) << package;
    EXPECT_NE(package.find("<glob pattern=\"*.dat\"/>"), std::string::npos) << package;
    EXPECT_NE(package.find("<comment>HELIOX solar data</comment>"), std::string::npos) << package;
    const std::string opener = sandbox_.dataHome() + "/applications/heliox-install-t-hlx_2Edata.desktop";
    EXPECT_EQ(desktopKey(opener, "Exec"), dest_ + "/hlx202w %f");
    EXPECT_EQ(desktopKey(opener, "MimeType"), mimeType + ";");
    const std::string mimeApps = testing::Sandbox::read(sandbox_.configHome() + "/mimeapps.list");
    EXPECT_NE(mimeApps.find("[Default Applications]\n" + mimeType + "=heliox-install-t-hlx_2Edata.desktop\n"),
              std::string::npos) << mimeApps;
    if (testing::haveTool("update-mime-database")) {
        const std::string globs = testing::Sandbox::read(sandbox_.dataHome() + "/mime/globs2");
        EXPECT_NE(globs.find(mimeType + ":*.dat"), std::string::npos) << globs;
    }
}

TEST_F(InstallEngineTest, InstalledDesktopFilesPassTheValidator) {
    if (!testing::haveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    ASSERT_NO_FATAL_FAILURE(install());
    for (const std::string& file :
         {menuPaths_.itemEntryPath("HELIOX", "Solar Plot"), menuPaths_.itemEntryPath("HELIOX", "hlx202w"),
          menuPaths_.directoryEntryPath("HELIOX"),
          sandbox_.dataHome() + "/applications/heliox-install-t-hlx_2Edata.desktop"}) {
        const auto [status, output] = validateDesktopFile(file);
        EXPECT_EQ(status, 0) << file << "\n" << output;
    }
}

TEST_F(InstallEngineTest, TruncatedCompressedFileFailsAndKeepsEarlierFiles) {
    // The last file of the chosen parts loses its end on the disk.
    const std::string damaged = dist_ + "/graph.dat_";
    fs::resize_file(damaged, fs::file_size(damaged) - 16);
    ASSERT_NO_FATAL_FAILURE(prepare());

    EXPECT_FALSE(CopyStep(app_, boxes_, window_).copyAllFiles());

    const std::string target = dest_ + "/data/graph.dat";
    ASSERT_EQ(boxes_.calls().size(), 1u) << ::testing::PrintToString(boxes_.texts());
    EXPECT_EQ(boxes_.calls()[0].text, "Error writing " + target + "!");
    EXPECT_EQ(boxes_.calls()[0].caption, "HELIOX Setup");
    EXPECT_EQ(boxes_.calls()[0].style, platform::MB_ICONSTOP | platform::MB_OK);
    EXPECT_EQ(boxes_.beeps(), (std::vector<unsigned>{platform::MB_ICONHAND}));
    EXPECT_EQ(window_.destroys, 1);
    EXPECT_EQ(window_.names.size(), 4u);
    EXPECT_EQ(window_.bar, 54);

    // Nothing is undone: the first part stays installed, the damaged file
    // keeps what was written of it, and the step went no further.
    expectInstalled("hlx202w", program_);
    expectInstalled("hlx202w.png", icon_);
    expectInstalled("hlx202w.hlp", help_);
    const Bytes partial = readBytes(target);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_LT(partial.size(), data_.size());
    EXPECT_TRUE(std::equal(partial.begin(), partial.end(), data_.begin())) << "not a prefix of the original";
    EXPECT_FALSE(fs::exists(dest_ + "/extras"));
}

}  // namespace
}  // namespace install
