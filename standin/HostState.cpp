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
    {0x6000, "rounding"},
    {0x8000, "flush-to-zero"},
    {0x0040, "denormals-are-zero"},
    {0x1F80, "exception masks"},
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
