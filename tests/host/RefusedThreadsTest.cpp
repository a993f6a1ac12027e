// Threads that only save time are done without where the system allows the process no more of them.
#include <gtest/gtest.h>

#include <string>

#include "host/Files.h"
#include "host/Windows.h"
#include "support/RefusedThreads.h"
#include "support/TemporaryFolder.h"

namespace host {
namespace {

TEST(RefusedThreads, TheDesktopIsPreparedWithoutReadingTheFontsAhead) {
    const kv::ThreadRefusal refusal;
    EXPECT_NO_THROW(PrepareDesktop());
    EXPECT_EQ(refusal.Refused(), 1);
}

// A replacement in large pieces lets a thread start the disk beside the writer.
TEST(RefusedThreads, AReplacementIsWrittenWhole) {
    const kv::TemporaryFolder folder;
    const std::string path = folder.Path("picture.tif");
    ASSERT_EQ(ReplaceFileContents(path, "old"), FileError::none);
    const std::string contents(1024 * 1024, 'x');
    {
        const kv::ThreadRefusal refusal;
        EXPECT_EQ(ReplaceFileContents(path, contents), FileError::none);
        EXPECT_GT(refusal.Refused(), 0);
    }
    std::string read;
    ASSERT_EQ(ReadFileContents(path, read), FileError::none);
    EXPECT_EQ(read, contents);
}

}  // namespace
}  // namespace host
