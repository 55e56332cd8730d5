// Writes an output file through a temporary beside it that replaces it when complete.
#include "output/OutputFile.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "output/FileWriteBuffer.h"
#include "output/PendingTemporaries.h"
#include "support/AsciiText.h"
#include "support/Counted.h"
#include "text/InputError.h"

namespace tessaryn::tool {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

// A name beside the target that no other run picks.
std::string TemporaryName(const std::string& path) {
    std::random_device random;
    return path + std::string(kTemporaryMark) + std::to_string(random()) + std::to_string(random());
}

// Removes the temporary files of `path` that no writer holds: those of a run that was killed
// before it could remove its own.
void RemoveAbandonedTemporaries(const std::string& path) {
    const std::string prefix = NameOf(path) + std::string(kTemporaryMark);
    std::error_code error;
    std::filesystem::directory_iterator entries(FolderOf(path), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        support::IsAsciiDigit)) {
            RemoveIfAbandoned(entries->path().string());
        }
    }
}

std::string FolderText(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string("the current folder") : folder;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw InputError("cannot write " + path + ": " + why);
}

// Fills `file` through `write`; throws naming `path` and the system's reason on failure.
void Fill(NativeFile file, const std::string& path,
          const std::function<void(std::ostream&)>& write) {
    FileWriteBuffer buffer(file);
    // Flushing before the check pushes the last buffered bytes out, so a failure on them is seen
    // here and not lost in the buffer's destructor.
    std::ostream out(&buffer);
    write(out);
    out.flush();
    if (!buffer.Failure().empty()) {
        throw std::runtime_error("cannot write " + path + ": " + buffer.Failure());
    }
}

}  // namespace

PendingFile::PendingFile(const std::string& path) : path_(path), facts_(LookAt(path)) {
    switch (facts_.kind) {
        case FileFacts::Kind::NoFolder:
            Refuse(path, "the folder " + FolderText(path) + " does not exist");
        case FileFacts::Kind::Folder:
            Refuse(path, "it is a folder");
        case FileFacts::Kind::BrokenLink:
            Refuse(path,
                   "it is a symbolic link to a file that does not exist (" + facts_.failure + ")");
        case FileFacts::Kind::Unknown:
            Refuse(path, facts_.failure);
        case FileFacts::Kind::Stream:
            stream_ = OpenForWriting(path);
            if (stream_ == kNoFile) {
                Refuse(path, LastSystemError());
            }
            return;
        case FileFacts::Kind::Regular:
            if (facts_.links > 1) {
                Refuse(path, "it has " + support::Counted(facts_.links - 1, "other hard link") +
                                 ", which replacing it would part from it; write to another name");
            }
            break;
        case FileFacts::Kind::Absent:
            break;
    }
    identity_ = facts_.identity;
    RemoveAbandonedTemporaries(facts_.resolved);
    // Proven writable now, but left absent while the work runs: a plug-in that ends the tool
    // must not leave a temporary file behind.
    CreateTemporary();
    RemoveTemporary();
}

PendingFile::~PendingFile() {
    RemoveTemporary();
    if (stream_ != kNoFile) {
        CloseFile(stream_);
    }
}

void PendingFile::CreateTemporary() {
    // Another run's removal of abandoned files may take a new one before its lock is on; the
    // name is then given up for another.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary_ = TemporaryName(facts_.resolved);
        slot_ = HoldTemporary(temporary_);
        temporaryFile_ = CreateExclusive(
            temporary_, facts_.kind == FileFacts::Kind::Regular ? &facts_ : nullptr);
        if (temporaryFile_ == kNoFile) {
            const std::string why = LastSystemError();
            ReleaseTemporary(slot_);
            slot_ = -1;
            throw InputError("cannot write " + path_ + ": cannot create a file in " +
                             FolderText(facts_.resolved) + " (" + why + ")");
        }
        if (LockWhileWriting(temporaryFile_)) {
            return;
        }
        RemoveTemporary();
    }
    throw InputError("cannot write " + path_ + ": its temporary files in " +
                     FolderText(facts_.resolved) + " are removed as soon as they are made");
}

// Can be called repeatedly: the handle and the slot are each reset once dealt with. The slot is
// released after the removal, so the name stays registered while the file may exist.
void PendingFile::RemoveTemporary() {
    if (temporaryFile_ != kNoFile) {
        CloseFile(temporaryFile_);
        temporaryFile_ = kNoFile;
    }
    if (slot_ >= 0) {
        RemoveNow(temporary_.c_str());
        ReleaseTemporary(slot_);
        slot_ = -1;
    }
}

void PendingFile::Write(const std::function<void(std::ostream&)>& write) {
    if (stream_ != kNoFile) {
        Fill(stream_, path_, write);
        return;
    }
    CreateTemporary();
    Fill(temporaryFile_, path_, write);
    // Synced before Commit renames it, so that the target's name is not given to content still
    // waiting to reach the disk.
    if (!SyncToDisk(temporaryFile_)) {
        throw std::runtime_error("cannot write " + path_ + ": " + LastSystemError());
    }
    written_ = true;
}

void PendingFile::Commit() {
    // Streams never set written_, so for them this does nothing.
    if (!written_) {
        return;
    }
    const bool closed = CloseFile(temporaryFile_);
    // Cleared even when closing failed, so that the destructor does not close the handle twice.
    // The slot is still held if the replacement fails, and the destructor then removes the
    // temporary.
    temporaryFile_ = kNoFile;
    if (!closed || !ReplaceWith(temporary_, facts_.resolved)) {
        throw std::runtime_error("cannot write " + path_ + ": " + LastSystemError());
    }
    ReleaseTemporary(slot_);
    slot_ = -1;
    written_ = false;
}

std::optional<FileIdentity> RegularFile(const std::string& path) {
    const FileFacts facts = LookAt(path);
    return facts.kind == FileFacts::Kind::Regular ? std::optional(facts.identity) : std::nullopt;
}

void RefuseClashes(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs) {
    for (size_t k = 0; k < outputs.size(); ++k) {
        const NamedFile& output = outputs[k];
        if (!output.identity) {
            continue;
        }
        const auto clash = [&](const NamedFile& other) {
            if (other.identity && *other.identity == *output.identity) {
                throw InputError("cannot write " + output.name + ": it is the same file as " +
                                 other.name);
            }
        };
        for (const NamedFile& input : inputs) {
            clash(input);
        }
        // Looking only at earlier outputs compares each pair once and never an output with itself.
        for (size_t j = 0; j < k; ++j) {
            clash(outputs[j]);
        }
    }
}

// If writing throws, the destructor of `file` cleans up and the target is not replaced.
void WriteFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    PendingFile file(path);
    file.Write(write);
    file.Commit();
}

}  // namespace tessaryn::tool
