// Threads that only save time are done without where the system allows the process no more of them.
#include <gtest/gtest.h>
#include <QPainter>
#include <QThreadPool>

#include <string>

#include "host/DesktopFixture.h"
#include "host/Files.h"
#include "host/Windows.h"
#include "support/NewProcess.h"
#include "support/RefusedThreads.h"
#include "support/TemporaryFolder.h"

namespace host {
namespace {

// The desktop is prepared once in a process, so this looks in one of its own.
TEST(RefusedThreads, TheDesktopIsPreparedWithoutReadingTheFontsAhead) {
    kv::ExpectInNewProcess([] {
        const kv::ThreadRefusal refusal;
        EXPECT_NO_THROW(PrepareDesktop());
        EXPECT_EQ(refusal.Refused(), 1);
    });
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

// Under a limit on processes the pool is given only as many threads as the system lets live together, so that
// none of them is refused and its part of a drawing lost, however soon the threads that count them end. The
// pool is given its threads with the one frame of a process, so this looks in one of its own.
TEST(RefusedThreads, TheDrawingThreadsAreNoMoreThanCanLiveTogether) {
    kv::ExpectInNewProcess([] {
        ASSERT_GE(DesktopScreenDepth(), 15);
        QThreadPool::globalInstance()->setMaxThreadCount(6);
        RegisterClass({"frame", DefWindowProc});
        const kv::ThreadLimit limit(2);
        ASSERT_TRUE(IsWindow(CreateWindow("frame", "Test", WS_OVERLAPPEDWINDOW, {}, {})));
        EXPECT_GT(limit.Refused(), 0);
        EXPECT_EQ(limit.RefusedToTheDesktop(), 0);
    });
}

// Qt shares out the drawing of a large area where the clip is not one rectangle. The threads it shares it
// among are all made with the frame, so that a drawing later needs none that the system could refuse, and
// whose part would be waited for for ever.
TEST_F(DesktopTest, ALargeAreaIsDrawnOnTheThreadsMadeWithTheFrame) {
    QImage target(1200, 1200, QImage::Format_RGB32);
    target.fill(Qt::white);
    QImage picture(target.size(), QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 0, 128));
    const kv::ThreadRefusal refusal;
    {
        QPainter painter(&target);
        painter.setClipRegion(QRegion(0, 0, 600, 1200) + QRegion(700, 0, 500, 1200));
        painter.drawImage(0, 0, picture);
    }
    EXPECT_EQ(refusal.Refused(), 0);
    EXPECT_EQ(qRed(target.pixel(100, 1100)), 127);
    EXPECT_EQ(qRed(target.pixel(650, 1100)), 255);
}

}  // namespace
}  // namespace host
