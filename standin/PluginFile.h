// The plug-in's file, opened once by the one rule of every command that loads a plug-in.
#pragma once

#include <cstdint>
#include <string>

namespace tessaryn::standin {

// A plug-in's file, open for reading as long as the object lives. Opening never waits and never
// reads: a FIFO, a device, a folder or a socket would stall or exhaust a loader that reads it,
// so anything but a regular file is refused by its kind before the loader sees it.
class PluginFile {
  public:
    // Opens the file (without blocking, following no FIFO or device, kept from any program the
    // plug-in starts). Throws HostError when it cannot be opened, or when it is not a regular
    // file: "plug-in /dev/zero is a character device, not a library file".
    explicit PluginFile(const std::string& path);
    ~PluginFile();
    PluginFile(const PluginFile&) = delete;
    PluginFile& operator=(const PluginFile&) = delete;

    // The open file: a descriptor on POSIX, a handle on Windows.
    intptr_t Descriptor() const { return descriptor_; }

  private:
    intptr_t descriptor_;
};

// The name the loader is given for a plug-in: on Linux the file open at `descriptor`
// (/proc/self/fd/N), so that what is loaded is the file that was opened and vetted; on Windows,
// whose loader takes no open file, the path itself. Also the path where `descriptor` is -1.
std::string LoaderName(const std::string& path, intptr_t descriptor);

}  // namespace tessaryn::standin
