/*
 * Lays a float over the planes of an image with CompositeFloatOverLayer and compares the pixels
 * with levels worked out by hand or by a plain loop in the test. The float comes as planes with an
 * optional mask, a clip mask and controls for blend mode, opacity and the ranges of levels that
 * take part. The results have to be exact to the level, so the helpers here round just as the
 * expected figures do. One test also changes the number of workers, a setting that outlasts the
 * call, and resets it at its end.
 */
#include "document/Compositing.h"

#include "engine/ArrayOperations.h"
#include "engine/Workers.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using Pixel = std::vector<int>;

class CompositingTest : public ImageTest {
protected:
    // One flat colour over another. Without a weight there is no mask.
    static Pixel Blend(ImageMode mode, const Pixel& over, const Pixel& under, const PasteControls& controls,
                       std::optional<int> weight = std::nullopt) {
        const Owned<TImageDocument> source = NewFlatImage(mode, {4, 4}, over);
        const Owned<TImageDocument> image = NewFlatImage(mode, {4, 4}, under);
        const Owned<TVMArray> mask = NewVMArray(image->GetImageBounds(), 8);
        mask->FillPagesWithValue(weight.value_or(0));
        // A null mask means full weight everywhere, which differs from a mask of 0, where the
        // float has no effect. The planes are only borrowed, so both documents have to live until
        // the pixel is read.
        CompositeFloatOverLayer(BorrowPlanes(image->layer->planes), image->GetImageBounds(),
                                {.document = *image,
                                 .planes = BorrowPlanes(source->layer->planes),
                                 .mask = weight ? mask.get() : nullptr,
                                 .controls = controls});
        return PixelAt(*image, {2, 2});
    }

    static PasteControls InMode(BlendMode mode) {
        PasteControls controls;
        controls.blendMode = mode;
        return controls;
    }
};

// Rounds a product of two levels to the nearest: 1 x 127 gives 0 and 1 x 128 gives 1. A factor of
// 255 leaves the other as it is. Both must be 0 or more, as the division cuts toward zero.
int Times(int a, int b) {
    return (a * b + 127) / 255;
}

// The difference is taken in the direction that keeps it positive for Times, so mixing up and down
// round alike: 50 toward 200 at weight 128 adds 75, and 200 toward 50 takes 75 away, both giving
// 125.
int MixLevels(int under, int over, int weight) {
    return over >= under ? under + Times(weight, over - under) : under - Times(weight, under - over);
}

// The image, the float, its mask and its clip mask each have a grid of their own.
TEST_F(CompositingTest, WeightsAndSeparableModesAreExactOnAnyGridWithAnyWorkers) {
    // Rectangles are top, left, bottom, right. Float and clip mask each stick out of the 600 by
    // 640 image on some side, and the float starts at a negative column.
    const VRect floatBounds{37, -20, 620, 500};
    const VRect clipBounds{0, 90, 560, 700};
    const Owned<TVMArray> source = NewNoiseArray(floatBounds, 8, 2);
    const Owned<TVMArray> mask = NewNoiseArray(floatBounds, 8, 3);
    const Owned<TVMArray> clip = NewNoiseArray(clipBounds, 8, 4);
    const Bytes overs = BytesOfArray(*source), masks = BytesOfArray(*mask), clips = BytesOfArray(*clip);

    const std::pair<BlendMode, int (*)(int, int)> modes[] = {
        {kBlendNormal, [](int over, int) { return over; }},
        {kBlendDarken, [](int over, int under) { return std::min(over, under); }},
        {kBlendLighten, [](int over, int under) { return std::max(over, under); }},
        {kBlendMultiply, Times},
        {kBlendScreen, [](int over, int under) { return 255 - Times(255 - over, 255 - under); }},
    };
    for (const auto& [mode, result] : modes) {
        SetWorkerCount(mode % 2 ? 1 : 4);
        const Owned<TImageDocument> image = NewNoiseImage(kModeGrayscale, {600, 640});
        // Starts as a copy of the image, so that pixels outside the overlap are checked to be
        // unchanged.
        Bytes expected = BytesOfArray(*image->GetDocumentPlane(0));
        PasteControls controls = InMode(mode);
        controls.opacity = 200;
        controls.ranges[ChannelBand(0)] = {20, 60, 255, 255};
        controls.ranges[ChannelBand(0) + 1] = {0, 0, 180, 230};
        // The first range judges the float's level and the second the level beneath it.
        const LookUpTable byOver = BuildRangeTable(controls.ranges[0]),
                          byUnder = BuildRangeTable(controls.ranges[1]);

        // The limits are the overlap of float, clip mask and image: rows 37 to 559 and columns 90
        // to 499.
        for (int v = 37; v < 560; ++v) {
            for (int h = 90; h < 500; ++h) {
                // The float's rows are 520 wide and begin at column -20, so the first pixel, at
                // row 37 and column 90, has index 110.
                const int inFloat = (v - 37) * floatBounds.Width() + h + 20;
                const int over = overs[inFloat];
                uint8_t& under = expected[v * 640 + h];
                // Each factor is rounded before the next comes in, so another order could be a
                // level off. The mask counts inverted here, as the true after it in the call below
                // asks.
                int weight = Times(Times(255 - masks[inFloat], clips[v * clipBounds.Width() + h - 90]), 200);
                weight = Times(Times(weight, byOver[over]), byUnder[under]);
                under = uint8_t(MixLevels(under, result(over, under), weight));
            }
        }
        CompositeFloatOverLayer(BorrowPlanes(image->layer->planes), {-50, -50, 900, 900},
                                {*image, {source.get()}, mask.get(), true, clip.get(), controls});
        EXPECT_TRUE(BytesOfArray(*image->GetDocumentPlane(0)) == expected) << "mode " << mode;
    }
    // The worker count would otherwise stay as the last mode set it.
    SetWorkerCount(0);
}

