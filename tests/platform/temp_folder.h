#pragma once

#include "tests/support/temp_dir.h"

namespace platform::testing {
using TempFolder = testsupport::TempDir;
}  // namespace platform::testing
