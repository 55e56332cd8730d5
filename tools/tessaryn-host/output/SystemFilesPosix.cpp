// The output stage's file operations on POSIX systems.
#include "output/SystemFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace tessaryn::tool {

namespace {

// Asks the system what a path names and makes, locks, syncs, renames and removes files, leaving
// the cause of a failure in errno for LastSystemError. LookAt and StandardStreamFile take
// identities from the same stat fields, so their results can be compared. A temporary file made by
// CreateExclusive is locked with LockWhileWriting, and that lock keeps RemoveIfAbandoned from
// unlinking it while its writer lives.
FileIdentity IdentityOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), {}};
}

int AsDescriptor(NativeFile file) {
    return static_cast<int>(file);
}

}  // namespace

// The name is empty for a file that exists, so a folder and a new file in it differ although they
// share both numbers.
bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && file == other.file && name == other.name;
}

FileFacts LookAt(const std::string& path) {
    FileFacts facts;
    facts.resolved = path;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        // A path that runs through a regular file fails with ENOTDIR instead, and stays Unknown
        // with its reason.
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
        // With the folder's numbers, `x` and `./x` compare equal before the file exists.
        facts.identity = IdentityOf(folder);
        facts.identity.name = NameOf(path);
        return facts;
    }
    if (S_ISLNK(status.st_mode)) {
        // Overwrites the link's own status, so everything below describes the target.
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
            // A rename over the link's own path would replace the link, not its target.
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
    // The mode comes after the owner, since a change of owner may clear the set-user-ID and
    // set-group-ID bits.
    if (!owned || fchmod(descriptor, static_cast<mode_t>(like->mode)) != 0) {
        // close and unlink may overwrite errno, which LastSystemError reads.
        const int error = errno;
        close(descriptor);
        unlink(path.c_str());
        errno = error;
        return kNoFile;
    }
    return descriptor;
}

bool LockWhileWriting(NativeFile file) {
    // A remover holds the lock while it unlinks, so once the lock is taken the file is either
    // still named or gone for good.
    struct stat status {};
    return flock(AsDescriptor(file), LOCK_EX) == 0 && fstat(AsDescriptor(file), &status) == 0 &&
           status.st_nlink > 0;
}

void RemoveIfAbandoned(const std::string& path) {
    // O_NONBLOCK keeps a FIFO of that name from blocking the open; O_NOFOLLOW refuses a symbolic
    // link.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    // LOCK_NB gives up at once while a writer holds the lock. unlink goes by name, so the name
    // must still lead to the locked inode: it may have been renamed or made anew since the open.
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &opened) == 0 &&
        S_ISREG(opened.st_mode) && lstat(path.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
        unlink(path.c_str());
    }
    // Releases the lock only after the unlink, so a waiting LockWhileWriting finds a link count of
    // 0.
    close(descriptor);
}

NativeFile OpenForWriting(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool SyncToDisk(NativeFile file) {
    // EINVAL means that this kind of file cannot be synced, which counts as success.
    return fsync(AsDescriptor(file)) == 0 || errno == EINVAL;
}

bool CloseFile(NativeFile file) {
    return close(AsDescriptor(file)) == 0;
}

bool ReplaceWith(const std::string& from, const std::string& to) {
    // Fails when the two paths are on different file systems.
    return rename(from.c_str(), to.c_str()) == 0;
}

void RemoveNow(const char* path) {
    unlink(path);
}

}  // namespace tessaryn::tool