TEST_F(CompositingTest, EachImageModeGivesItsChannelsTheirRoles) {
    // Luminosity is weighted, red by 0.3: {110, 100, 100} has 103, so as a colour over 50 it drops
    // by 53 to {57, 47, 47}, and the fourth channel is simply replaced. In Lab, darken compares
    // lightness and leaves the chroma, which is counted from 128: the hue case keeps a length of
    // 20 and turns it to the float's direction. In a bitmap 255 is the darker level.
    const struct {
        ImageMode image;
        BlendMode blend;
        Pixel over, under;
        // Indexed and bitmap pixels cannot be mixed, so they are taken whole from a weight of 128
        // up. Matted floats are already weighted: 50 on black at 128 is added to 200 x 127 / 255,
        // about 100, and gives 150.
        std::optional<int> weight;
        Pixel expected;
    } cases[] = {
        {kModeRGB, kBlendLuminosity, {90, 90, 90}, {200, 200, 200}, {}, {90, 90, 90}},
        {kModeRGB, kBlendColor, {110, 100, 100, 7}, {50, 50, 50, 9}, {}, {57, 47, 47, 7}},
        {kModeRGB, kBlendSaturation, {80, 80, 80}, {110, 100, 100}, {}, {103, 103, 103}},
        {kModeCMYK, kBlendHue, {200, 0, 0, 10}, {60, 60, 60, 77}, 255, {60, 60, 60, 77}},
        {kModeCMYK, kBlendLuminosity, {90, 90, 90, 10}, {60, 60, 60, 77}, {}, {90, 90, 90, 10}},
        {kModeLab, kBlendDarken, {40, 10, 10}, {90, 140, 150}, {}, {40, 140, 150}},
        {kModeLab, kBlendColor, {40, 10, 20}, {90, 140, 150}, {}, {90, 10, 20}},
        {kModeLab, kBlendHue, {40, 128, 228}, {90, 148, 128}, {}, {90, 128, 148}},
        {kModeIndexed, kBlendNormal, {200}, {10}, 127, {10}},
        {kModeIndexed, kBlendMultiply, {200}, {10}, 128, {200}},
        {kModeBitmap, kBlendDarken, {0}, {255}, 255, {255}},
        {kModeBitmap, kBlendLighten, {0}, {255}, 128, {0}},
        {kModeGrayscale, kBlendBlackMatte, {50}, {200}, 128, {150}},
        {kModeGrayscale, kBlendWhiteMatte, {200}, {55}, 128, {100}},
        // Beyond the mask a matted float leaves every channel alone, the chroma of Lab as well.
        {kModeLab, kBlendBlackMatte, {144, 186, 70}, {144, 186, 70}, 0, {144, 186, 70}},
        {kModeLab, kBlendWhiteMatte, {144, 186, 70}, {90, 60, 200}, 0, {90, 60, 200}},
        {kModeLab, kBlendBlackMatte, {72, 157, 99}, {144, 186, 70}, 128, {144, 186, 70}},
        {kModeGrayscale, kBlendLightenByMultiplier, {0}, {100}, 255, {199}},
        {kModeGrayscale, kBlendMultiplyHalf, {0}, {255}, 255, {127}},
        {kModeGrayscale, kBlendDissolve, {30}, {200}, {}, {30}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Blend(test.image, test.over, test.under, InMode(test.blend), test.weight), test.expected)
            << "image mode " << test.image << ", blend mode " << test.blend;
}

TEST_F(CompositingTest, BlendIfRangesFadeAndCross) {
    // The fade from 127 to 160 takes 34 steps down to 0 at 161: 255 x 33 / 34 gives 247 at 128,
    // and 255 / 34 gives 7 at 160.
    const LookUpTable fading = BuildRangeTable({0, 0, 127, 160});
    EXPECT_EQ(Pixel({fading[0], fading[127], fading[128], fading[160], fading[161]}),
              Pixel({255, 255, 247, 7, 0}));
    // With the low limits above the high ones, the levels between them are shut out and both ends
    // pass.
    const LookUpTable crossed = BuildRangeTable({200, 200, 50, 50});
    EXPECT_EQ(Pixel({crossed[50], crossed[51], crossed[199], crossed[200]}), Pixel({255, 0, 0, 255}));

    PasteControls darkOnly;
    // This band judges the pixel as a whole by its luminosity: pure red, about 76, is within 100,
    // and pure green, about 150, is not.
    darkOnly.ranges[kCompositeBand] = {0, 0, 100, 100};
    EXPECT_EQ(Blend(kModeRGB, {255, 0, 0}, {1, 2, 3}, darkOnly), Pixel({255, 0, 0}));
    EXPECT_EQ(Blend(kModeRGB, {0, 255, 0}, {1, 2, 3}, darkOnly), Pixel({1, 2, 3}));
}

TEST_F(CompositingTest, RangesOfAnIndexedImageFollowItsPresentColors) {
    const Owned<TImageDocument> image = NewFlatImage(kModeIndexed, {4, 4}, {1});
    const Owned<TVMArray> index = NewConstantVMArray(image->GetImageBounds(), 8, 5);
    FloatSource source{.document = *image, .planes = {index.get()}};
    source.controls.ranges[kIndexedGreenBand] = {100, 100, 255, 255};
    // 99 has to come first, since it must leave the 1 in place; after 100 the image holds 5. The
    // source is built once, so the new green is seen only if the colour table is read at each
    // call.
    for (const auto& [green, expected] : {std::pair{99, 1}, {100, 5}}) {
        image->colorTable.green[5] = uint8_t(green);
        CompositeFloatOverLayer(BorrowPlanes(image->layer->planes), image->GetImageBounds(), source);
        EXPECT_EQ(PixelAt(*image, {0, 0}), Pixel({expected}));
    }
}

TEST_F(CompositingTest, DissolveTakesWholePixelsInAPatternFixedToTheImage) {
    const auto dissolve = [](const std::vector<VRect>& areas) {
        const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {200, 200}, {0});
        const Owned<TVMArray> white = NewConstantVMArray(image->GetImageBounds(), 8, 255);
        FloatSource source{.document = *image, .planes = {white.get()}, .controls = InMode(kBlendDissolve)};
        source.controls.opacity = 128;
        for (const VRect& area : areas)
            CompositeFloatOverLayer(BorrowPlanes(image->layer->planes), area, source);
        return BytesOfArray(*image->GetDocumentPlane(0));
    };
    const Bytes whole = dissolve({{0, 0, 200, 200}});
    // The three areas cover the image once without overlapping. Equal bytes show that the pattern
    // depends on the place in the image and not on where an area begins.
    EXPECT_TRUE(whole == dissolve({{0, 0, 200, 33}, {0, 33, 71, 200}, {71, 33, 200, 200}}));
    EXPECT_EQ(std::ranges::count(whole, 0) + std::ranges::count(whole, 255), 40000);
    // An opacity of 128 leaves 127 / 255 of the 40000 pixels black, about 19900.
    EXPECT_NEAR(std::ranges::count(whole, 0), 20000, 1000);
}

