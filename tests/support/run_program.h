#pragma once
// Runs one of our programs as a user would, in a child process: its
// standard streams caught in files, some environment variables removed, an
// address-space limit and a time limit. A program that hangs is killed by
// the alarm, and one that aborts shows as the signal that ended it.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testsupport {

// A program built with AddressSanitizer reserves terabytes of address space
// for its shadow memory, so no address-space limit can apply to it. The
// tests are built as the programs are, so the sanitizer build runs them
// without the limit (the other builds keep it).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimitApplies = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceLimitApplies = false;
#else
inline constexpr bool kAddressSpaceLimitApplies = true;
#endif
#else
inline constexpr bool kAddressSpaceLimitApplies = true;
#endif

struct ProgramRun {
    int exitCode = -1;  // -1 when a signal ended the program
    int signal = 0;     // the signal that ended it, else 0
    std::string out;
    std::string err;
};

struct ProgramSetup {
    std::vector<std::string> unset;    // environment variables the program must not see
    std::vector<std::pair<std::string, std::string>> set;  // and those it sees with these values
    std::string stdinPath = "/dev/null";
    std::string stdoutPath;            // empty: caught and returned in out
    bool closedStdout = false;         // standard output a pipe whose reader has gone
    unsigned long addressSpaceBytes = 0;  // 0: no limit
    unsigned seconds = 20;             // the alarm
};

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                             const ProgramSetup& setup = {}) {
    TempDir scratch;
    const std::string outFile = setup.stdoutPath.empty() ? scratch.file("out") : setup.stdoutPath;
    const std::string errFile = scratch.file("err");
    int pipeFds[2] = {-1, -1};
    if (setup.closedStdout && ::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const std::string& name : setup.unset) ::unsetenv(name.c_str());
        for (const auto& [name, value] : setup.set) ::setenv(name.c_str(), value.c_str(), 1);
        const int in = ::open(setup.stdinPath.c_str(), O_RDONLY);
        const int out = setup.closedStdout ? pipeFds[1]
                                           : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (setup.closedStdout) ::close(pipeFds[0]);
        // SIGPIPE as a shell leaves it, whatever the test runner did with
        // it: the program must deal with a closed pipe itself.
        ::signal(SIGPIPE, SIG_DFL);
        if (setup.addressSpaceBytes != 0 && kAddressSpaceLimitApplies) {
            const rlimit limit{setup.addressSpaceBytes, setup.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::alarm(setup.seconds);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (setup.closedStdout) {
        ::close(pipeFds[1]);
        ::close(pipeFds[0]);
    }
    ProgramRun run;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return run;
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    if (!setup.closedStdout && setup.stdoutPath.empty()) run.out = readText(outFile);
    run.err = readText(errFile);
    return run;
}

}  // namespace testsupport
