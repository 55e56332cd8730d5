// The routines the host calls and the table of them, filled at compile time.
#include "plugin/FunctionTable.h"

#include <iterator>

#include "functions/ExampleMacd.h"
#include "functions/MovingAverage.h"
#include "functions/RuxSpline.h"
#include "plugin/StoredSite.h"

namespace tessaryn::plugin {

namespace {

// The routines the host calls: each hands the stored services record to the routine's body.
// They read neither the argument count nor any type code. They share nothing but that record,
// which they only read, so calls made at once on several threads do not interfere.

FormulaValue ExampleMacdRoutine(int32_t, const FormulaValue*) {
    return functions::ExampleMacd(g_storedSite);
}

FormulaValue MovingAverageRoutine(int32_t, const FormulaValue* args) {
    return functions::MovingAverage(g_storedSite, args);
}

FormulaValue RuxSplineRoutine(int32_t, const FormulaValue* args) {
    return functions::RuxSpline(g_storedSite, args);
}

// An entry with its reserved bytes and pointer zero. Constant, so the table is filled at
// compile time and nothing runs at load.
constexpr FunctionEntry Entry(const char* name, FormulaRoutine routine, uint8_t arrayArgCount,
                              uint8_t numberArgCount) {
    FunctionEntry entry{};
    entry.name = name;
    entry.routine = routine;
    entry.arrayArgCount = arrayArgCount;
    entry.numberArgCount = numberArgCount;
    return entry;
}

}  // namespace

// ExampleEMA names the moving-average routine too: both give the same simple moving average.
FunctionEntry g_functionTable[] = {
    Entry("ExampleMACD", ExampleMacdRoutine, 0, 0),
    Entry("ExampleMA", MovingAverageRoutine, 1, 1),
    Entry("ExampleEMA", MovingAverageRoutine, 1, 1),
    Entry("ruxSpline", RuxSplineRoutine, 2, 2),
};
static_assert(std::size(g_functionTable) == kFunctionCount, "kFunctionCount is the table's size");

}  // namespace tessaryn::plugin
