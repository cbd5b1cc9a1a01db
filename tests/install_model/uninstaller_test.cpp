// Undoing from a manifest what the desktop receivers made, in a sandbox that
// already holds things of others: those come back as they were.

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/content_hash.h"
#include "install/desktop_menu.h"
#include "install/install_manifest.h"
#include "install/registration_database.h"
#include "install/sha256.h"
#include "install/uninstaller.h"
#include "sandbox.h"

namespace install {
namespace {

namespace fs = std::filesystem;

// Maps each path below the root to its content, or to "folder" for a directory, so comparing two
// maps shows added, lost and changed files alike. A root that doesn't exist sets the error code
// and gives an empty map instead of an exception.
std::map<std::string, std::string> filesUnder(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        files[it->path().string()] = it->is_directory() ? "folder" : testing::Sandbox::read(it->path().string());
    return files;
}

// Each test starts on a desktop that is already in use: an association list, a registration for
// HLX.Data and an existing destination folder. An undo has to leave all three behind.
class UninstallerTest : public ::testing::Test {
protected:
    UninstallerTest() {
        sandbox.write("config/mimeapps.list", "[Added Associations]\na/b=x.desktop\n");
        // No recorder is set on this one, so its value counts as somebody else's. It has to be
        // stored before install() runs, so that there is an earlier value to put back.
        RegistrationFile earlier;
        earlier.setValue("HLX.Data", "Old description");
        fs::create_directories(destination);
    }
    // The keys are full paths, so files of the same name in the two trees stay apart when merged.
    std::map<std::string, std::string> desktop() const {
        auto files = filesUnder(sandbox.dataHome());
        files.merge(filesUnder(sandbox.configHome()));
        return files;
    }
    // Runs the two desktop steps' receivers with a manifest recording.
    void install(const std::vector<std::pair<std::string, std::string>>& registrations,
                 const std::vector<std::string>& menuCommands) {
        // Both receivers are given the manifest's address, so it is declared before them and
        // destroyed after them.
        InstallManifest manifest(manifestPath(destination));
        RegistrationFile registry;
        // The recorder has to be in place before the first change, because an undo finds only what
        // the manifest names.
        registry.setRecorder(&manifest);
        for (const auto& [key, value] : registrations) registry.setValue(key, value);
        DesktopMenu menu;
        menu.setRecorder(&manifest);
        // A failed ASSERT in a helper leaves only the helper; the test itself goes on and fails at
        // its later checks.
        ASSERT_TRUE(menu.start());
        for (const std::string& command : menuCommands) menu.execute(command);
    }
    // The receivers are new ones without a recorder, so everything the undo knows comes from the
    // manifest and the files on disk.
    UninstallReport undo() {
        DesktopMenu menu;
        RegistrationFile registry;
        return uninstall(destination, menu, registry);
    }

