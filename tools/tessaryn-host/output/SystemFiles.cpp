#include "output/SystemFiles.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include "support/AsciiText.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace tessaryn::tool {

namespace {

// The folder a new file of that path goes in.
std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

#if defined(_WIN32)

namespace {

HANDLE AsHandle(NativeFile file) {
    return reinterpret_cast<HANDLE>(file);
}

// Opens a path only to learn what it is: any file, folder or device, shared every way.
HANDLE OpenToLook(const std::string& path) {
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Missing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The identity and link count of an open disk file or folder.
bool Identify(HANDLE handle, FileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        return false;
    }
    facts.identity.device = info.dwVolumeSerialNumber;
    facts.identity.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    facts.links = info.nNumberOfLinks;
    facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileFacts::Kind::Folder
                                                                         : FileFacts::Kind::Regular;
    return true;
}

// The final path of an open file, without the \\?\ prefix where it can go.
std::string FinalPath(HANDLE handle, const std::string& fallback) {
    char buffer[MAX_PATH * 4];
    const DWORD length =
        GetFinalPathNameByHandleA(handle, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= sizeof buffer) {
        return fallback;
    }
    std::string path(buffer, length);
    if (path.rfind("\\\\?\\", 0) == 0 && path.rfind("\\\\?\\UNC\\", 0) != 0) {
        path.erase(0, 4);
    }
    return path;
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    // Windows folders match names without regard to case.
    return device == other.device && file == other.file &&
           support::EqualIgnoringAsciiCase(name, other.name);
}

FileFacts LookAt(const std::string& path) {
    FileFacts facts;
    facts.resolved = path;
    const HANDLE handle = OpenToLook(path);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!Missing(error)) {
            facts.failure = std::system_category().message(static_cast<int>(error));
            return facts;
        }
        const HANDLE folder = OpenToLook(FolderOf(path));
        if (folder == INVALID_HANDLE_VALUE) {
            facts.kind = FileFacts::Kind::NoFolder;
            return facts;
        }
        Identify(folder, facts);
        CloseHandle(folder);
        facts.kind = FileFacts::Kind::Absent;
        facts.identity.name = NameOf(path);
        facts.links = 0;
        return facts;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        facts.kind = FileFacts::Kind::Stream;
    } else if (!Identify(handle, facts)) {
        facts.failure = LastSystemError();
    } else if ((GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        facts.resolved = FinalPath(handle, path);
    }
    CloseHandle(handle);
    return facts;
}

std::optional<FileIdentity> StandardStreamFile(int stream) {
    const HANDLE handle = GetStdHandle(stream == 0 ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    FileFacts facts;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        GetFileType(handle) != FILE_TYPE_DISK || !Identify(handle, facts) ||
        facts.kind != FileFacts::Kind::Regular) {
        return std::nullopt;
    }
    return facts.identity;
}

std::string LastSystemError() {
    return std::system_category().message(static_cast<int>(GetLastError()));
}

NativeFile CreateExclusive(const std::string& path, const FileFacts*) {
    // Shared for deletion, so that a console control handler can remove it while it is open.
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<NativeFile>(handle);
}

NativeFile OpenForWriting(const std::string& path) {
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<NativeFile>(handle);
}

bool WriteAll(NativeFile file, const char* data, size_t size, bool& closedPipe) {
    closedPipe = false;
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(AsHandle(file), data, chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            closedPipe = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool SyncToDisk(NativeFile file) {
    return FlushFileBuffers(AsHandle(file)) != 0;
}

bool CloseFile(NativeFile file) {
    return CloseHandle(AsHandle(file)) != 0;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void RemoveNow(const char* path) {
    DeleteFileA(path);
}

#else

namespace {

FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), {}};
}

int AsDescriptor(NativeFile file) {
    return static_cast<int>(file);
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && file == other.file && name == other.name;
}

FileFacts LookAt(const std::string& path) {
    FileFacts facts;
    facts.resolved = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            facts.failure = LastSystemError();
            return facts;
        }
        struct stat folder {};
        if (stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
            facts.kind = FileFacts::Kind::NoFolder;
            return facts;
        }
        facts.kind = FileFacts::Kind::Absent;
        facts.identity = IdentityOf(folder);
        facts.identity.name = NameOf(path);
        return facts;
    }
    if (S_ISLNK(status.st_mode)) {
        if (stat(path.c_str(), &status) != 0) {
            facts.kind = FileFacts::Kind::BrokenLink;
            facts.failure = LastSystemError();
            return facts;
        }
        if (S_ISREG(status.st_mode)) {
            char resolved[PATH_MAX];
            if (realpath(path.c_str(), resolved) == nullptr) {
                facts.failure = LastSystemError();
                return facts;
            }
            facts.resolved = resolved;
        }
    }
    facts.identity = IdentityOf(status);
    facts.links = static_cast<uint64_t>(status.st_nlink);
    facts.mode = static_cast<uint32_t>(status.st_mode & 07777);
    facts.owner = static_cast<uint32_t>(status.st_uid);
    facts.group = static_cast<uint32_t>(status.st_gid);
    facts.kind = S_ISREG(status.st_mode)   ? FileFacts::Kind::Regular
                 : S_ISDIR(status.st_mode) ? FileFacts::Kind::Folder
                                           : FileFacts::Kind::Stream;
    return facts;
}

std::optional<FileIdentity> StandardStreamFile(int stream) {
    struct stat status {};
    if (fstat(stream, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return IdentityOf(status);
}

std::string LastSystemError() {
    return std::generic_category().message(errno);
}

NativeFile CreateExclusive(const std::string& path, const FileFacts* like) {
    // Private until it takes the mode of the file it replaces, so a file that others may not
    // read is never readable by them while it is written.
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, like != nullptr ? 0600 : 0666);
    if (descriptor < 0 || like == nullptr) {
        return descriptor;
    }
    // Only a privileged run can give a file away; otherwise the file is the user's own already.
    const bool owned = geteuid() != 0 || fchown(descriptor, like->owner, like->group) == 0;
    if (!owned || fchmod(descriptor, static_cast<mode_t>(like->mode)) != 0) {
        const int error = errno;
        close(descriptor);
        unlink(path.c_str());
        errno = error;
        return kNoFile;
    }
    return descriptor;
}

NativeFile OpenForWriting(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool WriteAll(NativeFile file, const char* data, size_t size, bool& closedPipe) {
    closedPipe = false;
    while (size > 0) {
        const ssize_t written = write(AsDescriptor(file), data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            closedPipe = written < 0 && errno == EPIPE;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool SyncToDisk(NativeFile file) {
    return fsync(AsDescriptor(file)) == 0 || errno == EINVAL;
}

bool CloseFile(NativeFile file) {
    return close(AsDescriptor(file)) == 0;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

void RemoveNow(const char* path) {
    unlink(path);
}

#endif

}  // namespace tessaryn::tool
