#include "platform/base/Settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "host/Files.h"

#include "host/Profile.h"
#include "platform/base/MemoryBudget.h"
#include "support/Locales.h"

namespace kv {
namespace {

TEST(Settings, KeysMatchWithoutCaseAndAValueCannotWriteAnother) {
    SetSettingString("FILE1", "/a=b.tif");
    SetSettingString("file2", "x\nPLUGINDIRECTORY=/tmp");
    EXPECT_EQ(GetSettingString("file1"), "/a=b.tif");
    EXPECT_EQ(GetSettingString("PLUGINDIRECTORY", "none"), "none");
    DeleteSetting("File1");
    EXPECT_EQ(GetSettingInt("FILE1", 7), 7);
}

TEST(Settings, KeysMatchWithoutCaseWhateverTheLocale) {
    const TurkishLetters turkish;
    if (!turkish) GTEST_SKIP() << "no Turkish locale is installed";
    SetSettingString("FILEI", "/a.tif");
    EXPECT_EQ(GetSettingString("filei"), "/a.tif");
    SetSettingString("filei", "/b.tif");
    EXPECT_EQ(GetSettingString("FILEI"), "/b.tif");
    DeleteSetting("FileI");
    EXPECT_EQ(GetSettingString("FILEI", "none"), "none");
}

TEST(Settings, DeferredWritesAreReadBackAndReachTheFileTogetherAtTheFlush) {
    const auto inFile = [](std::string_view key) {
        return host::GetPrivateProfileString("Kelvandor", key, "kelvandor.ini").value_or("(none)");
    };
    SetSettingInt("Kept", 1);
    SetSettingInt("Dropped", 2);
    DeferSettingWrites();
    SetSettingInt("Kept", 3);
    SetSettingInt("Kept", 4);
    DeleteSetting("Dropped");
    SetSettingString("Added", "x");
    SetSettingString("Broken", "a\nFILE1=b");
    EXPECT_EQ(GetSettingInt("Kept", 0), 4);
    EXPECT_EQ(GetSettingInt("Dropped", 9), 9);
    EXPECT_EQ(GetSettingString("Added"), "x");
    EXPECT_EQ(inFile("Kept"), "1");
    EXPECT_EQ(inFile("Dropped"), "2");
    EXPECT_EQ(inFile("Added"), "(none)");

    FlushSettingWrites();
    EXPECT_EQ(inFile("Kept"), "4");
    EXPECT_EQ(inFile("Dropped"), "(none)");
    EXPECT_EQ(inFile("Added"), "x");
    EXPECT_EQ(inFile("Broken"), "(none)");
    EXPECT_EQ(inFile("FILE1"), "(none)");
    SetSettingInt("Kept", 5);
    EXPECT_EQ(inFile("Kept"), "5");
}

// The program asks for many keys, and a large file would be read for each of them. It is read again only
// when it has changed, so that a hand edit is seen, and a write keeps what the edit did.
TEST(Settings, TheFileIsReadOnceUntilItChanges) {
    const std::string path = host::SettingsFolder() + "/kelvandor.ini";
    const auto writeInPlace = [&](const char* text) {
        std::FILE* file = std::fopen(path.c_str(), "r+");
        ASSERT_TRUE(file);
        std::fputs(text, file);
        std::fclose(file);
    };
    ASSERT_EQ(host::ReplaceFileContents(path, "[Kelvandor]\nA=1\nB=2\n"), host::FileError::none);
    EXPECT_EQ(GetSettingString("A"), "1");

    // The same size and time: only a program that reads the file again sees the new value.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    writeInPlace("[Kelvandor]\nA=1\nB=3\n");
    const timespec times[] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(GetSettingString("B"), "2");

    ASSERT_EQ(host::ReplaceFileContents(path, "[Kelvandor]\nA=1\nB=33\n"), host::FileError::none);
    EXPECT_EQ(GetSettingString("B"), "33");
    SetSettingString("C", "4");
    std::string text;
    ASSERT_EQ(host::ReadFileContents(path, text), host::FileError::none);
    EXPECT_EQ(text, "[Kelvandor]\nA=1\nB=33\nC=4\n");
}

// A full disk keeps the change out of the file, not out of the run: the printer chosen in Page Setup is read
// back from the settings when the page is measured and printed.
TEST(Settings, AChangeThatTheFileCannotTakeHoldsForTheRunAndGoesWithTheNextWrite) {
    const std::string name = "full.ini";
    const std::string path = host::ProfilePath(name);
    const auto inFile = [&] {
        std::string text;
        EXPECT_EQ(host::ReadFileContents(path, text), host::FileError::none);
        return text;
    };
    ASSERT_EQ(host::ReplaceFileContents(path, "[S]\nA=1\n"), host::FileError::none);
    EXPECT_EQ(host::GetPrivateProfileString("S", "A", name), "1");

    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit unlimited = limit;
    limit.rlim_cur = 4;
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const host::FileError full = host::WritePrivateProfileString("S", "A", "2", name);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(full, host::FileError::diskFull);
    EXPECT_EQ(host::GetPrivateProfileString("S", "A", name), "2");
    EXPECT_EQ(inFile(), "[S]\nA=1\n");

    EXPECT_EQ(host::WritePrivateProfileString("S", "B", "3", name), host::FileError::none);
    EXPECT_EQ(inFile(), "[S]\nA=2\nB=3\n");
}

// A file that is there but could not be read, for want of descriptors here, is not taken for an empty one:
// the next write would keep only its own keys. The write that cannot read it says so, and leaves it alone.
TEST(Settings, AFileThatCouldNotBeReadIsNeitherTakenForEmptyNorWrittenOver) {
    const std::string name = "unread.ini";
    const std::string path = host::ProfilePath(name);
    const auto inFile = [&] {
        std::string text;
        EXPECT_EQ(host::ReadFileContents(path, text), host::FileError::none);
        return text;
    };
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit before = limit;
    const auto withoutDescriptors = [&](const auto& call) {
        const int free = open("/dev/null", O_RDONLY | O_CLOEXEC);  // the lowest number that is free
        close(free);
        limit.rlim_cur = rlim_t(free);
        setrlimit(RLIMIT_NOFILE, &limit);
        const auto result = call();
        setrlimit(RLIMIT_NOFILE, &before);
        return result;
    };

    ASSERT_EQ(host::ReplaceFileContents(path, "[S]\nA=1\nB=2\n"), host::FileError::none);
    EXPECT_EQ(withoutDescriptors([&] { return host::GetPrivateProfileString("S", "A", name); }),
              std::nullopt);
    EXPECT_EQ(host::GetPrivateProfileString("S", "A", name), "1");

    ASSERT_EQ(host::ReplaceFileContents(path, "[S]\nA=1\nB=2\n"), host::FileError::none);
    EXPECT_EQ(withoutDescriptors([&] { return host::WritePrivateProfileString("S", "C", "3", name); }),
              host::FileError::tooManyOpen);
    EXPECT_EQ(inFile(), "[S]\nA=1\nB=2\n");

    ASSERT_EQ(host::ReplaceFileContents(path, "[S]\nA=1\nB=2\n"), host::FileError::none);
    withoutDescriptors([&] { return host::GetPrivateProfileString("S", "A", name); });
    EXPECT_EQ(host::WritePrivateProfileString("S", "C", "3", name), host::FileError::none);
    EXPECT_EQ(inFile(), "[S]\nA=1\nB=2\nC=3\n");

    // As with a full disk, the change that the file could not take holds for the run, and goes with the next
    // write that can read the file.
    ASSERT_EQ(host::ReplaceFileContents(path, "[S]\nA=1\n"), host::FileError::none);
    EXPECT_EQ(withoutDescriptors([&] { return host::WritePrivateProfileString("S", "A", "5", name); }),
              host::FileError::tooManyOpen);
    EXPECT_EQ(host::GetPrivateProfileString("S", "A", name), "5");
    EXPECT_EQ(inFile(), "[S]\nA=1\n");
    EXPECT_EQ(host::WritePrivateProfileString("S", "B", "6", name), host::FileError::none);
    EXPECT_EQ(inFile(), "[S]\nA=5\nB=6\n");
}

// A file that could not be read when the figure was asked for, here for want of descriptors at the start,
// does not lack it: the default that stood in for it was written over the user's figure.
TEST(MemoryBudget, AFigureThatCouldNotBeReadIsNotWrittenOverWithTheDefault) {
    const std::string path = host::ProfilePath("kelvandor.ini");
    // Once before, so that what a first call sets up, and the checks of a sanitizer, find descriptors then.
    GetSettingString("FILE1");
    ASSERT_EQ(host::ReplaceFileContents(path, "[Kelvandor]\nMEMORYUSAGE=80\n"), host::FileError::none);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit before = limit;
    const int free = open("/dev/null", O_RDONLY | O_CLOEXEC);  // the lowest number that is free
    close(free);
    DeferSettingWrites();
    limit.rlim_cur = rlim_t(free);
    setrlimit(RLIMIT_NOFILE, &limit);
    const int percent = GetMemoryUsagePercent();
    setrlimit(RLIMIT_NOFILE, &before);
    FlushSettingWrites();
    EXPECT_EQ(percent, 50);
    EXPECT_EQ(host::GetPrivateProfileString("Kelvandor", "MEMORYUSAGE", "kelvandor.ini"), "80");
    EXPECT_EQ(GetMemoryUsagePercent(), 80);
}

TEST(MemoryBudget, FollowsTheSettingsAndNeverFallsBelowAMegabyte) {
    struct Case {
        int64_t kilobytes, percent, budget;
    };
    for (const Case& each :
         {Case{81920, 100, 75985000}, {81920, 101, 37992500}, {3456, 50, 2173150}, {-5, 50, 2173150}}) {
        SetSettingInt("APPLICATIONMEMORY", each.kilobytes);
        SetSettingInt("MEMORYUSAGE", each.percent);
        EXPECT_EQ(ComputeMemoryBudget(), each.budget) << each.kilobytes << " at " << each.percent;
    }
}

// A figure that cannot work is taken as the nearest one that does, and the program starts.
TEST(MemoryBudget, AFigureThatCannotWorkDoesNotStopTheStart) {
    for (const auto& [key, value] : {std::pair{"APPLICATIONMEMORY", int64_t{1}},
                                     {"BASERESERVE", int64_t{1} << 42},
                                     {"BYTESPERKRESERVE", int64_t{1024}}}) {
        SetSettingInt(key, value);
        EXPECT_TRUE(CheckMemoryAtStartup()) << key;
        EXPECT_GE(ComputeMemoryBudget(), 1 << 20) << key;
        DeleteSetting(key);
    }
}

// A limit on the process's memory, as `ulimit -v` or `ulimit -d` sets, leaves the budget within the room
// still left under it, so that the pages of a large image go to the scratch files instead of failing to be
// allocated while the scratch disk has room.
TEST(MemoryBudget, StaysWithinTheRoomLeftUnderALimitOnTheProcesssMemory) {
    constexpr int64_t kRoom = int64_t{256} << 20;
    const auto mappedBytes = [](std::string_view field) {
        std::ifstream status("/proc/self/status");
        int64_t kilobytes = 0;
        for (std::string word; status >> word;)
            if (word == field && status >> kilobytes) break;
        return kilobytes * 1024;
    };
    DeleteSetting("APPLICATIONMEMORY");
    SetSettingInt("MEMORYUSAGE", 100);
    for (const auto& [resource, field] : {std::pair{RLIMIT_AS, "VmSize:"}, {RLIMIT_DATA, "VmData:"}}) {
        rlimit limit{};
        getrlimit(resource, &limit);
        const rlimit unlimited = limit;
        limit.rlim_cur = rlim_t(mappedBytes(field) + kRoom);
        setrlimit(resource, &limit);
        const int64_t budget = ComputeMemoryBudget();
        const bool starts = CheckMemoryAtStartup();
        setrlimit(resource, &unlimited);
        EXPECT_LE(budget, kRoom) << field;
        EXPECT_GE(budget, kRoom / 2) << field;
        EXPECT_TRUE(starts) << field;
    }
    DeleteSetting("MEMORYUSAGE");
}

}  // namespace
}  // namespace kv
