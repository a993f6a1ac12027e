#include "host/Files.h"

#include <fcntl.h>
#include <mntent.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

namespace host {
namespace {

namespace fs = std::filesystem;

// Sets the disk writing pieces of files as they are written. Starting the disk allocates the blocks, which
// the writers would otherwise wait for in turn; here one thread does it beside them.
class DiskStarter {
public:
    static DiskStarter& The() {
        static DiskStarter* const starter = new DiskStarter;  // its thread lives as long as the process
        return *starter;
    }

    // A piece that is written, and whether the disk is to be set writing it. A page that the piece shares
    // with a neighbour not yet written is left to that one, which comes later: started at once, it would be
    // written again when the neighbour fills the rest of it.
    void Written(int descriptor, int64_t offset, int64_t count, bool start) {
        if (!running) return;
        {
            const std::lock_guard lock(guard);
            const auto [first, last] = Join(written[descriptor], offset, offset + count);
            if (!start) return;
            const int64_t page = sysconf(_SC_PAGESIZE), end = offset + count;
            const int64_t below = offset / page * page, above = (end + page - 1) / page * page;
            const int64_t from = below >= first ? below : below + page;
            const int64_t to = above <= last ? above : end / page * page;
            if (to <= from) return;
            waiting.push_back({descriptor, from, to - from});
        }
        wake.notify_one();
    }

    // Before the descriptor is closed, and may be reused for another file.
    void Finish(int descriptor) {
        std::unique_lock lock(guard);
        finished.wait(lock, [&] {
            return starting != descriptor && std::ranges::none_of(waiting, [&](const Piece& piece) {
                       return piece.descriptor == descriptor;
                   });
        });
        written.erase(descriptor);
    }

private:
    struct Piece {
        int descriptor;
        int64_t offset, count;
    };

    DiskStarter() {
        try {
            std::thread([this] { Run(); }).detach();
            running = true;
        } catch (const std::system_error&) {
            // The writers go on without: the flush, or the rename, waits for the disk instead.
        }
    }

    [[noreturn]] void Run() {
        std::unique_lock lock(guard);
        for (;;) {
            wake.wait(lock, [&] { return !waiting.empty(); });
            const Piece piece = waiting.front();
            waiting.pop_front();
            starting = piece.descriptor;
            lock.unlock();
            sync_file_range(piece.descriptor, piece.offset, piece.count, SYNC_FILE_RANGE_WRITE);
            lock.lock();
            starting = -1;
            finished.notify_all();
        }
    }

    // Adds a range to the written ones, from each start to its end, and answers the whole range that it is
    // in.
    static std::pair<int64_t, int64_t> Join(std::map<int64_t, int64_t>& ranges, int64_t first, int64_t last) {
        auto at = ranges.upper_bound(first);
        if (at != ranges.begin() && std::prev(at)->second >= first) --at;
        for (; at != ranges.end() && at->first <= last; at = ranges.erase(at)) {
            first = std::min(first, at->first);
            last = std::max(last, at->second);
        }
        ranges[first] = last;
        return {first, last};
    }

