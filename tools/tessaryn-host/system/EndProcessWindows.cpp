// Ends the process on Windows without running any library's detach code.
#include "system/EndProcess.h"

#include <windows.h>

#include <cstdlib>

namespace tessaryn::tool {

void EndProcess(int status) noexcept {
    // _exit alone ends through ExitProcess, which runs every library's detach code, the
    // plug-in's included; TerminateProcess runs nothing and stops every thread.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    _exit(status);
}

}  // namespace tessaryn::tool
