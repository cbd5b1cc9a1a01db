// The installation flow driven by scripted dialogs: the wizard's paths, the
// installation sequence and its closing steps, and the unattended answers.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install/app/path_breaks.h"
#include "install/app/unattended.h"
#include "install/desktop_menu.h"
#include "install/install_flow.h"
#include "install/install_manifest.h"
#include "install/install_strings.h"
#include "platform/ini_profile.h"
#include "install/registration_database.h"
#include "install/uninstaller.h"
#include "platform/scripted_message_boxes.h"
#include "tests/install_app/flow_fakes.h"
#include "tests/install_model/sandbox.h"
#include "tests/support/temp_dir.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using platform::IDCANCEL;
using platform::IDOK;
using testing::FlowRig;
using testing::OptionsPress;

// Describes one section of the generated script together with the source file it copies. The name
// serves as section name, description, file stem and, by its first letter, as the file's filler,
// so it must be non-empty and differ between the parts of one script.
struct Part {
    Part(std::string n, bool o, int s, std::string e = {})
        : name(std::move(n)), optional(o), size(s), extra(std::move(e)) {}
    std::string name;
    bool optional;
    int size;           // bytes of its one file
    // Appended as it stands at the end of the section, so each line in it needs its own newline;
    // otherwise the next section's header would run into it.
    std::string extra;  // more keys of its section
};

// Program 1000 bytes (mandatory), Help 2000 and Samples 999 (optional):
// 3999 bytes in all, "3 KB".
const std::vector<Part> kThreeParts = {{"Program", false, 1000}, {"Help", true, 2000}, {"Samples", true, 999}};

// Gives each test a sandbox, a script with its source files, and an app whose dialogs, boxes, menu
// and registry are fakes writing to one log. The usual order is writeScript, then the queued
// answers, then a flow. run() reads the script itself, while a test that calls runWizard() on a
// script must call readScript() first.
class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the distribution and the home folder are made here. The destination stays absent,
        // so that tests can take its absence as proof that nothing was written.
        fs::create_directories(dist);
        fs::create_directories(sandbox.path("home"));
        // The companion files are found from this path: siblingPath("INF") turns dist/install into
        // dist/install.INF, the name under which writeScript stores the script.
        app.programPath = dist + "/install";
    }

    // A script whose parts each copy one file of their size from the
    // distribution into the destination, and the files themselves.
    void writeScript(const std::vector<Part>& parts, const std::string& parameters = {}) {
        // The extra parameters are placed between Directory and SectionCount, inside [Parameters].
        // They must end in a newline, or SectionCount would become part of their last value.
        std::string text = "[Display]\nMessageBoxTitle=HELIOX Setup\nReadTitle=Read Me\n"
                           "[Parameters]\nDirectory=" + dest + "\n" + parameters +
                           "SectionCount=" + std::to_string(parts.size()) + "\n";
        for (std::size_t i = 0; i < parts.size(); ++i)
            text += "Section" + std::to_string(i + 1) + "=" + parts[i].name + "\n";
        // For the Program part of 1000 bytes this gives "File1=%I/Program.src,%O/Program.bin,1000"
        // and a source of 1000 times 'P', so a copied file can be recognised by both its length
        // and its content.
        for (const Part& part : parts) {
            text += "[" + part.name + "]\nDescription=" + part.name + " files\nDirectory=%O\nFileCount=1\n"
                    "File1=%I/" + part.name + ".src,%O/" + part.name + ".bin," + std::to_string(part.size) + "\n"
                    "IsOptional=" + (part.optional ? "1" : "0") + "\n" + part.extra;
            testsupport::writeText(dist + "/" + part.name + ".src", std::string(part.size, part.name[0]));
        }
        testsupport::writeText(dist + "/install.INF", text);
    }

    // Makes a new flow over the fixture's one app, so what one flow stores there is seen by the
    // next. The list of free-space figures, in bytes, must not be empty, because the probe indexes
    // with size() - 1. The default is ample for the 3999 bytes of the three parts.
    InstallFlow flow(std::vector<std::int32_t> freeAnswers = {1'000'000}) {
        InstallFlow f(app, rig.services());
        // Each check takes the next figure; the last one stays.
        f.setFreeSpaceProbe([answers = std::move(freeAnswers), n = std::size_t{0}](std::string_view) mutable {
            // With {-1, 1000000} the first check gets -1 and later ones 1000000; with {500} the
            // index stays at 0 and the answer is 500 each time. The counter lives in the lambda,
            // so a new flow starts again from the first figure.
            return answers[std::min(n++, answers.size() - 1)];
        });
        return f;
    }

    // Reads the script as start-up does, without the background.
    void readScript() {
        app.readParameters(app.siblingPath("INF"));
        app.readSections(app.siblingPath("INF"));
    }

    // Stands first because members are initialised in the order of their declaration and the two
    // paths below are computed from it. It is also destroyed last.
    testing::Sandbox sandbox;
    std::string dist = sandbox.path("dist");
    std::string dest = sandbox.path("dest");
    // Holds the queues of dialog answers and the log. Dialogs, boxes, copies, registrations and
    // menu commands share that log, which is what lets a test check their order relative to each
    // other.
    FlowRig rig;
    CInstallApp app;  // after the sandbox, so that its places are the sandbox's
};

