#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

namespace {

// posix_spawnp is fork and exec in one call, safe in a program with threads.
bool spawn(const std::vector<std::string>& arguments, const std::string& workingDirectory, bool quiet,
           pid_t& child) {
    if (arguments.empty()) return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    // Our programs ignore SIGPIPE (a closed pipe is a write error to them);
    // the programs they start get the default back, as a shell gives it.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0;
}

}  // namespace

bool runProgram(const std::vector<std::string>& arguments) {
    pid_t child = 0;
    if (!spawn(arguments, {}, true, child)) return false;
    int status = 0;
    // A signal handled during the wait ends it with EINTR while the child still runs, so the wait
    // is repeated. Any other error leaves no status to judge.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child killed by a signal has no exit code, so WIFEXITED must be tested first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool startProgram(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
    pid_t child = 0;
    // The child may outlive this program; it is not waited for.
    return spawn(arguments, workingDirectory, false, child);
}

}  // namespace platform
