#pragma once
// The hlxdata command line: checking, averaging, rewriting and importing
// data files without a display, on the plotter's own reader and writer.
//
// Exit status: 0 success; 1 a file could not be used (it could not be
// read, was not a data file and was not converted, or could not be
// written); 2 a usage error (unknown subcommand or option, a missing or
// malformed argument), after a short usage text on err. "--help" anywhere
// prints the usage text on out and returns 0, "--version" the version. A
// file that cannot be opened is told with the reader's message and, on the
// next line, the system's reason; running out of memory is told as the
// plotter's "Could Not Allocate Memory" and returns 1. A data file, a
// source or an output named "-" is standard input or standard output; a
// count that would go to out beside data written there goes to err.
//
// Whether out could be written is for the caller to check: only it knows
// why a write failed.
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

// The answer to --version, ending with a line end.
std::string versionText();

}  // namespace hlxdata
