#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/Files.h"
#include "platform/base/ScopeGuard.h"
#include "support/TemporaryFolder.h"

namespace host {
namespace {

TEST(Files, OnlyFileSystemsThatOrderAReplacementGoWithoutAFlush) {
    struct Case {
        const char* type;
        const char* options;
        bool orders;
        bool journalled = true;
    };
    const Case cases[] = {
        {"ext4", "rw,relatime,rw,discard", true},
        {"ext4", "rw,relatime,rw,discard", false, false},
        {"ext3", "rw,rw,data=ordered", false, false},
        {"btrfs", "rw,rw", true, false},
        {"ext4", "rw,relatime,rw,data=journal", true},
        {"ext3", "rw,rw,data=ordered", true},
        {"ext4", "rw,rw,data=writeback", false},
        {"ext4", "rw,rw,noauto_da_alloc", false},
        {"ext4", "rw,rw,auto_da_alloc", true},
        {"ext2", "rw,rw", false},
        {"btrfs", "rw,rw,space_cache=v2", true},
        {"xfs", "rw,rw", false},
        {"vfat", "rw,rw", false},
        {"nfs4", "rw,rw", false},
        {"fuse.sshfs", "rw,rw", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystemOrdersReplacement(c.type, c.options, c.journalled), c.orders)
            << c.type << " " << c.options << (c.journalled ? "" : " without a journal");
}

// A folder of its own for each test, removed at its end.
struct TestFolder {
    TestFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvfilesXXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Runs a save in a child process, which is killed while the successor is half written.
void KillInTheMiddle(const std::string& path) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        File successor;
        FileReplacement replacement;
        if (replacement.Begin(path, successor) != FileError::none) _exit(1);
        const std::string half(1 << 20, 'n');
        if (successor.WriteAt(0, half.data(), half.size()) != FileError::none) _exit(1);
        [[maybe_unused]] const ssize_t told = write(ready[1], "w", 1);
        for (;;) pause();
    }
    close(ready[1]);
    char told = 0;
    EXPECT_EQ(read(ready[0], &told, 1), 1) << "the child could not begin the replacement";
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST(Files, AKilledReplacementLeavesOnlyTheOldFile) {
    TestFolder folder;
    ASSERT_EQ(ReplaceFileContents(folder / "picture.tif", "old"), FileError::none);
    KillInTheMiddle(folder / "picture.tif");
    KillInTheMiddle(folder / "new.tif");
    EXPECT_EQ(ListFolder(folder.path), std::vector<std::string>{"picture.tif"});
    std::string contents;
    EXPECT_EQ(ReadFileContents(folder / "picture.tif", contents), FileError::none);
    EXPECT_EQ(contents, "old");
}

// A killed process can leave a successor under its temporary name, between the two names that it takes. The
// next replacement in the folder removes it; one that a living writer holds, and a user's file, stay.
TEST(Files, AReplacementRemovesTheSuccessorsThatKilledProcessesLeftNamed) {
    TestFolder folder;
    for (const char* name : {"~KVT123.tmp", "~KVT456.tmp", "~KVTnotes.tmp"})
        ASSERT_EQ(File().Create(folder / name), FileError::none);
    const int writer = open((folder / "~KVT456.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
    const kv::OnExit release([&] { close(writer); });

    ASSERT_EQ(ReplaceFileContents(folder / "picture.tif", "new"), FileError::none);
    EXPECT_EQ(ListFolder(folder.path),
              (std::vector<std::string>{"picture.tif", "~KVT456.tmp", "~KVTnotes.tmp"}));
}

// The file system takes names of up to 255 bytes; a longer one is said to be too long, not to be of some
// other kind, whichever way the file is reached.
TEST(Files, ANameTooLongForTheFileSystemIsSaidToBeSo) {
    TestFolder folder;
    const std::string path = folder / (std::string(252, 'n') + ".tif");
    EXPECT_EQ(File().Create(path), FileError::nameTooLong);
    EXPECT_EQ(File().Open(path, false), FileError::nameTooLong);
    EXPECT_EQ(ReplaceFileContents(path, "new"), FileError::nameTooLong);
    EXPECT_EQ(File().Create(folder / (std::string(251, 'n') + ".tif")), FileError::none);
}

// Opening a named pipe lets a program that waits to write into it go on, and what it writes is lost when the
// pipe is closed again; a device may act on being opened. So neither is opened to be refused, as a watch on
// the pipe, which hears every opening, tells.
TEST(Files, WhatIsNoOrdinaryFileIsRefusedUnopened) {
    TestFolder folder;
    const std::string pipe = folder / "pipe.tif";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const kv::OnExit closeWatch([&] { close(watch); });
    ASSERT_GE(inotify_add_watch(watch, pipe.c_str(), IN_OPEN), 0);
    for (const bool writable : {false, true}) EXPECT_EQ(File().Open(pipe, writable), FileError::badRequest);
    std::string contents;
    EXPECT_EQ(ReadFileContents(pipe, contents), FileError::badRequest);
    char event[sizeof(inotify_event) + 256];
    EXPECT_LT(read(watch, event, sizeof event), 0) << "the pipe was opened";
    EXPECT_EQ(File().Open(folder.path, false), FileError::badRequest);
}

TEST(Files, AReplacementKeepsPermissionsFollowsLinksAndLeavesNothingBehind) {
    TestFolder folder;
    ASSERT_EQ(ReplaceFileContents(folder / "real.tif", "old"), FileError::none);
    ASSERT_EQ(chmod((folder / "real.tif").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.tif", (folder / "link.tif").c_str()), 0);
    ASSERT_EQ(ReplaceFileContents(folder / "link.tif", "new"), FileError::none);
    ASSERT_EQ(ReplaceFileContents(folder / "fresh.tif", "fresh"), FileError::none);

    std::string contents;
    EXPECT_EQ(ReadFileContents(folder / "real.tif", contents), FileError::none);
    EXPECT_EQ(contents, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.tif"));
    struct stat status {};
    ASSERT_EQ(stat((folder / "real.tif").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(ListFolder(folder.path), (std::vector<std::string>{"fresh.tif", "link.tif", "real.tif"}));

    // An abandoned successor leaves nothing either.
    {
        File successor;
        FileReplacement replacement;
        ASSERT_EQ(replacement.Begin(folder / "real.tif", successor), FileError::none);
        EXPECT_EQ(successor.WriteAt(0, "x", 1), FileError::none);
    }
    EXPECT_EQ(ListFolder(folder.path).size(), 3u);
    EXPECT_EQ(ReadFileContents(folder / "real.tif", contents), FileError::none);
    EXPECT_EQ(contents, "new");
}

// A file that its owner may write but not read is written over in place as the owner asks, as a replacement
// writes it. Permissions do not hold root back, so root plays a user without its privileges; the child starts
// no thread, which a sanitizer would not follow after the fork.
TEST(Files, AFileThatItsOwnerMayWriteButNotReadIsWrittenOverInPlace) {
    TestFolder folder;
    constexpr uid_t kUser = 65534;
    const std::string path = folder / "picture.tif";
    kv::WriteWholeFile(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.path.c_str(), kUser, kUser), 0);
        ASSERT_EQ(chown(path.c_str(), kUser, kUser), 0);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(kUser) != 0 || setuid(kUser) != 0)) _exit(2);
        File file;
        _exit(file.Create(path) == FileError::none && file.WriteAt(0, "new", 3) == FileError::none &&
                      file.Close() == FileError::none
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    std::string contents;
    EXPECT_EQ(ReadFileContents(path, contents), FileError::none);
    EXPECT_EQ(contents, "new");
}

// In a folder that everyone may add to, as /tmp, a link that belongs neither to the user nor to the folder's
// owner may have been planted there by someone else, to have the user's save replace a file of the user's
// elsewhere; such a link is neither followed nor replaced, as the system itself refuses to follow it where
// it protects links. The user's own link there is followed as anywhere.
TEST(Files, ALinkThatAnotherUserMayHavePlantedInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only the system can give a link to another user";
    TestFolder folder;
    ASSERT_EQ(mkdir((folder / "shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod((folder / "shared").c_str(), 01777), 0);
    constexpr uid_t kOtherUser = 65534;
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "planted" : "own");
        ASSERT_EQ(ReplaceFileContents(folder / "mine.txt", "mine"), FileError::none);
        const std::string link = folder / "shared/set_C.eps";
        std::filesystem::remove(link);
        ASSERT_EQ(symlink((folder / "mine.txt").c_str(), link.c_str()), 0);
        if (planted) {
            ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        }

        EXPECT_EQ(ResolveLinks(link), planted ? link : folder / "mine.txt");
        EXPECT_EQ(ReplaceFileContents(link, "plate"), planted ? FileError::accessDenied : FileError::none);
        if (planted) {
            EXPECT_EQ(File().Create(link), FileError::accessDenied) << "nor written in place";
        }
        std::string contents;
        EXPECT_EQ(ReadFileContents(folder / "mine.txt", contents), FileError::none);
        EXPECT_EQ(contents, planted ? "mine" : "plate");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(ListFolder(folder / "shared"), std::vector<std::string>{"set_C.eps"});
    }
}

// A folder on the way that is such a link is not gone through either, as the system refuses to where it
// protects links: else the save would replace the user's file of that name in the folder it points to.
TEST(Files, AFolderLinkThatAnotherUserMayHavePlantedInASharedFolderIsNotGoneThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "only the system can give a link to another user";
    TestFolder folder;
    ASSERT_EQ(mkdir((folder / "shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod((folder / "shared").c_str(), 01777), 0);
    ASSERT_EQ(mkdir((folder / "mine").c_str(), 0777), 0);
    constexpr uid_t kOtherUser = 65534;
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "planted" : "own");
        ASSERT_EQ(ReplaceFileContents(folder / "mine/set_C.eps", "mine"), FileError::none);
        const std::string link = folder / "shared/plates";
        std::filesystem::remove(link);
        ASSERT_EQ(symlink((folder / "mine").c_str(), link.c_str()), 0);
        if (planted) {
            ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
        }

        const std::string through = link + "/set_C.eps";
        EXPECT_EQ(ReplaceFileContents(through, "plate"), planted ? FileError::accessDenied : FileError::none);
        if (planted) {
            EXPECT_EQ(File().Create(through), FileError::accessDenied) << "nor written in place";
        }
        std::string contents;
        EXPECT_EQ(ReadFileContents(folder / "mine/set_C.eps", contents), FileError::none);
        EXPECT_EQ(contents, planted ? "mine" : "plate");
    }
}

TEST(Files, ASetOfFilesIsRenamedOnlyWhenAllAreWhole) {
    TestFolder folder;
    const std::vector<std::string> paths = {folder / "page.eps", folder / "page.C", folder / "page.M"};
    for (const std::string& path : paths) ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);

    FileReplacementSet set;
    for (const std::string& path : paths) {
        File* successor = nullptr;
        ASSERT_EQ(set.Begin(path, successor), FileError::none);
        ASSERT_EQ(successor->WriteAt(0, "new", 3), FileError::none);
    }
    ASSERT_EQ(set.Commit(), FileError::none);
    std::string contents;
    for (const std::string& path : paths) {
        EXPECT_EQ(ReadFileContents(path, contents), FileError::none);
        EXPECT_EQ(contents, "new") << path;
    }

    // A set that is not committed changes none of its files.
    {
        FileReplacementSet abandoned;
        for (const std::string& path : paths) {
            File* successor = nullptr;
            ASSERT_EQ(abandoned.Begin(path, successor), FileError::none);
            ASSERT_EQ(successor->WriteAt(0, "bad", 3), FileError::none);
        }
    }
    for (const std::string& path : paths) {
        EXPECT_EQ(ReadFileContents(path, contents), FileError::none);
        EXPECT_EQ(contents, "new") << path;
    }
    EXPECT_EQ(ListFolder(folder.path).size(), 3u);
}

// The pages of the file that the system keeps in memory; none where it cannot tell.
std::optional<uint64_t> CachedPages(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    uint64_t range[2] = {0, 0};  // the whole file
    uint64_t pages[5] = {};      // cached, dirty, under writeback, evicted, recently evicted
    const bool told = syscall(451, descriptor, range, pages, 0) == 0;
    close(descriptor);
    return told ? std::optional(pages[0]) : std::nullopt;
}

// The end of the process waits while a large old file, once replaced, leaves the memory that the system keeps
// its pages in. A replacement lets that memory go beside the writing of the successor, and the old file is
// whole until the rename.
TEST(Files, AReplacementLetsGoOfTheCachedPagesOfACleanOldFile) {
    TestFolder folder;
    const std::string path = folder / "large.tif";
    const std::string old(4 << 20, 'o');
    ASSERT_EQ(ReplaceFileContents(path, old), FileError::none);
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(fsync(descriptor), 0);
    close(descriptor);
    std::string contents;
    ASSERT_EQ(ReadFileContents(path, contents), FileError::none);
    if (CachedPages(path).value_or(0) == 0) GTEST_SKIP() << "the system does not say what it keeps of a file";

    File successor;
    FileReplacement replacement;
    ASSERT_EQ(replacement.Begin(path, successor), FileError::none);
    for (int wait = 0; wait < 500 && CachedPages(path) != 0u; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(CachedPages(path), 0u);
    replacement.Abandon();
    ASSERT_EQ(ReadFileContents(path, contents), FileError::none);
    EXPECT_TRUE(contents == old);
}

// Large pieces of a replacement go to the disk as they are written, from whichever thread writes them; each
// file is whole once the set is committed, though two were written at once.
TEST(Files, ReplacementsWrittenInLargePiecesFromSeveralThreadsAreWhole) {
    constexpr int64_t kPiece = 300 * 1024;
    constexpr int kPieces = 24;
    constexpr int kThreads = 4;
    const auto fill = [](int piece, size_t file) { return char('a' + (piece * 3 + file) % 26); };
    TestFolder folder;
    const std::vector<std::string> paths = {folder / "page.tif", folder / "page.M"};
    for (const std::string& path : paths) ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);

    FileReplacementSet set;
    std::vector<File*> successors;
    for (const std::string& path : paths) {
        File* successor = nullptr;
        ASSERT_EQ(set.Begin(path, successor), FileError::none);
        successors.push_back(successor);
    }
    std::atomic<int> failures = 0;
    std::vector<std::thread> writers;
    for (int first = 0; first < kThreads; ++first)
        writers.emplace_back([&, first] {
            std::string bytes(kPiece, ' ');
            for (int piece = first; piece < kPieces; piece += kThreads)
                for (size_t file = 0; file < successors.size(); ++file) {
                    bytes.assign(kPiece, fill(piece, file));
                    if (successors[file]->WriteAt(piece * kPiece, bytes.data(), kPiece) != FileError::none)
                        ++failures;
                }
        });
    for (std::thread& writer : writers) writer.join();
    EXPECT_EQ(failures, 0);
    ASSERT_EQ(set.Commit(), FileError::none);

    for (size_t file = 0; file < paths.size(); ++file) {
        std::string contents;
        ASSERT_EQ(ReadFileContents(paths[file], contents), FileError::none);
        ASSERT_EQ(std::ssize(contents), kPiece * kPieces) << paths[file];
        for (int piece = 0; piece < kPieces; ++piece)
            EXPECT_EQ(contents.substr(piece * kPiece, kPiece), std::string(kPiece, fill(piece, file)))
                << paths[file] << ", piece " << piece;
    }
    EXPECT_EQ(ListFolder(folder.path).size(), 2u);
}

// A relative folder in XDG_CONFIG_HOME or XDG_CACHE_HOME is passed over for the one under the home folder,
// whatever folder the program was started in; an absolute one is taken. Without HOME, or with a relative one,
// the home folder is the account's.
TEST(Files, UserFoldersComeFromAbsoluteVariablesOnly) {
    const kv::TemporaryFolder home, started;
    const auto keep = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> config = keep("XDG_CONFIG_HOME"), cache = keep("XDG_CACHE_HOME"),
                                     homeBefore = keep("HOME");
    const std::filesystem::path before = std::filesystem::current_path();
    const kv::OnExit restore([&] {
        std::filesystem::current_path(before);
        for (const auto& [name, value] :
             {std::pair{"XDG_CONFIG_HOME", config}, {"XDG_CACHE_HOME", cache}, {"HOME", homeBefore}})
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    });
    setenv("HOME", home.Path().c_str(), 1);
    std::filesystem::current_path(started.Path());
    for (const char* relative : {"settings", "./settings", "~/settings"}) {
        setenv("XDG_CONFIG_HOME", relative, 1);
        setenv("XDG_CACHE_HOME", relative, 1);
        EXPECT_EQ(SettingsFolder(), home.Path(".config/kelvandor")) << relative;
        EXPECT_EQ(DefaultScratchFolder(), home.Path(".cache/kelvandor")) << relative;
    }
    EXPECT_TRUE(started.Names().empty()) << "nothing was made where the program started";
    setenv("XDG_CONFIG_HOME", started.Path("config").c_str(), 1);
    EXPECT_EQ(SettingsFolder(), started.Path("config/kelvandor"));
    unsetenv("HOME");
    EXPECT_EQ(HomeFolder(), getpwuid(getuid())->pw_dir) << "the account's folder, not the root";
    // Nor is a relative HOME, which would put the settings under the folder the program was started in.
    for (const char* relative : {"", "home", "./home", "~"}) {
        setenv("HOME", relative, 1);
        EXPECT_EQ(HomeFolder(), getpwuid(getuid())->pw_dir) << relative;
    }
}

}  // namespace
}  // namespace host
