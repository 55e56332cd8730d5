// Allocates check's watched host arrays and hands them out as a call's results.
#include "check/CheckHost.h"

#include <cstring>
#include <new>

#include "probe/MemoryLimit.h"
#include "probe/ReturnedArrays.h"
#include "standin/Plugin.h"

namespace tessaryn::check {

namespace {

// A negative length counts as 0 bytes; cast to size_t as it is, it would become a huge size.
size_t ByteCount(int32_t length) {
    return length > 0 ? static_cast<size_t>(length) * sizeof(float) : 0;
}

}  // namespace

uint32_t PrefillBits(Prefill prefill, size_t index) {
    if (prefill == Prefill::Unwritten) {
        uint32_t bits;
        std::memcpy(&bits, &standin::kUnwritten, sizeof bits);
        return bits;
    }
    // Near the largest finite magnitude, so that neither fmax nor fmin of it and a routine's
    // value gives the routine's value; then a quiet NaN whose payload is not kUnwritten's.
    const uint32_t low = static_cast<uint32_t>(index & 0xFF);
    // The low byte changes only the last mantissa bits, never the kind of value: index 4 gives 4 %
    // 3 = 1 and so 0xFF7FFF04, index 5 the NaN 0x7FD5A505.
    switch (index % 3) {
        case 0:
            return 0x7F7FFF00u | low;
        case 1:
            return 0xFF7FFF00u | low;
        default:
            return 0x7FD5A500u | low;
    }
}

// watch_ is built from buffer_, so buffer_ must stay declared first; destruction runs the other
// way and ends the watch before the buffer goes.
HostArray::HostArray(int32_t length, Placement placement, const char* name)
    : buffer_(ByteCount(length), placement), watch_(buffer_, Property::Bounds, name) {}

CheckCall::CheckCall(int32_t barCount, const float* close, Placement placement, Prefill prefill)
    : barCount_(barCount), close_(close), placement_(placement), prefill_(prefill) {}

CheckCall::~CheckCall() {
    for (std::unique_ptr<HostArray>& array : arrays_) {
        // The bounds are copied out while the buffer still exists, since the reset destroys it;
        // the range is reserved only after that.
        ReturnedArray kept(array->Buffer().MappingBegin(), array->Buffer().MappingEnd());
        array.reset();
        kept.Reserve();
    }
}

FormulaValue CheckCall::NewArray() {
    const size_t length = static_cast<size_t>(barCount_ > 0 ? barCount_ : 0);
    const standin::HostLimit limit =
        standin::LimitFor(arrays_.size(), elements_, length, kMostWatched);
    // The limit is tested against what the call has handed out so far, before anything is
    // allocated. ReportHostLimit does not return, here or in the handler below, so the code after
    // it can rely on a new last array.
    if (limit != standin::HostLimit::None) {
        ReportHostLimit(limit);
    }
    CheckMemoryLimit();
    try {
        arrays_.push_back(std::make_unique<HostArray>(barCount_, placement_, "a result array"));
    } catch (const std::bad_alloc&) {
        ReportHostLimit(standin::HostLimit::Memory);
    }
    elements_ += length;
    float* data = arrays_.back()->data();
    for (size_t k = 0; k < arrays_.back()->size(); ++k) {
        const uint32_t bits = PrefillBits(prefill_, k);
        // The pattern is copied as bits, because a NaN passed through float arithmetic need not
        // keep its payload.
        std::memcpy(&data[k], &bits, sizeof bits);
    }
    FormulaValue value{};
    value.type = standin::kArrayType;
    // The value carries a bare pointer; arrays_ keeps ownership, so the array lives until this
    // CheckCall is destroyed.
    value.array = data;
    return value;
}

// Only the start of an array matches: a pointer to its second element gives null, as does an array
// of another call.
const HostArray* CheckCall::Find(const float* array) const {
    for (const std::unique_ptr<HostArray>& owned : arrays_) {
        if (owned->data() == array) {
            return owned.get();
        }
    }
    return nullptr;
}

}  // namespace tessaryn::check
