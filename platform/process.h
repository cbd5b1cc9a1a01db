#pragma once
// Starting other programs: always from an argument vector, never through a
// shell, so that no text can change what is run.

#include <string>
#include <vector>

namespace platform {

// Runs the program (arguments[0], looked up on PATH) with its standard
// streams on /dev/null and waits for it. True when it exited with status 0.
bool runProgram(const std::vector<std::string>& arguments);

// Starts the program in workingDirectory (empty: the present one) and does
// not wait for it. True when it could be started.
bool startProgram(const std::vector<std::string>& arguments, const std::string& workingDirectory = {});

}  // namespace platform
