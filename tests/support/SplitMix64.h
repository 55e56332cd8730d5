#pragma once

// The generator lives with the stand-in host, which also makes the demo bars with it; the angle
// brackets skip this folder and find that header on the include path.
#include <SplitMix64.h>

namespace testing_support {

using standin::SplitMix64;

}  // namespace testing_support