// The wizard's paths, each by its dialogs' answers and the dialogs it shows.
struct WizardRow {
    const char* name;
    std::vector<Part> parts;
    // Left empty, the fake goes on to the next dialog, and the same holds for the options below,
    // where the parts keep their selection.
    std::vector<int> welcome;
    // The numbers in a press count the optional parts only, from 0: with the three parts, {1}
    // means Samples and leaves Help out.
    std::vector<OptionsPress> options;
    // Once these are used up, the fake answers a further destination dialog with Exit.
    // FixThenBackReachesOptions ends that way: two answers, three destination dialogs, result
    // IDC_EXIT.
    std::vector<DestinationAnswer> destination;  // "D" and "E" stand for two folders
    std::vector<std::int32_t> free;
    // IDCANCEL returns to the destination dialog to choose again; IDOK goes on in spite of the
    // shortage.
    std::vector<int> diskSpace;
    int result;
    std::vector<std::string> shown;  // "D" and "E" as above
};

// Runs each row through runWizard() and compares the whole log, so a dialog too many, too few or
// out of order fails the row. Nothing is copied here.
TEST_F(FlowTest, WizardPaths) {
    const std::string kSelectOne = "box HELIOX Setup: You must select at least one option to continue.";
    const std::string kInvalid = "box Invalid Drive: The drive you selected is not a valid drive.";
    // A single optional part leaves nothing to choose between, so the options dialog is skipped
    // just as it is when all parts are mandatory. Back at the destination then has no earlier
    // choice to reach and shows the same dialog again, now with the typed folder.
    const std::vector<Part> oneOptional = {{"Program", false, 1000}, {"Help", true, 2000}};
    const std::vector<Part> allMandatory = {{"Program", false, 1000}, {"Help", false, 2000}};
    // The space check compares bytes, while its dialog shows thousands rounded down. 3999 bytes
    // free is enough for 3999 needed; 3998 is not, although the dialog then reads "3 KB / 3 KB". A
    // figure of -1 stands for an invalid drive: it brings up the box and then the destination
    // dialog, which already holds the folder typed before.
    const std::vector<WizardRow> rows = {
        {"ExitAtWelcome", kThreeParts, {IDC_EXIT}, {}, {}, {1'000'000}, {}, IDC_EXIT, {"welcome"}},
        {"ExitAtOptions", kThreeParts, {}, {{IDC_EXIT, {}}}, {}, {1'000'000}, {}, IDC_EXIT,
         {"welcome", "options"}},
        {"ExitAtDestination", kThreeParts, {}, {}, {{IDC_EXIT, "E"}}, {1'000'000}, {}, IDC_EXIT,
         {"welcome", "options", "destination D"}},
        {"BackReachesOptions", kThreeParts, {}, {}, {{IDC_BACK, "E"}, {IDC_CONTINUE, "E"}}, {1'000'000}, {},
         IDC_CONTINUE, {"welcome", "options", "destination D", "options", "destination E"}},
        {"BackWithOneOptionalPartShowsDestinationAgain", oneOptional, {}, {},
         {{IDC_BACK, "E"}, {IDC_CONTINUE, "E"}}, {1'000'000}, {}, IDC_CONTINUE,
         {"welcome", "destination D", "destination E"}},
        {"AllMandatoryNeverShowsOptions", allMandatory, {}, {}, {{IDC_CONTINUE, "D"}}, {1'000'000}, {},
         IDC_CONTINUE, {"welcome", "destination D"}},
        {"NoOptionChosenKeepsTheDialogOpen", kThreeParts, {}, {{IDC_CONTINUE, {}}, {IDC_CONTINUE, {1}}},
         {{IDC_CONTINUE, "D"}}, {1'000'000}, {}, IDC_CONTINUE,
         {"welcome", "options", kSelectOne, "options stay open", "destination D"}},
        {"InvalidDriveAsksAgain", kThreeParts, {}, {}, {{IDC_CONTINUE, "E"}, {IDC_CONTINUE, "D"}},
         {-1, 1'000'000}, {}, IDC_CONTINUE, {"welcome", "options", "destination D", kInvalid, "destination E"}},
        {"FixThenIgnore", kThreeParts, {}, {}, {{IDC_CONTINUE, "D"}, {IDC_CONTINUE, "D"}}, {500}, {IDCANCEL, IDOK},
         IDC_CONTINUE,
         {"welcome", "options", "destination D", "disk space 3 KB / 0 KB", "destination D",
          "disk space 3 KB / 0 KB"}},
        {"FixThenBackReachesOptions", kThreeParts, {}, {}, {{IDC_CONTINUE, "D"}, {IDC_BACK, "D"}}, {500},
         {IDCANCEL}, IDC_EXIT,
         {"welcome", "options", "destination D", "disk space 3 KB / 0 KB", "destination D", "options",
          "destination D"}},
        {"ExactSpacePasses", kThreeParts, {}, {}, {{IDC_CONTINUE, "D"}}, {3999}, {}, IDC_CONTINUE,
         {"welcome", "options", "destination D"}},
        {"OneByteShortAsks", kThreeParts, {}, {}, {{IDC_CONTINUE, "D"}}, {3998}, {IDOK}, IDC_CONTINUE,
         {"welcome", "options", "destination D", "disk space 3 KB / 3 KB"}},
    };
    const std::string other = sandbox.path("other");
    // Turns the table's letters into sandbox paths, which are known only at run time; other text
    // passes through unchanged.
    auto folder = [&](const std::string& s) { return s == "D" ? dest : s == "E" ? other : s; };
    for (const WizardRow& row : rows) {
        SCOPED_TRACE(row.name);
        rig.log.clear();
        // A run leaves its destination, sections and chosen flags in the app, so each row starts
        // with a new one. That also clears programPath, which has to be set again before the
        // script can be found.
        app = CInstallApp{};
        app.programPath = dist + "/install";
        writeScript(row.parts);
        readScript();
        // Assigning replaces the whole queue, so answers that an earlier row did not use cannot
        // leak into this one.
        rig.ui.welcomeAnswers.assign(row.welcome.begin(), row.welcome.end());
        rig.ui.optionsAnswers.assign(row.options.begin(), row.options.end());
        rig.ui.destinationAnswers.clear();
        for (DestinationAnswer answer : row.destination) {
            answer.path = folder(answer.path);
            rig.ui.destinationAnswers.push_back(answer);
        }
        rig.ui.diskSpaceAnswers.assign(row.diskSpace.begin(), row.diskSpace.end());

        EXPECT_EQ(flow(row.free).runWizard(), row.result);
        std::vector<std::string> expected;
        // "destination " is 12 characters long, so substr(12) leaves just the letter to translate;
        // other entries are compared as written.
        for (const std::string& entry : row.shown)
            expected.push_back(entry.starts_with("destination ") ? "destination " + folder(entry.substr(12)) : entry);
        EXPECT_EQ(rig.log, expected);
        // An answer still queued means that the wizard asked for the destination fewer times than
        // the row foresees.
        EXPECT_TRUE(rig.ui.destinationAnswers.empty()) << "answers left over";
    }
}

