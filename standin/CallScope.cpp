// The stand-in host's services, which answer for the formula call running on the thread.
#include "standin/CallScope.h"

#include <cstring>
#include <memory>
#include <new>

#include "standin/Builtins.h"
#include "standin/Plugin.h"

namespace tessaryn::standin {

namespace {

thread_local CurrentCall* t_current = nullptr;

int32_t ArrayLengthService() {
    return t_current != nullptr ? t_current->BarCount() : 0;
}

FormulaValue NewArrayResultService() {
    return t_current != nullptr ? t_current->NewArray() : NumberValue(EMPTY_VALUE);
}

// Outside a formula call there is no bar count or close to work on, so the answer is an empty
// number.
FormulaValue CallHostFunctionService(const char* name, int32_t count, FormulaValue* args) {
    if (t_current == nullptr) {
        return NumberValue(EMPTY_VALUE);
    }
    return CallBuiltin(*t_current, name, count, args);
}

FormulaValue ArrayValue(float* array) {
    FormulaValue value{};
    value.type = kArrayType;
    value.array = array;
    return value;
}

float UnwrittenPattern() {
    // A quiet NaN, which equals nothing, itself included: look for it by its bits, not with ==.
    const uint32_t bits = 0x7FC0DEADu;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

const float kUnwritten = UnwrittenPattern();

// The outer call is saved before being replaced, so calls nest; they must end in reverse order, on
// the thread that began them.
CurrentCall::CurrentCall() : previous_(t_current) {
    t_current = this;
}

CurrentCall::~CurrentCall() {
    t_current = previous_;
}

CallScope::CallScope(int32_t barCount, const float* close) : barCount_(barCount), close_(close) {}

CallScope::~CallScope() = default;

FormulaValue CallScope::NewArray() {
    const size_t length = static_cast<size_t>(barCount_ > 0 ? barCount_ : 0);
    if (limit_ == HostLimit::None) {
        limit_ = LimitFor(arrays_.size(), elements_, length);
        if (limit_ == HostLimit::None) {
            try {
                arrays_.emplace_back(length, kUnwritten);
                elements_ += length;
                return ArrayValue(arrays_.back().data());
            } catch (const std::bad_alloc&) {
                limit_ = HostLimit::Memory;
            }
        }
    }
    // The call's results are thrown away once it returns, so an array already handed out
    // serves as the scratch area; only a first request needs memory of its own.
    if (!arrays_.empty()) {
        return ArrayValue(arrays_.back().data());
    }
    if (scratch_ == nullptr) {
        scratch_.reset(new (std::nothrow) float[length > 0 ? length : 1]);
    }
    return ArrayValue(scratch_.get());
}

HostLimit LimitFor(size_t arrays, size_t elements, size_t length, size_t mostArrays) {
    if (arrays >= mostArrays) {
        return HostLimit::Arrays;
    }
    return elements + length > kMostResultElements ? HostLimit::Elements : HostLimit::None;
}

std::string LimitText(HostLimit limit, size_t mostArrays) {
    switch (limit) {
        case HostLimit::Arrays:
            return "more than " + std::to_string(mostArrays) + " result arrays in one call";
        case HostLimit::Elements:
            return "more than " + std::to_string(kMostResultElements) +
                   " result elements in one call";
        case HostLimit::Memory:
            return "no memory left for another result array";
        case HostLimit::None:
            break;
    }
    return "";
}

const std::vector<float>* CallScope::Find(const float* array) const {
    for (const std::vector<float>& owned : arrays_) {
        if (owned.data() == array) {
            return &owned;
        }
    }
    return nullptr;
}

std::optional<std::vector<float>> CallScope::Take(const float* array) {
    for (std::vector<float>& owned : arrays_) {
        if (owned.data() == array) {
            // The buffer passes to the caller at the same address; an emptied vector stays behind
            // in arrays_.
            return std::move(owned);
        }
    }
    return std::nullopt;
}

SiteInterface HostSite() {
    SiteInterface site{};
    site.ArrayLength = ArrayLengthService;
    site.CallHostFunction = CallHostFunctionService;
    site.NewArrayResult = NewArrayResultService;
    return site;
}

}  // namespace tessaryn::standin
