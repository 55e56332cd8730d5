/*
 * Connects the host services a plug-in calls to the formula call running on the same thread. The
 * service functions receive no context, so they find it through t_current, which CurrentCall sets
 * and restores. Arrays they hand out belong to a CallScope, which recognises them later by
 * address.
 */
#include "standin/CallScope.h"

#include <cstring>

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
    // Should arrays_ relocate its vectors as it grows, their buffers stay put, so pointers given
    // out earlier remain valid.
    arrays_.emplace_back(static_cast<size_t>(barCount_ > 0 ? barCount_ : 0), kUnwritten);
    FormulaValue value{};
    value.type = kArrayType;
    value.array = arrays_.back().data();
    return value;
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
