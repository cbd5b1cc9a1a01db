// The registration receiver: the pairs file and the desktop associations.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "install/desktop_entry.h"
#include "install/registration_database.h"
#include "sandbox.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Sends pairs to RegistrationFile inside a Sandbox and reads back what it leaves there: the pairs
// list, the MIME package, the opener entry and the list of default applications. An association
// grows out of separate pairs, linking an extension to a class and the class to its open command,
// and its files appear once the parts are there, whatever their order. The last two tests need no
// sandbox, because the functions that edit the default applications take text and return text.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RegistrationTest : public ::testing::Test {
protected:
    // As a fixture member it is built before the test body and outlives the registry objects made
    // there, so their paths stay inside the temporary folder.
    testing::Sandbox sandbox;
};

TEST_F(RegistrationTest, PairsKeptInOrderAndReplacedInPlace) {
    RegistrationFile registry;
    EXPECT_EQ(registry.pairsFilePath(), sandbox.configHome() + "/heliox-install/registrations.list");
    EXPECT_TRUE(registry.setValue("HLX.Data", "first"));
    EXPECT_TRUE(registry.setValue("odd=key%", "100% sure\nreally"));
    EXPECT_TRUE(registry.setValue("", ""));
    // The replaced pair keeps its first position and its first spelling, "HLX.Data"; only the
    // value changes.
    EXPECT_TRUE(registry.setValue("hlx.DATA", "second"));  // keys match without regard to case
    const Pairs expected{{"HLX.Data", "second"}, {"odd=key%", "100% sure\nreally"}, {"", ""}};
    EXPECT_EQ(registry.pairs(), expected);
    // An equals sign separates key from value, so one inside a key is written as %3D. The pair
    // with empty key and value becomes a line holding just "=".
    EXPECT_EQ(testing::Sandbox::read(registry.pairsFilePath()),
              "HLX.Data=second\nodd%3Dkey%25=100%25 sure%0Areally\n=\n");

    // A later install starts from what is stored.
    RegistrationFile later;
    // The first object is still alive here, so the pairs must have been stored by setValue itself
    // and not on destruction.
    EXPECT_EQ(later.pairs(), expected);
}

TEST_F(RegistrationTest, ExtensionClassAndOpenCommandMakeAnAssociation) {
    RegistrationFile registry;
    // The command may come before the extension.
    registry.setValue("HLX.Data\\shell\\open\\command", "/opt/hlx/hlx202w %1");
    // No extension leads to the class yet, so there is nothing to associate.
    EXPECT_FALSE(fs::exists(registry.openerEntryPath("HLX.Data")));
    registry.setValue("HLX.Data", "Heliox <solar> data");
    registry.setValue(".dat", "HLX.Data");
    // The class is spelled in another case but means the same one: *.sun must join *.dat in one
    // type.
    registry.setValue(".sun", "hlx.data");

    const std::string type = RegistrationFile::mimeTypeFor("HLX.Data");
    EXPECT_EQ(type, "application/x-heliox-install-hlx.data");
    const std::string package = testing::Sandbox::read(registry.mimePackagePath("HLX.Data"));
    EXPECT_TRUE(contains(package, "<mime-type type=\"" + type + "\">")) << package;
    // The package is XML, so the angle brackets of the description are escaped there; the desktop
    // entry below carries them as they stand.
    EXPECT_TRUE(contains(package, "<comment>Heliox &lt;solar&gt; data</comment>")) << package;
    EXPECT_TRUE(contains(package, "<glob pattern=\"*.dat\"/>\n    <glob pattern=\"*.sun\"/>")) << package;

    const std::string opener = registry.openerEntryPath("HLX.Data");
    EXPECT_EQ(fs::path(opener).parent_path(), sandbox.dataHome() + "/applications");
    // The script's %1 turns into %f, the desktop entry code for a single file.
    EXPECT_EQ(testing::Sandbox::read(opener),
              "[Desktop Entry]\nType=Application\nName=Heliox <solar> data\nExec=/opt/hlx/hlx202w %f\n"
              "MimeType=" + type + ";\nNoDisplay=true\n");
    EXPECT_EQ(testing::Sandbox::read(registry.mimeAppsListPath()),
              "[Default Applications]\n" + type + "=" + fs::path(opener).filename().string() + "\n");

    // Validation is extra and runs only where the tool is installed. "command -v" is built into
    // the shell, hence the sh.
    if (runTool({"sh", "-c", "command -v desktop-file-validate"})) {
        EXPECT_TRUE(runTool({"desktop-file-validate", opener})) << testing::Sandbox::read(opener);
    }
    if (runTool({"sh", "-c", "command -v update-mime-database"})) {
        // The test does not run update-mime-database itself, so a filled globs2 shows that the
        // registration did.
        const std::string globs = testing::Sandbox::read(sandbox.dataHome() + "/mime/globs2");
        EXPECT_TRUE(contains(globs, type + ":*.dat")) << globs;
    }
}

