#pragma once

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

}  // namespace tessaryn::standin
