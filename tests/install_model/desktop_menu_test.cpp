// The desktop menu receiver: groups and items as menu files and desktop
// entries in a temporary XDG tree.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/desktop_entry.h"
#include "install/desktop_menu.h"
#include "install/registration_database.h"
#include "platform/ini_profile.h"
#include "platform/scripted_message_boxes.h"
#include "sandbox.h"

namespace install {
namespace {

namespace fs = std::filesystem;

// Succeeds when the shell's command -v finds the name. The name is pasted into the shell text
// unquoted, so it must be one plain word.
bool toolAvailable(const char* name) { return runTool({"sh", "-c", std::string{"command -v "} + name}); }

// Runs desktop-file-validate and gives its verdict with its output.
::testing::AssertionResult validEntry(const std::string& path) {
    // The two paths travel as $1 and $2, with the second sh filling $0, so a blank in a path needs
    // no quoting. The output file sits beside the entry and is removed before the verdict, so it
    // does not show up in later folder listings.
    const std::string output = path + ".validate";
    const std::string command = "desktop-file-validate \"$1\" >\"$2\" 2>&1";
    const bool ok = runTool({"sh", "-c", command, "sh", path, output});
    std::string text;
    platform::readWholeFile(output, text);
    fs::remove(output);
    // Both signs must agree: a successful exit and no "error" in the output. Warnings alone do not
    // fail an entry, but they are not reported either.
    if (ok && text.find("error") == std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << ":\n" << testing::Sandbox::read(path) << text;
}

// A folder that cannot be opened gives an empty list, because the error code form of
// directory_iterator then yields the end iterator. Iteration order is unspecified, hence the sort
// before comparing with a fixed list.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Googletest builds a new fixture for each test, so no groups carry over between tests. The menu
// is left unstarted here, because some tests check what happens before start() or call it through
// another step.
class DesktopMenuTest : public ::testing::Test {
protected:
    testing::Sandbox sandbox;
    DesktopMenu menu;  // built after the sandbox, so from its variables
    std::string applications() const { return sandbox.dataHome() + "/applications"; }
};

TEST_F(DesktopMenuTest, UsesTheSandboxFolders) {
    ASSERT_TRUE(menu.start());
    EXPECT_TRUE(fs::is_directory(sandbox.dataHome() + "/applications"));
    EXPECT_TRUE(fs::is_directory(sandbox.dataHome() + "/desktop-directories"));
    EXPECT_TRUE(fs::is_directory(sandbox.configHome() + "/menus/applications-merged"));
    EXPECT_EQ(menu.menuFilePath("Heliox"),
              sandbox.configHome() + "/menus/applications-merged/heliox-install-g-Heliox.menu");
}

TEST_F(DesktopMenuTest, GroupWithItemsMakesValidEntries) {
    ASSERT_TRUE(menu.start());
    ASSERT_TRUE(menu.execute("[CreateGroup(Heliox Tools)]"));
    EXPECT_TRUE(menu.execute("[ShowGroup(Heliox Tools,1)]"));
    // The command line comes as quoted words: the program's path with its
    // blank stays one word, whether the file exists or not.
    const std::string program = sandbox.path("My Apps/hlx202w");
    // The fields are command line, name, icon, three numbers and working folder. The three numbers
    // leave no trace in the expected entry; the last field becomes Path.
    ASSERT_TRUE(menu.execute("[AddItem(\"" + program + "\" \"a b\" 100% $HOME,Plot Program,/opt/plot.png,"
                             "65535,30000,30000,/opt/My Apps)]"));
    ASSERT_TRUE(menu.execute("[AddItem(/opt/hlx/Convert.exe)]"));

    const std::string plot = menu.itemEntryPath("Heliox Tools", "Plot Program");
    EXPECT_EQ(fs::path(plot).filename(), "heliox-install-g-Heliox_20Tools-Plot_20Program.desktop");
    // Exec is escaped in two layers. Quoting turns $HOME into "\$HOME", then the string rule
    // doubles the backslash, which gives two in the file. A percent sign is doubled as well, since
    // a single one would start a field code: 100% becomes 100%%. Words with a blank stay quoted.
    EXPECT_EQ(testing::Sandbox::read(plot),
              "[Desktop Entry]\nType=Application\nName=Plot Program\n"
              "Exec=\"" + program + "\" \"a b\" 100%% \"\\\\$HOME\"\n"
              "Icon=/opt/plot.png\nPath=/opt/My Apps\n");
    // An item without a name takes its program's.
    const std::string convert = menu.itemEntryPath("Heliox Tools", "Convert");
    // The derived name drops the folder and .exe, while Exec keeps the full path. Finding Name
    // directly followed by Exec also shows that nothing is written between them.
    EXPECT_NE(testing::Sandbox::read(convert).find("Name=Convert\nExec=/opt/hlx/Convert.exe\n"), std::string::npos);

    const std::string menuFile = testing::Sandbox::read(menu.menuFilePath("Heliox Tools"));
    EXPECT_NE(menuFile.find("<Directory>heliox-install-g-Heliox_20Tools.directory</Directory>"), std::string::npos);
    EXPECT_NE(menuFile.find("<Filename>" + fs::path(plot).filename().string() + "</Filename>"), std::string::npos);
    EXPECT_NE(menuFile.find("<Filename>" + fs::path(convert).filename().string() + "</Filename>"), std::string::npos);

    // The skip comes last because GTEST_SKIP returns from the test: the comparisons above still
    // run, and still count, where the validator is absent.
    if (!toolAvailable("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_TRUE(validEntry(plot));
    EXPECT_TRUE(validEntry(convert));
    EXPECT_TRUE(validEntry(menu.directoryEntryPath("Heliox Tools")));
}

TEST_F(DesktopMenuTest, NamesInTheWindowsCharacterSetBecomeUtf8) {
    // A script written on an older system spells "Caf\u00e9" with the single byte 0xE9.
    ASSERT_TRUE(menu.start());
    ASSERT_TRUE(menu.execute("[CreateGroup(Caf\xE9 Tools)]"));
    // Byte 0x80 tells Windows-1252 from Latin-1: only the former makes it the euro sign, E2 82 AC
    // in UTF-8. In these literals the character after a hex escape must not be a hex digit, or the
    // compiler would read it as part of the escape.
    ASSERT_TRUE(menu.execute("[AddItem(/opt/hlx/plot,Caf\xE9 Plot \x80)]"));
    // The path lookups take the same raw bytes as the commands, not the UTF-8 form.
    const std::string item = menu.itemEntryPath("Caf\xE9 Tools", "Caf\xE9 Plot \x80");
    EXPECT_NE(testing::Sandbox::read(item).find("Name=Caf\xC3\xA9 Plot \xE2\x82\xAC\n"), std::string::npos);
    EXPECT_NE(testing::Sandbox::read(menu.directoryEntryPath("Caf\xE9 Tools")).find("Name=Caf\xC3\xA9 Tools\n"),
              std::string::npos);

    if (!toolAvailable("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_TRUE(validEntry(item));
    EXPECT_TRUE(validEntry(menu.directoryEntryPath("Caf\xE9 Tools")));
}

TEST_F(DesktopMenuTest, DeleteItemActsOnTheCurrentGroup) {
    ASSERT_TRUE(menu.start());
    ASSERT_TRUE(menu.execute("[CreateGroup(A)]"));
    ASSERT_TRUE(menu.execute("[AddItem(/bin/a,Same)]"));
    ASSERT_TRUE(menu.execute("[CreateGroup(B)]"));
    // Both groups hold an item of the same name, so a deletion that went by item name alone would
    // show up in the wrong group.
    ASSERT_TRUE(menu.execute("[AddItem(/bin/b,Same)]"));
    // CreateGroup(B) had made B current; showing A switches back, so the deletion below must hit
    // A.
    EXPECT_TRUE(menu.execute("[ShowGroup(A,1)]"));
    EXPECT_TRUE(menu.execute("[DeleteItem(Same)]"));
    EXPECT_FALSE(fs::exists(menu.itemEntryPath("A", "Same")));
    EXPECT_TRUE(fs::exists(menu.itemEntryPath("B", "Same")));
    EXPECT_EQ(testing::Sandbox::read(menu.menuFilePath("A")).find("<Filename>"), std::string::npos);
    EXPECT_FALSE(menu.execute("[DeleteItem()]"));  // nothing of that name

    // A group that cannot be shown leaves none current: its items never
    // reach, nor delete from, the group shown before.
    EXPECT_FALSE(menu.execute("[ShowGroup(Missing,1)]"));
    EXPECT_FALSE(menu.execute("[DeleteItem(Same)]"));
    EXPECT_TRUE(fs::exists(menu.itemEntryPath("B", "Same")));
}

TEST_F(DesktopMenuTest, DeleteGroupRemovesOnlyItsOwnFiles) {
    ASSERT_TRUE(menu.start());
    sandbox.write("data/applications/other.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(menu.execute("[CreateGroup(A)]"));
    ASSERT_TRUE(menu.execute("[AddItem(/bin/a,One)]"));
    ASSERT_TRUE(menu.execute("[AddItem(/bin/a,Two)]"));
    // The name AB begins with A, so matching files on the bare group name would take this group's
    // item too. The hyphen after the group part keeps heliox-install-g-A- apart from
    // heliox-install-g-AB-.
    ASSERT_TRUE(menu.execute("[CreateGroup(AB)]"));
    ASSERT_TRUE(menu.execute("[AddItem(/bin/b,Three)]"));

    EXPECT_TRUE(menu.execute("[DeleteGroup(A)]"));
    EXPECT_EQ(namesIn(applications()),
              (std::vector<std::string>{"heliox-install-g-AB-Three.desktop", "other.desktop"}));
    EXPECT_FALSE(fs::exists(menu.menuFilePath("A")));
    EXPECT_FALSE(fs::exists(menu.directoryEntryPath("A")));
    EXPECT_TRUE(fs::exists(menu.menuFilePath("AB")));
    EXPECT_FALSE(menu.execute("[DeleteGroup(A)]"));  // gone already
}

TEST_F(DesktopMenuTest, NamesCannotLeaveTheMenuFolders) {
    ASSERT_TRUE(menu.start());
    // The last name contains command syntax. The whole text must be read as one command with an
    // odd name, not as two commands, or the item looked up under the full name would not exist.
    for (const char* name : {"../../escape", "/etc/passwd", "..", "a/b", "x)][DeleteGroup(B"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(menu.execute(std::string{"[CreateGroup("} + name + ")]"));
        ASSERT_TRUE(menu.execute(std::string{"[AddItem(/bin/true,"} + name + ")]"));
        const fs::path item = menu.itemEntryPath(name, name);
        EXPECT_EQ(item.parent_path(), applications());
        EXPECT_TRUE(fs::exists(item));
        EXPECT_EQ(fs::path(menu.menuFilePath(name)).parent_path(),
                  sandbox.configHome() + "/menus/applications-merged");
    }
    // Even if each dot grew to a three-character escape, 765 in all, the part must stay within 80.
    // A prefix of 17, two such parts, a hyphen and .desktop then come to at most 186 characters,
    // under the usual file name limit of 255.
    EXPECT_LE(fileNamePart(std::string(255, '.')).size(), 80u);
    // These names differ only in their 201st character, so simply cutting them short would give
    // two groups or items the same file.
    EXPECT_NE(fileNamePart(std::string(200, 'a') + "1"), fileNamePart(std::string(200, 'a') + "2"));
}

TEST_F(DesktopMenuTest, RefusesWhatItCannotDo) {
    EXPECT_FALSE(menu.execute("[AddItem(/bin/a,NoGroup)]"));  // no current group
    ASSERT_TRUE(menu.start());
    // In order: empty text, no brackets, no closing bracket, an unknown command, an empty group
    // name and a group that was not created.
    for (const char* text : {"", "CreateGroup(A)", "[CreateGroup(A)", "[Reload(A)]", "[CreateGroup()]",
                             "[ShowGroup(Unknown,1)]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(menu.execute(text));
    }
    // With a group current, the refusals below can only come from the missing command line.
    ASSERT_TRUE(menu.execute("[CreateGroup(A)]"));
    EXPECT_FALSE(menu.execute("[AddItem(,Name)]"));  // no command line
    EXPECT_FALSE(menu.execute("[AddItem()]"));
}

TEST_F(DesktopMenuTest, StartFailsWhenTheFoldersCannotBeMade) {
    // A regular file in the data folder's place stops folders from being made beneath it, even for
    // root, whom removed write permission would not stop.
    sandbox.write("data", "a file where the folder should be");
    EXPECT_FALSE(DesktopMenu{}.start());
}

TEST_F(DesktopMenuTest, BothStepsFromAScript) {
    CInstallApp app;
    // DeleteGroup names a group that does not exist yet. The menu refuses such a command, but the
    // step must still succeed and show no message box. Since the same name is added again,
    // deletion has to come before creation.
    const auto script = platform::IniDocument::parse(
        "[Parameters]\nSectionCount=1\nSection1=Program\n"
        "[Program]\nDeleteGroup=HELIOX\nAddGroup=HELIOX\nAddItemCount=1\n"
        "AddItem1=%O/hlx202w %O/graph.dat,Solar Plot,%O/hlx202w.png,0,%O\n"
        "RegCount=3\nReg1=.dat,HLX.Data\nReg2=HLX.Data,HELIOX solar data\n"
        "Reg3=HLX.Data\\shell\\open\\command,%O/hlx202w %%1\n");
    app.readSections(script);
    // Set after the sections are read, so %O must be expanded when the steps run, not while the
    // script is parsed: %O/hlx202w becomes /opt/heliox/hlx202w.
    app.destination = "/opt/heliox";
    platform::ScriptedMessageBoxes boxes;
    RegistrationFile registry;
    EXPECT_TRUE(registerFileTypes(app, registry));
    // The test does not call start() on the menu itself; the step has to work with a menu handed
    // over unstarted.
    EXPECT_TRUE(updateProgramManager(app, menu, boxes));
    EXPECT_TRUE(boxes.calls().empty());

    const std::string item = menu.itemEntryPath("HELIOX", "Solar Plot");
    EXPECT_EQ(testing::Sandbox::read(item),
              "[Desktop Entry]\nType=Application\nName=Solar Plot\n"
              "Exec=/opt/heliox/hlx202w /opt/heliox/graph.dat\n"
              "Icon=/opt/heliox/hlx202w.png\nPath=/opt/heliox\n");
    const std::string opener = registry.openerEntryPath("HLX.Data");
    // The script's %%1 stands for a literal %1, the file argument of the registered command, which
    // the desktop entry spells %f.
    EXPECT_NE(testing::Sandbox::read(opener).find("Exec=/opt/heliox/hlx202w %f\n"), std::string::npos);
    if (!toolAvailable("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    EXPECT_TRUE(validEntry(item));
    EXPECT_TRUE(validEntry(opener));
}

}  // namespace
}  // namespace install
