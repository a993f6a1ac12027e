#include "platform/base/Settings.h"

#include <gtest/gtest.h>

#include "host/Profile.h"
#include "platform/base/MemoryBudget.h"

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

TEST(MemoryBudget, FollowsTheSettingsAndNeverFallsBelowAMegabyte) {
    struct Case {
        int64_t kilobytes, percent, budget;
    };
    for (const Case& each :
         {Case{81920, 100, 75985000}, {81920, 101, 37992500}, {3456, 50, 1 << 20}, {-5, 50, 1 << 20}}) {
        SetSettingInt("APPLICATIONMEMORY", each.kilobytes);
        SetSettingInt("MEMORYUSAGE", each.percent);
        EXPECT_EQ(ComputeMemoryBudget(), each.budget) << each.kilobytes << " at " << each.percent;
    }
}

}  // namespace
}  // namespace kv
