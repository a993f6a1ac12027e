/*
 * Checks how a brush is sampled from the selected part of an image. The tests open a flat image,
 * paint blocks into its planes, select an area and then call SampleBrushFromSelection, whose
 * result depends on the view's target channels and the selection at that moment. They judge the
 * sample by its size, its pixels and its place in the image, or by the error code when there is no
 * brush to make.
 */
#include <gtest/gtest.h>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "paint/brushes/DefineBrush.h"
#include "support/TestImages.h"

namespace kv {
namespace {

void Paint(TImageDocument& image, const VRect& area, const std::vector<int>& levels) {
    for (int channel = 0; channel < int(levels.size()); ++channel)
        FillArrayRect(*image.GetDocumentPlane(channel), area, levels[size_t(channel)]);
}

// The cast is unchecked and the array belongs to the brush, so a temporary brush serves only
// within one expression.
const TVMArray& SampleOf(const Owned<TBrush>& brush) {
    return *static_cast<const TSampledBrush&>(*brush).sample;
}

ErrorCode CodeOf(TImageView& view) {
    // Success yields 1 instead of 0, so it stands apart from an ordinary zero code.
    return CatchFailure([&] { SampleBrushFromSelection(view); }).value_or(Failure{1}).code;
}

// A black block, and beside it a red one that is dark only in the composite's gray.
TEST_F(ImageTest, ADefinedBrushIsTheDarkOfTheSelectionCroppedAndInverted) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {300, 1200}, {255, 255, 255}));
    TImageDocument& image = view.Document();
    Paint(image, {40, 40, 60, 70}, {0, 0, 0});
    Paint(image, {80, 40, 90, 50}, {255, 0, 0});
    SelectRectangle(image, {30, 30, 100, 100});
    const Owned<TBrush> composite = SampleBrushFromSelection(view);
    // Rows 40 to 90 take in both blocks and the white between them; columns 40 to 70 are those of
    // the black one.
    EXPECT_EQ(SampleOf(composite).Bounds().Size(), (Point{50, 30}));
    EXPECT_EQ(SampleOf(composite).GetArrayPixel({45, 45}), 255);
    EXPECT_TRUE(static_cast<const TSampledBrush&>(*composite).antiAliased);

    view.SetTargetChannels(ChannelSetOf(0), false);
    // In channel 0 the red block is 255, the same as the white around it, so only the 20 by 30
    // black block is left.
    EXPECT_EQ(SampleOf(SampleBrushFromSelection(view)).Bounds().Size(), (Point{20, 30}));
    view.SetTargetChannels(ChannelSetOf(kChannelRGB), false);

    // The sides may be 1024 pixels and no more; a selection of white has nothing to paint with.
    Paint(image, {100, 100, 110, 1124}, {0, 0, 0});
    SelectRectangle(image, {100, 100, 110, 1124});
    EXPECT_EQ(SampleOf(SampleBrushFromSelection(view)).Bounds().Width(), 1024);
    // The added column must be dark too, or cropping could bring the width back from 1025 to 1024.
    Paint(image, {100, 1124, 110, 1125}, {0, 0, 0});
    SelectRectangle(image, {100, 100, 110, 1125});
    EXPECT_EQ(CodeOf(view), kErrBrushTooLarge);
    SelectRectangle(image, {150, 100, 200, 200});
    EXPECT_EQ(CodeOf(view), kErrNothingToSample);
    image.DropSelection();
    EXPECT_EQ(CodeOf(view), kErrNothingToSample);
}

// Palette entry 255 is black here; what the selection leaves out must still count as white.
TEST_F(ImageTest, AnIndexedImageFadesToWhiteOutsideTheSelection) {
    TImageView& view = OpenImage(NewFlatImage(kModeIndexed, {60, 60}, {1}));
    TImageDocument& image = view.Document();
    for (LookUpTable* plane : {&image.colorTable.red, &image.colorTable.green, &image.colorTable.blue}) {
        plane->fill(255);
        (*plane)[0] = (*plane)[255] = 0;
    }
    // The image is filled with entry 1, which is white, so this square is the only dark in it.
    FillArrayRect(*image.GetDocumentPlane(0), {20, 20, 30, 30}, 0);
    SelectNoise(image, {10, 10, 50, 50});
    const Owned<TBrush> brush = SampleBrushFromSelection(view);
    // The noise may leave out pixels at the square's edge, so the tip may be smaller than the
    // square but must not reach beyond it.
    EXPECT_TRUE((VRect{20, 20, 30, 30}).Contains(SampleOf(brush).Bounds()));
}

// Over black, a soft selection gives a tip as soft as itself; in a bitmap each pixel is taken or left.
TEST_F(ImageTest, ASoftSelectionGivesASoftTipExceptInABitmap) {
    const VRect area{10, 10, 40, 50};
    for (const ImageMode mode : {kModeGrayscale, kModeBitmap}) {
        SCOPED_TRACE(mode);
        // Black is 255 in a bitmap's plane and 0 in a grayscale one.
        TImageView& view = OpenImage(NewFlatImage(mode, {60, 60}, {mode == kModeBitmap ? 255 : 0}));
        TImageDocument& image = view.Document();
        SelectNoise(image, area);
        const TVMArray& mask = *image.selectionMask;
        Owned<TBrush> brush;
        // Stops here on a failure, since SampleOf would go on to dereference an empty brush.
        ASSERT_EQ(CatchFailure([&] { brush = SampleBrushFromSelection(view); }).value_or(Failure{}).code, 0);
        const TVMArray& tip = SampleOf(brush);
        int differences = 0;
        for (int v = area.top; v < area.bottom; ++v)
            for (int h = area.left; h < area.right; ++h) {
                const int selected = mask.GetArrayPixel({v, h});
                // In a bitmap 128 is taken whole and 127 is left out.
                const int expected = mode == kModeBitmap ? (selected >= 128 ? 255 : 0) : selected;
                // The tip may be cropped, so a pixel outside its bounds counts as 0 and is right
                // only where nothing was expected. Inside, a difference of 1 is allowed for
                // rounding.
                if (tip.Bounds().Contains(VPoint{v, h}) ? std::abs(tip.GetArrayPixel({v, h}) - expected) > 1
                                                        : expected != 0)
                    ++differences;
            }
        EXPECT_EQ(differences, 0);
    }
}

}  // namespace
}  // namespace kv