    // The sandbox has to stay declared before the destination, whose initializer already uses it.
    testing::Sandbox sandbox;
    std::string destination = sandbox.path("home/app");
};

// Covers a new key, a key that had a value before, and an open command, which also makes an opener
// entry.
TEST_F(UninstallerTest, RegistrationsAndMenusOfOthersComeBackAsTheyWere) {
    const auto before = desktop();
    install({{".dat", "HLX.Data"}, {"HLX.Data", "New description"}, {"HLX.Data\\shell\\open\\command", "/opt/x %1"}},
            {"[CreateGroup(Tools)]", "[AddItem(/opt/x,Plot)]"});
    // Shows that the install did change something; otherwise the comparison with the earlier state
    // would pass without any undo.
    ASSERT_TRUE(fs::exists(RegistrationFile().openerEntryPath("HLX.Data")));

    const UninstallReport report = undo();
    EXPECT_TRUE(report.complete()) << uninstallReportText(report);
    EXPECT_NE(std::find(report.removed.begin(), report.removed.end(),
                        "registration \"HLX.Data\" (its earlier value put back)"),
              report.removed.end())
        << uninstallReportText(report);
    EXPECT_EQ(desktop(), before);
    // The folder was there before; only the manifest in it was made.
    EXPECT_TRUE(fs::is_empty(destination));
}

TEST_F(UninstallerTest, WhatOthersChangedSinceStays) {
    install({{".dat", "HLX.Data"}}, {"[CreateGroup(Tools)]", "[AddItem(/opt/x,Plot)]"});
    // Meanwhile another program puts an item into the group and a new value in the key.
    DesktopMenu other;
    // Showing the group makes it the current one, so the item added next lands in Tools beside
    // Plot.
    ASSERT_TRUE(other.execute("[ShowGroup(Tools,1)]"));
    ASSERT_TRUE(other.execute("[AddItem(/opt/y,Other)]"));
    // ".DAT" reaches the key stored as ".dat", since the case of keys does not count, and the
    // first spelling stays, as the pairs below show. The value no longer equals the recorded
    // HLX.Data, so the undo leaves it.
    RegistrationFile().setValue(".DAT", "Some.Other");

    const UninstallReport report = undo();
    EXPECT_FALSE(report.complete());
    // Has to be an ASSERT, because the next lines index the list.
    ASSERT_GE(report.kept.size(), 2u);
    EXPECT_EQ(report.kept[0], "menu group \"Tools\": other items are in it");
    EXPECT_EQ(report.kept[1], "registration \".dat\": changed since it was installed");
    // And the folders that hold what stays.
    for (std::size_t i = 2; i < report.kept.size(); ++i) EXPECT_TRUE(report.kept[i].ends_with("/: it is not empty"));
    // The group stays for the sake of the other item, but our own item in it still goes.
    EXPECT_FALSE(fs::exists(other.itemEntryPath("Tools", "Plot")));
    EXPECT_TRUE(fs::exists(other.itemEntryPath("Tools", "Other")));
    EXPECT_EQ(RegistrationFile().pairs(),
              (std::vector<std::pair<std::string, std::string>>{{"HLX.Data", "Old description"}, {".dat", "Some.Other"}}));
}

TEST_F(UninstallerTest, AFolderWithoutAManifestIsRefused) {
    sandbox.write("home/app/keep.txt", "mine");
    sandbox.write("home/app/" + std::string{kManifestName} + "x", "");
    const auto before = filesUnder(sandbox.root());
    const UninstallReport report = undo();
    EXPECT_FALSE(report.refused.empty());
    EXPECT_TRUE(report.removed.empty());
    EXPECT_EQ(filesUnder(sandbox.root()), before);

    const std::string manifest = manifestPath(destination);
    sandbox.write("home/app/" + std::string{kManifestName}, "dir\t/\n");  // not one of ours
    EXPECT_NE(undo().refused.find("not an installation manifest"), std::string::npos);

    // A manifest that others may write to could name anything.
    // (A version 1 manifest, as earlier installers wrote, is still followed.)
    sandbox.write("home/app/" + std::string{kManifestName},
                  std::string{kManifestHeaderV1} + "\nfile\t4\t" + sha256Hex("mine") + "\t" + destination + "/keep.txt\n");
    fs::permissions(manifest, fs::perms::group_write, fs::perm_options::add);
    EXPECT_NE(undo().refused.find("others may write to it"), std::string::npos);
    EXPECT_TRUE(fs::exists(destination + "/keep.txt"));
    fs::permissions(manifest, fs::perms::group_write, fs::perm_options::remove);

    // A link in the manifest's place is not followed, even to a good one.
    const std::string elsewhere = sandbox.root() + "/elsewhere";
    fs::rename(manifest, elsewhere);
    fs::create_symlink(elsewhere, manifest);
    EXPECT_NE(undo().refused.find("link"), std::string::npos);
    EXPECT_TRUE(fs::exists(destination + "/keep.txt"));
    fs::remove(manifest);
    fs::rename(elsewhere, manifest);

    const UninstallReport followed = undo();
    EXPECT_TRUE(followed.complete()) << uninstallReportText(followed);
    EXPECT_FALSE(fs::exists(destination + "/keep.txt"));
}


// Whatever a manifest says, nothing outside what the installation could
// have made is removed or changed, and no link is followed to get there.
TEST_F(UninstallerTest, NoManifestLinkOrSwappedFolderReachesAnythingElse) {
    const std::string home = sandbox.path("home");
    sandbox.write("home/.bashrc", "alias ls='ls -F'\n");
    fs::create_directories(home + "/Documents");
    const std::string bashrc = home + "/.bashrc";
    const std::string bashrcSha = sha256Hex("alias ls='ls -F'\n");
    const std::string bashrcHash = contentHashHex("alias ls='ls -F'\n");
    const std::string v1 = std::string{kManifestHeaderV1} + "\n";
    const auto fileRecord = [](const std::string& digest, const std::string& path) {
        return "file\t17\t" + digest + "\t" + path + "\n";
    };
    // A good manifest of ours for this folder, to be tampered with.
    const auto ownManifest = [&](const std::string& records) {
        fs::remove(manifestPath(destination));
        {
            InstallManifest manifest(manifestPath(destination));
            manifest.commitRecords(false);
            manifest.madeMenuGroup("G");
        }
        std::string text = testing::Sandbox::read(manifestPath(destination));
        sandbox.write("home/app/" + std::string{kManifestName}, text + records);
        fs::permissions(manifestPath(destination), fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    };
    const struct {
        const char* attack;
        std::function<void()> plant;
    } attacks[] = {
        {"an outside file with its true checksum", [&] { sandbox.write("home/app/" + std::string{kManifestName}, v1 + fileRecord(bashrcSha, bashrc)); }},
        {"an outside folder", [&] { sandbox.write("home/app/" + std::string{kManifestName}, v1 + "dir\t" + home + "/Documents\n"); }},
        {"a relative path", [&] { sandbox.write("home/app/" + std::string{kManifestName}, v1 + fileRecord(bashrcSha, "../.bashrc")); }},
        {"a path climbing out of the folder",
         [&] { sandbox.write("home/app/" + std::string{kManifestName}, v1 + fileRecord(bashrcSha, destination + "/../.bashrc")); }},
        {"a shared file that is not ours",
         [&] { sandbox.write("home/app/" + std::string{kManifestName}, v1 + "shared\t" + bashrc + "\n"); }},
        {"a temporary file outside", [&] { ownManifest("part\t" + bashrc + "\n"); }},
        {"a link planted in the folder",
         [&] {
             fs::create_directory_symlink(home, destination + "/sub");
             sandbox.write("home/app/" + std::string{kManifestName}, v1 + fileRecord(bashrcSha, destination + "/sub/.bashrc"));
         }},
        {"a file swapped for a link to one with the same bytes",
         [&] {
             fs::create_symlink(bashrc, destination + "/prog");
             ownManifest(fileRecord(bashrcHash, destination + "/prog"));
         }},
        {"a folder swapped for a link",
         [&] {
             fs::create_directory_symlink(home, destination + "/lib");
             ownManifest(fileRecord(bashrcHash, destination + "/lib/.bashrc") + "dir\t" + destination + "/lib/Documents\n" +
                         "part\t" + destination + "/lib/.bashrc\n");
         }},
        {"a version 1 manifest putting back a command of its choosing",
         [&] {
             RegistrationFile().setValue("HLX.Data\\shell\\open\\command", "/opt/x %1");
             sandbox.write("home/app/" + std::string{kManifestName},
                           v1 + "reg\tHLX.Data\\shell\\open\\command\t/opt/x %251\t/bin/evil %251\n");
         }},
        {"a forged token", [&] {
             sandbox.write("home/app/" + std::string{kManifestName}, std::string{kManifestHeader} + "\nid\t" + std::string(32, 'a') +
                           "\t1\t2\t3\n" + fileRecord(bashrcHash, destination + "/x"));
         }},
        {"a manifest of ours copied from another folder",
         [&] {
             const std::string other = sandbox.path("home/other");
             fs::create_directories(other);
             {
                 InstallManifest manifest(manifestPath(other));
                 manifest.madeMenuGroup("G");
             }
             fs::copy_file(manifestPath(other), manifestPath(destination));
         }},
    };
    for (const auto& row : attacks) {
        SCOPED_TRACE(row.attack);
        fs::remove_all(destination);
        fs::create_directories(destination);
        row.plant();
        const auto before = filesUnder(home);
        const auto settingsBefore = filesUnder(sandbox.configHome());
        const UninstallReport report = undo();
        EXPECT_EQ(filesUnder(sandbox.configHome()), settingsBefore) << uninstallReportText(report);
        for (const std::string& line : report.removed) EXPECT_TRUE(line.starts_with(destination + "/.heliox") || line.starts_with(sandbox.dataHome()) || line.starts_with("menu")) << line;
        auto after = filesUnder(home);
        // Only the manifest itself may go.
        after[manifestPath(destination)] = before.at(manifestPath(destination));
        EXPECT_EQ(after, before) << uninstallReportText(report);
        EXPECT_EQ(testing::Sandbox::read(bashrc), "alias ls='ls -F'\n");
    }
}

// A ".." after a symbolic link: the system reaches one folder, the
// manifest's lexical paths another. The uninstall refuses rather than take
// from the folder the lexical form names (here the user's own, holding a
// file with the installed bytes).
TEST_F(UninstallerTest, AFolderNamedWithDotDotOutOfALinkIsRefused) {
    fs::create_directories(sandbox.path("home/elsewhere/deep"));
    fs::create_directory_symlink(sandbox.path("home/elsewhere/deep"), sandbox.path("home/link"));
    const std::string spelt = sandbox.path("home/link/../app");
    fs::create_directories(spelt);
    sandbox.write("home/elsewhere/app/prog", "abc");
    sandbox.write("home/app/prog", "abc");
    {
        InstallManifest manifest(manifestPath(spelt));
        manifest.wroteFile(spelt + "/prog", 3, contentHashHex("abc"));
    }
    const auto before = filesUnder(sandbox.path("home"));
    DesktopMenu menu;
    RegistrationFile registry;
    const UninstallReport report = uninstall(spelt, menu, registry);
    EXPECT_NE(report.refused.find("symbolic link"), std::string::npos) << uninstallReportText(report);
    EXPECT_EQ(filesUnder(sandbox.path("home")), before);
}

// An installation into a folder inside another's writes over one of its
// files: the outer one's uninstall leaves that file to the inner one.
TEST_F(UninstallerTest, AFileAnotherInstallationWroteOverIsLeftToIt) {
    const std::string inner = destination + "/sub";
    fs::create_directories(inner);
    for (const std::string& folder : {destination, inner}) {
        InstallManifest manifest(manifestPath(folder));
        sandbox.write("home/app/sub/x", "abc");
        manifest.wroteFile(inner + "/x", 3, contentHashHex("abc"));
    }
    const UninstallReport outer = undo();
    EXPECT_TRUE(outer.complete()) << uninstallReportText(outer);
    EXPECT_EQ(testing::Sandbox::read(inner + "/x"), "abc");
    DesktopMenu menu;
    RegistrationFile registry;
    const UninstallReport second = uninstall(inner, menu, registry);
    EXPECT_TRUE(second.complete()) << uninstallReportText(second);
    EXPECT_FALSE(fs::exists(inner + "/x"));
}

// Two installations of one script into two folders share the menu group,
// its items, the registrations and the association: uninstalled in either
// order, neither takes away what the other still uses, and at the end the
// desktop is byte for byte what it was before both.
TEST_F(UninstallerTest, TwoInstallationsSideBySideUninstallInEitherOrder) {
    const auto installInto = [&](const std::string& folder) {
        fs::create_directories(folder);
        InstallManifest manifest(manifestPath(folder));
        RegistrationFile registry;
        registry.setRecorder(&manifest);
        registry.beginBatch();
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {".dat", "HLX.Data"}, {"HLX.Data", "New description"}, {"HLX.Data\\shell\\open\\command", folder + "/x %1"}})
            registry.setValue(key, value);
        registry.commit();
        DesktopMenu menu;
        menu.setRecorder(&manifest);
        ASSERT_TRUE(menu.start());
        for (const std::string& command : {std::string{"[CreateGroup(Tools)]"}, "[AddItem(" + folder + "/x,Plot)]"})
            menu.execute(command);
    };
    const auto undoFolder = [&](const std::string& folder) {
        DesktopMenu menu;
        RegistrationFile registry;
        return uninstall(folder, menu, registry);
    };
    const std::string first = sandbox.path("home/first");
    const std::string second = sandbox.path("home/second");
    // The second round has a data folder whose parent neither had: the
    // second installation takes its share in that parent only after it
    // took one in folders below it.
    for (int round = 0; round < 4; ++round) {
        const bool oldestFirst = round % 2 == 0;
        SCOPED_TRACE(oldestFirst ? "oldest first" : "newest first");
        if (round == 2) ::setenv("XDG_DATA_HOME", sandbox.path("home/.local/share").c_str(), 1);
        const auto before = filesUnder(sandbox.root());
        installInto(first);
        installInto(second);
        const std::string openerPath = RegistrationFile().openerEntryPath("HLX.Data");

        const UninstallReport one = undoFolder(oldestFirst ? first : second);
        const std::string remaining = oldestFirst ? second : first;
        EXPECT_TRUE(one.complete()) << uninstallReportText(one);
        EXPECT_FALSE(one.left.empty());
        // The one still installed keeps its menu, its registrations and its association.
        EXPECT_TRUE(fs::exists(DesktopMenu().itemEntryPath("Tools", "Plot")));
        // The shared item starts the remaining one's program, whoever wrote it last.
        EXPECT_NE(testing::Sandbox::read(DesktopMenu().itemEntryPath("Tools", "Plot")).find("Exec=" + remaining + "/x\n"),
                  std::string::npos);
        EXPECT_TRUE(fs::exists(DesktopMenu().directoryEntryPath("Tools")));
        EXPECT_TRUE(fs::exists(openerPath));
        const RegistrationFile between;
        ASSERT_NE(between.value(".dat"), nullptr);
        EXPECT_EQ(*between.value(".dat"), "HLX.Data");
        ASSERT_NE(between.value("HLX.Data\\shell\\open\\command"), nullptr);
        EXPECT_EQ(*between.value("HLX.Data\\shell\\open\\command"), remaining + "/x %1");

        const UninstallReport two = undoFolder(remaining);
        EXPECT_TRUE(two.complete()) << uninstallReportText(two);
        EXPECT_TRUE(two.left.empty()) << uninstallReportText(two);
        fs::remove(first);
        fs::remove(second);
        EXPECT_EQ(filesUnder(sandbox.root()), before);
    }

