// The operating system's files as the output stage needs them: what a path names, files made
// and replaced in one step; its POSIX and Windows halves are SystemFilesPosix.cpp and
// SystemFilesWindows.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "system/WriteAll.h"

namespace tessaryn::tool {

// Which file a path or an open file is: the device and inode (on Windows the volume serial
// number and file ID). A file not made yet is known by its folder's identity and its name.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;
    std::string name;

    bool operator==(const FileIdentity& other) const;
};

// What a path names, symbolic links followed.
struct FileFacts {
    enum class Kind {
        // Nothing of that name, in a folder that exists.
        Absent,
        // Nothing of that name, nor the folder it would go in.
        NoFolder,
        Regular,
        Folder,
        // A device, a FIFO, a terminal, a socket: written in place, never replaced.
        Stream,
        // A symbolic link to nothing.
        BrokenLink,
        // The path cannot be looked at; `failure` says why.
        Unknown,
    };
    Kind kind = Kind::Unknown;
    FileIdentity identity;
    // A regular file's own path, its links resolved; the path itself otherwise.
    std::string resolved;
    uint64_t links = 0;
    // A regular file's permission bits and owner (POSIX only).
    uint32_t mode = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
    std::string failure;
};

FileFacts LookAt(const std::string& path);

// The folder a new file of that path goes in ("." for a bare name), and the file's own name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The regular file that standard input (0), output (1) or error (2) is, if it is one.
std::optional<FileIdentity> StandardStreamFile(int stream);

// The system's text for the error of the call that just failed (errno, or GetLastError).
std::string LastSystemError();

// Makes a file that does not exist yet, for writing; with `like`, a regular file whose mode
// (and, where the tool may, owner) it takes before anything is written. kNoFile on failure.
NativeFile CreateExclusive(const std::string& path, const FileFacts* like);
// Takes an advisory lock on a file just made by CreateExclusive, which lasts while it is open,
// however the process ends: the mark of a temporary file that a writer still uses. False, the
// file still to be closed, when a RemoveIfAbandoned removed it before the lock was taken.
bool LockWhileWriting(NativeFile file);
// Removes the file unless a writer holds its lock (or it cannot be opened to tell).
void RemoveIfAbandoned(const std::string& path);
// Opens an existing device, FIFO or terminal for writing. kNoFile on failure.
NativeFile OpenForWriting(const std::string& path);
// Puts the file's contents on the disk before it replaces another.
bool SyncToDisk(NativeFile file);
bool CloseFile(NativeFile file);
// Renames `from` over `to` in one step.
bool ReplaceWith(const std::string& from, const std::string& to);
// Removes a file; async-signal-safe, for the handlers that clean up.
void RemoveNow(const char* path);

}  // namespace tessaryn::tool
