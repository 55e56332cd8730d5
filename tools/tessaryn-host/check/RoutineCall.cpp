// Fills a routine's arguments, calls it and examines the record it returns.
#include "check/RoutineCall.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "check/CheckHost.h"
#include "probe/FaultWatch.h"
#include "probe/HostState.h"
#include "probe/MemoryLimit.h"
#include "standin/Plugin.h"

namespace tessaryn::check {

namespace {

// Indexes count from 0 while the names count from 1, so index 0 gives "argument array 1"; from
// index 4 on, one general name serves. The strings are static, so the pointer stays valid.
const char* ArgumentName(size_t index) {
    static const char* const kNames[] = {"argument array 1", "argument array 2", "argument array 3",
                                         "argument array 4"};
    return index < 4 ? kNames[index] : "an argument array";
}

// Results are compared as bits, not as floats, so that a NaN equals itself and -0 differs from 0.
uint32_t BitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Checks the record while the arrays of the call still exist.
void Examine(const FormulaValue& record, const CheckCall& scope, Prefill prefill,
             CallOutcome& outcome) {
    // The type code goes first, so that results of different types never compare equal: the number
    // 1.0 gives kNumberType, then 0x3F800000.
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
    // The pointer comes from the routine, so it is looked up among this call's arrays before
    // anything is read through it.
    const HostArray* array = scope.Find(record.array);
    if (array == nullptr) {
        outcome.resultProblem = "returned an array the host never handed out in this call";
        return;
    }
    size_t unwritten = 0;
    for (size_t k = 0; k < array->size(); ++k) {
        const uint32_t bits = BitsOf(array->data()[k]);
        // An element counts as unwritten when it still holds the prefill's bits for its own index
        // k. Its bits join the result all the same.
        unwritten += bits == PrefillBits(prefill, k) ? 1 : 0;
        outcome.bits.push_back(bits);
    }
    if (unwritten > 0) {
        outcome.fillProblem = "left " + std::to_string(unwritten) + " of " +
                              std::to_string(array->size()) + " result elements unwritten";
    }
}

}  // namespace

// The initialisers rely on the order of the members in the class: arrays_ must be set before list_
// is sized from it, and list_ must exist before listWatch_ watches it. Two arrays and one number
// make a list of three records.
CallArguments::CallArguments(const FunctionEntry& entry, int32_t length, Placement placement)
    : length_(length),
      placement_(placement),
      arrays_(entry.arrayArgCount),
      list_((arrays_ + entry.numberArgCount) * sizeof(FormulaValue), placement),
      listWatch_(list_, Property::Bounds, "the argument list") {
    for (size_t i = 0; i < arrays_; ++i) {
        arguments_.push_back(std::make_unique<HostArray>(length, placement, ArgumentName(i)));
    }
}

// Can be called again for another case of the same length: each buffer is opened for writing,
// filled and made read-only again, at an unchanged address.
void CallArguments::Fill(const CallCase& call) {
    // The closes that the host's built-in functions read; they are argument array 1 too.
    close_ = ArrayElements(call, 0);
    const size_t count = list_.size() / sizeof(FormulaValue);
    list_.Protect(support::GuardedBuffer::Access::ReadWrite);
    FormulaValue* records = list_.as<FormulaValue>();
    for (size_t i = 0; i < count; ++i) {
        FormulaValue record{};
        if (i < arrays_) {
            HostArray& array = *arguments_[i];
            array.MakeWritable();
            if (i == 0) {
                std::copy(close_.begin(), close_.end(), array.data());
            } else {
                const std::vector<float> elements = ArrayElements(call, i);
                std::copy(elements.begin(), elements.end(), array.data());
            }
            array.MakeReadOnly();
            record.type = standin::kArrayType;
            record.array = array.data();
        } else {
            // Numbers follow the arrays: with two arrays, record 2 takes numbers[0].
            record = NumberValue(call.numbers[i - arrays_]);
        }
        std::memcpy(&records[i], &record, sizeof record);
    }
    list_.Protect(support::GuardedBuffer::Access::Read);
    written_.clear();
    for (const std::unique_ptr<HostArray>& array : arguments_) {
        written_.append(reinterpret_cast<const char*>(array->data()),
                        array->size() * sizeof(float));
    }
    // Copied from the list itself, so that any padding inside the records compares equal too.
    written_.append(list_.as<const char>(), list_.size());
}

// Walks the bytes in the order Fill stored them and reports only the first difference. After two
// arrays of 10 floats `at` is 80, where the list's bytes begin.
std::string CallArguments::Changed() const {
    size_t at = 0;
    for (size_t i = 0; i < arguments_.size(); ++i) {
        const float* data = arguments_[i]->data();
        for (size_t k = 0; k < arguments_[i]->size(); ++k, at += sizeof(float)) {
            if (std::memcmp(&data[k], &written_[at], sizeof(float)) != 0) {
                return std::string("wrote ") + ArgumentName(i) + ": element " + std::to_string(k) +
                       " holds other bits after the call";
            }
        }
    }
    const char* list = list_.as<const char>();
    for (size_t k = 0; k < list_.size(); ++k) {
        if (list[k] != written_[at + k]) {
            return "wrote the argument list: record " +
                   std::to_string(k / sizeof(FormulaValue) + 1) +
                   " holds other bytes after the call";
        }
    }
    return "";
}

CallOutcome CallArguments::Call(const FunctionEntry& entry, Prefill prefill,
                                CallWatch watch) const {
    // Declared outside the try block, so that the call's arrays outlive Examine and the reading of
    // the host's state below.
    CheckCall scope(length_, close_.data(), placement_, prefill);
    CallOutcome outcome;
    try {
        struct Routine {
            const FunctionEntry& entry;
            const support::GuardedBuffer& list;
            FormulaValue record;
        } routine{entry, list_, {}};
        // Captures nothing and reaches everything through its pointer, so it can be passed on as a
        // plain function pointer.
        const auto call = [](void* data) {
            Routine& made = *static_cast<Routine*>(data);
            made.record =
                made.entry.routine(static_cast<int32_t>(made.list.size() / sizeof(FormulaValue)),
                                   made.list.as<FormulaValue>());
        };
        bool abandoned = false;
        {
            // Ends with this block, also when an exception leaves it, so the record is examined
            // outside the running call.
            const RunningCall running;
            if (watch == CallWatch::Plain) {
                call(&routine);
            } else {
                abandoned =
                    CallAbandoning(call, &routine, outcome.abandonedProperty, outcome.abandoned);
            }
        }
        // The routine never returned, so the record holds no result to examine.
        if (abandoned) {
            return outcome;
        }
        Examine(routine.record, scope, prefill, outcome);
    } catch (const std::exception& error) {
        outcome.exception = std::string("an exception reached the host: ") + error.what();
    } catch (...) {
        outcome.exception = "an exception of unknown type reached the host";
    }
    if (!outcome.exception.empty()) {
        EndIfNearMemoryLimit(outcome.exception);
    }
    CheckMemoryLimit();
    // Reached after an exception too: a routine that threw may still have changed its arguments.
    outcome.argumentProblem = Changed();
    if (watch == CallWatch::Full) {
        outcome.stateChange = HostStateChange();
    }
    return outcome;
}

// The arguments last only for this call; the outcome owns its strings and bits, so it can outlive
// them.
CallOutcome CallRoutine(const FunctionEntry& entry, const CallCase& call, Placement placement,
                        Prefill prefill, CallWatch watch) {
    CallArguments arguments(entry, call.length, placement);
    arguments.Fill(call);
    return arguments.Call(entry, prefill, watch);
}

}  // namespace tessaryn::check
