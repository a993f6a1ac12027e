// The start waits for a thread that prepares the desktop only where it needs what the thread prepares, so
// that on a busy machine, which runs such threads late, the first window is not held up by them. The desktop
// starts once in a process, so each test looks in one of its own.
#include <gtest/gtest.h>
#include <QThread>

#include "host/Automation.h"
#include "host/CommonDialogs.h"
#include "host/Windows.h"
#include "support/NewProcess.h"
#include "support/RefusedThreads.h"

namespace host {
namespace {

LRESULT FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// The font configuration is read beside the start of Qt and of the program, and first needed by the frame.
TEST(HeldThreads, QtStartsBeforeTheFontsAreRead) {
    kv::ExpectInNewProcess([] {
        const kv::ThreadHold hold;
        PrepareDesktop();
        EXPECT_GE(DesktopScreenDepth(), 15);
        EXPECT_GT(hold.Held(), 0);
        EXPECT_FALSE(hold.RanOut());
    });
}

// A box before the frame, as the one that says that memory is short, is the first text, and waits for the
// configuration rather than have Qt read it too, beside the thread, however late that thread runs.
TEST(HeldThreads, ABoxBeforeTheFrameWaitsForTheFontsToBeRead) {
    kv::ExpectInNewProcess([] {
        const kv::ThreadHold hold;
        PrepareDesktop();
        ASSERT_GE(DesktopScreenDepth(), 15);
        bool readFirst = false;
        automation::OnWaiting([&] {
            readFirst = hold.RanOut();
            automation::AnswerBox(IDOK);
        });
        EXPECT_EQ(MessageBox("Too little memory", "Test", MB_OK), IDOK);
        automation::OnWaiting({});
        EXPECT_GT(hold.Held(), 0);
        EXPECT_TRUE(readFirst);
    });
}

// The pool is given a thread for each of its parts as it is given the part, whether or not the part has run.
TEST(HeldThreads, TheFrameIsMadeBeforeItsDrawingThreadsRun) {
    kv::ExpectInNewProcess([] {
        ASSERT_GE(DesktopScreenDepth(), 15);
        RegisterClass({"frame", FrameProcedure});
        const kv::ThreadHold hold(true);
        const HWND frame = CreateWindow("frame", "Test", WS_OVERLAPPEDWINDOW, {}, {});
        EXPECT_TRUE(IsWindow(frame));
        EXPECT_GT(hold.Held(), 0);
        EXPECT_FALSE(hold.RanOut());
    });
}

// Before the pool is given its threads, the system is asked for as many at once, which all end again: none of
// those waits for another to have run. The pool wants one for each processor that the process may run on,
// which under taskset or in a container's set of processors are fewer than the machine has.
TEST(HeldThreads, TheThreadsThatTheSystemAllowsAreFoundSideBySide) {
    if (QThread::idealThreadCount() < 2) GTEST_SKIP() << "the pool wants one thread";
    kv::ExpectInNewProcess([] {
        ASSERT_GE(DesktopScreenDepth(), 15);
        RegisterClass({"frame", FrameProcedure});
        const kv::ThreadHold hold(false, 2);
        const HWND frame = CreateWindow("frame", "Test", WS_OVERLAPPEDWINDOW, {}, {});
        EXPECT_TRUE(IsWindow(frame));
        EXPECT_FALSE(hold.RanOut());
    });
}

}  // namespace
}  // namespace host