// The painting tools' floats are flat colours, which take routines of their own; those have to give what the
// same colour gives when it is read pixel by pixel.
TEST_F(CompositingTest, AFlatColorBlendsAsTheSamePixelsDo) {
    const auto blend = [](ImageMode mode, const Pixel& over, BlendMode blend, bool flat) {
        const Owned<TImageDocument> source = NewFlatImage(mode, {4, 4}, over);
        if (!flat) {
            for (int channel = 0; channel < std::ssize(over); ++channel) {
                Owned<TVMArray> plane = NewVMArray(source->GetImageBounds(), 8);
                plane->FillPagesWithValue(uint8_t(over[channel]));
                // One odd pixel in the corner keeps the plane from being flat, while the pixel
                // read at the end, {2, 2}, still has the colour.
                FillArrayRect(*plane, {0, 0, 1, 1}, 0);
                source->SwapPlane(channel, plane);
            }
        }
        // Five levels serve all the modes; those with fewer colours take the rest as further
        // channels.
        const Owned<TImageDocument> image = NewFlatImage(mode, {4, 4}, {180, 90, 30, 200, 7});
        const Owned<TVMArray> mask = NewConstantVMArray(image->GetImageBounds(), 8, 200);
        CompositeFloatOverLayer(BorrowPlanes(image->layer->planes), image->GetImageBounds(),
                                {.document = *image,
                                 .planes = BorrowPlanes(source->layer->planes),
                                 .mask = mask.get(),
                                 .controls = InMode(blend)});
        return PixelAt(*image, {2, 2});
    };
    // Alpha channels are left out: a flat one is laid on in the normal mode whatever the float's.
    const std::pair<ImageMode, Pixel> colors[] = {{kModeGrayscale, {37}},
                                                  {kModeRGB, {37, 210, 120}},
                                                  {kModeCMYK, {37, 210, 120, 10}},
                                                  {kModeLab, {37, 210, 120}}};
    for (const auto& [mode, over] : colors) {
        // Relies on the blend modes being numbered without gaps between these two.
        for (int number = kBlendNormal; number <= kBlendPaintedColor; ++number) {
            if (number == kBlendDissolve) continue;
            EXPECT_EQ(blend(mode, over, BlendMode(number), true), blend(mode, over, BlendMode(number), false))
                << "image mode " << mode << ", blend mode " << number;
        }
    }
}

}  // namespace
}  // namespace kv
