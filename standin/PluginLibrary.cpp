#include "standin/PluginLibrary.h"

#include "standin/HostError.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#endif

namespace tessaryn::standin {

#if defined(_WIN32)

PluginLibrary::PluginLibrary(const std::string& path)
    : path_(path), handle_(LoadLibraryA(path.c_str())) {
    if (handle_ == nullptr) {
        throw HostError("cannot load plug-in " + path + ": error " +
                        std::to_string(GetLastError()));
    }
}

PluginLibrary::~PluginLibrary() {
    FreeLibrary(static_cast<HMODULE>(handle_));
}

void* PluginLibrary::Symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

std::string DefaultPluginPath() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer, length);
    return path.substr(0, path.find_last_of("\\/") + 1) + "Tessaryn.dll";
}

#else

PluginLibrary::PluginLibrary(const std::string& path)
    : path_(path), handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        throw HostError("cannot load plug-in " + path + ": " + dlerror());
    }
}

PluginLibrary::~PluginLibrary() {
    dlclose(handle_);
}

void* PluginLibrary::Symbol(const char* name) const {
    return dlsym(handle_, name);
}

std::string DefaultPluginPath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    const std::string path(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.find_last_of('/') + 1) + "libTessaryn.so";
}

#endif

}  // namespace tessaryn::standin
