// Calls on files that fail, or that a signal breaks off as happens on file systems over a network. This
// program's own definitions of the calls stand in front of the system's, and break off the next calls of one
// kind with the error chosen.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/Files.h"
#include "host/Rasterizer.h"
#include "platform/base/ScopeGuard.h"
#include "support/TemporaryFolder.h"

namespace {

std::atomic<int> interruptions = 0;
std::atomic<const char*> interrupted = "";
std::atomic<int> answer = EINTR;

// Whether this call is to be broken off.
bool BreakOff(std::string_view call) {
    if (call != interrupted.load()) return false;
    for (int left = interruptions.load(); left > 0;)
        if (interruptions.compare_exchange_weak(left, left - 1)) return true;
    return false;
}

template <class Function>
Function* System(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fdatasync(int descriptor) {
    static const auto next = System<int(int)>("fdatasync");
    return BreakOff("fdatasync") ? (errno = answer, -1) : next(descriptor);
}

// Here breaking off is kept to folders opened as such, which a folder that its owner may write in but not
// read refuses.
int open(const char* path, int flags, ...) {
    static const auto next = System<int(const char*, int, ...)>("open");
    int mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, int);
        va_end(arguments);
    }
    const bool folder = (flags & O_DIRECTORY) != 0 && (flags & O_TMPFILE) != O_TMPFILE;
    return folder && BreakOff("open") ? (errno = answer, -1) : next(path, flags, mode);
}

// How often a file or folder, and a whole disk, were flushed.
std::atomic<int> fileFlushes = 0, diskFlushes = 0;

int fsync(int descriptor) {
    static const auto next = System<int(int)>("fsync");
    ++fileFlushes;
    return next(descriptor);
}

int syncfs(int descriptor) noexcept {
    static const auto next = System<int(int)>("syncfs");
    ++diskFlushes;
    return next(descriptor);
}

int ftruncate(int descriptor, off_t length) noexcept {
    static const auto next = System<int(int, off_t)>("ftruncate");
    return BreakOff("ftruncate") ? (errno = answer, -1) : next(descriptor, length);
}

int posix_fallocate(int descriptor, off_t offset, off_t count) {
    static const auto next = System<int(int, off_t, off_t)>("posix_fallocate");
    return BreakOff("posix_fallocate") ? answer.load() : next(descriptor, offset, count);
}

int rename(const char* from, const char* to) noexcept {
    static const auto next = System<int(const char*, const char*)>("rename");
    return BreakOff("rename") ? (errno = answer, -1) : next(from, to);
}

// Here breaking off answers as a file system that does not know its own size: the call succeeds, with no
// blocks at all and so none free. With EROFS it answers as one mounted read-only, which has no room either.
int statvfs(const char* path, struct statvfs* volume) noexcept {
    static const auto next = System<int(const char*, struct statvfs*)>("statvfs");
    const int result = next(path, volume);
    if (result != 0 || !BreakOff("statvfs")) return result;
    if (answer == EROFS)
        volume->f_flag |= ST_RDONLY;
    else
        volume->f_blocks = 0;
    volume->f_bfree = volume->f_bavail = 0;
    return result;
}

// As Linux does, the descriptor goes although the call fails.
int close(int descriptor) {
    static const auto next = System<int(int)>("close");
    const bool broken = BreakOff("close");
    const int result = next(descriptor);
    return broken ? (errno = answer, -1) : result;
}

// Which thread made each write, by where it wrote.
struct Writers {
    std::mutex guard;
    std::map<off_t, std::thread::id> at;
};

Writers& TheWriters() {
    static Writers& writers = *new Writers;  // writes may come while the process ends
    return writers;
}

// One write, while `heldWrites` is set, waits for it to be cleared; one at `failingOffset` finds the disk
// full.
std::atomic<bool> heldWrites = false, writeHeld = false;
std::atomic<off_t> failingOffset = -1;

ssize_t pwrite(int descriptor, const void* buffer, size_t count, off_t offset) {
    static const auto next = System<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    {
        const std::lock_guard lock(TheWriters().guard);
        TheWriters().at[offset] = std::this_thread::get_id();
    }
    if (heldWrites && !writeHeld.exchange(true))
        while (heldWrites) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (offset == failingOffset) return errno = ENOSPC, -1;
    return next(descriptor, buffer, count, offset);
}

// The ranges that the disk was set writing, in pages.
std::mutex startedGuard;
std::vector<std::pair<off64_t, off64_t>> startedPages;