TEST_F(RegistrationTest, NoAssociationWithoutAnOpenCommand) {
    RegistrationFile registry;
    registry.setValue(".dat", "HLX.Data");
    // None of these completes an association: a print command is not an open command, ".x\y" is
    // not a plain extension, and an empty open command counts as none.
    registry.setValue("HLX.Data\\shell\\print\\command", "/opt/hlx/print %1");
    registry.setValue(".x\\y", "HLX.Data");
    registry.setValue("HLX.Data\\shell\\open\\command", "");
    EXPECT_FALSE(fs::exists(sandbox.dataHome() + "/mime"));
    EXPECT_FALSE(fs::exists(registry.mimeAppsListPath()));
}

TEST(MimeAppsList, SetsTheDefaultAndKeepsEverythingElse) {
    // A new line goes after the group's last entry, ahead of the blank line before the next group;
    // a missing group is added at the end. An existing default is matched despite other case and
    // blanks around the equals sign, then rewritten where it stood, so "M/T = old.desktop" becomes
    // "m/t=e.desktop".
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"empty", "", "[Default Applications]\nm/t=e.desktop\n"},
        {"other group", "[Added Associations]\na/b=x.desktop\n",
         "[Added Associations]\na/b=x.desktop\n\n[Default Applications]\nm/t=e.desktop\n"},
        {"added to the group", "[Default Applications]\na/b=x.desktop\n\n[Other]\nk=v\n",
         "[Default Applications]\na/b=x.desktop\nm/t=e.desktop\n\n[Other]\nk=v\n"},
        {"replaced", "# mine\n[Default Applications]\nM/T = old.desktop\nz/z=z.desktop\n",
         "# mine\n[Default Applications]\nm/t=e.desktop\nz/z=z.desktop\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withDefaultApplication(c.before, "m/t", "e.desktop"), c.after);
    }
}

TEST(MimeAppsList, RemovingTheDefaultUndoesAddingIt) {
    // In the first two texts adding also creates the group, so removing must take away the header
    // and the separating blank line as well as the entry. In the third, the group has another
    // entry and must stay.
    for (const char* before : {"", "[Added Associations]\na/b=x.desktop\n",
                               "[Default Applications]\na/b=x.desktop\n\n[Other]\nk=v\n"}) {
        SCOPED_TRACE(before);
        EXPECT_EQ(withoutDefaultApplication(withDefaultApplication(before, "m/t", "e.desktop"), "m/t", "e.desktop"),
                  before);
    }
    // A default that names another entry by now is not ours to remove.
    EXPECT_EQ(withoutDefaultApplication("[Default Applications]\nm/t=other.desktop\n", "m/t", "e.desktop"),
              "[Default Applications]\nm/t=other.desktop\n");
}

}  // namespace
}  // namespace install