    std::mutex guard;
    std::condition_variable wake, finished;
    std::deque<Piece> waiting;
    std::map<int, std::map<int64_t, int64_t>> written;  // of each descriptor that is written early
    int starting = -1;
    bool running = false;
};

FileError FromErrno(int number = errno) {
    switch (number) {
        case 0: return FileError::none;
        case ENOENT: return FileError::fileNotFound;
        case ENOTDIR:
        case ELOOP: return FileError::pathNotFound;
        case EMFILE:
        case ENFILE: return FileError::tooManyOpen;
        case EROFS: return FileError::writeProtected;
        case EACCES:
        case EPERM: return FileError::accessDenied;
        case EBUSY:
        case ETXTBSY: return FileError::busy;
        case EBADF: return FileError::badHandle;
        case ENOMEM: return FileError::noMemory;
        case EINVAL:
        case EISDIR: return FileError::badRequest;
        case ENAMETOOLONG: return FileError::nameTooLong;
        case EIO:
        // A disk over the network that has gone, or one whose driver was stopped.
        case ENOTCONN: return FileError::inputOutput;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return FileError::diskFull;
        default: return FileError::other;
    }
}

FileError Check(int result) {
    return result < 0 ? FromErrno() : FileError::none;
}

// Writes all of the bytes, or answers why not.
FileError WriteWhole(int descriptor, int64_t offset, const void* buffer, int64_t count) {
    for (int64_t done = 0; done < count;) {
        const ssize_t put =
            pwrite(descriptor, static_cast<const char*>(buffer) + done, count - done, offset + done);
        if (put == 0) return FileError::diskFull;
        if (put < 0 && errno != EINTR) return FromErrno();
        done += std::max<ssize_t>(put, 0);
    }
    return FileError::none;
}

// The kernel writes a file one call at a time, and workers that write a flushed file together would queue for
// its lock, spinning all the while. Taking turns, asleep, they would each wait as long again to be woken
// before the file went on. So the worker that is writing also writes the pieces that the others bring
// meanwhile, in the order they came, and wakes each when its own is written.
class SharedWriter {
public:
    static FileError Write(int descriptor, int64_t offset, const void* buffer, int64_t count) {
        static SharedWriter writer;
        Piece piece{descriptor, offset, buffer, count};
        return writer.Take(piece);
    }

private:
    struct Piece {
        int descriptor;
        int64_t offset;
        const void* buffer;
        int64_t count;
        FileError error = FileError::none;
        bool written = false;
        Piece* next = nullptr;
        std::condition_variable done;  // told under the guard, so that it is still there
    };

    FileError Take(Piece& piece) {
        std::unique_lock lock(guard);
        (last ? last->next : first) = &piece;
        last = &piece;
        if (writing) {
            piece.done.wait(lock, [&] { return piece.written; });
            return piece.error;
        }
        writing = true;
        while (Piece* const next = first) {
            first = next->next;
            if (!first) last = nullptr;
            lock.unlock();
            const FileError error = WriteWhole(next->descriptor, next->offset, next->buffer, next->count);
            lock.lock();
            next->error = error;
            next->written = true;
            next->done.notify_one();
        }
        writing = false;
        return piece.error;
    }

    std::mutex guard;
    Piece* first = nullptr;  // those still to be written, each pointing to the next
    Piece* last = nullptr;
    bool writing = false;
};

// A call that a signal broke off did nothing, and is made again.
template <class Call>
int Uninterrupted(Call call) {
    int result = 0;
    do result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// When a file is being made, what is missing is its folder.
FileError CheckCreation(int result) {
    // A limit on the size of files must come back as an error, not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    return result < 0 && errno == ENOENT ? FileError::pathNotFound : Check(result);
}

// Creates a file that did not exist, under a name nobody can foresee.
int CreateUnique(const fs::path& folder, mode_t mode, std::string& path) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder / ("~KVT" + std::to_string(random()) + ".tmp");
        const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0) return descriptor;
        if (errno != EEXIST) break;
    }
    path.clear();
    return -1;
}

