// The fuzzed host's services: array lengths, guarded result arrays and host calls that give 0.
#include "FuzzServices.h"

#include <deque>

#include "GuardedFloats.h"
#include "standin/CallScope.h"
#include "standin/Plugin.h"

namespace tessaryn::fuzzing {

namespace {

int32_t g_length = 0;
// A deque builds each array in place and never moves it as more are added, so the data pointers in
// records already handed out stay valid.
std::deque<GuardedFloats> g_resultArrays;
std::vector<FormulaValue> g_handedOut;

int32_t ArrayLengthService() {
    return g_length;
}

FormulaValue NewArrayResultService() {
    g_resultArrays.emplace_back(g_length);
    FormulaValue record{};
    record.type = standin::kArrayType;
    record.array = g_resultArrays.back().data();
    g_handedOut.push_back(record);
    return record;
}

FormulaValue CallHostFunctionService(const char*, int32_t, FormulaValue*) {
    return NumberValue(0.0f);
}

}  // namespace

// Records are dropped together with the arrays, because their pointers would otherwise dangle.
void BeginCall(int32_t length) {
    g_length = length;
    g_resultArrays.clear();
    g_handedOut.clear();
}

// The functions read the shared length when called, so a record built before BeginCall still
// answers with the new one.
SiteInterface Services(const ServiceChoice& choice) {
    SiteInterface site{};
    site.ArrayLength = choice.arrayLength ? ArrayLengthService : nullptr;
    site.NewArrayResult = choice.newArrayResult ? NewArrayResultService : nullptr;
    site.CallHostFunction = choice.callHostFunction ? CallHostFunctionService : nullptr;
    return site;
}

// Refers to the live list, which the next BeginCall empties.
const std::vector<FormulaValue>& HandedOut() {
    return g_handedOut;
}

}  // namespace tessaryn::fuzzing
