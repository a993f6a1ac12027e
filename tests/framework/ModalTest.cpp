/*
 * Runs modal dialogs and checks their answers and which windows are locked meanwhile. RunModal
 * does not return until the dialog ends, so Run first leaves an action with a timer, which fires
 * inside the loop and presses keys, ends the dialog or runs another one.
 */
#include "framework/views/Modal.h"

#include "FrameworkFixture.h"
#include "host/Automation.h"
#include "host/Windows.h"

namespace kv {
namespace {

class Modal : public FrameworkTest {
protected:
    static Owned<TWindow> MakeDialog() { return MakeWindow({.kind = DocWindowOptions::dialog}); }

    // From inside the next message loop, once it has nothing else to do.
    static void Later(std::function<void()> action) {
        // Kept outside the timer callback, which captures nothing.
        static std::function<void()> pending;
        constexpr unsigned kTimer = 77;
        pending = std::move(action);
        host::SetTimer(FrameWindow(), kTimer, 1, [] {
            host::KillTimer(FrameWindow(), kTimer);
            // The slot is emptied before the action runs, so an action may call Later itself, as
            // the nested dialog does.
            std::exchange(pending, nullptr)();
        });
    }

    static FourCC Run(TWindow& dialog, std::function<void()> inside) {
        Later(std::move(inside));
        return dialog.RunModal();
    }

    Owned<TWindow> dialog = MakeDialog();
};

TEST_F(Modal, OnlyTheEscapeKeyCancels) {
    EXPECT_EQ(Run(*dialog, [] { host::automation::PressKey("escape"); }), kCancelKey);

    // A control whose id happens to be the code of that key.
    host::PostMessage(dialog->FrameHandle(), host::WM_COMMAND, host::VK_ESCAPE);
    // The posted command is already waiting when the loop starts. Were it taken for the key, the
    // answer would be a cancel and not OK.
    EXPECT_EQ(Run(*dialog, [] { EndModalLoop(kModalOK); }), kOKKey);
}

TEST_F(Modal, InnerDialogLocksTheOuterOneAndEndsAlone) {
    const FourCC answer = Run(*dialog, [&] {
        const FourCC inner = Run(*MakeDialog(), [&] {
            EXPECT_FALSE(host::IsWindowEnabled(dialog->FrameHandle()));
            EndModalLoop(kModalNo);
        });
        EXPECT_EQ(inner, kNoKey);
        EXPECT_TRUE(dialog->IsModalRunning());
        EXPECT_TRUE(host::IsWindowEnabled(dialog->FrameHandle()));
        EXPECT_FALSE(host::IsWindowEnabled(FrameWindow()));
        // Ends the dialog without naming an answer, hence the blank code below.
        dialog->EndModal();
    });
    EXPECT_EQ(answer, kBlankCode);
    EXPECT_TRUE(host::IsWindowEnabled(FrameWindow()));
}

TEST_F(Modal, DialogThatEndsItselfIsCancelled) {
    // With this set, the main frame stays enabled while the dialog runs.
    dialog->overLiveImage = true;
    const FourCC answer = Run(*dialog, [&] {
        EXPECT_TRUE(host::IsWindowEnabled(FrameWindow()));
        dialog->CloseByUser();
    });
    EXPECT_EQ(answer, kCancelKey);
    EXPECT_EQ(ModalDepth(), 0);
    EXPECT_EQ(GetModalOwner(), FrameWindow());
    EXPECT_EQ(application->GetTarget(), application.get());
}

}  // namespace
}  // namespace kv