// Whether someone else may have put the link where it is, to have the user's writing go to a file of the
// user's elsewhere: it lies in a folder that everyone may add to, with the sticky bit, as /tmp, and belongs
// neither to the user nor to the folder's owner. The system refuses to follow such a link where it protects
// links, and a chain followed here must refuse it alike.
bool MayBePlanted(const fs::path& link) {
    struct stat own {};
    struct stat folder {};
    std::error_code error;
    const fs::path in = fs::absolute(link, error).parent_path();
    if (lstat(link.c_str(), &own) != 0 || !S_ISLNK(own.st_mode) || stat(in.c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && own.st_uid != geteuid() && own.st_uid != folder.st_uid;
}

// Whether a folder on the way to the file is reached through a link that may have been planted: the system
// refuses to go through one where it protects links, and the file would be looked for in the folder that
// the link points to.
bool PlantedOnTheWay(const fs::path& path) {
    constexpr int kMaxLinks = 40;
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    std::deque<fs::path> left;  // the names of the folders still to go through
    for (const fs::path& name : absolute.parent_path().relative_path()) left.push_back(name);
    fs::path reached = absolute.root_path();
    for (int links = 0; !left.empty();) {
        const fs::path next = reached / left.front();
        left.pop_front();
        if (!fs::is_symlink(next, error)) {
            reached = next;
            continue;
        }
        if (MayBePlanted(next)) return true;
        if (++links > kMaxLinks) return false;
        const fs::path to = fs::read_symlink(next, error);
        const fs::path names = to.relative_path();
        left.insert(left.begin(), names.begin(), names.end());
        if (to.is_absolute()) reached = to.root_path();
    }
    return false;
}

// The file at the end of a chain of links, which need not exist. A link that may have been planted is where
// the chain ends.
fs::path FollowLinks(fs::path path) {
    constexpr int kMaxLinks = 40;
    std::error_code error;
    for (int link = 0; link < kMaxLinks && fs::is_symlink(path, error) && !MayBePlanted(path); ++link)
        path = path.parent_path() / fs::read_symlink(path, error);
    return path;
}

// A relative folder in the variable is not taken, as the desktop's rule for these variables says: it would
// put the settings wherever the program happened to be started.
std::string UserFolder(const char* variable, const char* underHome) {
    const char* base = std::getenv(variable);
    const fs::path folder =
        (base && *base == '/' ? fs::path(base) : fs::path(HomeFolder()) / underHome) / "kelvandor";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

// Whether the ext file system on the device keeps a journal. The kernel lists each journal that it keeps
// under the name of its device and the number of the journal's inode, as in "sda1-8".
bool KeepsJournal(const std::string& number) {
    std::error_code error;
    const std::string device = fs::read_symlink("/sys/dev/block/" + number, error).filename();
    if (error || device.empty()) return false;
    for (const std::string& name : ListFolder("/proc/fs/jbd2")) {
        const std::string_view rest = std::string_view(name).substr(std::min(name.size(), device.size() + 1));
        if (name.starts_with(device + "-") && !rest.empty() &&
            std::ranges::all_of(rest, [](unsigned char c) { return std::isdigit(c) != 0; }))
            return true;
    }
    return false;
}

// Whether replacing a file on the device can leave neither the old file nor the new one whole after a crash,
// unless the new one is flushed before it takes the name. A device that cannot be found is taken to need it.
bool ReplacementNeedsFlush(dev_t device) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (std::string line; std::getline(mounts, line);) {
        // id parent major:minor root mount-point options [optional fields] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, number, root, point, options, type, source, superOptions;
        fields >> id >> parent >> number >> root >> point >> options;
        const size_t separator = line.find(" - ");
        if (number != wanted || separator == line.npos) continue;
        std::istringstream(line.substr(separator + 3)) >> type >> source >> superOptions;
        const bool ext = type == "ext3" || type == "ext4";
        return !FileSystemOrdersReplacement(type, options + "," + superOptions, !ext || KeepsJournal(wanted));
    }
    return true;
}

// Closes a descriptor whose closing may take a while, without waiting for it; first, when one is given, waits
// until the folder's entries are on the disk, or, where `folder` is a file in it, all that its disk holds.
void CloseLater(int descriptor, int folder = -1, bool wholeDisk = false) {
    const auto finish = [descriptor, folder, wholeDisk] {
        if (folder >= 0) {
            wholeDisk ? syncfs(folder) : fsync(folder);
            close(folder);
        }
        close(descriptor);
    };
    try {
        std::thread(finish).detach();
    } catch (const std::system_error&) {
        finish();
    }
}

// Whether the system keeps pages of the file in memory, none of them waiting to be written. A system that
// cannot tell answers no.
bool HasOnlyCleanCachedPages(int descriptor) {
    struct {
        uint64_t offset = 0, length = 0;  // to the end
    } range;
    struct {
        uint64_t cached, dirty, writeback, evicted, recentlyEvicted;
    } pages{};
    constexpr long kCacheStat = 451;  // the same on every architecture
    return syscall(kCacheStat, descriptor, &range, &pages, 0) == 0 && pages.cached > 0 && pages.dirty == 0 &&
           pages.writeback == 0;
}

// The pages that the system keeps in memory of a file that is to be replaced go when its last reference
// does, and the end of the process waits for that; let go beside the writing of the successor, they leave
// the wait shorter. A page still to be written would be written for nothing, so such a file is left alone.
void ForgetCachedPages(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) return;
    const auto forget = [descriptor] {
        if (HasOnlyCleanCachedPages(descriptor)) posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        close(descriptor);
    };
    try {
        std::thread(forget).detach();
    } catch (const std::system_error&) {
        close(descriptor);
    }
}

}  // namespace

