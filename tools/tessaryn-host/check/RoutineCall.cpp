#include "check/RoutineCall.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "check/CheckHost.h"
#include "standin/CallScope.h"

namespace tessaryn::check {

namespace {

const char* ArgumentName(size_t index) {
    static const char* const kNames[] = {"argument array 1", "argument array 2", "argument array 3",
                                         "argument array 4"};
    return index < 4 ? kNames[index] : "an argument array";
}

uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Checks the record while the arrays of the call still exist.
void Examine(const FormulaValue& record, const CheckCall& scope, CallOutcome& outcome) {
    outcome.bits.push_back(static_cast<uint32_t>(record.type));
    if (record.type == kNumberType) {
        outcome.bits.push_back(BitsOf(record.number));
        return;
    }
    if (record.type != standin::kArrayType) {
        outcome.resultProblem = "returned a record of type " + std::to_string(record.type) +
                                ", which the host does not know";
        return;
    }
    const HostArray* array = scope.Find(record.array);
    if (array == nullptr) {
        outcome.resultProblem = "returned an array the host never handed out in this call";
        return;
    }
    size_t unwritten = 0;
    for (size_t k = 0; k < array->size(); ++k) {
        const uint32_t bits = BitsOf(array->data()[k]);
        unwritten += bits == BitsOf(standin::kUnwritten) ? 1 : 0;
        outcome.bits.push_back(bits);
    }
    if (unwritten > 0) {
        outcome.fillProblem = "left " + std::to_string(unwritten) + " of " +
                              std::to_string(array->size()) + " result elements unwritten";
    }
}

}  // namespace

CallOutcome CallRoutine(const FunctionEntry& entry, const CallCase& call) {
    const size_t arrays = entry.arrayArgCount;
    const size_t count = arrays + entry.numberArgCount;
    std::vector<std::unique_ptr<HostArray>> arguments;
    for (size_t i = 0; i < arrays; ++i) {
        arguments.push_back(
            std::make_unique<HostArray>(call.length, call.arraysAtStart, ArgumentName(i)));
        const std::vector<float> elements = ArrayElements(call, i);
        std::copy(elements.begin(), elements.end(), arguments.back()->data());
        arguments.back()->MakeReadOnly();
    }

    support::GuardedBuffer list(count * sizeof(FormulaValue));
    const WatchedRegion listWatch(list, "bounds", "the argument list");
    FormulaValue* records = list.as<FormulaValue>();
    for (size_t i = 0; i < count; ++i) {
        FormulaValue record{};
        if (i < arrays) {
            record.type = standin::kArrayType;
            record.array = arguments[i]->data();
        } else {
            record = NumberValue(call.numbers[i - arrays]);
        }
        std::memcpy(&records[i], &record, sizeof record);
    }
    list.Protect(support::GuardedBuffer::Access::Read);

    // The closes that the host's built-in functions read.
    const std::vector<float> close = ArrayElements(call, 0);
    CheckCall scope(call.length, close.data(), call.arraysAtStart);
    CallOutcome outcome;
    try {
        const FormulaValue record = entry.routine(static_cast<int32_t>(count), records);
        Examine(record, scope, outcome);
    } catch (const std::exception& error) {
        outcome.exception = std::string("an exception reached the host: ") + error.what();
    } catch (...) {
        outcome.exception = "an exception of unknown type reached the host";
    }
    return outcome;
}

}  // namespace tessaryn::check
