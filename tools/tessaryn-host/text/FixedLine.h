// A line of text built without allocating, for fault and crash handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/MessageText.h"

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
    // Adds text that came from outside the tool (a path, a plug-in's function name) as every
    // message shows input (Printable), its line breaks escaped too, so that the line cannot
    // command the terminal.
    void AddPrintable(const char* part) {
        length += PrintableInto(part, LineBreaks::Escaped, text + length, sizeof text - 1 - length);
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
    // The number's last `digits` hexadecimal digits, after "0x".
    void AddHex(uint64_t number, int digits = 16) {
        Add("0x");
        for (int shift = 4 * digits - 4; shift >= 0; shift -= 4) {
            const char digit = "0123456789abcdef"[(number >> shift) & 0xF];
            if (length + 1 < sizeof text) {
                text[length++] = digit;
            }
        }
    }
    // The line as a C string, for a part of a longer line.
    const char* Terminated() {
        text[length] = '\0';
        return text;
    }
};

}  // namespace tessaryn::tool
