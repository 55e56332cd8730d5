// Which plug-in function each thread is inside, for a crash handler to name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaryn::standin {

// The plug-in function a thread is inside: the library's path and the function's name, both
// null outside every call.
struct PluginCallPlace {
    const char* path;
    const char* function;
};

// Marks the calling thread as inside `function` of the plug-in at `path` from construction to
// destruction, so that a crash handler can name what crashed. Both strings must outlive the
// mark. Marks nest: the place before it is restored when it goes.
class PluginCallMark {
  public:
    PluginCallMark(const char* path, const char* function);
    ~PluginCallMark();
    PluginCallMark(const PluginCallMark&) = delete;
    PluginCallMark& operator=(const PluginCallMark&) = delete;

  private:
    PluginCallPlace previous_;
};

// Where the calling thread is. A plain read of thread-local storage, without locks or
// allocation, so that a signal handler on the thread that faulted may call it.
PluginCallPlace CurrentPluginCall();

// A call that is running on any thread (the one that started last), so that a crash on a
// thread of the plug-in's own during a call is laid at the call's door. Lock-free reads alone.
PluginCallPlace AnyPluginCall();

// The call that started last on any thread, running or not: what ran of the plug-in most
// recently. Lock-free reads alone.
PluginCallPlace LatestPluginCall();

// The loaded plug-in's path and the address ranges of its code, noted by the loader so that a
// crash handler can tell a fault in the plug-in's code from one elsewhere. One plug-in at a
// time; noting another replaces it.
struct CodeRange {
    uintptr_t begin;
    uintptr_t end;
};
constexpr size_t kMostCodeRanges = 8;
void NoteLoadedPlugin(const char* path, const CodeRange* ranges, size_t count);
// Forgets the plug-in noted with that path, when it is the one noted.
void ForgetLoadedPlugin(const char* path);
// The noted plug-in's path, or null.
const char* LoadedPlugin();
// The noted plug-in's path when `address` lies in its code, else null.
const char* PluginOwningCode(uintptr_t address);

}  // namespace tessaryn::standin