FileError FileErrorOf(int number) {
    return FromErrno(number);
}

bool FileSystemOrdersReplacement(std::string_view type, std::string_view options, bool journalled) {
    const auto has = [&](std::string_view option) {
        for (size_t start = 0; start <= options.size();) {
            const size_t end = std::min(options.find(',', start), options.size());
            if (options.substr(start, end - start) == option) return true;
            start = end + 1;
        }
        return false;
    };
    // The journalled ext file systems write a replacement's data before they record the rename, unless they
    // are told to write data in no order or to leave replacements alone; btrfs always does. Without its
    // journal an ext file system writes its records in no order at all.
    if (type == "ext3" || type == "ext4")
        return journalled && !has("data=writeback") && !has("noauto_da_alloc");
    return type == "btrfs";
}

File::File(File&& other) noexcept {
    *this = std::move(other);
}

File& File::operator=(File&& other) noexcept {
    std::swap(descriptor, other.descriptor);
    std::swap(willBeFlushed, other.willBeFlushed);
    std::swap(writtenEarly, other.writtenEarly);
    return *this;
}

FileError File::Open(const std::string& path, bool writable) {
    Close();
    // Opening is an act of its own on what is not an ordinary file: a program waiting to write into a named
    // pipe would go on and lose what it wrote when the pipe closed again, and a device may act on it. Such a
    // thing is refused unopened; the check after opening is for one put in the file's place meanwhile.
    if (struct stat before{}; stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        return FileError::badRequest;
    // Without O_NONBLOCK a named pipe would hang the program before it could be refused.
    descriptor = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return FromErrno();
    struct stat status;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) return FileError::none;
    Close();
    return FileError::badRequest;
}

FileError File::Create(const std::string& path) {
    Close();
    if (MayBePlanted(path) || PlantedOnTheWay(path)) return FileError::accessDenied;
    // Written only: a file that its owner may write but not read is written over as a replacement is.
    descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return CheckCreation(descriptor);
}

FileError File::CreateScratch(const std::string& folder) {
    Close();
    std::string path;
    descriptor = CreateUnique(folder, 0600, path);
    if (descriptor >= 0) unlink(path.c_str());
    return CheckCreation(descriptor);
}

FileError File::Close() {
    if (writtenEarly && IsOpen()) DiskStarter::The().Finish(descriptor);
    willBeFlushed = writtenEarly = false;
    if (!IsOpen()) return FileError::none;
    // Linux lets the descriptor go whatever close answers. One that a signal broke off is closed all the
    // same, and must not be closed again: another file may have its number by now.
    return close(std::exchange(descriptor, -1)) < 0 && errno != EINTR ? FromErrno() : FileError::none;
}

FileError File::ReadAt(int64_t offset, void* buffer, int64_t count) const {
    for (int64_t done = 0; done < count;) {
        const ssize_t got = pread(descriptor, static_cast<char*>(buffer) + done, count - done, offset + done);
        if (got == 0) return FileError::endOfFile;
        if (got < 0 && errno != EINTR) return FromErrno();
        done += std::max<ssize_t>(got, 0);
    }
    return FileError::none;
}

