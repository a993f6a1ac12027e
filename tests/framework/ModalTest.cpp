#include "framework/views/Modal.h"

#include "FrameworkFixture.h"
#include "host/Windows.h"

namespace kv {
namespace {

class Modal : public FrameworkTest {
protected:
    static Owned<TWindow> MakeDialog() { return MakeWindow({.kind = DocWindowOptions::dialog}); }

    // Runs the dialog, and does something from inside its loop.
    static FourCC Run(TWindow& dialog, std::function<void()> inside) {
        static std::function<void()> pending;
        constexpr unsigned kTimer = 77;
        pending = std::move(inside);
        host::SetTimer(FrameWindow(), kTimer, 1, [] {
            host::KillTimer(FrameWindow(), kTimer);
            std::exchange(pending, nullptr)();
        });
        return dialog.RunModal();
    }

    Owned<TWindow> dialog = MakeDialog();
};

TEST_F(Modal, OnlyTheEscapeKeyCancels) {
    const auto postThenOK = [&](unsigned message) {
        return Run(*dialog, [&] {
            host::PostMessage(dialog->FrameHandle(), message, host::VK_ESCAPE);
            if (message != host::WM_KEYDOWN) host::PostMessage(dialog->FrameHandle(), host::WM_COMMAND, kControlOK);
        });
    };
    EXPECT_EQ(postThenOK(host::WM_COMMAND), kOKKey);  // from a control that happens to be number 27
    EXPECT_EQ(postThenOK(host::WM_KEYDOWN), kCancelKey);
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
        dialog->EndModal();
    });
    EXPECT_EQ(answer, kBlankCode);
    EXPECT_TRUE(host::IsWindowEnabled(FrameWindow()));
}

TEST_F(Modal, DialogThatEndsItselfIsCancelled) {
    dialog->viewId = 1760;  // Levels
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
