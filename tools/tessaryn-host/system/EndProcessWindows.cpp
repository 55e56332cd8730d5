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

intptr_t CallingThread() noexcept {
    HANDLE thread = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return reinterpret_cast<intptr_t>(thread);
}

bool ThreadEnded(intptr_t thread, int& code) noexcept {
    const HANDLE handle = reinterpret_cast<HANDLE>(thread);
    DWORD exitCode = 0;
    if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0 || !GetExitCodeThread(handle, &exitCode)) {
        return false;
    }
    code = static_cast<int>(exitCode);
    return true;
}

}  // namespace tessaryn::tool
