#include "framework/core/Progress.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Progress, PartsShareWhatIsLeftAndInnerDisplaysFillTheirPart) {
    const ProgressScope outer("outer");
    {
        const ProgressPart quarter(0.25);
        UpdateProgress(int64_t{1} << 40, int64_t{1} << 41);
        EXPECT_EQ(GetProgressPercent(), 12);
    }
    { const ProgressPart quarterOfTheRest(0.25); }
    EXPECT_EQ(GetProgressPercent(), 44);

    const ProgressScope inner("inner");
    UpdateProgress(1, 2);
    EXPECT_EQ(GetProgressPercent(), 72);
    const ProgressSuspension suspended;
    UpdateProgress(2, 2);
    EXPECT_EQ(GetProgressPercent(), 72);
}

}  // namespace
}  // namespace kv
