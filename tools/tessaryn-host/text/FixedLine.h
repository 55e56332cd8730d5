// A line of text built without allocating, for fault and crash handlers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaryn::tool {

// A line of text for a fault handler, which may not allocate or lock: built in a fixed buffer,
// cut short rather than overrun.
struct FixedLine {
    char text[512];
    size_t length = 0;

    void Add(const char* part) {
        while (*part != '\0' && length + 1 < sizeof text) {
            text[length++] = *part++;
        }
    }
    // Adds text that came from outside the tool (a path, a plug-in's function name) with its
    // control bytes written \xNN, so that the line cannot command the terminal.
    void AddPrintable(const char* part) {
        for (; *part != '\0'; ++part) {
            const auto byte = static_cast<unsigned char>(*part);
            if (byte >= 0x20 && byte != 0x7F) {
                const char kept[2] = {*part, '\0'};
                Add(kept);
                continue;
            }
            Add("\\x");
            const char digits[3] = {"0123456789abcdef"[byte >> 4], "0123456789abcdef"[byte & 0xF],
                                    '\0'};
            Add(digits);
        }
    }
    void Add(uint64_t number) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        while (count > 0 && length + 1 < sizeof text) {
            text[length++] = digits[--count];
        }
    }
    void AddHex(uint64_t number) {
        Add("0x");
        for (int shift = 60; shift >= 0; shift -= 4) {
            const char digit = "0123456789abcdef"[(number >> shift) & 0xF];
            if (length + 1 < sizeof text) {
                text[length++] = digit;
            }
        }
    }
};

}  // namespace tessaryn::tool
