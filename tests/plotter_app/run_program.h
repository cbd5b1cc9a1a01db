#pragma once
// The built hlx202w run as a user runs it, for the tests of the no-window
// commands.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace apptest {

// Runs the program with arguments (already quoted for the shell) in the
// current folder, its error output going to errorFile; returns its exit code,
// or -1 when it did not exit normally.
inline int runProgram(const std::string& arguments, const std::string& errorFile) {
    const std::string command = std::string("'") + HLX202W_PROGRAM + "' " + arguments + " 2>'" +
                                errorFile + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace apptest
