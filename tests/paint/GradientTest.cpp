#include "paint/gradient/Gradient.h"

#include "PaintFixture.h"
#include "document/info/InfoPalette.h"
#include "paint/ToolSlot.h"
#include "paint/ToolsPalette.h"
#include "platform/base/Commands.h"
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

class GradientTest : public PaintTest {
protected:
    // Drags the gradient tool through points of the view, which may lie between the pixels of a zoomed image.
    static void DragInView(TImageView& view, const std::vector<VPoint>& points, unsigned modifiers) {
        const DeferredDeletion deferred;
        host::automation::Gesture gesture{{}, modifiers, view.GetWindow()->ViewHandle(), 1, -1};
        for (const VPoint point : points) gesture.path.push_back(ToHost(view.LocalToScreen(point)));
        host::automation::Drag(gesture);
        ToolboxEventRecord record;
        while (!TakeMouseEvent(kMouseDownMask, record)) {
        }
        ToolsPalette()->SlotOfTool(8)->Tool()->MouseDownInImage(view, view.ScreenToLocal(record.where),
                                                                *MakeToolboxEventFromRecord(record));
        ProcessQueuedEvents();
    }
};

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

// Levels worked out by hand from the midpoint's curve, the position of each pixel along the drag (or its
// distance from the centre) and the ramp from the foreground to the background.
TEST_F(GradientTest, SkewAndRadialOffsetPlaceEachLevelWhereTheArithmeticSays) {
    const struct {
        GradientOptions options;
        VPoint start, end;
        std::vector<std::pair<VPoint, std::vector<int>>> pixels;
    } cases[] = {
        {{.skew = 30},
         {5, 5},
         {50, 180},
         {{{0, 0}, {200, 40, 10}},
          {{20, 60}, {97, 66, 136}},
          {{30, 100}, {61, 75, 181}},
          {{45, 150}, {22, 85, 228}},
          {{63, 199}, {0, 90, 255}}}},
        {{.skew = 87},
         {0, 20},
         {0, 180},
         {{{10, 60}, {175, 46, 41}}, {{10, 100}, {149, 53, 73}}, {{10, 179}, {40, 80, 206}}}},
        {{.shape = GradientShape::radial, .skew = 70, .offset = 30},
         {32, 100},
         {60, 140},
         {{{32, 100}, {200, 40, 10}},
          {{32, 110}, {200, 40, 10}},
          {{32, 120}, {180, 45, 35}},
          {{20, 80}, {167, 48, 51}},
          {{40, 130}, {136, 56, 88}},
          {{50, 140}, {59, 75, 183}},
          {{0, 199}, {0, 90, 255}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        TImageView& view = OpenImage(NewFlatImage(kModeRGB, {64, 200}, {7, 7, 7}));
        Perform(MakeGradientCommand(view, kBlendNormal, 100, c.start, c.end, c.options));
        for (const auto& [pixel, levels] : c.pixels)
            EXPECT_EQ(PixelAt(view.Document(), pixel), levels) << pixel.v << ", " << pixel.h;
    }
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

// At 200% a press may fall half a pixel from a pixel's corner. The blend runs between whole pixels, which
// Shift keeps at 45 degrees, and the info palette measures that drag. The press rounded one way and the end
// the other, and the blend leaned a pixel off the diagonal.
TEST_F(GradientTest, ShiftKeepsADragAtFortyFiveDegreesBetweenWholePixelsWhenZoomedIn) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {60, 60}, {7, 7, 7}));
    view.SetMagnification(2, true);
    const InfoOptions before = GetInfoOptions();
    PerformMenuCommand(view, kCmdInfoPalette);
    const OnExit restore([&] {
        SetInfoOptions(before);
        PerformMenuCommand(view, kCmdInfoPalette);
    });
    PerformMenuCommand(view, kCmdInfoPixels);

    const VPoint corner = view.MapImagePointToView({20, 20});
    DragInView(view, {corner + VPoint{1, 0}, corner + VPoint{10, 9}}, host::MK_SHIFT);
    std::string shown;
    for (const InfoGroup& group : ShownInfoDisplay())
        for (const InfoLine& line : group.lines) shown += line.label + line.value + " ";
    EXPECT_NE(shown.find("ΔX:4 ΔY:4 A:-45.0° D:5.66"), std::string::npos) << shown;

    EXPECT_EQ(PixelAt(view.Document(), {21, 20}), foreground);
    EXPECT_EQ(PixelAt(view.Document(), {25, 24}), background);
    for (int v = 10; v < 40; ++v)
        for (int h = 11; h < 40; ++h)
            ASSERT_EQ(PixelAt(view.Document(), {v, h}), PixelAt(view.Document(), {v + 1, h - 1}))
                << v << ", " << h;
}

}  // namespace
}  // namespace kv
