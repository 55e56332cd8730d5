#pragma once

// Marks the entry points the host looks up by name; everything else stays hidden.
#if defined(_WIN32)
#define TESSARYN_EXPORT extern "C" __declspec(dllexport)
#else
#define TESSARYN_EXPORT extern "C" __attribute__((visibility("default")))
#endif