int sync_file_range(int descriptor, off64_t offset, off64_t count, unsigned int flags) {
    static const auto next = System<int(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    const off64_t page = sysconf(_SC_PAGESIZE);
    {
        const std::lock_guard lock(startedGuard);
        startedPages.emplace_back(offset / page, (offset + count + page - 1) / page);
    }
    return next(descriptor, offset, count, flags);
}

// Here breaking off holds the wait up before it is made, as a busy machine may hold up the program just then.
pid_t waitpid(pid_t child, int* status, int options) {
    static const auto next = System<pid_t(pid_t, int*, int)>("waitpid");
    if (BreakOff("waitpid")) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return next(child, status, options);
}

}  // extern "C"

namespace host {
namespace {

// A broken-off call is made again, and a broken-off close is taken as done: none of them is an error, and the
// file is as the calls made it.
TEST(InterruptedCalls, AreMadeAgainAndNeverReportedAsErrors) {
    const kv::TemporaryFolder folder;
    const std::string path = folder.Path("picture.tif");
    ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);
    struct Case {
        const char* call;
        int times;  // a close is never made again
        std::function<FileError(File&)> use;
        int64_t length;  // of the file afterwards
    };
    const Case cases[] = {
        {"fdatasync", 2, [](File& file) { return file.Flush(); }, 3},
        {"ftruncate", 2, [](File& file) { return file.SetLength(10); }, 10},
        {"posix_fallocate", 2, [](File& file) { return file.Allocate(0, 4096); }, 4096},
        {"close", 1, [](File& file) { return file.Close(); }, 3},
        {"rename", 2, [&](File&) { return ReplaceFileContents(path, "newer"); }, 5},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.call);
        File file;
        ASSERT_EQ(file.Open(path, true), FileError::none);
        interrupted = test.call;
        interruptions = test.times;
        EXPECT_EQ(test.use(file), FileError::none);
        EXPECT_EQ(interruptions, 0) << "the call was not made";
        interruptions = 0;
        EXPECT_EQ(GetFileStatus(path).value_or(FileStatus{}).size, test.length);
        ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.tif"});
}

// A settled successor is whole and has let go of its descriptor, so that Commit has nothing left to fail but
// the rename. A close that fails fails the settling, which leaves the old file alone and nothing beside it.
TEST(FailingCalls, ASettledReplacementHasOnlyItsRenameLeftToFail) {
    const kv::TemporaryFolder folder;
    const std::string path = folder.Path("plate.eps");
    ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);
    const kv::OnExit reset([] {
        interruptions = 0;
        answer = EINTR;
    });
    {
        File successor;
        FileReplacement replacement;
        ASSERT_EQ(replacement.Begin(path, successor), FileError::none);
        ASSERT_EQ(successor.WriteAt(0, "new", 3), FileError::none);
        interrupted = "close";
        interruptions = 1;
        answer = EIO;
        EXPECT_EQ(replacement.Settle(successor), FileError::inputOutput);
        EXPECT_EQ(interruptions, 0) << "the successor was not closed";
        EXPECT_NE(replacement.Commit(successor), FileError::none);
    }
    std::string contents;
    EXPECT_EQ(ReadFileContents(path, contents), FileError::none);
    EXPECT_EQ(contents, "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plate.eps"});

    File successor;
    FileReplacement replacement;
    ASSERT_EQ(replacement.Begin(path, successor), FileError::none);
    ASSERT_EQ(successor.WriteAt(0, "new", 3), FileError::none);
    ASSERT_EQ(replacement.Settle(successor), FileError::none);
    EXPECT_FALSE(successor.IsOpen());
    ASSERT_EQ(replacement.Commit(successor), FileError::none);
    EXPECT_EQ(ReadFileContents(path, contents), FileError::none);
    EXPECT_EQ(contents, "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"plate.eps"});
}

// What a disk answers when it will not give the successor the file's name, and what that is told as. The old
// file stays as it was, and nothing is left beside it.
TEST(FailingCalls, ARenameThatFailsIsToldForWhatItIs) {
    const kv::TemporaryFolder folder;
    const std::string path = folder.Path("picture.tif");
    const kv::OnExit reset([] {
        interruptions = 0;
        answer = EINTR;
    });
    const struct {
        int number;
        FileError error;
    } kCases[] = {
        // A name with a character that a memory card or a disk shared with Windows refuses.
        {ENOENT, FileError::nameRefused},
        {EINVAL, FileError::nameRefused},
        {EPERM, FileError::accessDenied},
        // A disk over the network, or its driver, gone in the middle of a save.
        {ENOTCONN, FileError::inputOutput},
    };
    for (const auto& [number, error] : kCases) {
        SCOPED_TRACE(number);
        ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);
        interrupted = "rename";
        interruptions = 1;
        answer = number;
        EXPECT_EQ(ReplaceFileContents(path, "newer"), error);
        EXPECT_EQ(interruptions, 0);
        std::string contents;
        EXPECT_EQ(ReadFileContents(path, contents), FileError::none);
        EXPECT_EQ(contents, "old");
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.tif"});
    }
}

