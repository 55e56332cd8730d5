#include "plugin/FunctionTable.h"

#include "functions/ExampleMacd.h"
#include "functions/MovingAverage.h"
#include "functions/RuxSpline.h"

// ExampleEMA names the moving-average routine too: both give the same simple moving average.
FunctionEntry g_functionTable[kFunctionCount] = {
    {"ExampleMACD", ExampleMacd, 0, 0, 0, 0, {0, 0, 0, 0}, nullptr},
    {"ExampleMA", MovingAverage, 1, 0, 1, 0, {0, 0, 0, 0}, nullptr},
    {"ExampleEMA", MovingAverage, 1, 0, 1, 0, {0, 0, 0, 0}, nullptr},
    {"ruxSpline", RuxSpline, 2, 0, 2, 0, {0, 0, 0, 0}, nullptr},
};
