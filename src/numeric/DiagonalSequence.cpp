// The diagonal sequence's moves, release and resize, which report exhausted memory as false.
#include "numeric/DiagonalSequence.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace tessaryn::numeric {

// The source is left null and empty, so its destructor has nothing to destroy or free.
DiagonalSequence::DiagonalSequence(DiagonalSequence&& other) noexcept
    : arrays_(std::exchange(other.arrays_, nullptr)), count_(std::exchange(other.count_, 0)) {}

DiagonalSequence& DiagonalSequence::operator=(DiagonalSequence&& other) noexcept {
    if (this != &other) {
        Release();
        arrays_ = std::exchange(other.arrays_, nullptr);
        count_ = std::exchange(other.count_, 0);
    }
    return *this;
}

DiagonalSequence::~DiagonalSequence() {
    Release();
}

// Leaves arrays_ and count_ stale; a caller that lives on must set both straight away.
void DiagonalSequence::Release() noexcept {
    for (DoubleArray& array : *this) {
        array.~DoubleArray();
    }
    std::free(arrays_);
}

bool DiagonalSequence::Resize(size_t count) {
    if (count == count_) {
        return true;
    }
    DoubleArray* resized = nullptr;
    if (count != 0) {
        // Raw storage with the arrays constructed in it: nothing calls operator new, which
        // throws.
        resized = static_cast<DoubleArray*>(std::malloc(count * sizeof(DoubleArray)));
        // Nothing has been moved yet, so a failure keeps the old sequence intact.
        if (resized == nullptr) {
            return false;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (i < count_) {
            new (&resized[i]) DoubleArray(std::move(arrays_[i]));
        } else {
            new (&resized[i]) DoubleArray();
        }
    }
    // Destroys the moved-from arrays and those cut off: going from 3 to 2, the third still holds
    // its data here.
    Release();
    arrays_ = resized;
    count_ = count;
    return true;
}

}  // namespace tessaryn::numeric
