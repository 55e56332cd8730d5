// The output stage's file operations on Windows.
#include "output/SystemFiles.h"

#include <windows.h>

#include <system_error>

#include "support/AsciiText.h"

namespace tessaryn::tool {

namespace {

// Does the file work through Win32 handles, which NativeFile carries as integers, and leaves the
// cause of a failure in GetLastError for LastSystemError. LookAt opens a path without asking for
// any access, and Identify reads the volume and file numbers that StandardStreamFile reports too.
// The share modes depend on each other: CreateExclusive lets others read and delete, which is what
// RemoveIfAbandoned asks for, so the byte-range lock decides whether a temporary file may go.
HANDLE AsHandle(NativeFile file) {
    return reinterpret_cast<HANDLE>(file);
}

// Opens a path only to learn what it is: any file, folder or device, shared every way.
HANDLE OpenToLook(const std::string& path) {
    // Access 0 asks for neither reading nor writing, so the open does not clash with the share
    // mode of a program using the file. Folders open only with FILE_FLAG_BACKUP_SEMANTICS. Links
    // are followed, as FILE_FLAG_OPEN_REPARSE_POINT is not given.
    return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Missing(DWORD error) {
    // The second code can mean that a folder on the way is missing; LookAt opens the folder itself
    // to tell the cases apart.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The identity and link count of an open disk file or folder.
bool Identify(HANDLE handle, FileFacts& facts) {
    BY_HANDLE_FILE_INFORMATION info;
    // On failure `facts` is left as it was, so a kind of Unknown stays Unknown.
    if (!GetFileInformationByHandle(handle, &info)) {
        return false;
    }
    facts.identity.device = info.dwVolumeSerialNumber;
    // Widened before the shift, because a 32-bit value cannot be shifted by 32: high 1 and low 5
    // give 0x100000005.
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
    // When the buffer is too small the call returns the size it needs, so a length that does not
    // fit is a failure too.
    if (length == 0 || length >= sizeof buffer) {
        return fallback;
    }
    std::string path(buffer, length);
    // `\\?\C:\a` becomes `C:\a`. A `\\?\UNC\` path keeps its prefix, since without those four
    // characters it would start with `UNC\` and be a relative path.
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
        // Identify has just filled in the folder's own kind and link count, so these are set after
        // it; only the folder's device and file numbers are kept.
        facts.kind = FileFacts::Kind::Absent;
        facts.identity.name = NameOf(path);
        facts.links = 0;
        return facts;
    }
    // A stream keeps an empty identity, because volume and file numbers are read for disk files
    // only.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        facts.kind = FileFacts::Kind::Stream;
    } else if (!Identify(handle, facts)) {
        // Taken before CloseHandle, which could change the last error.
        facts.failure = LastSystemError();
    } else if ((GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // The attributes were asked of the path, which shows the link itself, while the handle is
        // already open on its target.
        facts.resolved = FinalPath(handle, path);
    }
    CloseHandle(handle);
    return facts;
}

std::optional<FileIdentity> StandardStreamFile(int stream) {
    const HANDLE handle = GetStdHandle(stream == 0   ? STD_INPUT_HANDLE
                                       : stream == 1 ? STD_OUTPUT_HANDLE
                                                     : STD_ERROR_HANDLE);
    FileFacts facts;
    // GetStdHandle gives null when the process has no such stream, and INVALID_HANDLE_VALUE when
    // it fails.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        GetFileType(handle) != FILE_TYPE_DISK || !Identify(handle, facts) ||
        facts.kind != FileFacts::Kind::Regular) {
        return std::nullopt;
    }
    return facts.identity;
}

std::string LastSystemError() {
    // Has to follow the failed call directly, as a later call may replace the code.
    return std::system_category().message(static_cast<int>(GetLastError()));
}

NativeFile CreateExclusive(const std::string& path, const FileFacts*) {
    // Shared for deletion, so that a console control handler can remove it while it is open.
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<NativeFile>(handle);
}

bool LockWhileWriting(NativeFile file) {
    // A remover marks the file for deletion while it holds the lock, so once the lock is taken
    // the file is either still named or on its way out.
    OVERLAPPED whole{};
    FILE_STANDARD_INFO standard{};
    // Waits for a remover to finish. The zeroed offset and the largest length cover the whole
    // file, the same range that RemoveIfAbandoned tries to lock.
    return LockFileEx(AsHandle(file), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) &&
           GetFileInformationByHandleEx(AsHandle(file), FileStandardInfo, &standard,
                                        sizeof standard) &&
           !standard.DeletePending;
}

void RemoveIfAbandoned(const std::string& path) {
    // LockFileEx needs read or write access, and the deletion needs DELETE. Sharing for writing is
    // required while a writer's handle is open. A link is opened itself, not its target.
    const HANDLE handle = CreateFileA(
        path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED whole{};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
        FILE_DISPOSITION_INFO remove{};
        remove.DeleteFile = TRUE;
        // Deletes through the handle, so the file that goes is the locked one even if its name has
        // changed. The mark is set before CloseHandle releases the lock, so a waiting writer sees
        // DeletePending.
        SetFileInformationByHandle(handle, FileDispositionInfo, &remove, sizeof remove);
    }
    CloseHandle(handle);
}

NativeFile OpenForWriting(const std::string& path) {
    // OPEN_EXISTING neither creates nor empties anything.
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<NativeFile>(handle);
}

bool SyncToDisk(NativeFile file) {
    return FlushFileBuffers(AsHandle(file)) != 0;
}

bool CloseFile(NativeFile file) {
    return CloseHandle(AsHandle(file)) != 0;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void RemoveNow(const char* path) {
    // Works on a file still open from CreateExclusive because that handle shares deletion.
    DeleteFileA(path);
}

}  // namespace tessaryn::tool
