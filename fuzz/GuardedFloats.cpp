// Places a guarded host array's elements flush against its guard page and seals them.
#include "GuardedFloats.h"

namespace tessaryn::fuzzing {

namespace {

// The clamp precedes the cast: -1 as a size_t would be the largest value.
size_t ElementCount(int32_t count) {
    return count > 0 ? static_cast<size_t>(count) : 0;
}

}  // namespace

GuardedFloats::GuardedFloats(int32_t count)
    : size_(ElementCount(count)), buffer_(ElementCount(count) * sizeof(float)) {}

void GuardedFloats::Seal(bool readable) {
    buffer_.Protect(readable ? support::GuardedBuffer::Access::Read
                             : support::GuardedBuffer::Access::None);
}

}  // namespace tessaryn::fuzzing