FileError File::WriteAt(int64_t offset, const void* buffer, int64_t count) const {
    const FileError error = willBeFlushed ? SharedWriter::Write(descriptor, offset, buffer, count)
                                          : WriteWhole(descriptor, offset, buffer, count);
    if (error != FileError::none) return error;
    // Starting the disk needs no turn. Letting it start now leaves little for the flush, or the rename, to
    // wait for.
    constexpr int64_t kWorthStarting = 256 * 1024;
    if (writtenEarly) DiskStarter::The().Written(descriptor, offset, count, count >= kWorthStarting);
    return FileError::none;
}

FileError File::GetLength(int64_t& length) const {
    struct stat status {};
    const FileError error = Check(fstat(descriptor, &status));
    length = status.st_size;
    return error;
}

FileError File::SetLength(int64_t length) const {
    return Check(Uninterrupted([&] { return ftruncate(descriptor, length); }));
}

FileError File::Allocate(int64_t offset, int64_t count) const {
    if (count <= 0) return FileError::none;
    int error = 0;
    do error = posix_fallocate(descriptor, offset, count);  // which answers the error number itself
    while (error == EINTR);
    return FromErrno(error);
}

FileError File::Prepare(int64_t offset, int64_t count) const {
    if (count <= 0 || fallocate(descriptor, 0, offset, count) == 0) return FileError::none;
    const FileError error = FromErrno();
    return error == FileError::diskFull ? error : FileError::none;
}

FileError File::Flush() const {
    // Some file systems cannot flush, and say so with EINVAL.
    const int result = Uninterrupted([&] { return fdatasync(descriptor); });
    return result < 0 && errno != EINVAL ? FromErrno() : FileError::none;
}

std::string File::SharedPath() const {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    return IsOpen() && access(path.c_str(), R_OK) == 0 ? path : std::string();
}

namespace {

constexpr std::string_view kTemporaryPrefix = "~KVT", kTemporarySuffix = ".tmp";

std::string TemporaryName(const fs::path& folder) {
    static std::random_device random;
    return folder /
           (std::string(kTemporaryPrefix) + std::to_string(random()) + std::string(kTemporarySuffix));
}

// Only a name that this program makes: a user's own file of a like name is not ours to remove.
bool IsSuccessorName(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    return !name.empty() && std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the named successors that a killed process left in the folder. A successor is locked by its writer
// until it has taken the file's name; where it is made with a name, a new one may not be locked yet.
void RemoveLeftSuccessors(const fs::path& folder, bool madeWithName) {
    constexpr time_t kSettled = 10;
    const time_t now = std::time(nullptr);
    for (const std::string& name : ListFolder(folder)) {
        if (!IsSuccessorName(name)) continue;
        const std::string path = folder / name;
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0) continue;
        struct stat status;
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
            (!madeWithName || now - status.st_ctim.tv_sec > kSettled) &&
            flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            unlink(path.c_str());
        close(descriptor);
    }
}

// Creates the successor without a name where the file system can; elsewhere under a name nobody can foresee.
// Either way it is locked, so that the next replacement in the folder removes it if the process is killed: an
// unnamed one too takes a temporary name for a moment before the file's own.
int CreateSuccessor(const fs::path& folder, mode_t mode, std::string& named) {
    named.clear();
    int descriptor = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    const bool madeWithName = descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
    if (madeWithName) descriptor = CreateUnique(folder, mode, named);
    if (descriptor >= 0) flock(descriptor, LOCK_EX | LOCK_NB);
    if (descriptor >= 0) RemoveLeftSuccessors(folder, madeWithName);
    return descriptor;
}

// Gives an unnamed file a name; an error when the name is taken.
int LinkUnnamed(int descriptor, const std::string& path) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return -1;
    // Without /proc, only a privileged process may link a descriptor.
    return linkat(descriptor, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
}

}  // namespace

