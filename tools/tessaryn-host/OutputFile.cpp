/*
 * Writes a file through a callback and reports failure once, after close has flushed the buffered
 * output.
 */
#include "OutputFile.h"

#include <fstream>

#include "InputError.h"

namespace tool {

void WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    std::ofstream file(path, std::ios::binary);
    if (file) {
        write(file);
        file.close();
    }
    if (!file) {
        throw InputError("cannot write " + path);
    }
}

}  // namespace tool
