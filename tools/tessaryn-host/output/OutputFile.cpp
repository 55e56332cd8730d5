#include "output/OutputFile.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "text/InputError.h"

namespace tessaryn::tool {

namespace fs = std::filesystem;

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

// A name beside the target that no other run picks.
std::string TemporaryName(const std::string& path) {
    std::random_device random;
    return path + ".tmp-" + std::to_string(random()) + std::to_string(random());
}

}  // namespace

PendingFile::PendingFile(const std::string& path, const std::vector<std::string>& inputs)
    : path_(path) {
    for (const std::string& input : inputs) {
        if (input != "-" && SameFile(path, input)) {
            throw InputError("cannot write " + path + ": it is the input file " + input);
        }
    }
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        throw InputError("cannot write " + path + ": the folder " + folder.string() +
                         " does not exist");
    }
    if (fs::is_directory(path, error)) {
        throw InputError("cannot write " + path + ": it is a folder");
    }
    // Proven writable now, but left absent while the work runs: a plug-in that ends the tool
    // must not leave a temporary file behind.
    Open();
    file_.close();
    Remove();
}

PendingFile::~PendingFile() {
    if (!committed_) {
        file_.close();
        Remove();
    }
}

void PendingFile::Open() {
    temporary_ = TemporaryName(path_);
    file_.open(temporary_, std::ios::binary);
    if (!file_) {
        const fs::path folder = fs::path(path_).parent_path();
        throw InputError("cannot write " + path_ + ": cannot create a file in " +
                         (folder.empty() ? std::string("the current folder") : folder.string()));
    }
}

void PendingFile::Remove() {
    std::error_code error;
    fs::remove(temporary_, error);
}

void PendingFile::Commit(const std::function<void(std::ostream&)>& write) {
    Open();
    write(file_);
    file_.close();
    std::error_code error;
    if (file_) {
        fs::rename(temporary_, path_, error);
    }
    if (!file_ || error) {
        throw InputError("cannot write " + path_ +
                         (error ? ": " + error.message() : std::string()));
    }
    committed_ = true;
}

void WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    PendingFile(path, {}).Commit(write);
}

}  // namespace tessaryn::tool
