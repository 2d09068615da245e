#pragma once
#include "support/temp_dir.h"

namespace eng::testing {
using TempDir = testsupport::TempDir;
}  // namespace eng::testing
