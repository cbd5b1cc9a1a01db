// A real distribution made by dist/make_distribution.sh from the built
// install program, installed into a temporary home: once through the flow
// with its dialogs answered, once by the program in its unattended mode.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "install/desktop_entry.h"
#include "install/desktop_menu.h"
#include "install/install_manifest.h"
#include "install/install_flow.h"
#include "install/registration_database.h"
#include "tests/install_app/flow_fakes.h"
#include "tests/install_model/desktop_exec.h"
#include "tests/install_model/sandbox.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace install {
namespace {

namespace fs = std::filesystem;

bool haveTool(const char* name) { return runTool({"sh", "-c", std::string("command -v ") + name}); }

// Runs a program with its standard error into errorPath; its exit status,
// or -1 when it could not be run or did not exit.
int runProgram(const std::vector<std::string>& arguments, const std::string& errorPath) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isExecutable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0;
}

class DistributionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("mscompress")) GTEST_SKIP() << "mscompress is not installed";
        fs::create_directories(sandbox.path("home"));
        // The built plotter and its help when they are there; stand-ins
        // otherwise. The plotter is stripped here, as the script would, so that
        // compressing it stays quick and its bytes are known.
        plotter = sandbox.path("hlx202w");
        if (!fs::exists(HLX_BUILT_PLOTTER) || !runTool({"strip", "-o", plotter, HLX_BUILT_PLOTTER})) {
            testsupport::writeText(plotter, "#!/bin/sh\necho plot\n");
        }
        fs::permissions(plotter, fs::perms(0755));
        help = std::string(HLX_SOURCE_ROOT) + "/plotter/res/help/hlx202w_help.html";
        if (!fs::exists(help)) {
            help = sandbox.path("help.html");
            testsupport::writeText(help, "<html><body>Help</body></html>\n");
        }
        ASSERT_TRUE(runTool({"sh", std::string(HLX_SOURCE_ROOT) + "/dist/make_distribution.sh", "--out", dist,
                             "--installer", HLX_INSTALL_PROGRAM, "--plotter", plotter, "--help-file", help, "--no-strip"}));
    }

    // The installed files, byte for byte, with the program still executable.
    void expectInstalled(const std::string& folder) {
        EXPECT_EQ(testsupport::readText(folder + "/hlx202w"), testsupport::readText(plotter));
        EXPECT_TRUE(isExecutable(folder + "/hlx202w"));
        EXPECT_EQ(testsupport::readText(folder + "/hlx202w_help.html"), testsupport::readText(help));
        EXPECT_EQ(testsupport::readText(folder + "/GRAPH.DAT"), testsupport::readText(data));
        EXPECT_EQ(testsupport::readText(folder + "/hlx202w.png"), testsupport::readText(dist + "/hlx202w.png"));
    }

    testing::Sandbox sandbox;
    std::string dist = sandbox.path("dist");
    std::string home = sandbox.path("home");
    std::string plotter;
    std::string help;
    std::string data = std::string(HLX_SOURCE_ROOT) + "/data/sample.dat";
};

