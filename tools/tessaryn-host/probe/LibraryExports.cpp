#include "probe/LibraryExports.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "host/EntryPoints.h"
#include "standin/HostError.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tessaryn::check {

namespace {

// Little-endian fields of the file, read with their bounds checked: a field past the end reads
// as nothing, and the parse gives up.
class Bytes {
  public:
    explicit Bytes(const std::string& bytes) : bytes_(bytes) {}

    std::optional<uint64_t> At(uint64_t offset, size_t width) const {
        if (offset > bytes_.size() || width > bytes_.size() - offset) {
            return std::nullopt;
        }
        uint64_t value = 0;
        for (size_t k = width; k-- > 0;) {
            value = value << 8 | static_cast<unsigned char>(bytes_[offset + k]);
        }
        return value;
    }

    // The NUL-terminated text at the offset, or nothing when it runs off the end.
    std::optional<std::string> Text(uint64_t offset) const {
        if (offset >= bytes_.size()) {
            return std::nullopt;
        }
        const size_t end = bytes_.find('\0', offset);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        return bytes_.substr(offset, end - offset);
    }

  private:
    const std::string& bytes_;
};

constexpr uint32_t kSectionDynamicSymbols = 11;
constexpr uint16_t kElfSharedObject = 3;
constexpr uint16_t kPeDll = 0x2000;

}  // namespace

std::optional<std::vector<std::string>> ElfExports(const std::string& bytes) {
    const Bytes file(bytes);
    // A 64-bit little-endian ELF file.
    if (bytes.compare(0, 4,
                      "\x7F"
                      "ELF") != 0 ||
        file.At(4, 1) != 2u || file.At(5, 1) != 1u || file.At(16, 2) != kElfSharedObject) {
        return std::nullopt;
    }
    const auto sections = file.At(0x28, 8);
    const auto sectionSize = file.At(0x3A, 2);
    const auto sectionCount = file.At(0x3C, 2);
    if (!sections || !sectionSize || !sectionCount || *sectionSize < 64) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (uint64_t s = 0; s < *sectionCount; ++s) {
        const uint64_t header = *sections + s * *sectionSize;
        if (file.At(header + 4, 4) != kSectionDynamicSymbols) {
            continue;
        }
        const auto offset = file.At(header + 0x18, 8);
        const auto size = file.At(header + 0x20, 8);
        const auto link = file.At(header + 0x28, 4);
        const auto entrySize = file.At(header + 0x38, 8);
        if (!offset || !size || !link || !entrySize || *entrySize < 24 || *link >= *sectionCount) {
            return std::nullopt;
        }
        const auto strings = file.At(*sections + *link * *sectionSize + 0x18, 8);
        if (!strings) {
            return std::nullopt;
        }
        for (uint64_t at = *offset; at + *entrySize <= *offset + *size; at += *entrySize) {
            const auto name = file.At(at, 4);
            const auto section = file.At(at + 6, 2);
            if (!name || !section) {
                return std::nullopt;
            }
            // Section index 0 is an undefined symbol: one the library imports.
            if (*section == 0 || *name == 0) {
                continue;
            }
            const auto text = file.Text(*strings + *name);
            if (!text) {
                return std::nullopt;
            }
            names.push_back(*text);
        }
    }
    return names;
}

std::optional<std::vector<std::string>> PeExports(const std::string& bytes) {
    const Bytes file(bytes);
    const auto pe = file.At(0x3C, 4);
    if (bytes.compare(0, 2, "MZ") != 0 || !pe ||
        bytes.compare(*pe, 4, std::string("PE\0\0", 4)) != 0) {
        return std::nullopt;
    }
    const uint64_t coff = *pe + 4;
    const auto sectionCount = file.At(coff + 2, 2);
    const auto optionalSize = file.At(coff + 16, 2);
    const auto characteristics = file.At(coff + 18, 2);
    const uint64_t optional = coff + 20;
    const auto magic = file.At(optional, 2);
    if (!sectionCount || !optionalSize || !characteristics || !magic ||
        (*characteristics & kPeDll) == 0) {
        return std::nullopt;
    }
    // The export table is the first data directory, placed by the optional header's form.
    const uint64_t directories = optional + (*magic == 0x20B ? 112 : 96);
    const auto exportRva = file.At(directories, 4);
    if (!exportRva) {
        return std::nullopt;
    }
    const uint64_t table = optional + *optionalSize;
    const auto fileOffset = [&](uint64_t rva) -> std::optional<uint64_t> {
        for (uint64_t s = 0; s < *sectionCount; ++s) {
            const uint64_t section = table + s * 40;
            const auto virtualSize = file.At(section + 8, 4);
            const auto address = file.At(section + 12, 4);
            const auto rawSize = file.At(section + 16, 4);
            const auto raw = file.At(section + 20, 4);
            if (!virtualSize || !address || !rawSize || !raw) {
                return std::nullopt;
            }
            if (rva >= *address && rva < *address + std::max(*virtualSize, *rawSize)) {
                return rva - *address + *raw;
            }
        }
        return std::nullopt;
    };
    std::vector<std::string> names;
    if (*exportRva == 0) {
        return names;
    }
    const auto directory = fileOffset(*exportRva);
    if (!directory) {
        return std::nullopt;
    }
    const auto count = file.At(*directory + 24, 4);
    const auto nameTable = file.At(*directory + 32, 4);
    const auto nameOffsets = nameTable ? fileOffset(*nameTable) : std::nullopt;
    if (!count || !nameOffsets) {
        return std::nullopt;
    }
    for (uint64_t i = 0; i < *count; ++i) {
        const auto rva = file.At(*nameOffsets + 4 * i, 4);
        const auto at = rva ? fileOffset(*rva) : std::nullopt;
        const auto text = at ? file.Text(*at) : std::nullopt;
        if (!text) {
            return std::nullopt;
        }
        names.push_back(*text);
    }
    return names;
}

namespace {

// The file that loading the library by this path would open: on Windows a bare name is
// looked for where the loader looks, the program's own folder first.
std::string LibraryFile(const std::string& path) {
#if defined(_WIN32)
    char found[MAX_PATH];
    const DWORD length = SearchPathA(nullptr, path.c_str(), nullptr, MAX_PATH, found, nullptr);
    if (length > 0 && length < MAX_PATH) {
        return std::string(found, length);
    }
#endif
    return path;
}

}  // namespace

void RequireEntryPoints(const std::string& path) {
    std::ifstream stream(LibraryFile(path), std::ios::binary);
    if (!stream) {
        throw standin::HostError("cannot load plug-in " + path + ": the file cannot be read");
    }
    const std::string bytes{std::istreambuf_iterator<char>(stream),
                            std::istreambuf_iterator<char>()};
#if defined(_WIN32)
    const auto names = PeExports(bytes);
    const char* kind = "a 64-bit DLL";
#else
    const auto names = ElfExports(bytes);
    const char* kind = "a 64-bit ELF shared library";
#endif
    if (!names) {
        throw standin::HostError("cannot load plug-in " + path + ": it is not " + kind);
    }
    for (const char* entry : kEntryPointNames) {
        if (std::find(names->begin(), names->end(), entry) == names->end()) {
            throw standin::MissingExport(path, entry);
        }
    }
}

}  // namespace tessaryn::check
