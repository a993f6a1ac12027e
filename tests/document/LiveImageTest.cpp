// The image stays in the user's reach under a dialog that previews on it.
#include "color/model/ActiveColors.h"
#include "dialogs/ItemLookup.h"
#include "document/CompositeControls.h"
#include "document/FloatCommands.h"
#include "framework/views/Modal.h"
#include "framework/views/Scroller.h"
#include "framework/views/Window.h"
#include "host/Automation.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "support/TestImages.h"

namespace kv {
namespace {

namespace user = host::automation;
using LiveImageTest = ImageTest;

TEST_F(LiveImageTest, ZoomsScrollsAndIsSampledWhileTheDialogStaysOpen) {
    const OnExit restore([] { ResetDefaultColors(); });  // the sample becomes the foreground colour
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {700, 900}));
    SelectRectangle(view.Document(), {10, 10, 200, 200});
    Perform(MakeFloatCommand(view, true));
    const int magnification = view.Magnification();
    VPoint origin;

    // One step runs each time the host waits for input, so what a step sends is handled before the
    // next one looks at the result. That is why the checks stand at the head of the following
    // step.
    const std::function<void()> steps[] = {
        [&] {
            const VPoint pixel = view.LocalToScreen(view.MapImagePointToView({30, 40}));
            user::Drag({.path = {ToHost(pixel)}, .aim = view.GetWindow()->ViewHandle()});
        },
        [&] {
            const ColorBytes sampled = GetColorValueRGBBytes(ForegroundColor());
            EXPECT_EQ(std::vector<int>(sampled.begin(), sampled.end()), PixelAt(view.Document(), {30, 40}));
            // An empty answer means that the menu item could be chosen; the Close command further
            // down must give a reason instead, because the dialog is still open.
            EXPECT_EQ(user::ChooseMenuItem([](int id, const std::string&) { return id == kCmdZoomIn; }), "");
        },
        [] { user::PressKey("+", host::FCONTROL); },
        [&] {
            // The menu command and the key each zoomed in by one step.
            EXPECT_EQ(view.Magnification(), magnification + 2);
            origin = view.GetScroller()->Origin();
            user::Wheel(ToHost(view.GetWindow()->LocalToScreen({20, 20})), -1);
        },
        [&] {
            EXPECT_GT(view.GetScroller()->Origin().v, origin.v);
            user::PressKey("1", host::FCONTROL);
        },
        [] {
            EXPECT_EQ(LocateItem("band"_cc)->text, "Red");
            EXPECT_NE(user::ChooseMenuItem([](int id, const std::string&) { return id == kCmdClose; }), "");
        }};
    size_t next = 0;
    // Once the steps are used up, Escape cancels the dialog, which leaves OpenCompositeControls by
    // a Failure. Without it the modal loop would go on waiting.
    user::OnWaiting([&] {
        EXPECT_NE(CurrentModalWindow(), nullptr);
        if (next < std::size(steps))
            steps[next++]();
        else
            user::PressKey("escape");
    });
    EXPECT_THROW(OpenCompositeControls(view), Failure);
    // The handler refers to locals of this test, so it must be taken away before they go.
    user::OnWaiting(nullptr);
    // Proves that the dialog did not end before the last step had run.
    EXPECT_EQ(next, std::size(steps));
}

}  // namespace
}  // namespace kv
