#include "functions/RuxSpline.h"

FormulaValue RuxSpline(int32_t, const FormulaValue*) {
    return NumberValue(EMPTY_VALUE);
}
