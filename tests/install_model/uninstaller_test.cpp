// Undoing from a manifest what the desktop receivers made, in a sandbox that
// already holds things of others: those come back as they were.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    // A name that only begins like the manifest's must not be taken for it.
    sandbox.write("home/app/" + std::string{kManifestName} + "x", "");
    const auto before = filesUnder(sandbox.root());
    const UninstallReport report = undo();
    EXPECT_FALSE(report.refused.empty());
    EXPECT_TRUE(report.removed.empty());
    // A refusal comes before any change, so the whole sandbox is compared, not just the
    // destination.
    EXPECT_EQ(filesUnder(sandbox.root()), before);

    const std::string manifest = manifestPath(destination);
    // The header line is missing, so the file is refused as a whole and its "dir" line is not
    // acted on.
    sandbox.write("home/app/" + std::string{kManifestName}, "dir\t/\n");  // not one of ours
    EXPECT_NE(undo().refused.find("not an installation manifest"), std::string::npos);

    // A manifest that others may write to could name anything.
    sandbox.write("home/app/" + std::string{kManifestName},
                  std::string{kManifestHeader} + "\nfile\t4\t" + sha256Hex("mine") + "\t" + destination + "/keep.txt\n");
    // The record itself is right, with the 4 bytes and the hash of "mine", so the permission bit
    // alone has to cause the refusal.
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

    // The very same manifest is accepted once it is a plain file without the group's write
    // permission, which pins the two refusals before it on the bit and the link.
    EXPECT_TRUE(undo().complete());
    EXPECT_FALSE(fs::exists(destination + "/keep.txt"));
}

}  // namespace
}  // namespace install
