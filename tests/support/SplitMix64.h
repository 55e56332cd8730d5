#pragma once

// The generator lives with the stand-in host, which also makes the demo bars with it. Reached
// by its path, so that code that includes only this folder (the benchmarks) finds it too.
#include "../../standin/SplitMix64.h"

namespace testing_support {

using standin::SplitMix64;

}  // namespace testing_support
