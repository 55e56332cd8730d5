// Compares every forced path of the moving average with the routine's result, bit for bit.
#include "MovingAveragePathCheck.h"

#include <cstring>

#include "GuardedFloats.h"
#include "functions/HostConversions.h"
#include "functions/MovingAveragePaths.h"

namespace tessaryn::fuzzing {

using tessaryn::functions::CpuHasAvx2;
using tessaryn::functions::MovingAverageAvx2;
using tessaryn::functions::MovingAveragePlain;
using tessaryn::functions::MovingAverageSse2;
using tessaryn::functions::TruncateToInt32;

bool MovingAveragePathsAgree(const float* src, int32_t length, float periodNumber,
                             const float* routineResult) {
    using Path = void (*)(const float*, float*, int32_t, int32_t);
    // AVX2 stands last so that a count of 2 leaves it out on processors that cannot run it.
    const Path paths[] = {MovingAveragePlain, MovingAverageSse2, MovingAverageAvx2};
    const int32_t pathCount = CpuHasAvx2() ? 3 : 2;
    const int32_t period = TruncateToInt32(periodNumber);
    for (int32_t i = 0; i < pathCount; ++i) {
        // Ends at a guard page, as the host's result array does.
        GuardedFloats out(length);
        paths[i](src, out.data(), length, period);
        // Comparing bytes lets identical NaNs match and tells -0.0 from +0.0, which == would not.
        // A length of 0 or less compares nothing and agrees.
        if (std::memcmp(out.data(), routineResult, out.size() * sizeof(float)) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace tessaryn::fuzzing
