// The script model: list values, numbered keys, sections, macros, totals
// and the companion files.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/install_app.h"
#include "platform/ini_profile.h"
#include "sandbox.h"

namespace install {
namespace {

// Hands one in-memory document to both readers, so a test states its script as a string and needs
// no file on disk. The path rules stay at their default, which keeps the letter case of Directory.
CInstallApp appFromScript(const std::string& script) {
    CInstallApp app;
    const auto document = platform::IniDocument::parse(script);
    app.readParameters(document);
    app.readSections(document);
    return app;
}

// A field is a non-empty stretch between commas, so empty fields vanish and later ones move up:
// "a,,c" has "c" as its second field, not its third. Blanks are not trimmed, and a value of commas
// alone gives no fields at all.
TEST(ListValue, SplitsAtRunsOfCommasAndKeepsBlanks) {
    const struct {
        const char* value;
        std::vector<std::string> fields;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "c"}},
        {",a,", {"a"}},
        {",,,", {}},
        {"", {}},
        {" a , b ", {" a ", " b "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(splitListValue(c.value), c.fields);
    }
}

// Since runs of commas collapse, "a.dll,,b.dll" puts b.dll in the target, not in the size. Numbers
// are read past leading blanks and a sign up to the first other character, so " \t-12kB" gives -12
// and "many" gives 0. A missing disk is 1, but one that is there and unreadable is 0. 4294967297
// is 2^32 + 1 and 65537 is 2^16 + 1, so both end as 1, while 65535 ends as -1.
TEST(ListValue, FileEntryFieldsAndNumbers) {
    const struct {
        const char* value;
        const char* source;
        const char* target;
        std::int32_t size;
        std::int16_t disk;
    } cases[] = {
        {"a.dll,,b.dll", "a.dll", "b.dll", 0, 1},
        {"%I\\A.EX_,%O\\A.EXE,2048", "%I\\A.EX_", "%O\\A.EXE", 2048, 1},
        {"%I\\A.EX_,%O\\A.EXE,2048,3", "%I\\A.EX_", "%O\\A.EXE", 2048, 3},
        {"s,t, \t-12kB,+4x", "s", "t", -12, 4},
        {"s,t,many,none", "s", "t", 0, 0},
        {"s,t,4294967297,65537", "s", "t", 1, 1},  // only the low 32 and 16 bits stay
        {"s,t,1,65535", "s", "t", 1, -1},
        {"s", "s", "", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const FileEntry entry = parseFileEntry(c.value);
        EXPECT_EQ(entry.sourcePath, c.source);
        EXPECT_EQ(entry.targetPath, c.target);
        EXPECT_EQ(entry.size, c.size);
        EXPECT_EQ(entry.disk, c.disk);
    }
}

// The icon index has two defaults: 0 when there is no icon path, and -1 when a path is given
// without an index. An index of 65535 also comes out as -1 through its 16 bits, so a reader of the
// entry can't tell it from a missing one. Fields after the fifth are ignored.
TEST(ListValue, ItemEntryStopsAtFirstMissingField) {
    const struct {
        const char* value;
        const char* commandLine;
        const char* name;
        const char* icon;
        std::int16_t index;
        const char* workDir;
    } cases[] = {
        {"%O\\PLOT.EXE,Plot Program", "%O\\PLOT.EXE", "Plot Program", "", 0, ""},
        {"%O\\PLOT.EXE,Plot Program,%O\\PLOT.EXE", "%O\\PLOT.EXE", "Plot Program", "%O\\PLOT.EXE", -1, ""},
        {"c,n,i,3", "c", "n", "i", 3, ""},
        {"c,n,i,2,%O", "c", "n", "i", 2, "%O"},
        {"c,n,i,65535,w,extra", "c", "n", "i", -1, "w"},
        {"c", "c", "", "", 0, ""},
        {"", "", "", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ItemEntry entry = parseItemEntry(c.value);
        EXPECT_EQ(entry.commandLine, c.commandLine);
        EXPECT_EQ(entry.itemName, c.name);
        EXPECT_EQ(entry.iconPath, c.icon);
        EXPECT_EQ(entry.iconIndex, c.index);
        EXPECT_EQ(entry.workDir, c.workDir);
    }
}

// Only commas split, so the blank before %1 stays in the value, and a third field is dropped.
// Macros such as %O are still unexpanded in the parsed entry.
TEST(ListValue, RegEntryReadsTwoFields) {
    const struct {
        const char* value;
        const char* key;
        const char* text;
    } cases[] = {
        {".dat,HLX.Data", ".dat", "HLX.Data"},
        {"HLX.Data\\shell\\open\\command,%O\\HLX202W.EXE %1,ignored", "HLX.Data\\shell\\open\\command",
         "%O\\HLX202W.EXE %1"},
        {"key", "key", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const RegEntry entry = parseRegEntry(c.value);
        EXPECT_EQ(entry.keyName, c.key);
        EXPECT_EQ(entry.value, c.text);
    }
}

// Gaps are handled in two ways. A missing SectionN key makes no part and does not end the reading,
// while a missing FileN or DeleteItemN key within its count still makes an entry with default
// values.
TEST(ReadSections, NumberedKeysAndMissingEntries) {
    const std::string script =
        "[Parameters]\n"
        "SectionCount=3\n"
        "Section1=Program\n"
        "Section3=Extras\n"
        "[program]\n"  // section names match whatever their case
        "Description=The program\n"
        "Directory=%O\n"
        "FileCount=3\n"
        "File1=%I/plot.ex_,%O/plot,1000\n"
        "AddGroup=Heliox\n"
        "AddItemCount=1\n"
        "AddItem1=%O/plot,Plot\n"
        "DeleteGroup=Old\n"
        "DeleteItemCount=2\n"
        "DeleteItem1=Old, Older\n"
        "RegCount=-2\n"
        "Reg1=.dat,HLX.Data\n"
        "IsOptional=2\n"
        "[Extras]\n"
        "FileCount=2\n"
        "File1=a,b,500\n"
        "File2=c,d,25\n"
        "IsOptional=1\n";
    const CInstallApp app = appFromScript(script);
    // Three sections are announced but Section2 has no key, so Program and Extras are the only
    // parts and Extras moves up to second place.
    ASSERT_EQ(app.sections.size(), 2u);

    const SetupSection& program = app.sections.front();
    EXPECT_EQ(program.description, "The program");
    EXPECT_EQ(program.directory, "%O");
    ASSERT_EQ(program.files.size(), 3u);
    EXPECT_EQ(program.files[0].targetPath, "%O/plot");
    // File2 and File3 have no keys, so their entries look like a parsed empty value: no paths,
    // size 0 and disk 1.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(program.files[i].sourcePath, "");
        EXPECT_EQ(program.files[i].targetPath, "");
        EXPECT_EQ(program.files[i].size, 0);
        EXPECT_EQ(program.files[i].disk, 1);
    }
    EXPECT_EQ(program.addGroup, "Heliox");
    ASSERT_EQ(program.addItems.size(), 1u);
    EXPECT_EQ(program.deleteGroup, "Old");
    ASSERT_EQ(program.deleteItems.size(), 2u);
    // A delete item is one name and not a list, so its comma and the blank after it stay in the
    // name.
    EXPECT_EQ(program.deleteItems[0].itemName, "Old, Older");
    EXPECT_EQ(program.deleteItems[1].itemName, "");
    // A negative count reads as zero, even though a Reg1 key is there.
    EXPECT_TRUE(program.regs.empty());
    EXPECT_FALSE(program.optional);  // only exactly 1 makes a part optional
    EXPECT_TRUE(program.chosen);
    // The total is the sum of the file sizes: 1000 from File1 and 0 from each of the two missing
    // entries.
    EXPECT_EQ(program.totalBytes, 1000);

    const SetupSection& extras = app.sections.back();
    EXPECT_TRUE(extras.optional);
    // An optional part starts out chosen too; being optional does not switch it off.
    EXPECT_TRUE(extras.chosen);
    EXPECT_EQ(extras.totalBytes, 525);
}

// Section1 and Section2 both lead to [Main], as names match whatever their case. The parts are not
// merged, so each one holds its own copy of what the section says.
TEST(ReadSections, SameSectionTwiceMakesTwoParts) {
    const CInstallApp app = appFromScript(
        "[Parameters]\nSectionCount=2\nSection1=Main\nSection2=MAIN\n[Main]\nDescription=Main part\n");
    ASSERT_EQ(app.sections.size(), 2u);
    EXPECT_EQ(app.sections.back().description, "Main part");
}

// The same 300-character text goes in through a section key and a parameter key, because both
// readers have to apply the limit.
TEST(ReadSections, LongValuesAreCutAt255Characters) {
    const std::string longText(300, 'x');
    const CInstallApp app = appFromScript("[Parameters]\nSectionCount=1\nSection1=P\nDirectory=" + longText +
                                          "\n[P]\nDescription=" + longText + "\n");
    ASSERT_EQ(app.sections.size(), 1u);
    EXPECT_EQ(app.sections.front().description, std::string(255, 'x'));
    EXPECT_EQ(app.destination.size(), 255u);
}

// The limit counts characters, so 255 of the three-byte letters keep all their 765 bytes. A cut at
// 255 bytes would leave only 85 of them, and would split the 128th two-byte letter in half.
TEST(ReadSections, UnicodeValuesAreCutAfterTheirCharactersNotTheirBytes) {
    auto repeated = [](std::string_view piece, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += piece;
        return text;
    };
    for (const std::string_view letter : {std::string_view{"\xC3\xB6"}, std::string_view{"\xE2\x82\xAC"}}) {
        // One below the limit, the limit itself, one above it and well above it.
        for (const std::size_t count : {254u, 255u, 256u, 300u}) {
            SCOPED_TRACE(std::to_string(letter.size()) + "-byte letter x " + std::to_string(count));
            const std::string value = repeated(letter, count);
            const CInstallApp app = appFromScript("[Parameters]\nSectionCount=1\nSection1=P\nDirectory=" + value +
                                                  "\n[P]\nDescription=" + value + "\n");
            ASSERT_EQ(app.sections.size(), 1u);
            EXPECT_EQ(app.sections.front().description, repeated(letter, std::min<std::size_t>(count, 255)));
            EXPECT_EQ(app.destination, repeated(letter, std::min<std::size_t>(count, 255)));
        }
    }
    // Letters of different lengths: the 255th character is the last kept.
    EXPECT_EQ(cutToValueBuffer(std::string(254, 'x') + "\xC3\xB6\xE2\x82\xAC"), std::string(254, 'x') + "\xC3\xB6");
    // Windows text is not UTF-8: its bytes are its characters.
    EXPECT_EQ(cutToValueBuffer(std::string(300, '\xF6')), std::string(255, '\xF6'));
}

// Entries without keys count against the budget too: only the counts are given here, with no File1
// at all, and yet the files use up kMaxScriptEntries. Without a bound, a count of 2000000000 would
// cost that many entries or lookups.
TEST(ReadSections, AbsurdCountsAreBounded) {
    const CInstallApp app = appFromScript(
        "[Parameters]\nSectionCount=2000000000\nSection1=P\n[P]\nFileCount=2000000000\nRegCount=5\n");
    ASSERT_EQ(app.sections.size(), 1u);
    EXPECT_EQ(app.sections.front().files.size(), kMaxScriptEntries);
    // The budget is spent on the files, so the registrations are left out.
    EXPECT_TRUE(app.sections.front().regs.empty());
}

// Here the readers take a path instead of a parsed document. A file that isn't there reads like an
// empty script: the two titles get their default texts, and the rest stays empty or zero.
TEST(ReadSections, MissingScriptGivesDefaultsAndNoParts) {
    testing::Sandbox sandbox;
    CInstallApp app;
    app.readParameters(sandbox.path("none.inf"));
    app.readSections(sandbox.path("none.inf"));
    EXPECT_TRUE(app.sections.empty());
    EXPECT_EQ(app.messageBoxTitle, "Application Message");
    EXPECT_EQ(app.readTitle, "Read");
    EXPECT_EQ(app.destination, "");
    EXPECT_EQ(app.exitRun, "");
    EXPECT_EQ(app.rebootLevel, 0);
}

// The file has CR LF line ends, and the exact comparisons show that no CR is left at the end of a
// value. RebootLevel is 65538, which is 65536 + 2.
TEST(ReadParameters, ReadsDisplayAndParameters) {
    testing::Sandbox sandbox;
    sandbox.write("setup.inf",
                  "[Display]\r\nMessageBoxTitle=Heliox Setup\r\nReadTitle=Read Me\r\n"
                  "[Parameters]\r\nDirectory=~/Apps/Heliox\r\nExitRun=%O/hlx202w\r\nRebootLevel=65538\r\n");
    CInstallApp app;
    app.readParameters(sandbox.path("setup.inf"));
    EXPECT_EQ(app.messageBoxTitle, "Heliox Setup");
    EXPECT_EQ(app.readTitle, "Read Me");
    EXPECT_EQ(app.destination, "~/Apps/Heliox");  // case kept: file names are case-sensitive here
    EXPECT_EQ(app.exitRun, "%O/hlx202w");
    EXPECT_EQ(app.rebootLevel, 2);  // low 16 bits

    CInstallApp windows;
    // The rules have to be set before the reading, since the destination is already upper-cased
    // when readParameters returns.
    windows.rules = PathRules::Windows;
    windows.readParameters(sandbox.path("setup.inf"));
    EXPECT_EQ(windows.destination, "~/APPS/HELIOX");
}

// The text is read from left to right, and a percent sign takes the character after it along. An
// unknown letter loses only its percent sign, and a lone one at the end disappears. In "%x%%O" the
// pairs are "%x", giving x, and "%%", giving a percent sign; the O that is left is plain text, so
// the result is "x%O" and not the destination.
TEST(ExpandMacros, ReplacesTheFourUpperCaseMacros) {
    CInstallApp app;
    app.destination = "C:\\APP";
    app.sourceDir = "/media/disk";
    app.systemDir = "/home/u/.local/lib";
    app.windowsDir = "/home/u/.local/share";
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"%O\\X", "C:\\APP\\X"},
        {"100%%", "100%"},
        {"%o", "o"},
        {"ends in %", "ends in "},
        {"%I/a %S/b %W/c", "/media/disk/a /home/u/.local/lib/b /home/u/.local/share/c"},
        {"%x%%O", "x%O"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(app.expandMacros(c.text), c.expanded);
    }
    // Inserted text is not scanned again.
    app.destination = "%I";
    // sourceDir is still set, so a second pass would turn this result into "/media/disk".
    EXPECT_EQ(app.expandMacros("%O"), "%I");
}

// The middle part is not chosen, so its 999 bytes are left out: 1000 + 24 = 1024.
TEST(ChosenTotal, SumsChosenPartsWithin32Bits) {
    CInstallApp app;
    app.sections.resize(3);
    auto it = app.sections.begin();
    it->totalBytes = 1000;
    (++it)->totalBytes = 999;
    it->chosen = false;
    (++it)->totalBytes = 24;
    EXPECT_EQ(app.chosenTotal(), 1024);

    // Two such parts already make 4000000000, which would wrap to -294967296 in 32 bits. The total
    // of all three, 6000000000, is held at the largest 32-bit value instead.
    for (SetupSection& part : app.sections) {
        part.totalBytes = 2000000000;
        part.chosen = true;
    }
    EXPECT_EQ(app.chosenTotal(), 2147483647);  // not wrapped into a negative need
}

// The companion's name is the program's path with its extension replaced. An exact match comes
// first, then a file whose name differs only in letter case, and if neither exists the exact name
// is returned anyway. The files are added step by step, so the order of the checks matters.
TEST(SiblingPath, BesideTheProgramWithLetterCaseFallback) {
    testing::Sandbox sandbox;
    CInstallApp app;
    app.programPath = sandbox.path("disk/install");
    sandbox.write("disk/install", "");
    // Nothing there yet: the exact name.
    EXPECT_EQ(app.siblingPath("INF"), sandbox.path("disk/install.INF"));

    sandbox.write("disk/install.inf", "");
    sandbox.write("disk/INSTALL.TXT", "");
    EXPECT_EQ(app.siblingPath("INF"), sandbox.path("disk/install.inf"));
    // The fallback covers the whole file name and not just the extension: "install" finds
    // "INSTALL" here.
    EXPECT_EQ(app.siblingPath("TXT"), sandbox.path("disk/INSTALL.TXT"));

    // install.inf and install.INF now lie side by side, and the exact spelling wins. This needs a
    // file system that tells letter case apart.
    sandbox.write("disk/install.INF", "");
    EXPECT_EQ(app.siblingPath("INF"), sandbox.path("disk/install.INF"));

    // A copy under another name, with an extension of its own.
    app.programPath = sandbox.path("disk/setup.bin");
    EXPECT_EQ(app.siblingPath("BMP"), sandbox.path("disk/setup.BMP"));

    CInstallApp windows;
    windows.rules = PathRules::Windows;
    windows.programPath = "A:\\INSTALL.EXE";
    EXPECT_EQ(windows.siblingPath("INF"), "A:\\INSTALL.INF");
    // The dot belongs to a folder, so PROG has no extension to replace and ".TXT" is added at the
    // end. Cutting at the last dot of the whole path would give "A:\SETUP.TXT".
    windows.programPath = "A:\\SETUP.DIR\\PROG";
    EXPECT_EQ(windows.siblingPath("TXT"), "A:\\SETUP.DIR\\PROG.TXT");
}

// Every script value ends at its first NUL, entries as much as parameters;
// entries read out of the file's order read as in order.
TEST(ScriptModel, ValuesEndAtTheirFirstNulAndEntriesReadInAnyOrder) {
    using namespace std::string_literals;
    const CInstallApp app = appFromScript(
        "[Parameters]\r\nDirectory=/opt/h4\0/../evil\r\nSectionCount=1\r\nSection1=P\r\n"
        "[P]\r\nFileCount=3\r\nFile3=c,C,3\r\nFile1=a\0,b,1\r\nFile2=b,B\0,2\r\n"s);
    EXPECT_EQ(app.destination, "/opt/h4");
    ASSERT_EQ(app.sections.size(), 1u);
    const std::vector<FileEntry>& files = app.sections.front().files;
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].sourcePath, "a");
    EXPECT_EQ(files[0].targetPath, "");
    EXPECT_EQ(files[1].targetPath, "B");
    EXPECT_EQ(files[1].size, 0);
    EXPECT_EQ(files[2].sourcePath, "c");
    EXPECT_EQ(files[2].size, 3);
}

}  // namespace
}  // namespace install