// Some drivers of memory cards and of network disks tell no size: such a disk is not full, and a save to it
// or scratch space on it is not to be refused before anything is written.
TEST(FailingCalls, ADiskThatTellsNoSizeIsNotFull) {
    const kv::TemporaryFolder folder;
    interrupted = "statvfs";
    interruptions = 1;
    int64_t free = 0;
    EXPECT_EQ(GetFreeBytes(folder.Path(), free), FileError::none);
    EXPECT_EQ(interruptions, 0);
    EXPECT_EQ(free, kUnknownFreeBytes);
    EXPECT_GT(free + free, int64_t(1) << 40) << "two such disks together";
    EXPECT_EQ(GetFreeBytes(folder.Path("missing"), free), FileError::pathNotFound);
}

// A disk mounted read-only, as a disc or a compressed image of files is, may tell that it has no room: that
// is no reason to offer to write over the old file, which cannot be written either.
TEST(FailingCalls, ADiskMountedReadOnlyIsWriteProtectedWhateverRoomItTells) {
    const kv::TemporaryFolder folder;
    const kv::OnExit reset([] {
        interruptions = 0;
        answer = EINTR;
    });
    interrupted = "statvfs";
    interruptions = 1;
    answer = EROFS;
    int64_t free = 0;
    EXPECT_EQ(GetFreeBytes(folder.Path(), free), FileError::writeProtected);
    EXPECT_EQ(interruptions, 0);
}

// Whether the thread is asleep, as one that waits for its turn to write.
bool Sleeps(pid_t thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(status, line);
    const size_t end = line.rfind(')');
    return end != line.npos && line.substr(end + 2, 1) == "S";
}

// Whether replacing a file in the folder flushes the successor, as it does where the file system would not
// keep the old file whole until the new one is on the disk.
bool ReplacementsAreFlushed(const kv::TemporaryFolder& folder) {
    const std::string path = folder.Path("trial");
    const kv::OnExit reset([&] {
        interruptions = 0;
        [[maybe_unused]] const FileError removed = RemoveFile(path);
    });
    EXPECT_EQ(ReplaceFileContents(path, "old"), FileError::none);
    File successor;
    FileReplacement replacement;
    EXPECT_EQ(replacement.Begin(path, successor), FileError::none);
    interrupted = "fdatasync";
    interruptions = 1;
    EXPECT_EQ(replacement.Commit(successor), FileError::none);
    return interruptions == 0;
}

// Where the file system does not order a replacement by itself, the old file goes only once the new name is
// on the disk: through the folder, or, where its owner may not read the folder, through the whole disk.
TEST(FailingCalls, TheNewNameIsOnTheDiskBeforeTheOldFileGoesAlsoInAFolderThatCannotBeRead) {
    const kv::TemporaryFolder folder;
    // The flush is made beside the caller, which does not wait for it; one replacement makes one.
    const auto flushesSince = [](int files, int disks) {
        for (int wait = 0; wait < 10000 && fileFlushes == files && diskFlushes == disks; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::pair(fileFlushes - files, diskFlushes - disks);
    };
    const int filesAtFirst = fileFlushes, disksAtFirst = diskFlushes;
    if (!ReplacementsAreFlushed(folder)) GTEST_SKIP() << "the file system orders replacements by itself";
    flushesSince(filesAtFirst, disksAtFirst);
    const std::string path = folder.Path("picture.tif");
    const kv::OnExit reset([] {
        interruptions = 0;
        answer = EINTR;
    });
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable folder" : "folder that cannot be read");
        kv::WriteWholeFile(path, "old");
        interrupted = "open";
        interruptions = readable ? 0 : 1;
        answer = EACCES;
        const int filesBefore = fileFlushes, disksBefore = diskFlushes;
        EXPECT_EQ(ReplaceFileContents(path, "newer"), FileError::none);
        const auto [files, disks] = flushesSince(filesBefore, disksBefore);
        EXPECT_EQ(interruptions, 0);
        EXPECT_EQ(files + disks, 1);
        EXPECT_EQ(disks, readable ? 0 : 1);
    }
}