TEST_F(DistributionTest, TheFlowInstallsEveryPartWithMenuAndAssociation) {
    CInstallApp app;
    app.programPath = dist + "/install";
    testing::FlowRig rig;
    DesktopMenu menu;
    RegistrationFile registry;
    const std::string folder = home + "/heliox";
    rig.ui.destinationAnswers = {{IDC_CONTINUE, folder}};
    InstallFlow flow(app, {rig.ui, rig.boxes, menu, registry, rig.opener, rig.session});

    ASSERT_TRUE(flow.run());
    EXPECT_EQ(rig.entries("destination"), std::vector<std::string>{"destination " + folder});
    // Only the sample data is optional, so there is nothing to choose between.
    EXPECT_TRUE(rig.entries("options").empty());
    EXPECT_TRUE(rig.entries("box").empty());
    expectInstalled(folder);

    const std::string item = menu.itemEntryPath("HELIOX", "HELIOX Solar Plot");
    EXPECT_NE(testing::Sandbox::read(item).find("Exec=" + folder + "/hlx202w"), std::string::npos) << item;
    EXPECT_TRUE(fs::exists(menu.itemEntryPath("HELIOX", "HELIOX Sample Data")));
    EXPECT_TRUE(fs::exists(menu.menuFilePath("HELIOX")));

    const std::vector<std::pair<std::string, std::string>> pairs = {
        {".dat", "HLX.Data"},
        {"HLX.Data", "HELIOX solar data"},
        {"HLX.Data\\shell\\open\\command", folder + "/hlx202w %1"},
    };
    EXPECT_EQ(registry.pairs(), pairs);
    EXPECT_TRUE(fs::exists(registry.openerEntryPath("HLX.Data")));

    EXPECT_EQ(rig.entries("read me"), std::vector<std::string>{"read me Read Me"});
    EXPECT_TRUE(rig.ui.lastReadMeBody.starts_with("HELIOX Solar Data Plot Utility 2.02W\r\n"));
    EXPECT_EQ(rig.entries("open"), std::vector<std::string>{"open " + folder + "/hlx202w in " + folder + "/"});
}

TEST_F(DistributionTest, UnattendedRunsSucceedOrFailWithTheirExitCodes) {
    const std::string errors = sandbox.path("errors.txt");
    ASSERT_EQ(runProgram({dist + "/install", "--unattended"}, errors), 0) << testing::Sandbox::read(errors);
    EXPECT_EQ(testing::Sandbox::read(errors), "Setup Success: The setup process was successful!\n");
    expectInstalled(home + "/heliox");  // the script's destination, in the home folder
    EXPECT_TRUE(fs::exists(RegistrationFile().pairsFilePath()));

    const std::string other = sandbox.path("elsewhere");
    ASSERT_EQ(runProgram({dist + "/install", "--unattended", "--dir", other}, errors), 0)
        << testing::Sandbox::read(errors);
    expectInstalled(other);

    // A file missing from the distribution: the disk prompt is answered Cancel.
    fs::remove(dist + "/sample.dat_");
    EXPECT_EQ(runProgram({dist + "/install", "--unattended", "--dir", sandbox.path("third")}, errors), 1);
    const std::string said = testing::Sandbox::read(errors);
    EXPECT_NE(said.find("HELIOX Setup: Insert disk 1.\n"), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with("Setup Failed: The setup process is incomplete.\n")) << said;

    EXPECT_EQ(runProgram({dist + "/install", "--unattended", "--bogus"}, errors), 2);
    EXPECT_NE(testing::Sandbox::read(errors).find("usage: install --unattended"), std::string::npos);
}

// Every file and folder under the sandbox's home and desktop folders, with
// the files' bytes and modes, to compare whole trees.
std::map<std::string, std::string> treeOf(const testing::Sandbox& sandbox) {
    std::map<std::string, std::string> tree;
    for (const std::string top : {"home", "data", "config"}) {
        std::error_code error;
        const fs::path root = sandbox.path(top);
        if (!fs::exists(root, error)) continue;
        tree[top + "/"] = "folder";
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            const std::string name = top + "/" + fs::relative(it->path(), root).string();
            if (it->is_directory()) tree[name + "/"] = "folder";
            else tree[name] = std::to_string(static_cast<unsigned>(fs::status(it->path()).permissions())) + " " +
                              testsupport::readText(it->path().string());
        }
    }
    return tree;
}

// Keys that are in one tree and not the other, or differ.
std::vector<std::string> differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
    std::vector<std::string> names;
    for (const auto& [name, contents] : a)
        if (!b.contains(name) || b.at(name) != contents) names.push_back(name);
    for (const auto& [name, contents] : b)
        if (!a.contains(name)) names.push_back(name);
    return names;
}

