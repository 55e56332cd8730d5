// An output file that is written whole or not at all.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "output/SystemFiles.h"

namespace tessaryn::tool {

// An output file that is written whole or not at all. Made before the work starts, it looks at
// the path and refuses what it cannot write:
// - a regular file (or a symbolic link to one: the file it names) is replaced through a
//   temporary file beside it, made with the file's mode, and renamed over it by Commit; a file
//   with other hard links is refused, as renaming would part it from them;
// - a device, a FIFO or a terminal (or a link to one) is opened at once, written in place by
//   Write and never replaced;
// - a new file is made in the same way as a regular file is replaced.
// A file written but never committed is removed, leaving the target as it was.
class PendingFile {
  public:
    // Throws InputError saying why the path cannot be written.
    explicit PendingFile(const std::string& path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& Path() const { return path_; }
    // The file that Commit replaces or makes; nothing for a device, FIFO or terminal.
    const std::optional<FileIdentity>& Identity() const { return identity_; }

    // Lets `write` fill the temporary file, or the device. Throws std::runtime_error naming
    // the system's reason when a write fails (a full disk: "No space left on device").
    void Write(const std::function<void(std::ostream&)>& write);
    // Puts the written file in place; throws std::runtime_error with the reason when that fails.
    void Commit();

  private:
    // Makes the temporary file beside the target; throws InputError when it cannot.
    void CreateTemporary();
    // Removes the temporary file, if there is one.
    void RemoveTemporary();

    std::string path_;
    FileFacts facts_;
    std::optional<FileIdentity> identity_;
    // The device, FIFO or terminal written in place.
    NativeFile stream_ = kNoFile;
    std::string temporary_;
    NativeFile temporaryFile_ = kNoFile;
    int slot_ = -1;
    bool written_ = false;
};

// A file that a command reads or writes, as messages name it: "the data file bars.csv".
struct NamedFile {
    std::string name;
    std::optional<FileIdentity> identity;
};

// The regular file at a path, for comparison with the outputs; nothing for anything else.
std::optional<FileIdentity> RegularFile(const std::string& path);

// Throws InputError naming both files when an output is one of the inputs or another output.
// Outputs without an identity (devices, FIFOs, terminals) never clash.
void RefuseClashes(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs);

// Creates or replaces the file through a PendingFile.
void WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace tessaryn::tool
