// Nothing lost between two writers of one data file, and no value written
// that cannot come back: hlxdata's update, rewrite and import.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/safe_file.h"
#include "tests/hlxdata/command_fixture.h"

namespace hlxdata {
namespace {

using testing::Outcome;
using testing::run;

constexpr const char* kFile =
    "! HELIOX Solar Data Plot Version 2 Data File\r\n"
    "01/04/95     40   106.0\r\n"
    "01/05/95     50   108.0\r\n";
constexpr const char* kSunspots =
    "1995;01;05;1995.012;  51;  1.0;  10;1\n"
    "1995;01;06;1995.015;  61;  1.0;  10;1\n"
    "1995;01;07;1995.018;  71;  1.0;  10;1\n";
constexpr const char* kFlux =
    "19950105    200000      0 0 000109.0 0 0\n"
    "19950106    200000      0 0 000112.5 0 0\n"
    "19950107    200000      0 0 000114.0 0 0\n";

// Another writer of ours in the middle of its change: it read the file,
// holds the lock and has yet to write its version.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~OtherWriter() { finish(); }
    // Writes its version over the file and lets go of the lock.
    void finish(const std::string& text = {}) {
        if (fd_ < 0) return;
        if (!text.empty()) {
            EXPECT_TRUE(platform::writeFileSafely(path_, text));
        }
        ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

class DataIntegrity : public testing::CommandTest {};

// The races that lost days, acted out in the order that lost them: the
// other writer has read the file and holds it when our command starts, and
// writes its version a moment later. A command that does not wait for the
// lock is done by then, and the other writer's version replaces its work;
// one that waits reads the other's version and adds to it. Either way the
// file must end with the days of both. (The window's save after an outside
// change is in tests/core/data_file_guard_test.cpp; bench/hlxdata/races.sh
// races the real programs against each other in a loop.)
TEST_F(DataIntegrity, RacingWritersLoseNothing) {
    struct Row {
        const char* name;
        std::string otherVersion;  // what the other writer writes
        std::vector<std::string> command;
        std::vector<std::string> mustHold;  // lines the file must end with, in order
    };
    const std::string file = folder.file("race.dat");
    const std::vector<std::string> update = {"update", file, "--sunspots", write("sn.csv", kSunspots),
                                             "--flux", write("flux.txt", kFlux)};
    const std::string oneMoreDay = std::string(kFile) + "01/06/95     61   112.5\r\n";
    const Row rows[] = {
        {"two updates, the other's sources ending a day earlier", oneMoreDay, update,
         {"01/05/95     50   108.0", "01/06/95     61   112.5", "01/07/95     71   114.0"}},
        {"update against a rewrite", "! HELIOX Solar Data Plot Version 2 Data File\r\n! rewritten\r\n"
                                     "01/04/95     40   106.0\r\n01/05/95     50   108.0\r\n",
         update, {"! rewritten", "01/05/95", "01/06/95     61   112.5", "01/07/95     71   114.0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::writeText(file, kFile);
        OtherWriter other(file);
        auto command = std::async(std::launch::async, [&] { return run(row.command); });
        // Long enough for a command that does not wait to be done.
        const bool waited =
            command.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
        EXPECT_TRUE(waited) << "the command did not wait for the other writer";
        other.finish(row.otherVersion);
        const Outcome outcome = command.get();
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const std::string text = contents(file);
        std::size_t at = 0;
        for (const std::string& line : row.mustHold) {
            at = text.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << " lost from\n" << text;
            if (at == std::string::npos) break;
        }
    }
}

TEST_F(DataIntegrity, AWriterThatDoesNotFinishIsWaitedForABoundedTime) {
    const std::string file = write("held.dat", kFile);
    OtherWriter other(file);
    ::setenv("HLX_LOCK_WAIT", "0.1", 1);
    const Outcome updated = run({"update", file, "--sunspots", write("sn.csv", kSunspots), "--flux",
                                 write("flux.txt", kFlux)});
    const Outcome rewritten = run({"rewrite", file});
    ::unsetenv("HLX_LOCK_WAIT");
    for (const Outcome& r : {updated, rewritten}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Another program is changing the file"), std::string::npos) << r.err;
    }
    EXPECT_EQ(contents(file), kFile);
    // Readers take no lock.
    EXPECT_EQ(run({"info", file}).status, 0);
}

TEST_F(DataIntegrity, ImportKeepsToTheYearsAFileCanName) {
    const std::string sunspots = write("sn.csv",
                                       "1949;12;31;1949.999;  10;  1.0;  10;1\n"
                                       "1950;01;01;1950.001;  11;  1.0;  10;1\n"
                                       "2049;12;31;2049.999;  12;  1.0;  10;1\n"
                                       "2050;01;01;2050.001;  13;  1.0;  10;1\n");
    const std::string flux = write("flux.txt",
                                   "19491231    200000      0 0 000100.0 0 0\n"
                                   "19500101    200000      0 0 000101.0 0 0\n"
                                   "20491231    200000      0 0 000102.0 0 0\n"
                                   "20500101    200000      0 0 000103.0 0 0\n");
    const std::string out = folder.file("window.dat");
    const Outcome r = run({"import", "--sunspots", sunspots, "--flux", flux, "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("days written: 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("days skipped outside 1950-01-01 to 2049-12-31: 2\n"), std::string::npos)
        << r.out;
    const std::string text = contents(out);
    EXPECT_NE(text.find("01/01/50     11   101.0"), std::string::npos);
    EXPECT_NE(text.find("12/31/49     12   102.0"), std::string::npos);
    EXPECT_EQ(text.find("12/31/49     10"), std::string::npos);
    EXPECT_EQ(text.find("01/01/50     13"), std::string::npos);

    for (const auto& [option, day] : {std::pair{"--from", "1949-12-31"}, {"--to", "2050-01-01"}}) {
        SCOPED_TRACE(option);
        const Outcome usage =
            run({"import", "--sunspots", sunspots, "--flux", flux, option, day, "-o", out});
        EXPECT_EQ(usage.status, 2);
        EXPECT_NE(usage.err.find(std::string(option) + " needs a day from 1950-01-01 to 2049-12-31"),
                  std::string::npos)
            << usage.err;
    }
}

TEST_F(DataIntegrity, AFluxThatIsNoNumberOrTooLargeIsAMissingObservation) {
    const std::string huge = "1" + std::string(120, '0') + ".0";
    const std::string sunspots = write("sn.csv",
                                       "1995;01;06;1995.015;  61;  1.0;  10;1\n"
                                       "1995;01;07;1995.018;  71;  1.0;  10;1\n"
                                       "1995;01;08;1995.021;  81;  1.0;  10;1\n"
                                       "1995;01;09;1995.023;  91;  1.0;  10;1\n"
                                       "1995;01;10;1995.026; 101;  1.0;  10;1\n");
    const std::string flux = write("flux.txt",
                                   "19950106    200000      0 0 nan 0 0\n"
                                   "19950107    200000      0 0 inf 0 0\n"
                                   "19950108    200000      0 0 -nan 0 0\n"
                                   "19950109    200000      0 0 " + huge + " 0 0\n"
                                   // A usable measurement beside a useless one is kept.
                                   "19950110    170000      0 0 000120.0 0 0\n"
                                   "19950110    200000      0 0 nan 0 0\n");
    const std::string file = write("update.dat", kFile);
    const Outcome updated = run({"update", file, "--sunspots", sunspots, "--flux", flux});
    ASSERT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.out.substr(0, updated.out.find('\n')), "days added: 1");
    EXPECT_NE(updated.out.find("days skipped for a missing value: 4\n"), std::string::npos)
        << updated.out;
    EXPECT_EQ(contents(file), std::string(kFile) + "01/10/95    101   120.0\r\n");

    const std::string out = folder.file("import.dat");
    const Outcome imported = run({"import", "--sunspots", sunspots, "--flux", flux, "-o", out});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("days written: 1\n"), std::string::npos) << imported.out;
    EXPECT_EQ(contents(out).find("nan"), std::string::npos);
    EXPECT_EQ(contents(out).find("inf"), std::string::npos);
}

TEST_F(DataIntegrity, RewriteGivesBackEveryRecordItReadOrRefuses) {
    // " !1/01/95" is a record (its '!' is not in the first column); written
    // with the '!' first it would come back as a comment.
    const std::string bang = write("bang.dat",
                                   "! HELIOX Solar Data Plot Version 2 Data File\r\n"
                                   " !1/01/95     10   100.0\r\n"
                                   "01/02/95     11   101.0\r\n");
    const Outcome first = run({"rewrite", bang});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "2 records written to " + bang + "\n");
    const Outcome second = run({"rewrite", bang});
    EXPECT_EQ(second.out, "2 records written to " + bang + "\n");
    EXPECT_NE(contents(bang).find("\r\n !1/01/95     10   100.0\r\n"), std::string::npos);

    // 1e300 reads as a number, but written out whole it is a line of some
    // 320 characters, read back as three.
    const std::string bigText = "! HELIOX Solar Data Plot Version 2 Data File\r\n"
                                "01/01/95     10   100.0\r\n"
                                "01/02/95     11   1e300\r\n";
    const std::string big = write("big.dat", bigText);
    for (const std::string& target : {big, std::string("-")}) {
        SCOPED_TRACE(target);
        const Outcome refused = run({"rewrite", big, "-o", target});
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("Record 2 (\"01/02/95\") Has A Flux Value The File Cannot Hold"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(contents(big), bigText);
}

}  // namespace
}  // namespace hlxdata
