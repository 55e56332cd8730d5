// The interface's headers as a plug-in written in C sees them: each compiles as C11 with every
// warning an error, its size and offset assertions hold there too, and the C forms of the
// constants, the names table and NumberValue give what the C++ ones give.
#include <string.h>

#include "host/EntryPoints.h"
#include "host/FormulaValue.h"
#include "host/PluginRecords.h"
#include "host/SiteInterface.h"

int main(void) {
    const FormulaValue half = NumberValue(0.5f);
    int failures = half.type != 1 || half.number != 0.5f;
    failures += EMPTY_VALUE != -1e10f;
    failures += kEntryPointCount != 5 ||
                strcmp(kEntryPointNames[kGetFunctionTableEntry], "GetFunctionTable") != 0;
    return failures;
}
