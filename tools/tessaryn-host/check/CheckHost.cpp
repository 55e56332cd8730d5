// Allocates check's watched host arrays and hands them out as a call's results.
#include "check/CheckHost.h"

#include <algorithm>

#include "standin/Plugin.h"

namespace tessaryn::check {

namespace {

size_t ByteCount(int32_t length) {
    return length > 0 ? static_cast<size_t>(length) * sizeof(float) : 0;
}

}  // namespace

HostArray::HostArray(int32_t length, Placement placement, const char* name)
    : buffer_(ByteCount(length), placement), watch_(buffer_, Property::Bounds, name) {}

CheckCall::CheckCall(int32_t barCount, const float* close, Placement placement)
    : barCount_(barCount), close_(close), placement_(placement) {}

FormulaValue CheckCall::NewArray() {
    arrays_.push_back(std::make_unique<HostArray>(barCount_, placement_, "a result array"));
    float* data = arrays_.back()->data();
    std::fill(data, data + arrays_.back()->size(), standin::kUnwritten);
    FormulaValue value{};
    value.type = standin::kArrayType;
    value.array = data;
    return value;
}

const HostArray* CheckCall::Find(const float* array) const {
    for (const std::unique_ptr<HostArray>& owned : arrays_) {
        if (owned->data() == array) {
            return owned.get();
        }
    }
    return nullptr;
}

}  // namespace tessaryn::check