FileError FileReplacement::Begin(const std::string& path, File& successor) {
    Abandon();
    successor.Close();
    target = FollowLinks(AbsolutePath(path));
    if (PlantedOnTheWay(path) || PlantedOnTheWay(target)) return FileError::accessDenied;
    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return FromErrno();
    // A link that the chain did not follow is not replaced by a file either.
    if (struct stat self{}; lstat(target.c_str(), &self) == 0 && S_ISLNK(self.st_mode))
        return FileError::accessDenied;
    if (exists && !S_ISREG(old.st_mode)) return FileError::badRequest;
    // Renaming would succeed over a file that its owner has protected.
    if (exists && access(target.c_str(), W_OK) < 0) return FromErrno();

    successor.descriptor = CreateSuccessor(fs::path(target).parent_path(), exists ? 0600 : 0666, temporary);
    if (!successor.IsOpen()) return CheckCreation(successor.descriptor);
    // The flush is there for the old file's sake: a new name had nothing to lose, and some file systems order
    // the writes of a replacement by themselves.
    successor.willBeFlushed = unordered = exists && ReplacementNeedsFlush(old.st_dev);
    // A replacement's data goes to the disk before the old file is let go, by the flush or by the rename, and
    // freeing the old file's blocks waits behind that writing: better to start it early.
    successor.writtenEarly = exists;
    constexpr int64_t kWorthForgetting = 1 << 20;
    if (exists && old.st_size >= kWorthForgetting) ForgetCachedPages(target);
    if (exists) {
        // Only root may give a file away, but the group can often be kept.
        [[maybe_unused]] const bool kept = fchown(successor.descriptor, old.st_uid, old.st_gid) == 0 ||
                                           fchown(successor.descriptor, -1, old.st_gid) == 0;
        fchmod(successor.descriptor, old.st_mode & 0777);
    }
    return CheckCreation(successor.descriptor);
}

FileError FileReplacement::Settle(File& successor) {
    const FileError error = Link(successor);
    if (error != FileError::none) Abandon();
    return error;
}

FileError FileReplacement::Link(File& successor) {
    FileError error = successor.willBeFlushed ? successor.Flush() : FileError::none;
    for (int attempt = 0; error == FileError::none && temporary.empty() && attempt < 100; ++attempt) {
        std::string name = TemporaryName(fs::path(target).parent_path());
        if (LinkUnnamed(successor.descriptor, name) == 0)
            temporary = std::move(name);
        else if (errno != EEXIST)
            error = FromErrno();
    }
    if (error == FileError::none && temporary.empty()) error = FileError::other;
    // The lock goes with the last descriptor, and the successor has to keep it until it has its own name.
    if (error == FileError::none) lock = fcntl(successor.descriptor, F_DUPFD_CLOEXEC, 0);
    if (const FileError closing = successor.Close(); error == FileError::none) error = closing;
    return error;
}