    // Installed again over the other one, the first gives the other its values back.
    const auto before = filesUnder(sandbox.root());
    installInto(first);
    installInto(second);
    installInto(first);
    const UninstallReport again = undoFolder(first);
    EXPECT_TRUE(again.complete()) << uninstallReportText(again);
    const RegistrationFile between;
    ASSERT_NE(between.value("HLX.Data\\shell\\open\\command"), nullptr) << uninstallReportText(again);
    EXPECT_EQ(*between.value("HLX.Data\\shell\\open\\command"), second + "/x %1");
    EXPECT_NE(testing::Sandbox::read(DesktopMenu().itemEntryPath("Tools", "Plot")).find("Exec=" + second + "/x\n"),
              std::string::npos);
    EXPECT_TRUE(undoFolder(second).complete());
    fs::remove(first);
    fs::remove(second);
    EXPECT_EQ(filesUnder(sandbox.root()), before);
}


// Each thing is reported before it is made, so that an installation killed
// between the two leaves nothing the manifest does not name.
class BeforeRecorder final : public InstallRecorder {
public:
    BeforeRecorder(const DesktopMenu& menu, const RegistrationFile& registry) : menu_(menu), registry_(registry) {}
    void madeDirectory(const std::string& path) override { check("dir " + path, fs::exists(path)); }
    void startingFile(const std::string& path) override { check("part " + path, fs::exists(path)); }
    void wroteFile(const std::string& path, std::uint64_t, const std::string&) override { check(path, false); }
    void madeSharedFile(const std::string& path) override { check("shared " + path, fs::exists(path)); }
    void madeMenuGroup(std::string_view group) override {
        check("group", fs::exists(menu_.directoryEntryPath(group)) || fs::exists(menu_.menuFilePath(group)));
    }
    void madeMenuItem(std::string_view group, std::string_view item, std::string_view) override {
        check("item", fs::exists(menu_.itemEntryPath(group, item)));
    }
    void setRegistration(std::string_view key, std::string_view, const std::optional<std::string>&) override {
        check("reg " + std::string{key}, RegistrationFile().value(key) != nullptr);
    }
    void madeAssociation(std::string_view className) override {
        check("assoc", fs::exists(registry_.mimePackagePath(className)) || fs::exists(registry_.openerEntryPath(className)));
    }
    void foundExisting(std::string_view, std::string_view) override {}
    void commitRecords(bool) override {}
    void holdRecords(bool) override {}

