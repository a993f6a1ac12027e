/*
 * Checks floating selections: lifting or copying pixels into a float, moving it, dropping it,
 * making one from a computed mask and changing its controls. Each test builds a flat or noisy
 * image, runs commands on its view and compares pixels or whole image states. The noisy images
 * reveal pixels that come back in the wrong place, while the flat ones allow blended levels to be
 * worked out by hand. MoveFloat changes the document directly instead of through a command, so
 * tests that compare states must move the float back themselves.
 */
#include "document/CompositeControls.h"
#include "document/FloatCommands.h"
#include "document/FloatMaker.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "platform/base/Commands.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using FloatTest = ImageTest;

constexpr Point kSize{520, 600};  // several tiles each way
constexpr VRect kSelected{100, 120, 400, 450};

// The bounds are copied before the move, because both places need compositing again: the old one
// to bring back what the float covered, the new one to show it there.
void MoveFloat(TImageDocument& document, VPoint offset) {
    const VRect before = document.GetFloat()->bounds;
    document.OffsetSelection(offset, false);
    document.layer->RecompositeLayerArea(before);
    document.layer->RecompositeLayerArea(before + offset);
}

class TRectangleCalculator : public TMaskCalculator {
public:
    TRectangleCalculator(const VRect& filled, int level) : filled(filled), level(level) {}
    // Ten pixels larger on each side than what is filled, so the mask has an empty border. A float
    // whose bounds equal the filled rectangle shows that the border was trimmed.
    VRect GetBounds() override { return filled.Inset(-10); }
    void ComputeMask(TVMArray& mask) override {
        mask.FillPagesWithValue(0);
        FillArrayRect(mask, filled, level);
    }

private:
    VRect filled;
    int level;
};

Owned<TImageCommand> FloatRectangle(TImageView& view, const VRect& filled, int level, int percent = 100) {
    return MakeMaskCalculatorFloatMaker(kCmdType, view, percent, kBlendNormal,
                                        New<TRectangleCalculator>(filled, level));
}

TEST_F(FloatTest, FloatingAndDroppingUndoExactlyInEveryKindOfSelection) {
    for (const ImageMode mode : {kModeBitmap, kModeIndexed, kModeCMYK}) {
        // The second rectangle crosses the top and right edges of the image, so it is clipped to
        // {0, 301, 260, 600}.
        for (const VRect& bounds : {kSelected, VRect{-30, 301, 260, 700}}) {
            for (const bool soft : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << ", top " << bounds.top << ", soft " << soft);
                TImageView& view = OpenImage(NewNoiseImage(mode, kSize));
                TImageDocument& document = view.Document();
                soft ? SelectNoise(document, bounds) : SelectRectangle(document, bounds);
                const ImageState original(document);

                // ExpectUndoable leaves the command done, which is why the channels can be
                // compared right after it and UndoOrRedo then takes it back. Passing false lifts
                // the pixels out and changes the image; passing true floats a copy and leaves
                // every channel as it was.
                ExpectUndoable(document, MakeFloatCommand(view, false));
                EXPECT_NE(ImageState(document).channels, original.channels);
                UndoOrRedo();
                ExpectUndoable(document, MakeFloatCommand(view, true));
                EXPECT_EQ(document.GetFloat()->bounds, document.ClipToImageBounds(bounds));
                EXPECT_TRUE(ImageState(document).channels == original.channels);

                MoveFloat(document, {33, -71});
                ExpectUndoable(document, MakeFloatCommand(view, false));
                UndoOrRedo();
                ExpectUndoable(document, MakeDefloatCommand(view));
                // Clipping happens when the float is made, not after the move: the second
                // rectangle ends as {33, 230, 293, 529}, and what was cut off at the edge does not
                // return.
                EXPECT_EQ(document.selectionMask->Bounds(),
                          document.ClipToImageBounds(bounds) + VPoint(33, -71));
                // Has to come last in the loop, since view and document still refer to this image.
                ReleaseObject(&document);
            }
        }
    }
}

// A mask of 128 takes each level 128/255 of the way to 255: 0 becomes 128, 100 becomes 177.8 and
// so 178, and 255 stays. The fourth channel is not part of the float and keeps its 9. The bottom
// right corner is already outside, as rectangles exclude their last edge.
TEST_F(FloatTest, LiftingLeavesTheBackgroundAsFarAsTheMaskSelects) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {0, 100, 255, 9}));
    TImageDocument& document = view.Document();
    document.SetSelectionMask(NewConstantVMArray(kSelected, 8, 128), false, true);
    Perform(MakeFloatCommand(view, false));
    EXPECT_EQ(PixelAt(document, kSelected.TopLeft()), (std::vector{128, 178, 255, 9}));
    EXPECT_EQ(PixelAt(document, kSelected.BottomRight()), (std::vector{0, 100, 255, 9}));
    EXPECT_TRUE(document.FloatMatchesChannels(ChannelSetOf(kChannelRGB)));
}

