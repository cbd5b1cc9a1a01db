#pragma once
// A fresh folder under the system's temporary directory for one test,
// removed with everything in it when the test ends.


#include "tests/support/temp_dir.h"

namespace plotter::testing {

using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

}  // namespace plotter::testing