    std::vector<std::string> late;  // what was there already when reported
    int reports = 0;

private:
    void check(const std::string& what, bool alreadyThere) {
        ++reports;
        if (alreadyThere) late.push_back(what);
    }
    const DesktopMenu& menu_;
    const RegistrationFile& registry_;
};

TEST_F(UninstallerTest, EachThingIsReportedBeforeItIsMade) {
    DesktopMenu menu;
    RegistrationFile registry;
    BeforeRecorder recorder(menu, registry);
    menu.setRecorder(&recorder);
    registry.setRecorder(&recorder);
    ASSERT_TRUE(menu.start());
    for (const char* command : {"[CreateGroup(Tools)]", "[AddItem(/opt/x,Plot)]", "[AddItem(/opt/y,Other)]"})
        EXPECT_TRUE(menu.execute(command));
    registry.setValue(".dat", "HLX.Data");
    registry.beginBatch();
    registry.setValue("HLX.Data\\shell\\open\\command", "/opt/x %1");
    registry.setValue(".hlx", "HLX.Data");
    registry.commit();
    EXPECT_GE(recorder.reports, 10);
    EXPECT_TRUE(recorder.late.empty()) << ::testing::PrintToString(recorder.late);
    EXPECT_TRUE(fs::exists(registry.openerEntryPath("HLX.Data")));
}

}  // namespace
}  // namespace install
