// The plug-in's DllMain: the Windows load notification, and an export of the same shape on Linux.
#include <cstdint>

// The library-load notification. The library has no start-up or shut-down work, so every
// reason (process and thread attach and detach) reports success.
#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
#else
#include "host/EntryPoints.h"

// Linux has no load notification; the same shape is exported so hosts and tests can call it.
TESSARYN_EXPORT int32_t DllMain(void* instance, uint32_t reason, void* reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return 1;
}
#endif
