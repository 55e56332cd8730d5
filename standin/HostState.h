// What the stand-in host owns and reads back after every plug-in call: its floating-point
// environment and the bits of the argument arrays it handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaryn::standin {

// The floating-point controls of the calling thread, without the exception flags that any
// arithmetic raises: on x86 MXCSR's rounding, flush-to-zero, denormals-are-zero and exception
// masks, and the x87 control word; elsewhere the rounding mode.
struct FloatEnvironment {
    uint32_t controls;
    uint32_t x87Controls;
};

FloatEnvironment ReadFloatEnvironment();

// Sets the controls back to those read, the exception flags as they stand.
void RestoreFloatEnvironment(const FloatEnvironment& environment);

// MXCSR's control fields, as FloatEnvironment::controls holds them on x86.
constexpr uint32_t kMxcsrRounding = 0x6000;
constexpr uint32_t kMxcsrFlushToZero = 0x8000;
constexpr uint32_t kMxcsrDenormalsAreZero = 0x0040;
constexpr uint32_t kMxcsrExceptionMasks = 0x1F80;

// The parts that differ, as a message says them ("flush-to-zero, denormals-are-zero"); empty
// when none does.
std::string FloatChanges(const FloatEnvironment& before, const FloatEnvironment& after);

// A sum of every element's bits, each weighted by its own odd number: a change of any bits of
// one element always changes it (an odd weight is invertible modulo 2^64), a swap of two
// elements too, and it takes one pass that the compiler vectorizes.
uint64_t ArrayChecksum(const float* values, size_t count);

}  // namespace tessaryn::standin
