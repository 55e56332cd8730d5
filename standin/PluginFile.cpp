// Opens the plug-in file without blocking, refuses any kind but a regular file, and names it for
// the loader.
#include "standin/PluginFile.h"

#include "standin/HostError.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tessaryn::standin {

namespace {

// Opens a plug-in's path, asks the system what kind of thing was opened, and keeps the handle only
// when the kind is acceptable. A refused kind has its handle closed before the HostError is
// thrown, because no destructor runs for an object whose constructor threw. An accepted file stays
// open until the destructor, and LoaderName turns its descriptor into the name that PluginLibrary
// gives the loader.
HostError NotALibrary(const std::string& path, const char* kind) {
    return HostError("plug-in " + path + " is " + kind + ", not a library file");
}

}  // namespace

#if defined(_WIN32)

PluginFile::PluginFile(const std::string& path) : descriptor_(-1) {
    // Backup semantics open a folder too, so that it is named as one.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw HostError("cannot load plug-in " + path + ": error " +
                        std::to_string(GetLastError()));
    }
    descriptor_ = reinterpret_cast<intptr_t>(handle);
    const char* kind = nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK:
            // A folder has the disk type too, so only its attribute tells it from a file.
            if (GetFileInformationByHandle(handle, &info) &&
                (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                kind = "a folder";
            }
            break;
        case FILE_TYPE_CHAR:
            kind = "a character device";
            break;
        case FILE_TYPE_PIPE:
            kind = "a pipe";
            break;
        default:
            kind = "not a regular file";
    }
    if (kind != nullptr) {
        CloseHandle(handle);
        throw NotALibrary(path, kind);
    }
}

PluginFile::~PluginFile() {
    CloseHandle(reinterpret_cast<HANDLE>(descriptor_));
}

// The descriptor goes unused here, so the loader finds the file by its path again.
std::string LoaderName(const std::string& path, intptr_t) {
    return path;
}

#else

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

}  // namespace

PluginFile::PluginFile(const std::string& path) : descriptor_(-1) {
    // Non-blocking, so that a FIFO without a writer does not hold the open; no controlling
    // terminal taken from a terminal device.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        throw HostError("cannot load plug-in " + path + ": " + std::strerror(errno));
    }
    // Zeroed, so that after a failed fstat the mode is 0, which KindOf matches to no kind and
    // calls "not a regular file".
    struct stat status {};
    // Asked of the open descriptor rather than the path, so that a file put under the same name
    // meanwhile cannot change the answer.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        throw NotALibrary(path, KindOf(status.st_mode));
    }
    descriptor_ = descriptor;
}

PluginFile::~PluginFile() {
    close(static_cast<int>(descriptor_));
}

// Descriptor 7 gives "/proc/self/fd/7", which names the file only while that descriptor is open in
// the process that loads it.
std::string LoaderName(const std::string& path, intptr_t descriptor) {
    return descriptor < 0 ? path : "/proc/self/fd/" + std::to_string(descriptor);
}

#endif

}  // namespace tessaryn::standin
