// Reads back the floating-point environment and sums argument arrays for the stand-in host.
#include "standin/HostState.h"

#include <cstring>
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TESSARYN_X86_CONTROLS 1
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace tessaryn::standin {

namespace {

#if defined(TESSARYN_X86_CONTROLS)
// MXCSR's six exception flags, which any arithmetic may raise: not controls.
constexpr uint32_t kExceptionFlags = 0x003F;

struct ControlPart {
    uint32_t bits;
    const char* name;
};

constexpr ControlPart kMxcsrParts[] = {
    {kMxcsrRounding, "rounding"},
    {kMxcsrFlushToZero, "flush-to-zero"},
    {kMxcsrDenormalsAreZero, "denormals-are-zero"},
    {kMxcsrExceptionMasks, "exception masks"},
};
#endif

}  // namespace

FloatEnvironment ReadFloatEnvironment() {
#if defined(TESSARYN_X86_CONTROLS)
    uint16_t x87 = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(x87));
    return {_mm_getcsr() & ~kExceptionFlags, x87};
#else
    return {static_cast<uint32_t>(std::fegetround()), 0};
#endif
}

void RestoreFloatEnvironment(const FloatEnvironment& environment) {
#if defined(TESSARYN_X86_CONTROLS)
    _mm_setcsr((_mm_getcsr() & kExceptionFlags) | environment.controls);
    const uint16_t x87 = static_cast<uint16_t>(environment.x87Controls);
    __asm__ __volatile__("fldcw %0" : : "m"(x87));
#else
    std::fesetround(static_cast<int>(environment.controls));
#endif
}

std::string FloatChanges(const FloatEnvironment& before, const FloatEnvironment& after) {
    std::vector<const char*> parts;
#if defined(TESSARYN_X86_CONTROLS)
    for (const ControlPart& part : kMxcsrParts) {
        if (((before.controls ^ after.controls) & part.bits) != 0) {
            parts.push_back(part.name);
        }
    }
    if (before.x87Controls != after.x87Controls) {
        parts.push_back("x87 control word");
    }
#else
    if (before.controls != after.controls) {
        parts.push_back("rounding");
    }
#endif
    std::string text;
    for (const char* part : parts) {
        text += (text.empty() ? "" : ", ") + std::string(part);
    }
    return text;
}

uint64_t ArrayChecksum(const float* values, size_t count) {
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, values + i, sizeof bits);
        sum += uint64_t{bits} * (2 * uint64_t{i} + 1);
    }
    return sum;
}

}  // namespace tessaryn::standin
