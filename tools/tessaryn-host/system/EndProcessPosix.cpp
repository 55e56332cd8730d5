// Ends the process on POSIX systems with _exit.
#include "system/EndProcess.h"

#include <unistd.h>

namespace tessaryn::tool {

void EndProcess(int status) noexcept {
    _exit(status);
}

}  // namespace tessaryn::tool
