#pragma once
// The hlxdata command line: checking, averaging, rewriting and importing
// data files without a display, on the plotter's own reader and writer.
//
// Exit status: 0 success; 1 a file could not be used (it could not be
// read, was not a data file and was not converted, or could not be
// written); 2 a usage error (unknown subcommand or option, a missing or
// malformed argument), after a short usage text on err. "--help" anywhere
// prints the usage text on out and returns 0.
//
// The messages the plotter would show in a box are written to err as
// "CAPTION: text". Its questions (converting a version-1 file) are answered
// No unless "--yes" is given.

#include <ostream>
#include <string>
#include <vector>

namespace hlxdata {

// Runs one command line; args excludes the program's name.
int runHlxdata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text, ending with a line end.
std::string usageText();

}  // namespace hlxdata
