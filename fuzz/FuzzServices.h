// The services record the fuzzer hands the plug-in, with the services it chose to offer.
#pragma once

#include <cstdint>
#include <vector>

#include "host/SiteInterface.h"

namespace tessaryn::fuzzing {

// Which services the fuzzed host offers; a missing one is a null slot in its record.
struct ServiceChoice {
    bool arrayLength;
    bool newArrayResult;
    bool callHostFunction;
};

// Starts a formula call: ArrayLength answers `length` and NewArrayResult hands out arrays of
// that many elements (none for 0 or less) that end at a guard page. Releases the arrays of the
// call before. The fuzzer runs one call at a time, on one thread.
void BeginCall(int32_t length);

// The services record to hand to SetSiteInterface.
SiteInterface Services(const ServiceChoice& choice);

// Every array record that NewArrayResult handed out since BeginCall.
const std::vector<FormulaValue>& HandedOut();

}  // namespace tessaryn::fuzzing
