/*
 * Drives the hlxdata command line from outside: arguments go in, and the tests check the exit
 * status, both output streams and the files left on disk. The first group writes small data files
 * into the fixture's folder and calls the command through run, so it can also change state the
 * command shares with the test, such as today's date or the locale. The second group starts the
 * built program as a child, with its own streams and limits on memory and time. Throughout, exit
 * status 0 means success, 1 a file or stream that failed, and 2 a bad command line.
 */
#include "plotter/hlxdata/hlxdata_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plotter/core/data_age.h"
#include "tests/hlxdata/command_fixture.h"
#include "tests/support/run_program.h"

namespace hlxdata {
namespace {

// Both values rise by a fixed step, 10 spots and 2.0 flux a day, so an average can be checked in
// the head. The lines end in a bare newline and the second one is a free comment; the rewrite
// tests rely on both to see what changes.
constexpr const char* kFiveDays =
    "! HELIOX Solar Data Plot Version 2 Data File\n"
    "! kept by hand\n"
    "01/01/95     10   100.0\n"
    "01/02/95     20   102.0\n"
    "01/03/95     30   104.0\n"
    "01/04/95     40   106.0\n"
    "01/05/95     50   108.0\n";

using testing::Outcome;
using testing::run;

using HlxdataCommand = testing::CommandTest;

TEST_F(HlxdataCommand, UsageErrorsExitTwoWithUsageOnStderr) {
    // The data file is a good one, so the cases that name it can fail for their arguments alone.
    std::string file = write("five.dat", kFiveDays);
    // Some cases are wrong only in combination: --stagger and --start need each other, and --to
    // may not come before --from. Others are wrong in form: --start takes MM/DD/YY where --from
    // takes YYYY-MM-DD, 7days has text after its number, and February 30 is well formed but is no
    // day.
    std::vector<std::vector<std::string>> cases = {
        {},
        {"plot", file},
        {"info"},
        {"info", file, file},
        {"info", file, "--interval", "3"},
        {"averages", file, "--interval"},
        {"averages", file, "--interval", "abc"},
        {"averages", file, "--interval", "0"},
        {"averages", file, "--interval", "7days"},
        {"averages", file, "--lag", "-1"},
        {"averages", file, "--lag", "40000"},
        {"averages", file, "--stagger", "7"},
        {"averages", file, "--start", "01/01/95"},
        {"averages", file, "--stagger", "0", "--start", "01/01/95"},
        {"averages", file, "--stagger", "7", "--start", "1995-01-01"},
        {"import", "--sunspots", "a", "--flux", "b"},
        {"import", "--sunspots", "a", "--flux", "b", "-o", "c", "--from", "2004-02-30"},
        {"import", "--sunspots", "a", "--flux", "b", "-o", "c", "--from", "2005-01-01",
         "--to", "2004-01-01"},
        {"import", "--sunspots", "a", "--flux", "b", "-o", "c", "--yes"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const auto& arg : args) line += arg + " ";
        // Names the failing command line in a failure message, since all the cases share the same
        // three checks.
        SCOPED_TRACE(line);
        Outcome r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("Usage: hlxdata"), std::string::npos) << r.err;
    }
}

// Help that was asked for is a result, so it goes to standard output with status 0, while the same
// usage shown for an error goes to standard error with status 2. It also wins over the missing
// file argument, which alone would be an error.
TEST_F(HlxdataCommand, HelpGoesToStdout) {
    Outcome r = run({"averages", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usageText());
    EXPECT_TRUE(r.err.empty());
}

TEST_F(HlxdataCommand, InfoShowsCountDatesExtremesAndAge) {
    // Fixes today so that the age can be compared exactly: January 15 less the last day, January
    // 5, is 10 days. The override outlives this call, so it is taken back before the checks; left
    // in place it would reach later tests in this process.
    plotter::overrideToday(plotter::CivilDate{1995, 1, 15});
    Outcome r = run({"info", write("five.dat", kFiveDays)});
    plotter::overrideToday(std::nullopt);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "records: 5\n"
              "first date: 01/01/95\n"
              "last date: 01/05/95\n"
              "highest sun spots: 50 on 01/05/95\n"
              "lowest sun spots: 10 on 01/01/95\n"
              "highest flux: 108.0 on 01/05/95\n"
              "lowest flux: 100.0 on 01/01/95\n"
              "last day's age: 10 days\n");
    EXPECT_TRUE(r.err.empty());
}

// A file with a header and no days is valid, so info succeeds and prints the same eight labels
// with none as their value.
TEST_F(HlxdataCommand, InfoOnHeaderOnlyFileShowsNone) {
    Outcome r = run({"info", write("empty.dat", "! HELIOX Solar Data Plot Version 2 Data File\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "records: 0\n"
              "first date: none\n"
              "last date: none\n"
              "highest sun spots: none\n"
              "lowest sun spots: none\n"
              "highest flux: none\n"
              "lowest flux: none\n"
              "last day's age: none\n");
}

TEST_F(HlxdataCommand, MissingFileExitsOneWithTheReadersMessage) {
    std::string missing = folder.file("missing.dat");
    // The rewrite here has no -o, so the missing path is its source and its target. It has to fail
    // on reading, with the same message as the two commands that write no file.
    for (const char* command : {"info", "averages", "rewrite"}) {
        SCOPED_TRACE(command);
        Outcome r = run({command, missing});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("ReadData: Could Not Open Data File"), std::string::npos) << r.err;
    }
}

// The two options are spelt differently on purpose: a value may follow as the next argument or be
// joined with an equals sign.
TEST_F(HlxdataCommand, AveragesWriteOneCsvLinePerRecord) {
    // With N = 2 and L = 0: full windows on records 0 to 2, a restarted
    // cumulative tail (negative) on records 3 and 4.
    Outcome r = run({"averages", write("five.dat", kFiveDays), "--interval", "2", "--lag=0"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Record 0 averages itself and the next day: (10 + 20) / 2 = 15 spots and (100 + 102) / 2 =
    // 101 flux. At record 3 the sum starts afresh, with 40 alone and then (40 + 50) / 2 = 45 at
    // record 4; the minus sign marks these as part-window values.
    EXPECT_EQ(r.out,
              "index,date,spots,flux,avSpots,avFlux\n"
              "0,01/01/95,10,100.0,15,101\n"
              "1,01/02/95,20,102.0,25,103\n"
              "2,01/03/95,30,104.0,35,105\n"
              "3,01/04/95,40,106.0,-40,-106\n"
              "4,01/05/95,50,108.0,-45,-107\n");
}

TEST_F(HlxdataCommand, AveragesWriteFluxAsPrintfRoundsIt) {
    // Ties in decimal are not ties in binary: each must round as "%.1f" does.
    const std::vector<std::string> fluxes = {"0.05", "0.15", "0.25", "82.45", "82.449999",
                                             "-0.04", "-2.25", "99999.95", "1e10", "123456789.25",
                                             "0.95", "9.95"};
    std::string text = "! HELIOX Solar Data Plot Version 2 Data File\n";
    // The records all carry one date, which the reader accepts. They come out in file order, so
    // the output lines can be matched to the list of fluxes by position.
    for (const std::string& flux : fluxes) text += "01/01/95      1        " + flux + "\n";
    const Outcome r = run({"averages", write("f.dat", text)});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    // Drops the column header, so that from here each line read belongs to the next flux in the
    // list.
    std::getline(lines, line);
    for (const std::string& flux : fluxes) {
        SCOPED_TRACE(flux);
        ASSERT_TRUE(std::getline(lines, line));
        char expected[64];
        // The expected text comes from the same decimal string through strtod and printf. For
        // example, 0.25 is exact in binary and goes to the even digit, 0.2, while 0.15 is stored
        // slightly below its decimal value and gives 0.1. Rounding the decimal digits by hand
        // would give 0.3 and 0.2.
        std::snprintf(expected, sizeof expected, "%.1f", std::strtod(flux.c_str(), nullptr));
        EXPECT_NE(line.find(std::string(",") + expected + ","), std::string::npos) << line;
    }
}

// With the default interval and lag, a lone record gets 0 for both averages, not its own value
// negated as the first record of a restarted tail does.
TEST_F(HlxdataCommand, AveragesOfOneRecordAreZero) {
    Outcome r = run({"averages", write("one.dat",
                                   "! HELIOX Solar Data Plot Version 2 Data File\n"
                                   "01/01/95     10    72.0\n")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "index,date,spots,flux,avSpots,avFlux\n0,01/01/95,10,72.0,0,0\n");
}

TEST_F(HlxdataCommand, AveragesOfStaggeredDays) {
    // The start date sets the phase of the two-day step and not the first day kept: from 01/03/95
    // the step also runs back to 01/01/95. The days kept are numbered afresh from 0, and the days
    // between them are left out altogether.
    Outcome r = run({"averages", write("five.dat", kFiveDays), "--stagger", "2", "--start",
                 "01/03/95"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n0,01/01/95,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1,01/03/95,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2,01/05/95,"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("01/02/95"), std::string::npos) << r.out;
}

TEST_F(HlxdataCommand, AveragesUseAPointWhateverTheLocale) {
    // Copies the global locale as it stands, to be put back after the run. If the German locale is
    // not installed, its constructor throws before anything has been changed, so the skip has
    // nothing to restore.
    std::locale saved;
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    // The German locale writes a decimal comma, which would split 100.0 into two CSV fields. Both
    // the C++ and the C locale are set, so the output is tested whichever of them the formatting
    // code consults.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    Outcome r = run({"averages", write("five.dat", kFiveDays)});
    // Restored before the checks, so that a failing one cannot leave the German locale to the
    // tests that follow.
    std::locale::global(saved);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("0,01/01/95,10,100.0,"), std::string::npos) << r.out;
}

TEST_F(HlxdataCommand, RewriteInPlaceKeepsTheRecordsAndPutsTheStandardHeader) {
    std::string file = write("five.dat", kFiveDays);
    // Taken before the rewrite, which overwrites its own source. Equal averages output afterwards
    // shows that the dates, spots and fluxes came through unchanged.
    Outcome before = run({"averages", file});
    Outcome r = run({"rewrite", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "5 records written to " + file + "\n");
    std::string text = contents(file);
    // A find from the back limited to position 0 tests that the text starts with the header. The
    // file now has carriage returns, though the input had none, and the user's own comment line is
    // gone.
    EXPECT_EQ(text.rfind("! HELIOX Solar Data Plot Version 2 Data File\r\n", 0), 0u);
    EXPECT_EQ(text.find("kept by hand"), std::string::npos);
    EXPECT_NE(text.find("01/05/95     50   108.0\r\n"), std::string::npos);
    EXPECT_EQ(run({"averages", file}).out, before.out);
}

TEST_F(HlxdataCommand, RewriteToAnotherFileLeavesTheOriginal) {
    std::string file = write("five.dat", kFiveDays);
    std::string copy = folder.file("copy.dat");
    Outcome r = run({"rewrite", file, "-o", copy});
    EXPECT_EQ(r.status, 0) << r.err;
    // The source must keep even its bare newlines, so its bytes are compared. The copy differs
    // from it in bytes, and is compared through what info says of it.
    EXPECT_EQ(contents(file), kFiveDays);
    EXPECT_EQ(run({"info", copy}).out, run({"info", file}).out);
}

TEST_F(HlxdataCommand, RewriteInPlaceRefusesAFileLongerThanTheStoreHolds) {
    std::string text = "! HELIOX Solar Data Plot Version 2 Data File\r\n";
    // Three records more than the 32767 the store holds. Reading such a file is allowed, but
    // writing back in place what was read would drop the last three for good, so the command must
    // refuse and leave all the bytes as they were.
    for (int i = 0; i < 32767 + 3; ++i) text += "01/01/95      1     1.0\r\n";
    std::string file = write("long.dat", text);
    Outcome r = run({"rewrite", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("would lose the rest"), std::string::npos) << r.err;
    EXPECT_EQ(contents(file), text);
}

TEST_F(HlxdataCommand, RewriteIntoAMissingFolderFails) {
    // The folder named no is never made, so the source reads well and the failure comes from
    // creating the target.
    Outcome r = run({"rewrite", write("five.dat", kFiveDays), "-o", folder.file("no/such.dat")});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
}

TEST_F(HlxdataCommand, VersionOneFileIsConvertedOnlyWithYes) {
    const std::string versionOne =
        "HLX Data\n"
        "01/01/95     10   100.0\n"
        "01/02/95     20   102.0\n";
    std::string file = write("old.dat", versionOne);

    // The refusal has to come first, because the run with --yes changes the file on disk. Without
    // consent the file must keep its bytes.
    Outcome declined = run({"info", file});
    EXPECT_EQ(declined.status, 1);
    EXPECT_NE(declined.err.find("INCORRECT FILE: This is not a HLX20W Version 2 Data File."),
              std::string::npos);
    EXPECT_NE(declined.err.find("INCORRECT FILE: Unable To Read Data File"), std::string::npos);
    EXPECT_EQ(contents(file), versionOne);

    // Consent makes even info, which otherwise only reads, write the converted file. The new
    // header goes at the start, the old first line stays in the text below it, and the untouched
    // original is kept under the added suffix .v1.
    Outcome accepted = run({"info", file, "--yes"});
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_NE(accepted.out.find("records: 2\n"), std::string::npos) << accepted.out;
    std::string converted = contents(file);
    EXPECT_EQ(converted.rfind("! HELIOX Solar Data Plot Version 2 Data File", 0), 0u);
    EXPECT_NE(converted.find("HLX Data"), std::string::npos);
    // The conversion keeps the original beside the file, as the plotter's does.
    EXPECT_EQ(contents(file + ".v1"), versionOne);
}

TEST_F(HlxdataCommand, ImportWritesAReadableDataFileAndReportsCounts) {
    // The sources are joined by date. October 29 has a spot number of -1, which stands for no
    // value, so the day is skipped although its flux is there. The line of junk is counted as
    // malformed instead, and so is not among the skipped days.
    std::string sunspots = write("sn.csv",
                                 "2004;10;28;2004.823;  62; 5.0;  20;1\n"
                                 "2004;10;29;2004.826;  -1;-1.0;   0;1\n"
                                 "junk\n"
                                 "2004;10;30;2004.829;  71; 5.0;  20;1\n");
    // The two heading lines are expected input and do not count as malformed. The observed flux is
    // the one column given real values and its neighbours are 0, so a reader that took the wrong
    // column would show it.
    std::string flux = write("flux.txt",
                             "fluxdate fluxtime fluxjulian fluxcarrington fluxobsflux "
                             "fluxadjflux fluxursi\n"
                             "-------- -------- ---------- -------------- ----------- "
                             "----------- --------\n"
                             "20041028 200000 0 0 000135.8 0 0\n"
                             "20041029 200000 0 0 000130.6 0 0\n"
                             "20041030 200000 0 0 000136.4 0 0\n");
    std::string out = folder.file("out.dat");
    Outcome r = run({"import", "--sunspots", sunspots, "--flux", flux, "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "days written: 2\n"
              "days skipped for a missing value: 1\n"
              "malformed lines skipped: 1 (sunspots 1, flux 0)\n");
    std::string text = contents(out);
    // The two days are matched as one piece, with line ends on both sides, which proves that
    // nothing was written between them for October 29.
    EXPECT_NE(text.find("\r\n10/28/04     62   135.8\r\n10/30/04     71   136.4\r\n"),
              std::string::npos)
        << text;
    Outcome info = run({"info", out});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("records: 2\n"), std::string::npos);
}

TEST_F(HlxdataCommand, ImportWithAMissingSourceWritesNothing) {
    std::string out = folder.file("out.dat");
    // The flux file exists, though empty, so the sunspot file is the source that cannot be opened.
    // The output must not be created, not even empty.
    Outcome r = run({"import", "--sunspots", folder.file("none.csv"), "--flux",
                 write("flux.txt", ""), "-o", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Import: Could Not Open Sunspot File"), std::string::npos) << r.err;
    EXPECT_FALSE(std::ifstream(out).good());
}

// The program itself, for what only a process shows: its standard streams,
// its memory and whether it ends at all.
class HlxdataProgram : public HlxdataCommand {
protected:
    // Runs the built program as a child process. Changes to this process's date override do not
    // reach it; what a test wants to control has to go through the setup.
    static testsupport::ProgramRun program(const std::vector<std::string>& args,
                                           testsupport::ProgramSetup setup = {}) {
        return testsupport::runProgram(HLXDATA_PROGRAM, args, setup);
    }
};

TEST_F(HlxdataProgram, PathsThatAreNoFileFailAtOnceWithTheReason) {
    const std::string fifo = folder.file("fifo");
    // Opening a FIFO to read normally waits for a writer, and there is none here. The mode lets
    // the owner read it, so the refusal must come from the kind of file and not from its
    // permissions.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string flux = write("flux.txt", "");
    const std::string five = write("five.dat", kFiveDays);
    const struct {
        std::string path;
        const char* reason;
    } paths[] = {
        {fifo, "Not a regular file"},
        {folder.path(), "Is a directory"},
        {"/dev/zero", "Not a regular file"},
        {folder.file("none.dat"), "No such file or directory"},
    };
    for (const auto& path : paths) {
        const std::vector<std::vector<std::string>> commands = {
            {"info", path.path},
            {"averages", path.path},
            {"rewrite", path.path, "-o", folder.file("out.dat")},
            {"import", "--sunspots", path.path, "--flux", flux, "-o", folder.file("out.dat")},
            {"smooth", path.path},
            {"cycles", path.path},
            {"update", path.path, "--sunspots", flux, "--flux", flux},
            {"update", five, "--sunspots", path.path, "--flux", flux},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args.front() + " " + path.path);
            // The limits turn a hang or unbounded reading into a failed test. A signal of 0 below
            // means the program ended by itself and was not killed.
            testsupport::ProgramSetup setup;
            setup.addressSpaceBytes = 512ul << 20;  // /dev/zero must not fill it
            setup.seconds = 10;                     // a FIFO must not hang it
            const testsupport::ProgramRun run = program(args, setup);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exitCode, 1);
            // True when the bad path stands in for the sunspot file. The two update commands
            // differ in their first operand: if it is the good five-day file, the bad path is the
            // source; otherwise the bad path is the data file itself.
            const bool source = args.front() == "import" || (args.front() == "update" && args[1] == five);
            const std::string what =
                !source ? "ReadData: Could Not Open Data File\n"
                        : (args.front() == "import" ? "Import" : "Update") +
                              std::string(": Could Not Open Sunspot File\n");
            // The whole of standard error is compared: the message, the path and the system's
            // reason, one to a line, with nothing before or after.
            EXPECT_EQ(run.err, what + path.path + "\n" + path.reason + "\n");
            EXPECT_FALSE(std::ifstream(folder.file("out.dat")).good());
        }
    }
}

TEST_F(HlxdataProgram, HugeSparseFilesAreReadInBoundedMemory) {
    // 8 GiB of nothing behind one day: the reader keeps the days the store
    // holds and stops; the importer takes each endless line as one malformed
    // line. Both within an address space far smaller than the files.
    const std::string data = write("huge.dat", std::string(kFiveDays));
    // Extending a file with truncate adds zero bytes that take up no disk space. The shift is done
    // in off_t because 8 << 30 is too large for an int.
    ASSERT_EQ(::truncate(data.c_str(), off_t{8} << 30), 0);
    const std::string sunspots = write("huge.csv", "2001;01;01;2001.001;  10; 5.0;  20;1\n");
    ASSERT_EQ(::truncate(sunspots.c_str(), off_t{64} << 20), 0);
    const std::string flux = write("flux.txt", "20010101    200000      0 0 000150.0 0 0\n");
    testsupport::ProgramSetup setup;
    setup.addressSpaceBytes = 256ul << 20;
    setup.seconds = 20;

    const testsupport::ProgramRun info = program({"info", data}, setup);
    EXPECT_EQ(info.signal, 0);
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // The store fills to its limit of 32767 records and reading ends there. That is still a
    // success, and the limit is mentioned on standard error.
    EXPECT_NE(info.out.find("records: 32767\n"), std::string::npos) << info.out;
    EXPECT_NE(info.err.find("32767"), std::string::npos) << info.err;

    // With -o - the data takes standard output, so the counts move to standard error; written to a
    // file, the same counts go to standard output.
    const testsupport::ProgramRun import =
        program({"import", "--sunspots", sunspots, "--flux", flux, "-o", "-"}, setup);
    EXPECT_EQ(import.signal, 0);
    EXPECT_EQ(import.exitCode, 0) << import.err;
    EXPECT_NE(import.err.find("days written: 1\n"), std::string::npos) << import.err;
    EXPECT_NE(import.out.find("01/01/01     10   150.0\r\n"), std::string::npos) << import.out;
}

TEST_F(HlxdataProgram, DashIsStandardInputAndStandardOutput) {
    const std::string file = write("five.dat", kFiveDays);
    testsupport::ProgramSetup fromFile;
    fromFile.stdinPath = file;
    const testsupport::ProgramRun info = program({"info", "-"}, fromFile);
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("records: 5\n"), std::string::npos) << info.out;
    // A stagger plot reads its input twice.
    const testsupport::ProgramRun staggered =
        program({"averages", "-", "--stagger", "2", "--start", "01/01/95"}, fromFile);
    EXPECT_EQ(staggered.exitCode, 0) << staggered.err;
    // Record 2 with its 50 spots is the last day of the input, so finding it shows that the input
    // was still complete on the later pass.
    EXPECT_NE(staggered.out.find("2,01/05/95,50,"), std::string::npos) << staggered.out;

    const testsupport::ProgramRun rewritten = program({"rewrite", file, "-o", "-"});
    EXPECT_EQ(rewritten.exitCode, 0) << rewritten.err;
    EXPECT_EQ(rewritten.out.rfind("! HELIOX Solar Data Plot Version 2 Data File\r\n", 0), 0u);
    EXPECT_NE(rewritten.out.find("01/05/95     50   108.0\r\n"), std::string::npos);
    // The report goes to standard error, so that standard output holds the data file and nothing
    // else and can be piped on.
    EXPECT_EQ(rewritten.err, "5 records written to -\n");
    EXPECT_EQ(contents(file), kFiveDays);
    EXPECT_FALSE(std::ifstream(folder.file("-")).good());
    // A filter: standard input to standard output.
    const testsupport::ProgramRun filtered = program({"rewrite", "-"}, fromFile);
    EXPECT_EQ(filtered.exitCode, 0) << filtered.err;
    EXPECT_EQ(filtered.out, rewritten.out);
}

TEST_F(HlxdataProgram, AFailedWriteToStandardOutputIsAFailure) {
    const std::string file = write("five.dat", kFiveDays);
    testsupport::ProgramSetup full;
    // This device can be opened like any file, but writes to it fail as on a full disk.
    full.stdoutPath = "/dev/full";
    testsupport::ProgramSetup closed;
    // Writing to a pipe with no reader raises SIGPIPE, which by default kills the process. Exit
    // status 1 with a message requires the program to take the failure as an ordinary write error.
    closed.closedStdout = true;
    const struct {
        const char* name;
        testsupport::ProgramSetup setup;
        const char* reason;
    } rows[] = {
        {"full disk", full, "No space left on device"},
        {"closed pipe", closed, "Broken pipe"},
    };
    for (const auto& row : rows) {
        // These outputs are short and may fit in a buffer, in which case the error appears only
        // when it is flushed. The program has to learn of it before it settles its exit status.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"averages", file}, {"info", file}, {"rewrite", file, "-o", "-"},
              {"--version"}}) {
            SCOPED_TRACE(std::string(row.name) + " " + args.front());
            const testsupport::ProgramRun run = program(args, row.setup);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find(std::string("hlxdata: could not write to standard output\n") +
                                   row.reason + "\n"),
                      std::string::npos)
                << run.err;
        }
    }
}

TEST_F(HlxdataProgram, VersionAndAProtectedTarget) {
    const testsupport::ProgramRun version = program({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, versionText());

    const std::string file = write("five.dat", kFiveDays);
    // Takes away write permission from the file but not from its folder. Replacing the file by a
    // rename would need only the folder's permission, so the refusal shows that the file's own
    // mode is respected.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const testsupport::ProgramRun run = program({"rewrite", file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(contents(file), kFiveDays);
}

}  // namespace
}  // namespace hlxdata
