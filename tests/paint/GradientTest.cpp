#include "paint/gradient/Gradient.h"

#include "PaintFixture.h"
#include "platform/base/Errors.h"

namespace kv {
namespace {

TEST(Gradient, TheProfileRunsFromStartToEndAndSkewMovesItsMiddle) {
    const GradientProfile even = BuildGradientProfile({});
    EXPECT_EQ(even.front(), 0);
    EXPECT_EQ(even.back(), kGradientSteps);
    EXPECT_EQ(even[2048], 2048);
    EXPECT_TRUE(std::ranges::is_sorted(even));
    for (int step = 0; step <= kGradientSteps; ++step) ASSERT_NEAR(even[step] + even[4096 - step], 4096, 2);

    const GradientProfile early = BuildGradientProfile({.skew = 25});
    EXPECT_NEAR(std::ranges::lower_bound(early, 2048) - early.begin(), 1024, 40);

    const GradientProfile held = BuildGradientProfile({.shape = GradientShape::radial, .offset = 50});
    EXPECT_EQ(held[2047], 0);
    EXPECT_GT(held[2100], 0);
    EXPECT_EQ(held.back(), kGradientSteps);
}

class GradientTest : public PaintTest {};

TEST_F(GradientTest, ABlendGoesFromTheForegroundToTheBackgroundBetweenItsPoints) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {40, 300}, {7, 7, 7}));
    TImageDocument& document = view.Document();
    ExpectUndoable(document, MakeGradientCommand(view, kBlendNormal, 100, {20, 50}, {20, 250}, {}));
    EXPECT_EQ(PixelAt(document, {5, 10}), (std::vector{200, 40, 10}));
    EXPECT_EQ(PixelAt(document, {5, 299}), (std::vector{0, 90, 255}));
    EXPECT_EQ(PixelAt(document, {39, 150}), (std::vector{100, 65, 133}));

    // Radial around the start, at half opacity, and only where the selection is. The foreground fills the
    // inner half of the radius.
    const std::vector<int> inside = PixelAt(document, {20, 110}), outside = PixelAt(document, {20, 200});
    SelectRectangle(document, {0, 0, 40, 150});
    ExpectUndoable(document, MakeGradientCommand(view, kBlendNormal, 50, {20, 100}, {20, 150},
                                                 {.shape = GradientShape::radial, .offset = 50}));
    const std::vector<int> foreground{200, 40, 10};
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(PixelAt(document, {20, 110})[channel], (inside[channel] + foreground[channel]) / 2, 1);
    EXPECT_EQ(PixelAt(document, {20, 200}), outside);
}

TEST_F(GradientTest, AnAlphaChannelBesideTheColorsStaysWhiteAndFarPointsAreRefused) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {40, 300}, {7, 7, 7, 30}));
    view.SetTargetChannels(ChannelSetOf(0) | ChannelSetOf(1) | ChannelSetOf(2) | ChannelSetOf(3), false);
    Perform(
        MakeGradientCommand(view, kBlendNormal, 100, {0, 0}, {0, 300}, {.space = GradientSpace::hueOneWay}));
    EXPECT_EQ(PixelAt(view.Document(), {0, 0}), (std::vector{200, 40, 10, 255}));

    EXPECT_THROW(Perform(MakeGradientCommand(view, kBlendNormal, 100, {0, -32000 + 299}, {0, 10}, {})),
                 Failure);
}

}  // namespace
}  // namespace kv
