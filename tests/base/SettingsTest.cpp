#include "platform/base/Settings.h"

#include <gtest/gtest.h>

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