FileError FileReplacement::Rename() {
    // The file system frees a large old file only when its last reference goes, which takes a while. Holding
    // one across the rename moves that wait off the caller. The reference needs no right to read, which the
    // owner may have taken away: without it the old file would go with the rename, before the folder is on
    // the disk.
    const int predecessor = open(target.c_str(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
    const int renamed = Uninterrupted([&] { return rename(temporary.c_str(), target.c_str()); });
    const int number = renamed < 0 ? errno : 0;
    FileError error = FromErrno(number);
    // A disk that refuses the name may say that it is invalid, or even that it does not exist. The successor
    // is there, and so is its folder: the name is what is wrong.
    if ((number == EINVAL || number == ENOENT) && access(temporary.c_str(), F_OK) == 0)
        error = FileError::nameRefused;
    if (error == FileError::none) temporary.clear();
    // A file system that writes its records in no order could free the old file's blocks on the disk while
    // the name on the disk still leads to them: the new name goes to the disk first.
    int folder = -1;
    bool wholeDisk = false;
    if (unordered && predecessor >= 0 && error == FileError::none) {
        folder = open(fs::path(target).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that its owner may write in but not read cannot be opened to be flushed; the new file,
        // still held, leads to its disk, which is flushed whole instead.
        if (folder < 0 && lock >= 0) {
            folder = fcntl(lock, F_DUPFD_CLOEXEC, 0);
            wholeDisk = true;
        }
    }
    if (predecessor >= 0 && error == FileError::none)
        CloseLater(predecessor, folder, wholeDisk);
    else if (predecessor >= 0)
        close(predecessor);
    Abandon();
    return error;
}

FileError FileReplacement::Commit(File& successor) {
    // A settled successor is closed, and has its temporary name.
    const FileError error = successor.IsOpen() ? Link(successor) : FileError::none;
    if (error != FileError::none) {
        Abandon();
        return error;
    }
    return Rename();
}

void FileReplacement::Abandon() {
    if (!temporary.empty()) unlink(std::exchange(temporary, {}).c_str());
    if (lock >= 0) close(std::exchange(lock, -1));
}

FileError FileReplacementSet::Begin(const std::string& path, File*& successor) {
    successor = nullptr;
    auto member = std::make_unique<Member>();
    const FileError error = member->replacement.Begin(path, member->successor);
    if (error != FileError::none) return error;
    successor = &member->successor;
    members.push_back(std::move(member));
    return FileError::none;
}

FileError FileReplacementSet::Commit() {
    FileError error = FileError::none;
    for (auto& member : members)
        if (const FileError linking = member->replacement.Link(member->successor); error == FileError::none)
            error = linking;
    for (auto& member : members)
        if (error == FileError::none) error = member->replacement.Rename();
    Abandon();
    return error;
}

void FileReplacementSet::Abandon() {
    members.clear();
}

FileError ReadFileContents(const std::string& path, std::string& contents) {
    File file;
    int64_t length = 0;
    FileError error = file.Open(path, false);
    if (error == FileError::none) error = file.GetLength(length);
    contents.resize(length);
    return error == FileError::none ? file.ReadAt(0, contents.data(), length) : error;
}

FileError ReplaceFileContents(const std::string& path, std::string_view contents) {
    File file;
    FileReplacement replacement;
    FileError error = replacement.Begin(path, file);
    if (error == FileError::none) error = file.WriteAt(0, contents.data(), contents.size());
    return error == FileError::none ? replacement.Commit(file) : error;
}

std::optional<FileStatus> GetFileStatus(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) < 0) return std::nullopt;
    // A date after 2262 has more nanoseconds than 64 bits hold; they wrap round, and still tell one date from
    // another within some 584 years.
    const uint64_t modified =
        uint64_t(status.st_mtim.tv_sec) * 1'000'000'000 + uint64_t(status.st_mtim.tv_nsec);
    return FileStatus{status.st_size, int64_t(modified), status.st_dev, status.st_ino,
                      S_ISDIR(status.st_mode)};
}

FileError RemoveFile(const std::string& path) {
    return Check(unlink(path.c_str()));
}

// As the file dialog writes it, so that one file has one name in the recent files and in titles. "." and
// doubled slashes name nothing; ".." goes only where the shorter path still names the same file, which after
// a link to a folder it need not.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return path;
    const fs::path normal = absolute.lexically_normal();
    if (std::ranges::find(absolute, "..") == absolute.end()) return normal.string();
    const std::optional<FileStatus> written = GetFileStatus(absolute), shorter = GetFileStatus(normal);
    const bool same =
        written && shorter && written->device == shorter->device && written->inode == shorter->inode;
    return (same ? normal : absolute).string();
}

std::string ResolveLinks(const std::string& path) {
    return FollowLinks(AbsolutePath(path)).string();
}