// A menu item or file association that works: the words of its Exec key
// name a program that is there (or one on PATH) and files that are there.
::testing::AssertionResult runsExistingFiles(const std::string& entryPath) {
    const std::string entry = testing::Sandbox::read(entryPath);
    const auto words = testing::parseExec(testing::execOf(entry), "/tmp/some file.dat");
    if (!words || words->empty()) return ::testing::AssertionFailure() << "bad Exec in " << entryPath << ":\n" << entry;
    const std::string& program = words->front();
    if (program.find('/') == std::string::npos ? !haveTool(program.c_str()) : !isExecutable(program))
        return ::testing::AssertionFailure() << "no program " << program << " for " << entryPath;
    for (std::size_t i = 1; i < words->size(); ++i)
        if ((*words)[i].starts_with("/") && (*words)[i] != "/tmp/some file.dat" && !fs::exists((*words)[i]))
            return ::testing::AssertionFailure() << "no file " << (*words)[i] << " for " << entryPath;
    return ::testing::AssertionSuccess();
}

TEST_F(DistributionTest, AFolderWithBlanksGetsWorkingMenuItemsAndUninstallsToNothing) {
    fs::create_directories(home + "/My Apps");
    const auto before = treeOf(sandbox);
    const std::string folder = home + "/My Apps/heliox  2";
    const std::string errors = sandbox.path("errors.txt");
    auto install = [&] {
        ASSERT_EQ(runProgram({dist + "/install", "--unattended", "--dir", folder}, errors), 0)
            << testing::Sandbox::read(errors);
    };
    auto uninstall = [&](const std::string& which) {
        return runProgram({"/bin/sh", "-c", "exec \"$0\" --uninstall \"$1\" --unattended >\"$2\"",
                           dist + "/install", which, sandbox.path("report.txt")},
                          errors);
    };
    const std::string report = sandbox.path("report.txt");

    install();
    expectInstalled(folder);
    DesktopMenu menu;
    RegistrationFile registry;
    for (const char* item : {"HELIOX Solar Plot", "HELIOX Help", "HELIOX Sample Data"})
        EXPECT_TRUE(runsExistingFiles(menu.itemEntryPath("HELIOX", item)));
    EXPECT_TRUE(runsExistingFiles(registry.openerEntryPath("HLX.Data")));
    EXPECT_TRUE(fs::exists(folder + "/" + std::string{kManifestName}));

    EXPECT_EQ(uninstall(folder), 0) << testing::Sandbox::read(report) << testing::Sandbox::read(errors);
    EXPECT_TRUE(testing::Sandbox::read(report).ends_with(" removed.\n")) << testing::Sandbox::read(report);
    EXPECT_EQ(differences(before, treeOf(sandbox)), std::vector<std::string>{});

    // Installed twice over, one file changed by the user: that file stays, and
    // with it the folder that holds it; everything else goes.
    install();
    install();
    testsupport::writeText(folder + "/GRAPH.DAT", "my own data\n");
    EXPECT_EQ(uninstall(folder), 1);
    const std::string said = testing::Sandbox::read(report);
    EXPECT_NE(said.find("kept " + folder + "/GRAPH.DAT: changed since it was installed\n"), std::string::npos) << said;
    EXPECT_EQ(differences(before, treeOf(sandbox)),
              (std::vector<std::string>{"home/My Apps/heliox  2/", "home/My Apps/heliox  2/GRAPH.DAT"}));

    // No manifest there any more: refused, and nothing is touched.
    const auto now = treeOf(sandbox);
    EXPECT_EQ(uninstall(folder), 1);
    EXPECT_NE(testing::Sandbox::read(report).find("Nothing was removed: no installation manifest"), std::string::npos);
    EXPECT_EQ(treeOf(sandbox), now);

    // A usage error.
    EXPECT_EQ(runProgram({dist + "/install", "--uninstall"}, errors), 2);
    EXPECT_NE(testing::Sandbox::read(errors).find("install --uninstall DIRECTORY [--unattended]"), std::string::npos);
}