TEST_F(FloatTest, AMovedFloatLeavesNoTrace) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, kSize));
    TImageDocument& document = view.Document();
    SelectNoise(document, kSelected);
    Perform(MakeFloatCommand(view, true));
    const ImageState atHome(document);
    // The three offsets add up to zero, so the float ends where it began. After the second it
    // hangs over the top and right edges, so parts that leave the image must survive the trip.
    for (const VPoint offset : {VPoint{90, 13}, {-300, 200}, {210, -213}}) MoveFloat(document, offset);
    EXPECT_EQ(ImageState(document), atHome);
}

TEST_F(FloatTest, FloatingOtherChannelsDropsTheOldFloatAndUndoBringsItBack) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, kSize, 1));
    TImageDocument& document = view.Document();
    SelectNoise(document, kSelected);
    Perform(MakeFloatCommand(view, true));
    const ImageState atHome(document);
    MoveFloat(document, {50, 50});

    view.SetTargetChannels(ChannelSetOf(3), true);
    ExpectUndoable(document, MakeFloatCommand(view, false));
    EXPECT_TRUE(document.FloatMatchesChannels(ChannelSetOf(3)));
    UndoOrRedo();
    // Moving back by the opposite offset restores the first state only if undoing returned both
    // the old float and the pixels beneath it.
    MoveFloat(document, {-50, -50});
    EXPECT_EQ(ImageState(document), atHome);
}

TEST_F(FloatTest, AFloatMakerReplacesTheSelectionAndKeepsWhatLiesOutside) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {200, 200, 200}));
    TImageDocument& document = view.Document();
    SelectNoise(document, kSelected);
    const VRect overEdge{-40, 500, 100, 650};
    ExpectUndoable(document, FloatRectangle(view, overEdge, 255, 50));
    // Unlike a float lifted from the image, this one keeps its parts beyond the edge.
    EXPECT_EQ(document.GetFloat()->bounds, overEdge);
    EXPECT_TRUE(document.GetSelection().plain);
    // Half opacity takes 200 halfway to a foreground of 0. The pixel is in the last column of the
    // image, inside the float.
    EXPECT_EQ(PixelAt(document, {0, 599}), (std::vector{100, 100, 100}));

    ExpectUndoable(document, FloatRectangle(view, kSelected, 100));
    EXPECT_TRUE(document.faintMask);

    // The filled part lies wholly above the image. The calculator's larger bounds do reach rows 0
    // to 4, but the mask is empty there, so no selection may remain, not even the previous one.
    ExpectUndoable(document, FloatRectangle(view, {-40, 0, -5, 50}, 255));
    EXPECT_FALSE(document.HasSelection());
}

TEST_F(FloatTest, ChangesOfTheControlsByAToolAreOneStepToUndo) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {200, 200, 200}));
    Perform(FloatRectangle(view, kSelected, 255));
    PasteControls controls;
    for (const int percent : {10, 50}) {
        controls.opacity = OpacityFromPercent(percent);
        SetFloatControls(view, controls);
    }
    // At 50 percent the level is 100, undone it is 0 as with the full float, and redone it is 100
    // again. If each change were a step of its own, undoing would stop at 10 percent and show 180.
    for (const int expected : {100, 0, 100}) {
        EXPECT_EQ(PixelAt(view.Document(), {200, 200})[0], expected);
        UndoOrRedo();
    }
}

TEST_F(FloatTest, ACroppedFloatOutlivesTheOneItCameFrom) {
    const Owned<TImageDocument> document = NewFlatImage(kModeGrayscale, {50, 50}, {0});
    Owned<TFloatLayer> whole = MakeFloatLayer(*document, {0, 0, 50, 50});
    whole->planes[0] = NewConstantVMArray(whole->bounds, 8, 200);
    whole->clipMask = NewConstantVMArray(whole->bounds, 8, 128);
    const Owned<TFloatLayer> cropped = whole->CropFloatToMask(NewConstantVMArray({10, 10, 20, 20}, 8, 255));
    // Destroyed before the cropped float is used, which must therefore keep alive whatever it
    // needs of the planes and the clip mask. The clip mask still counts: 200 x 128 / 255 gives 100
    // inside the crop, and row 9, just above it, stays 0.
    whole.reset();
    document->layer->CompositeFloatArea(*cropped, document->GetImageBounds());
    EXPECT_EQ(PixelAt(*document, {10, 10})[0], 100);
    EXPECT_EQ(PixelAt(*document, {9, 10})[0], 0);
}

}  // namespace
}  // namespace kv
