// Threads that only save time are done without where the system allows the process no more of them.
#include <gtest/gtest.h>

#include "host/Windows.h"
#include "support/RefusedThreads.h"

namespace host {
namespace {

TEST(RefusedThreads, TheDesktopIsPreparedWithoutReadingTheFontsAhead) {
    const kv::ThreadRefusal refusal;
    EXPECT_NO_THROW(PrepareDesktop());
    EXPECT_EQ(refusal.Refused(), 1);
}

}  // namespace
}  // namespace host
