#include "GuardedFloats.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace fuzzing {

namespace {

size_t ElementCount(int32_t count) {
    return count > 0 ? static_cast<size_t>(count) : 0;
}

}  // namespace

GuardedFloats::GuardedFloats(int32_t count)
    : size_(ElementCount(count)), buffer_(ElementCount(count) * sizeof(float)) {}

void GuardedFloats::Seal(bool readable) {
    if (size_ == 0) {
        return;
    }
    // The elements end on a page boundary; their first page may hold unused bytes before them.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t end = reinterpret_cast<uintptr_t>(data() + size_);
    const uintptr_t start = reinterpret_cast<uintptr_t>(data()) / page * page;
    if (mprotect(reinterpret_cast<void*>(start), end - start, readable ? PROT_READ : PROT_NONE)) {
        std::abort();
    }
}

}  // namespace fuzzing
