// A dynamic library loaded by path, on Linux and on Windows.
#pragma once

#include <string>

namespace tessaryn::standin {

// A dynamic library loaded by path, unloaded when the object goes.
class PluginLibrary {
  public:
    // Throws HostError naming the path and the loader's reason.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The exported symbol, or null when the library has none of that name.
    void* Symbol(const char* name) const;

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    void* handle_;
};

// The plug-in built beside the running executable: Tessaryn.dll or libTessaryn.so.
std::string DefaultPluginPath();

}  // namespace tessaryn::standin