// The first press continues with nothing selected and is refused; the second selects optional part
// 1, which is Samples. Program is mandatory and stays chosen, so the total is 1000 + 999 = 1999
// bytes.
TEST_F(FlowTest, OptionSelectionIsStoredOnlyOnContinue) {
    writeScript(kThreeParts);
    readScript();
    rig.ui.optionsAnswers = {{IDC_CONTINUE, {}}, {IDC_CONTINUE, {1}}};
    rig.ui.destinationAnswers = {{IDC_CONTINUE, dest}};
    ASSERT_EQ(flow().runWizard(), IDC_CONTINUE);
    std::vector<bool> chosen;
    for (const SetupSection& section : app.sections) chosen.push_back(section.chosen);
    EXPECT_EQ(chosen, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(app.chosenTotal(), 1999);

    // Exit from the options leaves the flags as they were.
    rig.ui.optionsAnswers = {{IDC_EXIT, {}}};
    // Calls the options step alone, so no answers are needed for the other dialogs.
    EXPECT_EQ(flow().chooseOptions(), IDC_EXIT);
    // The second section is Help, which the run above left out.
    EXPECT_FALSE(std::next(app.sections.begin())->chosen);
}

// "plot/" is relative, so it is taken below the home folder and loses its trailing slash. Back
// stores it, as the second dialog shows; the text typed together with Exit is dropped and the
// stored folder stays home/plot.
TEST_F(FlowTest, TypedDestinationIsNormalisedAndKeptByBackButNotByExit) {
    writeScript({{"Program", false, 10}});
    readScript();
    const std::string home = sandbox.path("home");
    rig.ui.destinationAnswers = {{IDC_BACK, "plot/"}, {IDC_EXIT, "ignored"}};
    EXPECT_EQ(flow().runWizard(), IDC_EXIT);
    EXPECT_EQ(rig.entries("destination"),
              (std::vector<std::string>{"destination " + dest, "destination " + home + "/plot"}));
    EXPECT_EQ(app.destination, home + "/plot");
}

// The typed "d:" is stored as "D:", and the backslash is added only to the text shown in the
// dialog. No script is read, so the first dialog shows the folder that the app starts with.
TEST_F(FlowTest, DriveLetterGetsItsBackslashUnderTheWindowsRules) {
    app.rules = PathRules::Windows;
    app.places = SystemPlaces::forWindows();
    rig.ui.destinationAnswers = {{IDC_BACK, "d:"}, {IDC_EXIT, ""}};
    EXPECT_EQ(flow().runWizard(), IDC_EXIT);
    EXPECT_EQ(rig.entries("destination"), (std::vector<std::string>{"destination C", "destination D:\\"}));
    EXPECT_EQ(app.destination, "D:");
}

// Kilobytes here are 1000 bytes, rounded down: 1999 gives 1 and 2500000 gives 2500. The item text
// carries a trailing blank that kilobyteText() does not add.
TEST(OptionsPage, SizeTextsAndItemLayout) {
    const struct {
        std::int32_t bytes;
        const char* item;
        const char* kilobytes;
    } rows[] = {{0, "0 KB ", "0 KB"}, {999, "0 KB ", "0 KB"}, {1999, "1 KB ", "1 KB"}, {2'500'000, "2500 KB ", "2500 KB"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        SetupSection section;
        section.totalBytes = row.bytes;
        EXPECT_EQ(OptionsPage::sizeText(section), row.item);
        EXPECT_EQ(kilobyteText(row.bytes), row.kilobytes);
    }
    // The item is 46 - 30 = 16 high and the margin is 3, so the box is a square of 16 - 2 * 3 =
    // 10. It runs from 4 + 3 = 7 to 17 across and from 33 to 43 down, and the text starts one more
    // margin to the right, at 20.
    const OptionItemLayout layout = optionItemLayout(4, 30, 200, 46);  // 16 high: d = 3
    EXPECT_EQ(layout.boxLeft, 7);
    EXPECT_EQ(layout.boxTop, 33);
    EXPECT_EQ(layout.boxRight, 17);
    EXPECT_EQ(layout.boxBottom, 43);
    EXPECT_EQ(layout.textLeft, 20);
}

// Line ends that are already CR LF are not doubled, a bare LF gains its CR, and the text stops at
// the first NUL or at 30000 characters. The row with the NUL passes an explicit length of 5, since
// a plain literal would be cut at that NUL before the call.
TEST(ReadMeText, LimitNulAndLineEnds) {
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;
    } rows[] = {
        {"CrLfKept", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"LfBecomesCrLf", "a\nb\n", "a\r\nb\r\n"},
        {"NulEndsTheText", std::string("ab\0cd", 5), "ab"},
        {"LongFileCut", std::string(40000, 'x'), std::string(30000, 'x')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readMeText(row.bytes), row.shown);
    }
}

// Checks the complete log of a successful run. The registration and the menu entries belong to the
// first part, yet they come after the last part's copy: files first for all parts, then
// registrations, then the menu. The read-me, the success message, the program start and the
// restart offer follow, and the background goes last.
TEST_F(FlowTest, FullRunInOrder) {
    // A group and a registration for the first part, to see where they come.
    std::vector<Part> parts = kThreeParts;
    // The last key ends with a newline because the header of the Help section is written straight
    // after it.
    parts[0].extra = "AddGroup=HELIOX\nAddItemCount=1\nAddItem1=%O/Program.bin,Plot\nRegCount=1\nReg1=.dat,HLX.Data\n";
    writeScript(parts, "ExitRun=%O/Program.bin\nRebootLevel=1\n");
    testsupport::writeText(dist + "/install.TXT", "Thanks\n");
    rig.ui.destinationAnswers = {{IDC_CONTINUE, dest}};
    rig.ui.restartAnswers = {IDOK};

    EXPECT_TRUE(flow().run());
    const std::vector<std::string> expected = {
        "background",
        "welcome",
        "options",
        "destination " + dest,
        "copy dialog",
        "copy " + dest + "/Program.bin",
        "copy " + dest + "/Help.bin",
        "copy " + dest + "/Samples.bin",
        "reg .dat=HLX.Data",
        "menu [CreateGroup(HELIOX)]",
        "menu [ShowGroup(HELIOX,1)]",
        "menu [AddItem(" + dest + "/Program.bin,Plot)]",
        "read me Read Me",
        "Setup Success",
        "open " + dest + "/Program.bin in " + dest + "/",
        "Restart Windows",
        "desktop restarted",
        "background gone",
    };
    EXPECT_EQ(rig.log, expected);
    // The file holds a bare LF, which reaches the dialog as CR LF.
    EXPECT_EQ(rig.ui.lastReadMeBody, "Thanks\r\n");
    for (const Part& part : kThreeParts)
        EXPECT_EQ(testsupport::readText(dest + "/" + part.name + ".bin"), std::string(part.size, part.name[0]));
}

TEST_F(FlowTest, CancelledCopyFailsAndStopsThere) {
    writeScript(kThreeParts);
    rig.ui.destinationAnswers = {{IDC_CONTINUE, dest}};
    // Must be set before run(), as the copy happens inside it. The cancellation falls between two
    // files, so Program is complete and Help has not been started.
    rig.ui.copyFake().cancelAtPump = 2;  // the pump after the first file
    EXPECT_FALSE(flow().run());
    // The failure message is followed only by the removal of the background: no read-me, program
    // start or restart offer comes after it.
    EXPECT_EQ(rig.log.back(), "background gone");
    EXPECT_EQ(rig.log[rig.log.size() - 2], "Setup Failed");
    EXPECT_TRUE(rig.entries("reg").empty());
    EXPECT_TRUE(rig.entries("menu").empty());
    EXPECT_TRUE(fs::exists(dest + "/Program.bin"));  // nothing is undone
    EXPECT_FALSE(fs::exists(dest + "/Help.bin"));
}

// Even a cancelled run leaves a record of what it had copied, and uninstall() works from the
// destination folder alone to find it.
TEST_F(FlowTest, ACancelledRunCanBeUndone) {
    writeScript(kThreeParts);
    rig.ui.destinationAnswers = {{IDC_CONTINUE, dest}};
    rig.ui.copyFake().cancelAtPump = 2;  // the pump after the first file
    EXPECT_FALSE(flow().run());
    ASSERT_TRUE(fs::exists(dest + "/Program.bin"));

    // Both are new here and not the rig's; the cancelled run made no menu entries or registrations
    // that would have to be taken back.
    DesktopMenu menu;
    RegistrationFile registry;
    const UninstallReport report = uninstall(dest, menu, registry);
    EXPECT_TRUE(report.complete()) << uninstallReportText(report);
    // Beside what the run made in the folder, the record of the
    // installation goes, with the folders made to hold it.
    std::vector<std::string> inFolder;
    // Splits the report in two. A path outside the destination must lie in the installs folder or
    // be one of the folders above it, hence the prefix test in both directions.
    for (const std::string& line : report.removed)
        if (line.starts_with(dest + "/")) inFolder.push_back(line);
        else EXPECT_TRUE(line.starts_with(installsFolder()) || fs::path{installsFolder()}.string().starts_with(line)) << line;
    // The order matters: the files and the manifest go before the folder, which can be removed
    // only once it is empty. A trailing slash marks a folder in the report.
    EXPECT_EQ(inFolder, (std::vector<std::string>{dest + "/Program.bin", manifestPath(dest), dest + "/"}));
    EXPECT_FALSE(fs::exists(dest));
}

// Three calls on one installation: the first is declined and returns 1 with the files left in
// place, the second is confirmed and returns 0, and the third finds the folder gone and returns 1.
TEST_F(FlowTest, UninstallAsksFirstAndShowsWhatItDid) {
    writeScript(kThreeParts);
    rig.ui.destinationAnswers = {{IDC_CONTINUE, dest}};
    ASSERT_TRUE(flow().run());
    std::ostringstream out;

    platform::ScriptedMessageBoxes no;  // a question is answered No unless told
    EXPECT_EQ(runUninstall(dest, false, no, out), 1);
    ASSERT_EQ(no.calls().size(), 1u);
    EXPECT_EQ(no.calls()[0].text, "Remove everything that was installed in " + dest +
                                      "?\n\nFiles changed since the installation are kept.");
    EXPECT_EQ(no.calls()[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_TRUE(fs::exists(dest + "/Program.bin"));

    platform::ScriptedMessageBoxes yes;
    yes.pushAnswer(platform::IDYES);
    EXPECT_EQ(runUninstall(dest, false, yes, out), 0);
    // The question comes first and the closing message second; only the question needed a queued
    // answer.
    ASSERT_EQ(yes.calls().size(), 2u);
    EXPECT_EQ(yes.calls()[1].text, "Everything that was installed in " + dest + " has been removed.");
    EXPECT_EQ(yes.calls()[1].caption, "Uninstall");
    // Of the nine removals counted below, five lie here: the three .bin files, the manifest and
    // the folder itself.
    EXPECT_FALSE(fs::exists(dest));
    // The five things in the folder, the record of the installation and the three folders made for it.
    EXPECT_TRUE(out.str().ends_with("Uninstall complete: 9 removed.\n")) << out.str();

    // Unattended: no box at all.
    platform::ScriptedMessageBoxes none;
    EXPECT_EQ(runUninstall(dest, true, none, out), 1);
    EXPECT_TRUE(none.calls().empty());
}

// Break opportunities for the boxes: a zero-width space after each slash
// and in long runs, never inside a character, never at the end; Windows
// text becomes UTF-8 first.
TEST(PathBreaks, AfterSlashesAndInLongRuns) {
    // The UTF-8 bytes of U+200B, the zero-width space.
    const std::string z = "\xE2\x80\x8B";
    // The length of a run is counted in characters, not bytes: 31 times x and an é make 32
    // characters in 33 bytes, and the break comes after the é. The last case is a lone byte E9,
    // which is not valid UTF-8; it is read as Windows text and comes out as C3 A9.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Remove /home/u/x?", "Remove /" + z + "home/" + z + "u/" + z + "x?"},
        {"a/", "a/"},
        {"no path here", "no path here"},
        {std::string(40, 'x'), std::string(32, 'x') + z + std::string(8, 'x')},
        {std::string(31, 'x') + "\xC3\xA9" + "y", std::string(31, 'x') + "\xC3\xA9" + z + "y"},
        {"/caf\xE9", "/" + z + "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withPathBreaks(c.text), c.shown);
    }
}

// Help is the second part, so its missing source stops the run between Program and Samples.
// Whether Samples.bin exists afterwards shows if the copying went on.
TEST_F(FlowTest, MissingSourceAsksForTheDisk) {
    const struct {
        const char* name;
        int answer;
        bool succeeds;
    } rows[] = {{"OkRetriesAfterTheFileIsBack", IDOK, true}, {"CancelFails", IDCANCEL, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rig.log.clear();
        // Without this, Samples.bin from the successful row would still be there when the
        // cancelled row checks for its absence.
        fs::remove_all(dest);
        app = CInstallApp{};
        app.programPath = dist + "/install";
        writeScript(kThreeParts);
        // Has to follow writeScript, which creates the source of every part.
        fs::remove(dist + "/Help.src");
        // Puts the file back while the box is up, as inserting the disk would, so that the retry
        // after OK finds it. It happens in the Cancel row too, where the answer alone makes the
        // run fail.
        rig.boxes.onBox = [&](std::string_view) { testsupport::writeText(dist + "/Help.src", "back"); };
        rig.boxes.scripted.pushAnswer(row.answer);
        rig.ui.destinationAnswers = {{IDC_CONTINUE, dest}};

        EXPECT_EQ(flow().run(), row.succeeds);
        EXPECT_EQ(rig.entries("box"), std::vector<std::string>{"box HELIOX Setup: Insert disk 1."});
        EXPECT_EQ(rig.entries("Setup"),
                  std::vector<std::string>{row.succeeds ? "Setup Success" : "Setup Failed"});
        EXPECT_EQ(fs::exists(dest + "/Samples.bin"), row.succeeds);
    }
}

// Level 1 offers to restart the desktop and level 2 the machine, and the restart happens only on
// OK. Levels 0 and 3 show no dialog, so their rows queue no answers and expect an empty log.
TEST_F(FlowTest, RestartOffers) {
    const struct {
        int level;
        std::vector<int> answers;
        std::vector<std::string> tail;
    } rows[] = {
        {0, {}, {}},
        {3, {}, {}},
        {1, {IDCANCEL}, {"Restart Windows"}},
        {1, {IDOK}, {"Restart Windows", "desktop restarted"}},
        {2, {IDCANCEL}, {"Reboot System"}},
        {2, {IDOK}, {"Reboot System", "machine restarted"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        rig.log.clear();
        app.rebootLevel = static_cast<std::int16_t>(row.level);
        rig.ui.restartAnswers.assign(row.answers.begin(), row.answers.end());
        // Reads the level straight from the app, so neither a script nor an installation is
        // needed.
        flow().offerRestart();
        EXPECT_EQ(rig.log, row.tail);
    }
}

// The first call finds no file and shows nothing at all. The second takes its caption from
// readTitle and cuts the 40000 characters to 30000.
TEST_F(FlowTest, ReadMeIsSkippedWithoutItsFileAndCutAtTheLimit) {
    flow().showReadMe();
    EXPECT_TRUE(rig.log.empty());

    testsupport::writeText(dist + "/install.txt", std::string(40000, 'r'));  // any letter case serves
    app.readTitle = "Notes";
    flow().showReadMe();
    EXPECT_EQ(rig.log, std::vector<std::string>{"read me Notes"});
    EXPECT_EQ(rig.ui.lastReadMeBody, std::string(30000, 'r'));
}

// Runs work; when it has not ended within seconds, opens every FIFO for
// writing once, which lets a reader blocked on it go on, so that a hang shows
// as a failure and not as a test that never ends.
bool endsWithoutWaitingOnFifos(const std::vector<std::string>& fifos, const std::function<void()>& work) {
    // The launch policy has to be given: under the default one the work may be deferred, and then
    // wait_for would never report it as ready.
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    // Goes on until the work has ended, because work freed from one FIFO may block on the next.
    // The future's destructor would wait for it in any case.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::string& fifo : fifos) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody is reading it,
            // so this loop cannot hang itself. When a reader is waiting, the open succeeds and the
            // close gives that reader its end of file.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    // The work has finished by now, but only with help, which counts as a hang.
    return false;
}

TEST_F(FlowTest, FifosNamedLikeTheCompanionFilesAreNotRead) {
    const std::vector<std::string> fifos = {dist + "/install.INF", dist + "/install.TXT", dist + "/install.BMP"};
    for (const std::string& fifo : fifos) ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    rig.ui.destinationAnswers = {{IDC_CONTINUE, dest}};
    bool succeeded = false;
    // The flag is written on another thread; reading it below is sound because the function
    // returns only after the work has ended.
    EXPECT_TRUE(endsWithoutWaitingOnFifos(fifos, [&] { succeeded = flow().run(); }));
    // As without a script: nothing to copy, no read-me, success.
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(rig.entries("read me").empty());
    EXPECT_TRUE(app.sections.empty());
    // The title keeps its default, which shows that no script was read.
    EXPECT_EQ(app.messageBoxTitle, "Application Message");
}

// An empty typed folder stands for the home folder, which is also the one the dialog offers. With
// no program to run named, the opener is still called with two empty texts, hence the double space
// in "open  in ". Without a script the unattended run fails instead.
TEST_F(FlowTest, WithoutAScriptNothingIsCopiedAndSetupSucceeds) {
    rig.ui.destinationAnswers = {{IDC_CONTINUE, ""}};
    EXPECT_TRUE(flow().run());
    const std::string home = sandbox.path("home");
    EXPECT_EQ(rig.log, (std::vector<std::string>{"background", "welcome", "destination " + home, "Setup Success",
                                                 "open  in ", "background gone"}));
}

// --- The unattended answers -------------------------------------------------

TEST(CommandLine, Forms) {
    using Mode = CommandLine::Mode;
    // Options may come in any order and take their value either as the next argument or after an
    // equals sign. Beside --uninstall, --unattended no longer decides the mode but only sets its
    // own flag. Relative folders come back as absolute ones.
    const struct {
        std::vector<std::string> arguments;
        Mode mode;
        std::optional<std::string> directory;
    } rows[] = {
        {{}, Mode::Interactive, {}},
        {{"--dir", "/x"}, Mode::Interactive, {}},  // the interactive program reads no command line
        {{"--unattended"}, Mode::Unattended, {}},
        {{"--unattended", "--dir", "/opt/hx"}, Mode::Unattended, "/opt/hx"},
        {{"--dir=/opt/hx", "--unattended"}, Mode::Unattended, "/opt/hx"},
        {{"--unattended", "--dir"}, Mode::UsageError, {}},
        // An empty folder (an unset variable in a script) would mean the home folder itself.
        {{"--unattended", "--dir", ""}, Mode::UsageError, {}},
        {{"--unattended", "--dir="}, Mode::UsageError, {}},
        {{"--unattended", "--dir", "a", "--dir", "b"}, Mode::UsageError, {}},
        {{"--unattended", "extra"}, Mode::UsageError, {}},
        // A relative folder is one below where the command runs.
        {{"--unattended", "--dir", "rel/x"}, Mode::Unattended,
         (std::filesystem::current_path() / "rel/x").string()},
        {{"--uninstall", "/opt/hx"}, Mode::Uninstall, "/opt/hx"},
        {{"--unattended", "--uninstall=/opt/hx"}, Mode::Uninstall, "/opt/hx"},
        {{"--uninstall", "rel/x", "--unattended"}, Mode::Uninstall,
         (std::filesystem::current_path() / "rel/x").string()},
        {{"--uninstall"}, Mode::UsageError, {}},
        {{"--uninstall="}, Mode::UsageError, {}},
        {{"--uninstall", "/a", "--uninstall", "/b"}, Mode::UsageError, {}},
        {{"--uninstall", "/a", "--dir", "/b"}, Mode::UsageError, {}},
        {{"--uninstall", "/a", "extra"}, Mode::UsageError, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.arguments));
        const CommandLine line = parseCommandLine(row.arguments);
        EXPECT_EQ(line.mode, row.mode);
        // After a usage error only the presence of a message is checked; the other fields are left
        // open.
        if (row.mode != Mode::UsageError) {
            EXPECT_EQ(line.directory, row.directory);
            EXPECT_EQ(line.unattended, std::ranges::count(row.arguments, std::string{"--unattended"}) > 0);
        } else {
            EXPECT_FALSE(line.error.empty());
        }
    }
}

// Nobody answers dialogs here: the UI supplies the folder it was given in place of the script's,
// and all parts stay chosen. 500 bytes free against 3999 needed ends the run, since there is no
// one to choose another folder or ignore the shortage.
TEST_F(FlowTest, UnattendedTakesEveryPartAndFailsOnTooLittleSpace) {
    writeScript(kThreeParts);
    UnattendedUi ui(dest + "/given");
    platform::StreamMessageBoxes boxes("install", false);
    // The real unattended UI and stream boxes take the place of the fakes; the menu, registry,
    // opener and session remain the rig's.
    InstallFlow f(app, {ui, boxes, rig.menu, rig.registry, rig.opener, rig.session});
    f.setFreeSpaceProbe([](std::string_view) { return 500; });

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(f.run());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Insufficient Disk Space: "), std::string::npos) << said;
    EXPECT_NE(said.find("Space Needed: 3 KB, Space Available: 0 KB"), std::string::npos) << said;
    EXPECT_NE(said.find("Setup Failed: The setup process is incomplete.\n"), std::string::npos) << said;
    EXPECT_EQ(app.destination, dest + "/given");
    for (const SetupSection& section : app.sections) EXPECT_TRUE(section.chosen) << section.description;
    // The space check comes before the folder is created, so a refused run leaves no empty folder
    // behind.
    EXPECT_FALSE(fs::exists(dest + "/given"));
}

// A script longer than the limit is refused before anything is shown or
// made; one of exactly the limit is read.
TEST_F(FlowTest, AScriptOverTheLimitIsRefusedWithAMessage) {
    writeScript(kThreeParts);
    std::string text = testsupport::readText(dist + "/install.INF");
    const std::string script = dist + "/install.INF";
    // The script ends with a newline, so the padding forms one long line of its own that starts
    // with ';' and does not disturb the keys before it. SectionCount can still be read as 3.
    text.resize(kMaxScriptBytes, ';');
    testsupport::writeText(script, text);
    EXPECT_EQ(readScriptFile(script).status, ScriptFile::Status::Read);
    EXPECT_EQ(loadScript(script).value("Parameters", "SectionCount"), "3");

    testsupport::writeText(script, text + ";");
    EXPECT_EQ(readScriptFile(script).status, ScriptFile::Status::TooLarge);
    EXPECT_FALSE(flow().run());
    // The box is the only entry: not even the background was shown. Its caption is the default
    // one, because the script that would set the title was not read.
    EXPECT_EQ(rig.log, (std::vector<std::string>{"box Application Message: The installation script " + script +
                                                 " is larger than 8388608 bytes (8 MB), the most the setup "
                                                 "program reads. Nothing was installed."}));
    EXPECT_TRUE(app.sections.empty());

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runUnattended(app.programPath, dest), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is larger than 8388608 bytes"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(dest));
}

// A value ends at its first NUL: the destination is the folder before it,
// not a path that the NUL would later cut somewhere else.
TEST_F(FlowTest, ANulEndsTheScriptsDestination) {
    writeScript(kThreeParts);
    std::string text = testsupport::readText(dist + "/install.INF");
    const std::string line = "Directory=" + dest + "\n";
    // The length of 10 is given because a string built from the bare literal would end at the
    // leading NUL. The replaced line is the one in [Parameters]; the parts' sections say
    // "Directory=%O" and do not match.
    text.replace(text.find(line), line.size(), "Directory=" + dest + std::string("\0/../evil\n", 10));
    testsupport::writeText(dist + "/install.INF", text);
    readScript();
    EXPECT_EQ(app.destination, dest);
}

// The desktop's entries hold the destination as UTF-8, and the manifest its
// lexical form, so a folder named otherwise, or with a ".." that climbs out
// of a symbolic link, is refused before anything is made, and asked for again.
TEST_F(FlowTest, ADestinationThatIsNotUtf8OrClimbsOutOfALinkIsRefused) {
    writeScript(kThreeParts);
    fs::create_directories(dist + "/elsewhere/deep");
    // The link leads two levels down, so "link/../app" is dist/app when read as text but
    // dist/elsewhere/app when the system follows the link. This is the mismatch that the second
    // case relies on.
    fs::create_directory_symlink(dist + "/elsewhere/deep", dist + "/link");
    // The literal is split before its last letter because 'e' is a hexadecimal digit and would
    // otherwise be taken into the \xDF escape.
    const struct {
        std::string folder;
        std::string made;  // where the system would make it
        const char* message;
        const char* said;
    } cases[] = {
        {dest + "/Gr\xFC\xDF" "e", dest + "/Gr\xFC\xDF" "e", kStrDestinationNotUtf8, "not valid UTF-8"},
        {dist + "/link/../app", dist + "/elsewhere/app", kStrDestinationThroughLink, "symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The case before ended in a successful installation, which must not count for this one.
        fs::remove_all(dest);
        rig.log.clear();
        // The first answer is refused with a box and the dialog returns; the second lets the same
        // run finish normally.
        rig.ui.destinationAnswers = {{IDC_CONTINUE, c.folder}, {IDC_CONTINUE, dest}};
        EXPECT_TRUE(flow().run());
        const auto boxes = rig.entries("box ");
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), std::string("box Invalid Folder: ") + c.message);
        EXPECT_FALSE(fs::exists(c.made));
        EXPECT_TRUE(fs::exists(dest + "/Program.bin"));

        // Unattended, nobody can choose another one: the run fails untouched.
        UnattendedUi ui(c.folder);
        platform::StreamMessageBoxes stream("install", false);
        // A separate app keeps the destination and sections of the interactive run out of this
        // one. It shares only the program path, and through it the script.
        CInstallApp fresh;
        fresh.programPath = app.programPath;
        InstallFlow f(fresh, {ui, stream, rig.menu, rig.registry, rig.opener, rig.session});
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(f.run());
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(c.made));
    }
}

// No script is written, so the file is missing. The message is compared in full, and the absent
// configuration and data folders show that no record or menu entry was made either.
TEST_F(FlowTest, UnattendedWithoutAScriptFailsAndTouchesNothing) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(runUnattended(app.programPath, dest), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "install: no installation script: " + dist +
                        "/install.INF is missing or not a regular file; nothing was installed\n");
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_FALSE(fs::exists(sandbox.configHome()));
    EXPECT_FALSE(fs::exists(sandbox.dataHome()));
}

}  // namespace
}  // namespace install
