// Loads a library and finds its symbols and code with the Windows loader or with dlopen.
#include "standin/PluginLibrary.h"

#include "standin/HostError.h"
#include "standin/PluginCallMark.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#endif

namespace tessaryn::standin {

#if defined(_WIN32)

namespace {

// The whole image of a loaded module, from its headers.
CodeRange ImageRange(HMODULE module) {
    // A module handle is the address its image is mapped at, so header offsets are added straight
    // to it. A base of 0x10000000 and an image size of 0x5000 give a range ending just before
    // 0x10005000.
    const auto base = reinterpret_cast<uintptr_t>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return {base, base + nt->OptionalHeader.SizeOfImage};
}

}  // namespace

void PluginLibrary::Load(const std::string& name) {
    {
        // The library's start-up code runs inside the load.
        const PluginCallMark mark(path_.c_str(), "loading");
        handle_ = LoadLibraryA(name.c_str());
    }
    if (handle_ == nullptr) {
        const DWORD error = GetLastError();
        const std::string message =
            "cannot load plug-in " + path_ + ": error " + std::to_string(error);
        // The loader ran the library's start-up code, which crashed or refused: the plug-in's
        // fault, as a crash of its load-time code is on Linux, not a file that is no library.
        if (error == ERROR_NOACCESS || error == ERROR_DLL_INIT_FAILED) {
            throw PluginFault(message);
        }
        throw HostError(message);
    }
    const CodeRange image = ImageRange(static_cast<HMODULE>(handle_));
    NoteLoadedPlugin(path_.c_str(), &image, 1);
}

PluginLibrary::~PluginLibrary() {
    {
        const PluginCallMark mark(path_.c_str(), "unloading");
        FreeLibrary(static_cast<HMODULE>(handle_));
    }
    ForgetLoadedPlugin(path_.c_str());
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

namespace {

struct CodeSearch {
    ElfW(Addr) base;
    CodeRange ranges[kMostCodeRanges];
    size_t count;
};

// Collects the executable segments of the object loaded at search->base.
int CollectCode(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<CodeSearch*>(data);
    // Returning 0 makes dl_iterate_phdr go on to the next loaded object; the 1 at the end stops it
    // once the right one is found.
    if (info->dlpi_addr != search->base) {
        return 0;
    }
    for (ElfW(Half) k = 0; k < info->dlpi_phnum && search->count < kMostCodeRanges; ++k) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[k];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0) {
            // Segment addresses are relative to the load base: base 0x7000, p_vaddr 0x1000 and
            // p_memsz 0x500 give 0x8000 up to, but not including, 0x8500.
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            search->ranges[search->count++] = {begin, begin + segment.p_memsz};
        }
    }
    return 1;
}

// The loader's reason, with the path for the loader's name of the file.
std::string LoaderError(const std::string& name, const std::string& path) {
    std::string reason = dlerror();
    for (size_t at = reason.find(name); at != std::string::npos;
         at = reason.find(name, at + path.size())) {
        reason.replace(at, name.size(), path);
    }
    return reason;
}

}  // namespace

void PluginLibrary::Load(const std::string& name) {
    {
        // The library's constructors run inside the load.
        const PluginCallMark mark(path_.c_str(), "loading");
        handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (handle_ == nullptr) {
        throw HostError("cannot load plug-in " + path_ + ": " + LoaderError(name, path_));
    }
    link_map* map = nullptr;
    CodeSearch search{};
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) {
        search.base = map->l_addr;
        dl_iterate_phdr(CollectCode, &search);
    }
    NoteLoadedPlugin(path_.c_str(), search.ranges, search.count);
}

PluginLibrary::~PluginLibrary() {
    {
        // The library's destructors run inside the unload.
        const PluginCallMark mark(path_.c_str(), "unloading");
        dlclose(handle_);
    }
    ForgetLoadedPlugin(path_.c_str());
}

void* PluginLibrary::Symbol(const char* name) const {
    return dlsym(handle_, name);
}

std::string DefaultPluginPath() {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no terminating NUL, so its result bounds the string; a failure gives an
    // empty path.
    const std::string path(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    // With no slash, find_last_of gives npos, and adding 1 wraps to 0, which leaves the bare file
    // name.
    return path.substr(0, path.find_last_of('/') + 1) + "libTessaryn.so";
}

#endif

PluginLibrary::PluginLibrary(const std::string& path)
    : path_(path), file_(std::make_unique<PluginFile>(path)), handle_(nullptr) {
    Load(LoaderName(path, file_->Descriptor()));
}

PluginLibrary::PluginLibrary(const std::string& path, intptr_t file)
    : path_(path), handle_(nullptr) {
    Load(LoaderName(path, file));
}

}  // namespace tessaryn::standin
