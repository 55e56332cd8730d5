#pragma once

#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tessaryn::tool {

// An output file that is written whole or not at all. Made before the work starts, it refuses
// a target that is one of the inputs or lies in a folder where it cannot be written, by
// creating a temporary file beside the target and removing it again; Commit fills a fresh
// temporary file and only then renames it over the target. A file never committed is removed,
// leaving the target as it was.
class PendingFile {
  public:
    // Throws InputError saying why the file cannot be written. `inputs` are the files the
    // command reads (- for standard input is none).
    PendingFile(const std::string& path, const std::vector<std::string>& inputs);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Lets `write` fill the file, then puts it in place; throws InputError when that fails.
    void Commit(const std::function<void(std::ostream&)>& write);

  private:
    // Creates and opens a temporary file beside the target; throws InputError when it cannot.
    void Open();
    // Removes the temporary file, if it is there.
    void Remove();

    std::string path_;
    std::string temporary_;
    std::ofstream file_;
    bool committed_ = false;
};

// Creates or replaces the file through a PendingFile.
void WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace tessaryn::tool