// Without a display the dialogs cannot be shown: the program says so, and
// that the unattended forms need none, and fails, whether no display is
// named at all or the one named cannot be opened.
TEST(InstallProgram, WithoutADisplayItSaysSoAndFails) {
    testing::Sandbox sandbox;
    const std::string errors = sandbox.path("errors.txt");
    const std::string folder = sandbox.path("installed");
    fs::create_directories(folder);
    const std::vector<std::string> noDisplay = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                                "-u", "QT_QPA_PLATFORM"};
    const std::vector<std::string> closedDisplay = {"/usr/bin/env", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
                                                    "DISPLAY=:" + std::to_string(4000 + ::getpid() % 1000)};
    for (const auto& environment : {noDisplay, closedDisplay}) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{}, std::vector<std::string>{"--uninstall", folder}}) {
            std::vector<std::string> command = environment;
            command.push_back(HLX_INSTALL_PROGRAM);
            command.insert(command.end(), arguments.begin(), arguments.end());
            SCOPED_TRACE(command.back() + " with " + environment.back());
            EXPECT_EQ(runProgram(command, errors), 1);
            const std::string said = testing::Sandbox::read(errors);
            EXPECT_NE(said.find("install: the setup dialogs need a display"), std::string::npos) << said;
            EXPECT_NE(said.find("install --uninstall DIRECTORY --unattended work without one"), std::string::npos);
        }
    }
    EXPECT_TRUE(fs::exists(folder));
}

// The script empties the folder it makes; it must never empty one that holds
// its own sources or someone's files. It runs here from a copy of its folder.
TEST_F(DistributionTest, MakesOnlyNewOrItsOwnFolders) {
    const std::string tree = sandbox.path("tree");
    fs::create_directories(tree + "/dist");
    for (const char* name : {"make_distribution.sh", "make_images.py", "install.INF.in", "install.TXT"})
        fs::copy_file(std::string(HLX_SOURCE_ROOT) + "/dist/" + name, tree + "/dist/" + name);
    testsupport::writeText(tree + "/README.md", "the sources\n");
    const std::string errors = sandbox.path("errors.txt");
    auto make = [&](const std::string& out) {
        return runProgram({"/bin/sh", tree + "/dist/make_distribution.sh", "--out", out, "--installer",
                           HLX_INSTALL_PROGRAM, "--plotter", plotter, "--help-file", help, "--data", data,
                           "--no-strip"},
                          errors);
    };
    const std::vector<std::string> sources = {tree + "/README.md", tree + "/dist/make_distribution.sh",
                                              tree + "/dist/install.INF.in"};

    const struct {
        const char* name;
        std::string out;
    } refused[] = {{"the script's own folder", tree + "/dist"},
                   {"the source tree", tree},
                   {"a folder above it", sandbox.root()},
                   {"the same folder spelt otherwise", tree + "/dist/../dist/."}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(make(row.out), 1);
        EXPECT_NE(testing::Sandbox::read(errors).find("refusing"), std::string::npos) << testing::Sandbox::read(errors);
        for (const std::string& file : sources) EXPECT_TRUE(fs::exists(file)) << file;
    }

    // Someone's folder with files in it stays as it is.
    const std::string theirs = sandbox.path("theirs");
    fs::create_directories(theirs);
    testsupport::writeText(theirs + "/letter.txt", "keep me\n");
    EXPECT_EQ(make(theirs), 1);
    EXPECT_EQ(testing::Sandbox::read(theirs + "/letter.txt"), "keep me\n");

    // A new folder, an empty one, and a folder the script made before.
    const std::string fresh = sandbox.path("fresh");
    ASSERT_EQ(make(fresh), 0) << testing::Sandbox::read(errors);
    EXPECT_TRUE(fs::exists(fresh + "/install.INF"));
    testsupport::writeText(fresh + "/stale.txt", "from before\n");
    ASSERT_EQ(make(fresh), 0) << testing::Sandbox::read(errors);
    EXPECT_FALSE(fs::exists(fresh + "/stale.txt"));
    const std::string empty = sandbox.path("empty");
    fs::create_directories(empty);
    EXPECT_EQ(make(empty), 0) << testing::Sandbox::read(errors);
}

}  // namespace
}  // namespace install
