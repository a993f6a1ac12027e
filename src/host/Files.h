// Files and folders. Paths are UTF-8, of any length, with slashes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class FileError {
    none,
    fileNotFound,
    pathNotFound,
    tooManyOpen,
    writeProtected,
    accessDenied,
    busy,
    badHandle,
    noMemory,
    badRequest,
    nameTooLong,
    nameRefused,  // by the disk, as some characters are on memory cards and disks shared with Windows
    notAFolder,   // a file stands where a folder of the path should be
    inputOutput,
    diskFull,
    endOfFile,
    tooManyProcesses,  // the system lets no more programs start
    other,
};

// An open file. It has no position: reads and writes say where, and may come from several threads at once.
class File {
public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File() { Close(); }

    // Only ordinary files open.
    FileError Open(const std::string& path, bool writable);
    // Makes the file empty, whether it existed or not.
    FileError Create(const std::string& path);
    // A private file without a name, which goes when it is closed.
    FileError CreateScratch(const std::string& folder);
    FileError Close();
    bool IsOpen() const { return descriptor >= 0; }

    // All of the bytes, or an error.
    FileError ReadAt(int64_t offset, void* buffer, int64_t count) const;
    FileError WriteAt(int64_t offset, const void* buffer, int64_t count) const;

    FileError GetLength(int64_t& length) const;
    FileError SetLength(int64_t length) const;
    // Claims the disk space for a range, so that writing there cannot find the disk full.
    FileError Allocate(int64_t offset, int64_t count) const;
    // Has the file system place a range that is about to be written, which makes the writing quicker. Only a
    // full disk is an error: a file system that cannot do it places the bytes as they come.
    FileError Prepare(int64_t offset, int64_t count) const;
    // Waits until what was written is on the disk.
    FileError Flush() const;
    // A path by which another program may open the file from its start, also when it has no name; empty
    // without one.
    std::string SharedPath() const;

private:
    friend class FileReplacement;

    int descriptor = -1;
    bool willBeFlushed = false;
    bool writtenEarly = false;  // the disk is set writing each large piece as soon as it is written
};

// Writes the successor of a file beside it. The old file stays as it is until Commit, and without a Commit
// nothing is left behind, even when the process is killed: the successor has no name until it is whole. The
// successor keeps the old file's permissions, and a link is followed.
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    ~FileReplacement() { Abandon(); }

    FileError Begin(const std::string& path, File& successor);
    // Does now all that Commit would have to but the rename, and closes the successor, so that Commit takes
    // no time to speak of and can fail only in the rename: a file that belongs with others (a plate of a set)
    // then takes its name close behind theirs, and is known to be whole before any of them takes its own.
    FileError Settle(File& successor);
    // Closes the successor and gives it the name. Where a crash could otherwise leave the old file cut short
    // and the new one unwritten, the successor is flushed to the disk first.
    FileError Commit(File& successor);
    void Abandon();

private:
    friend class FileReplacementSet;

    // Flushes the successor where needed, gives it a temporary name beside the target and closes it.
    FileError Link(File& successor);
    FileError Rename();

    std::string target;
    std::string temporary;
    int lock = -1;  // holds the successor's lock between its temporary name and the target's
    bool unordered =
        false;  // the file system may write the rename before the new data, or after freeing the old
};

// The successors of several files that belong together (a main file and its plates): none takes its name
// until all are whole.
class FileReplacementSet {
public:
    FileReplacementSet() = default;
    FileReplacementSet(const FileReplacementSet&) = delete;
    ~FileReplacementSet() { Abandon(); }

    // The successor stays the set's; write it, and leave it open.
    FileError Begin(const std::string& path, File*& successor);
    FileError Commit();
    void Abandon();

private:
    struct Member {
        File successor;
        FileReplacement replacement;
    };
    std::vector<std::unique_ptr<Member>> members;
};

// Whether a file system of the type, mounted with the options (comma-separated), writes a file's data to the
// disk before the rename that makes it replace another. Whether it keeps a journal matters to some types.
bool FileSystemOrdersReplacement(std::string_view type, std::string_view options, bool journalled);

FileError ReadFileContents(const std::string& path, std::string& contents);
FileError ReplaceFileContents(const std::string& path, std::string_view contents);

struct FileStatus {
    int64_t size = 0;
    int64_t modified = 0;  // nanoseconds, wrapping round; only for telling dates apart
    uint64_t device = 0;
    uint64_t inode = 0;
    bool isFolder = false;
};

std::optional<FileStatus> GetFileStatus(const std::string& path);
FileError RemoveFile(const std::string& path);
std::string AbsolutePath(const std::string& path);
// The absolute path of the file at the end of a chain of links, which need not exist.
std::string ResolveLinks(const std::string& path);

// Whether someone besides the user and the system could change what the path holds, the path's own folder or
// a folder above it: one of them belongs to another user, or others may write in it. A folder above the last
// one may let others write when it has the sticky bit, since they can then only add entries of their own.
// Links are followed.
enum class Tampering { none, otherOwner, othersMayWrite, missing };
Tampering WhoElseMayChange(const std::string& path);

// Names, sorted; none when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);
// A disk that does not know its own size, as some drivers of memory cards and of network disks, tells no free
// space either: it has kUnknownFreeBytes, and only writing finds out whether it is full. A disk mounted
// read-only is writeProtected.
constexpr int64_t kUnknownFreeBytes = int64_t(1) << 60;  // two of them still add up
FileError GetFreeBytes(const std::string& folder, int64_t& bytes);
bool IsWritableFolder(const std::string& folder);

// These two are made when they are missing.
std::string SettingsFolder();
std::string DefaultScratchFolder();
std::string HomeFolder();
// What keeps the settings folder from being made, so that a failed write of a settings file can say why.
FileError MakeSettingsFolder();

// Held while a file of the settings folder is read and replaced by what is made of it. Two copies of the
// program that quit together would each write what it read before the other's file was in place, and one
// copy's changes would be lost; with the lock the second reads the first one's file. A copy that holds it
// for more than a few seconds is not waited for. It may be taken again while it is held.
class SettingsFolderLock {
public:
    SettingsFolderLock();
    ~SettingsFolderLock();
    SettingsFolderLock(const SettingsFolderLock&) = delete;
    SettingsFolderLock& operator=(const SettingsFolderLock&) = delete;

private:
    bool outermost = false;
};

// What a failed system call's errno says, for calls that are not on a file but run short of the same things.
FileError FileErrorOf(int number);

// Writable folders that can take scratch files, one for each disk, the default one first.
std::vector<std::string> ScratchVolumes();

}  // namespace host