Tampering WhoElseMayChange(const std::string& path) {
    std::error_code error;
    fs::path at = fs::canonical(path, error);
    if (error) return Tampering::missing;
    const uid_t user = geteuid();
    for (bool last = true;; last = false) {
        struct stat status {};
        if (stat(at.c_str(), &status) != 0) return Tampering::missing;
        if (status.st_uid != user && status.st_uid != 0) return Tampering::otherOwner;
        const bool shared = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (shared && (last || (status.st_mode & S_ISVTX) == 0)) return Tampering::othersMayWrite;
        if (at == at.root_path()) return Tampering::none;
        at = at.parent_path();
    }
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

FileError GetFreeBytes(const std::string& folder, int64_t& bytes) {
    struct statvfs volume {};
    FileError error = CheckCreation(statvfs(folder.c_str(), &volume));
    // A disk mounted read-only may still tell the room it has, or none: either way nothing goes on it.
    if (error == FileError::none && (volume.f_flag & ST_RDONLY) != 0) error = FileError::writeProtected;
    bytes = error == FileError::none && volume.f_blocks == 0
                ? kUnknownFreeBytes
                : int64_t(volume.f_bavail) * int64_t(volume.f_frsize);
    return error;
}

bool IsWritableFolder(const std::string& folder) {
    const std::optional<FileStatus> status = GetFileStatus(folder);
    return status && status->isFolder && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string SettingsFolder() {
    return UserFolder("XDG_CONFIG_HOME", ".config");
}

FileError MakeSettingsFolder() {
    std::error_code error;
    fs::create_directories(SettingsFolder(), error);
    if (!error) return FileError::none;
    // The system tells of a file in the way as of a folder that is missing: the deepest part of the path that
    // is there says which it is. A link that leads nowhere, as to settings kept on a disk that is not there,
    // stands for a folder that is missing.
    for (fs::path at = SettingsFolder(); at.has_relative_path(); at = at.parent_path()) {
        if (const std::optional<FileStatus> status = GetFileStatus(at))
            return status->isFolder ? FromErrno(error.value()) : FileError::notAFolder;
        if (std::error_code unread; fs::is_symlink(at, unread)) return FileError::pathNotFound;
    }
    return FromErrno(error.value());
}

namespace {

int settingsLockDepth = 0;
int settingsLock = -1;  // the folder, locked

}  // namespace

SettingsFolderLock::SettingsFolderLock() : outermost(settingsLockDepth++ == 0) {
    if (!outermost) return;
    // A lock is held by an open file, and another one of this process would wait for it as for another copy.
    settingsLock = open(SettingsFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (settingsLock < 0) return;
    constexpr auto kLongestWait = std::chrono::seconds(5);
    const auto end = std::chrono::steady_clock::now() + kLongestWait;
    while (flock(settingsLock, LOCK_EX | LOCK_NB) < 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

SettingsFolderLock::~SettingsFolderLock() {
    --settingsLockDepth;
    if (outermost && settingsLock >= 0) close(std::exchange(settingsLock, -1));
}

std::string DefaultScratchFolder() {
    const std::string folder = UserFolder("XDG_CACHE_HOME", ".cache");
    return IsWritableFolder(folder) ? folder : "/var/tmp";
}

// Without HOME, as under a service or a cleared environment, the account's own folder: the root of the file
// system would scatter the settings where no other program looks, or where the user cannot write. So too for
// a relative HOME, which would put them under whatever folder the program was started in.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir)
        return account->pw_dir;
    return "/";
}

std::vector<std::string> ScratchVolumes() {
    std::vector<std::string> folders{DefaultScratchFolder(), "/var/tmp"};
    if (FILE* mounts = setmntent("/proc/mounts", "r")) {
        while (const mntent* mount = getmntent(mounts))
            if (std::string_view(mount->mnt_fsname).starts_with("/dev/")) folders.push_back(mount->mnt_dir);
        endmntent(mounts);
    }
    std::set<uint64_t> disks;
    std::vector<std::string> volumes;
    for (const std::string& folder : folders) {
        const std::optional<FileStatus> status = GetFileStatus(folder);
        if (status && IsWritableFolder(folder) && disks.insert(status->device).second)
            volumes.push_back(folder);
    }
    return volumes;
}

}  // namespace host
