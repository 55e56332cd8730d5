// The options each benchmark reads itself: `--name=value` settings and `--name` flags.
#pragma once

#include <cstring>
#include <string>

// Options of a benchmark's own, taken out of the command line before Google Benchmark reads
// the rest.

// The value of `--name=value`; empty when the option is not there.
inline std::string TakeOption(int& argc, char** argv, const char* name) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            std::string value = argv[i] + length + 1;
            argv[i] = argv[--argc];
            return value;
        }
    }
    return {};
}

// Whether the flag `--name` is there.
inline bool TakeFlag(int& argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            argv[i] = argv[--argc];
            return true;
        }
    }
    return false;
}
