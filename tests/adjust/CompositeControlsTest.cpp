/*
 * Drives the modal dialog of the composite controls over an inverted float while the view is
 * reduced, and compares the preview with what the command leaves in the image. Each test gives the
 * automation its callback before it opens the dialog, because the menu command returns only when
 * the dialog is done. The callback sets the controls, reads document.previewCopy and presses
 * Enter; the test then reads the image itself.
 */
#include "dialogs/Dialogs.h"
#include "document/FloatCommands.h"
#include "document/PasteControls.h"
#include "framework/views/Modal.h"
#include "host/Automation.h"
#include "platform/base/Commands.h"
#include "support/TestImages.h"

namespace kv {
namespace {

TEST_F(ImageTest, CompositeControlsPreviewOnAReducedCopyAndApplyToTheImage) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {600, 700}, {40}));
    TImageDocument& document = view.Document();
    SelectRectangle(document, {11, 11, 500, 600});
    Perform(MakeFloatCommand(view, true));
    PerformMenuCommand(view, kCmdInvert);
    view.SetMagnification(-2, true);
    const ImageState before(document);

    int step = 0;
    host::automation::OnWaiting([&] {
        TWindow& dialog = *CurrentModalWindow();
        // Only the first call touches the controls; a later one would just press Enter again.
        if (step++ == 0) {
            Item<TFixedPoint>(dialog, "opac"_cc).SetValue(0);
            dialog.RespondToNotice(kNoticePopup, &Item(dialog, "mode"_cc), nullptr);
            view.UpdateNow();
            // Place (100, 100) of the copy is (200, 200) of the image, inside the float. At
            // opacity 0 the 40 beneath shows instead of the float's 255 - 40 = 215.
            EXPECT_EQ(document.previewCopy->planes[0]->GetArrayPixel({100, 100}), 40);
            EXPECT_EQ(ImageState(document), before);
        }
        host::automation::PressKey("enter");
    });
    PerformMenuCommand(view, kCmdCompositeControls);
    host::automation::OnWaiting(nullptr);

    EXPECT_EQ(PixelAt(document, {499, 599}), std::vector{40});
    UndoOrRedo();
    EXPECT_EQ(ImageState(document), before);
    EXPECT_EQ(PixelAt(document, {499, 599}), std::vector{215});
}

// A reduced view shows every third pixel of the image, and a dissolving float must leave those pixels as
// they will be: its pattern is that of their places in the image, not of their places in the copy.
TEST_F(ImageTest, ADissolvingFloatPreviewsOnAReducedCopyThePixelsThatItLeaves) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {600, 700}, {40}));
    TImageDocument& document = view.Document();
    SelectRectangle(document, {11, 11, 500, 600});
    Perform(MakeFloatCommand(view, true));
    PerformMenuCommand(view, kCmdInvert);
    constexpr int kStep = 3;
    view.SetMagnification(-kStep, true);

    // Times 3, these places run from (15, 15) to (477, 585), all within the floated rectangle, so
    // each has a float pixel to keep or lose.
    std::vector<VPoint> places;
    for (int v = 5; v < 165; v += 7)
        for (int h = 5; h < 198; h += 5) places.push_back({v, h});
    std::vector<int> previewed;
    bool first = true;
    host::automation::OnWaiting([&] {
        TWindow& dialog = *CurrentModalWindow();
        if (std::exchange(first, false)) {
            Item<TFixedPoint>(dialog, "opac"_cc).SetValue(50);
            Item<TPopup>(dialog, "mode"_cc).SetCurrentItem(kBlendDissolve + 1);
            dialog.RespondToNotice(kNoticePopup, &Item(dialog, "mode"_cc), nullptr);
            view.UpdateNow();
            for (const VPoint place : places)
                previewed.push_back(document.previewCopy->planes[0]->GetArrayPixel(place));
        }
        host::automation::PressKey("enter");
    });
    PerformMenuCommand(view, kCmdCompositeControls);
    host::automation::OnWaiting(nullptr);

    std::vector<int> left;
    for (const VPoint place : places)
        left.push_back(PixelAt(document, {place.v * kStep, place.h * kStep})[0]);
    EXPECT_EQ(previewed, left);
    // Of 23 x 39 = 897 places, 448 must show the float, give or take 112. Without this, a preview
    // and a result that both ignored the dissolve would agree too.
    EXPECT_NEAR(std::ranges::count(left, 215), std::ssize(left) / 2, std::ssize(left) / 8);
}

}  // namespace
}  // namespace kv
