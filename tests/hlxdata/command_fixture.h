#pragma once
// Whole hlxdata command lines run in the test's own process, over files in
// a folder of the test's own.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plotter/hlxdata/hlxdata_command.h"
#include "tests/support/temp_dir.h"

namespace hlxdata::testing {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runHlxdata(args, out, err);
    return {status, out.str(), err.str()};
}

class CommandTest : public ::testing::Test {
protected:
    // The file's path in the test's folder.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = folder.file(name);
        testsupport::writeText(path, text);
        return path;
    }
    static std::string contents(const std::string& path) { return testsupport::readText(path); }

    testsupport::TempDir folder;
};

}  // namespace hlxdata::testing
