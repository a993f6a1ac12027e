#include "dialogs/Dialogs.h"
#include "document/FloatCommands.h"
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
        if (step++ == 0) {
            Item<TFixedPoint>(dialog, "opac"_cc).SetValue(0);
            dialog.RespondToNotice(kNoticePopup, &Item(dialog, "mode"_cc), nullptr);
            view.UpdateNow();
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

}  // namespace
}  // namespace kv
