// Splits a path into its folder and its name, the same on every system.
#include "output/SystemFiles.h"

#include <filesystem>

namespace tessaryn::tool {

// The folder a new file of that path goes in.
std::string FolderOf(const std::string& path) {
    // A bare name such as bars.csv has an empty parent path, which stands for the current folder;
    // /tmp/bars.csv gives /tmp.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace tessaryn::tool