// Threads that write one flushed successor take turns in the system's writing. The pieces that come while
// one is being written are written after it by the same thread, which need not wait to be woken for each,
// and every piece still answers its own error.
TEST(HeldUpCalls, PiecesOfAFlushedSuccessorThatComeMeanwhileAreWrittenByTheWriterWithTheirOwnErrors) {
    const kv::TemporaryFolder folder;
    if (!ReplacementsAreFlushed(folder)) GTEST_SKIP() << "the file system orders replacements by itself";
    const std::string path = folder.Path("strips.tif");
    ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);
    File successor;
    FileReplacement replacement;
    ASSERT_EQ(replacement.Begin(path, successor), FileError::none);
    const kv::OnExit reset([] {
        heldWrites = writeHeld = false;
        failingOffset = -1;
        const std::lock_guard lock(TheWriters().guard);
        TheWriters().at.clear();
    });

    constexpr int kPiece = 4096, kPieces = 4;
    const auto bytes = [](int piece) { return std::string(kPiece, char('a' + piece)); };
    failingOffset = 2 * kPiece;
    heldWrites = true;
    FileError errors[kPieces];
    std::thread first([&] { errors[0] = successor.WriteAt(0, bytes(0).data(), kPiece); });
    while (!writeHeld) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::thread> others;
    std::atomic<pid_t> threads[kPieces] = {};
    for (int piece = 1; piece < kPieces; ++piece)
        others.emplace_back([&, piece] {
            threads[piece] = gettid();
            errors[piece] = successor.WriteAt(piece * kPiece, bytes(piece).data(), kPiece);
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int piece = 1; piece < kPieces; ++piece)
        while ((threads[piece] == 0 || !Sleeps(threads[piece])) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    heldWrites = false;
    const std::thread::id writer = first.get_id();
    first.join();
    for (std::thread& other : others) other.join();

    for (int piece = 0; piece < kPieces; ++piece) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(errors[piece], piece == 2 ? FileError::diskFull : FileError::none);
        {
            const std::lock_guard lock(TheWriters().guard);
            EXPECT_EQ(TheWriters().at[piece * kPiece], writer);
        }
        if (piece == 2) continue;
        std::string written(kPiece, ' ');
        EXPECT_EQ(successor.ReadAt(piece * kPiece, written.data(), kPiece), FileError::none);
        EXPECT_EQ(written, bytes(piece));
    }
}

// Pieces of a replacement that do not end on a page are written out early all the same, and the page that two
// of them share goes to the disk once, when both are there: started with the first, it would be written again
// with the second.
TEST(EarlyWriting, StartsEachPageOnceWhenAllOfItIsWritten) {
    const kv::TemporaryFolder folder;
    const std::string path = folder.Path("strips.tif");
    ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);
    File successor;
    FileReplacement replacement;
    ASSERT_EQ(replacement.Begin(path, successor), FileError::none);
    {
        const std::lock_guard lock(startedGuard);
        startedPages.clear();
    }
    constexpr int kPiece = 300000, kHeader = 8;
    const std::string bytes(kPiece, 'x');
    for (const int piece : {0, 2, 1, 3})
        ASSERT_EQ(successor.WriteAt(kHeader + piece * kPiece, bytes.data(), kPiece), FileError::none)
            << piece;
    ASSERT_EQ(replacement.Commit(successor), FileError::none);

    const std::lock_guard lock(startedGuard);
    ASSERT_FALSE(startedPages.empty());
    std::map<off64_t, int> starts;
    for (const auto& [first, end] : startedPages)
        for (off64_t page = first; page < end; ++page) ++starts[page];
    for (const auto& [page, count] : starts) EXPECT_EQ(count, 1) << "page " << page;
    const off64_t size = sysconf(_SC_PAGESIZE);
    EXPECT_EQ(starts.count(kHeader / size), 0u) << "the header is not written";
    EXPECT_EQ(starts.count((kHeader + 4 * kPiece) / size), 0u) << "nothing follows the last piece";
    EXPECT_EQ(starts.count((kHeader + kPiece) / size), 1u);
}

// The rasterizer says the box of the art last, just before it ends. What it said is all taken, also when it
// ended between the last look at what it says and the look at whether it has ended.
TEST(HeldUpCalls, WhatTheRasterizerSaidJustBeforeItEndedIsNotLost) {
    const kv::TemporaryFolder folder;
    kv::WriteWholeFile(folder.Path("gs"),
                       "#!/bin/sh\nexec >&-\nsleep 0.2\necho '%%BoundingBox: 1 2 3 4' >&2\n");
    ASSERT_EQ(chmod(folder.Path("gs").c_str(), 0700), 0);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const kv::OnExit restore([&] {
        interruptions = 0;
        setenv("PATH", path.c_str(), 1);
        FindPostScriptRasterizer();
    });
    setenv("PATH", (folder.Path() + ":" + path).c_str(), 1);
    FindPostScriptRasterizer();

    RasterizeJob job;
    std::string reason;
    ASSERT_TRUE(job.Start({.path = folder.Path("art.ps"), .kind = RasterKind::measure}, reason)) << reason;
    interrupted = "waitpid";
    interruptions = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    uint8_t nothing[1];
    while (job.Read(nothing, 1, 10) >= 0 && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_EQ(interruptions, 0) << "the wait was not made";
    EXPECT_TRUE(job.Succeeded());
    EXPECT_NE(job.Messages().find("%%BoundingBox: 1 2 3 4"), std::string::npos) << job.Messages();
}

}  // namespace
}  // namespace host
