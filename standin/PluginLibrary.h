// A dynamic library loaded from its vetted file, on Linux and on Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "standin/PluginFile.h"

namespace tessaryn::standin {

// A dynamic library loaded from the file that PluginFile opened, unloaded when the object goes.
class PluginLibrary {
  public:
    // Opens the file by PluginFile's rule and loads it. Throws HostError naming the path and
    // the reason: PluginFile's refusal, or the loader's.
    explicit PluginLibrary(const std::string& path);
    // Loads the file that another PluginFile (one of the process that started this one) holds
    // open at `file`, named `path` in messages; where `file` is -1, as the path's own.
    PluginLibrary(const std::string& path, intptr_t file);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // The exported symbol, or null when the library has none of that name.
    void* Symbol(const char* name) const;

    const std::string& Path() const { return path_; }

  private:
    // Loads the library under the loader's name for it (LoaderName).
    void Load(const std::string& name);

    std::string path_;
    std::unique_ptr<PluginFile> file_;
    void* handle_;
};

// The plug-in built beside the running executable: Tessaryn.dll or libTessaryn.so.
std::string DefaultPluginPath();

}  // namespace tessaryn::standin
