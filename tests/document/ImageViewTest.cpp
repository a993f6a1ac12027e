// The view's channels, its window, zooming, the rulers and the readouts.
#include "document/ImageWindow.h"
#include "document/Info.h"
#include "document/RulerScale.h"
#include "document/Zoom.h"
#include "document/info/InfoPalette.h"
#include "engine/geometry/SubPixel.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/views/Scroller.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/MainWindow.h"
#include "platform/toolbox/Menus.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using ImageViewTest = ImageTest;

// The image has four channels, bits 0 to 3 of a set. Bits above those are dropped, so 0b11000
// becomes 0b1000, and when nothing is left of the first set, as with 0b10000, the second set takes
// its place. A third value of 3 takes channel 3 out of the second set; if no other channel is left
// then, the three colour channels come back and the third value goes. A third value of 9 names no
// channel of this image and is dropped.
TEST_F(ImageViewTest, ChannelChoicesFollowTheDocument) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {10, 10}, {1, 2, 3, 4}));
    const std::pair<ViewChannels, ViewChannels> cases[] = {
        {{0b11000, 0b10001}, {0b1000, 0b0001}},     {{0b10000, 0b0110}, {0b0110, 0b0110}},
        {{0b1001, 0b1000, 3}, {0b1001, 0b0001, 3}}, {{0b1000, 0b1000, 3}, {0b0111, 0b0111}},
        {{0b0001, 0b0001, 9}, {0b0001, 0b0001}},
    };
    for (const auto& [wanted, expected] : cases) EXPECT_EQ(view.NormalizeViewChannels(wanted), expected);

    // The three colour channels together go by the name of the mode, two of them by the first
    // one's name with an ellipsis, and the extra channel by its number counted from one, so bit 3
    // reads #4. Of these targets, that extra channel alone has options to offer.
    const std::tuple<ChannelSet, const char*, bool> targets[] = {
        {0b0111, "(RGB, 1:1)", false}, {0b0101, "(Red…, 1:1)", false}, {0b1000, "(#4, 1:1)", true}};
    for (const auto& [target, title, hasOptions] : targets) {
        view.SetTargetChannels(target, true);
        // The menus are set up again after each change of target, so that the enabled state asked
        // for below belongs to this target and not to the one before.
        Application().SetUpMenus();
        EXPECT_TRUE(view.GetWindow()->GetTitle().ends_with(title)) << view.GetWindow()->GetTitle();
        EXPECT_EQ(IsCommandEnabled(kCmdChannelOptions), hasOptions);
    }
}

TEST_F(ImageViewTest, WindowFitsItsImageAndCentresASmallOne) {
    TImageView& small = OpenImage(NewFlatImage(kModeGrayscale, {50, 50}, {0}));
    // Points are given as v, h. The window is wider than 50 columns need, so the image is centred:
    // 7 above and below make 64 rows, 39 on both sides make 128 columns, and 15 of the window
    // remain both ways.
    EXPECT_EQ(small.GetWindow()->Size(), (Point{79, 143}));
    EXPECT_EQ(small.LocalToRoot({}), (Point{7, 39}));

    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {200, 300}, {0}));
    TImageWindow& window = *view.ImageWindow();
    // A further window opens 8 pixels down and 8 to the right of the one before, so that it does
    // not cover it wholly.
    EXPECT_EQ(window.Location() - small.GetWindow()->Location(), (Point{8, 8}));
    window.SetRulersShown(true);
    // Showing the rulers must enlarge the window and not eat into the image: its 200 rows and 300
    // columns stay in view, and the window is 31 larger both ways.
    EXPECT_EQ(view.GetVisibleRect(), (VRect{0, 0, 200, 300}));
    EXPECT_EQ(window.Size(), (Point{231, 331}));

    PerformMenuCommand(view, kCmdZoomIn);
    EXPECT_EQ(view.GetVisibleRect(), (VRect{0, 0, 400, 600}));
    // At 16 the view measures 3200 by 4800, so no fixed size is expected here, just the one that
    // the window itself takes for ideal.
    view.SetMagnification(16, true);
    EXPECT_TRUE(window.IsWindowAtIdealSize());
    view.SetMagnification(1, true);
    EXPECT_EQ(window.Size(), (Point{231, 331}));
    // A scroll limit of zero shows that nothing of the image is left to scroll to once the window
    // has shrunk back with it.
    EXPECT_EQ(view.GetScroller()->ScrollLimit(), Point{});
}

// A zoom in a full-screen mode leaves the window's size alone; back in the standard mode it fits the image.
TEST_F(ImageViewTest, LeavingAFullScreenModeFitsTheWindowToTheImage) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {200, 300}, {0}));
    TImageWindow& window = *view.ImageWindow();
    window.SetScreenMode(ScreenMode::fullWithMenuBar);
    PerformMenuCommand(view, kCmdZoomOut);
    window.SetScreenMode(ScreenMode::standard);
    // One step out from 1 is -2, half size, so the image takes 100 by 150 and the window 15 more
    // both ways, as there are no rulers. The size follows the magnification chosen in full screen,
    // not the one the window had before it.
    EXPECT_EQ(window.Size(), (Point{115, 165}));
    EXPECT_TRUE(window.IsWindowAtIdealSize());
}

TEST_F(ImageViewTest, TheLargestImageOpensReducedAndZoomsAboutItsCentre) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {kMaxImageSide, kMaxImageSide}, {0}));
    EXPECT_EQ(view.Magnification(), -16);
    // The rectangle is 20 pixels a side, small enough for the largest magnification, and its
    // middle, 29010 down and 28010 across, must come to the middle of the view. At 16 that place
    // lies at 464160, 448160 in view pixels, far more than 16 bits can hold.
    ZoomToRect(view, {29000, 28000, 29020, 28020}, false);
    EXPECT_EQ(view.Magnification(), 16);
    EXPECT_EQ(view.MapViewPointToImage(view.GetViewCenter()), (VPoint{29010, 28010}));
    PerformMenuCommand(view, kCmdZoomOut);
    EXPECT_EQ(view.MapViewPointToImage(view.GetViewCenter()), (VPoint{29010, 28010}));
}

// A magnification of -n means one n-th, so 0 and -1 do not exist and a step out from 1 lands on
// -2. A click doubles or halves instead: -3 goes out to -6, and in to -2, since the exact -1.5 is
// no magnification; in the same way 3 halves to 2.
TEST(Zoom, StepsSkipTheMagnificationsThatDoNotExist) {
    // From, then one step in and out, then a click in and out.
    const int cases[][5] = {
        {1, 2, -2, 2, -2}, {-2, 1, -3, 1, -4}, {-3, -2, -4, -2, -6}, {3, 4, 2, 6, 2}, {2, 3, 1, 4, 1}};
    for (const auto& [from, stepIn, stepOut, clickIn, clickOut] : cases) {
        EXPECT_EQ(StepMagnification(from, false), stepIn);
        EXPECT_EQ(StepMagnification(from, true), stepOut);
        EXPECT_EQ(DoubleMagnification(from, false), clickIn);
        EXPECT_EQ(DoubleMagnification(from, true), clickOut);
    }
    // The tighter side decides: 400 / 50 allows 8, but 400 / 100 allows just 4.
    EXPECT_EQ(MagnificationToFit({50, 100}, {400, 400}), 4);
    // A reduction is rounded towards the smaller image: 1000 / 400 is 2.5, and at -2 the long side
    // would still take 500, so the answer is -3.
    EXPECT_EQ(MagnificationToFit({10, 1000}, {400, 400}), -3);
}

TEST(RulerScale, DividesEachUnitItsOwnWay) {
    const RulerScale inches = ComputeRulerScale(kRulerInches, 72, 1);
    // An inch is 72 screen pixels here and is cut into eighths, which puts the ticks 9 apart.
    EXPECT_EQ(inches.tickSpacing, 9);
    // The length of a tick tells what it divides: an eighth gets 2, a quarter 3, a half 5 and a
    // whole inch 14. Ticks before the origin have negative numbers and follow the same pattern.
    EXPECT_EQ((std::vector{inches.TickLength(1), inches.TickLength(2), inches.TickLength(-4),
                           inches.TickLength(8)}),
              (std::vector{2, 3, 5, 14}));
    // Sixteen eighths before the origin is two inches, and the label leaves out the sign.
    EXPECT_EQ(inches.Label(-16), 2);

    // In pixels the resolution of 300 plays no part. A tick every 10 screen pixels is one every 5
    // image pixels at magnification 2, so tick 5000 is labelled 25000.
    const RulerScale pixels = ComputeRulerScale(kRulerPixels, 300, 2);
    EXPECT_EQ(pixels.tickSpacing, 10);
    EXPECT_EQ(pixels.TickLength(2), 5);
    EXPECT_EQ(pixels.Label(5000), 25000);
}

TEST(RulerScale, LabelsAreTrueAndNeverCrowded) {
    for (int unit = kRulerPixels; unit <= kRulerPicas; ++unit) {
        for (const double resolution : {1.0, 72.0, 300.0, 9999.0}) {
            for (const int magnification : {-16, -3, 1, 5, 16}) {
                const RulerScale scale = ComputeRulerScale(unit, resolution, magnification);
                // Image pixels in one unit, indexed by the unit itself, so the order must be that
                // of the ruler constants: pixels, inches, centimetres, points, picas.
                const double pixelsInUnit[] = {1, resolution, resolution / 2.54, resolution / 72,
                                               resolution / 6};
                const double zoom = magnification > 0 ? magnification : -1.0 / magnification;
                // The first divisor is the number of ticks from one label to the next, so this is
                // the distance between labels in screen pixels.
                const double labelSpacing = scale.tickSpacing * scale.tickDivisors[0];
                EXPECT_GE(scale.tickSpacing, 5);
                EXPECT_GE(labelSpacing, 32);
                // The drawn distance must equal what the label claims, or the ruler would drift
                // away from the image as it goes on. For inches at 72 and magnification 1, both
                // sides come to 72.
                EXPECT_NEAR(labelSpacing, scale.labelStep * pixelsInUnit[unit] * zoom, 1e-6);
            }
        }
    }
}

// Joins the labels and values of the display in the order shown, with a space after each line, so
// that a test can compare the whole readout at once. A line without a value still leaves its
// label, as in "R: ".
std::string ShownText() {
    std::string text;
    for (const InfoGroup& group : ShownInfoDisplay())
        for (const InfoLine& line : group.lines) text += line.label + line.value + " ";
    return text;
}

TEST_F(ImageViewTest, PageKeysScrollByAScreenfulAndHomeAndEndGoToTheCorners) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {3000, 2000}, {0}));
    view.SetMagnification(1, false);
    TScroller& scroller = *view.GetScroller();
    // Sends one key straight to the view and returns where the scroller stands afterwards. The
    // character is set both in the event and in its record, so the two agree.
    const auto press = [&](int character) {
        const Owned<TToolboxEvent> key = New<TToolboxEvent>();
        key->character = character;
        key->record = {.kind = kKeyDownEvent, .message = character};
        view.HandleKey(*key);
        return scroller.Origin();
    };
    // A page is 10 pixels less than the visible height, so a strip of the last screenful stays in
    // sight.
    const int page = scroller.Size().v - 10;
    // With less than 1000 rows visible, at least 2000 of the 3000 can be scrolled, which leaves
    // room for two full pages; otherwise the second one would stop at the limit and the sum below
    // would fail.
    ASSERT_LT(scroller.Size().v, 1000);

    EXPECT_EQ(press(kEndKey), scroller.ScrollLimit());
    EXPECT_EQ(press(kHomeKey), VPoint{});
    EXPECT_EQ(press(kPageDownKey), (VPoint{page, 0}));
    EXPECT_EQ(press(kPageDownKey), (VPoint{2 * page, 0}));
    EXPECT_EQ(press(kPageUpKey), (VPoint{page, 0}));
    EXPECT_EQ(press(kHomeKey), VPoint{});
    // A page up from the top is held at zero instead of going negative.
    EXPECT_EQ(press(kPageUpKey), VPoint{});
}

TEST_F(ImageViewTest, ReadoutsMeasureFromTheRulersOrigin) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {100, 100}, {10, 20, 30}));
    view.SetMagnification(2, false);
    // The origin is in image pixels, row 10 and column 30, whatever the magnification.
    view.Document().rulerOrigin = {10, 30};
    const InfoOptions before = GetInfoOptions();
    PerformMenuCommand(view, kCmdInfoPalette);
    // The info options do not belong to this view, so they are put back on the way out, and the
    // same menu command that opened the palette closes it.
    const OnExit restore([&] {
        SetInfoOptions(before);
        PerformMenuCommand(view, kCmdInfoPalette);
    });
    PerformMenuCommand(view, kCmdInfoPixels);
    PerformMenuCommand(view, kCmdSecondReadoutRGB);  // the same as the first, so it is left out

    // At magnification 2, view point 41, 40 lies in image row 20 and column 20, so Y is 20 - 10
    // and X is 20 - 30.
    ShowCursorInfo(view, {41, 40});
    EXPECT_EQ(ShownText(), "R:10 G:20 B:30 X:-10 Y:10 ");
    // Zoomed in, every point of a pixel reads that pixel, left of the origin as right of it.
    for (const auto& [h, x] : {std::pair{38, "-11"}, {39, "-11"}, {59, "-1"}, {60, "0"}, {61, "0"}}) {
        // The division by the magnification must round down before the origin is taken off: 39
        // falls in column 19, which is -11. Halving the distance 39 - 60 and cutting it towards
        // zero would give -10.
        ShowCursorInfo(view, {41, h});
        EXPECT_EQ(ShownText(), "R:10 G:20 B:30 X:" + std::string(x) + " Y:10 ") << h;
    }
    // Row 200 / 2 is 100, one past the last, so colour and position stay blank while the distances
    // are still shown. The drag of 8 up and 6 right becomes 4 and 3 image pixels, hence a length
    // of 5 and an angle of 53.1 degrees, counted upwards.
    ShowDragInfo(view, {200, 0}, {-8, 6}, InfoSpace::viewPixels);
    EXPECT_EQ(ShownText(), "R: G: B: X: Y: ΔX:3 ΔY:-4 A:53.1° D:5.00 ");
    {
        // While this object lives, a new cursor position does not reach the display, which still
        // shows the blanks left by the drag.
        const SuspendInfoUpdates suspended;
        ShowCursorInfo(view, {41, 40});
        EXPECT_TRUE(ShownText().starts_with("R: "));
    }
    ShowRectInfo(view, {41, 40}, {25, 65}, {144, 72}, InfoSpace::viewPixels);
    // The unit is changed after the readout was given, and the display follows. At 72 pixels an
    // inch, Y is (20.5 - 10) / 72 = 0.146, the half pixel included, whereas the second point
    // counts whole pixels, 12 - 10 and 32 - 30, giving 0.028. The size of 144 by 72 view pixels is
    // 72 by 36 in the image.
    PerformMenuCommand(view, kCmdInfoInches);
    EXPECT_EQ(ShownText(), "R:10 G:20 B:30 X:-0.139 Y:0.146 X:0.028 Y:0.028 W:0.500 H:1.000 ");
}

// The actual colour of one channel of an RGB image is the level of that channel in red, green and blue
// alike; of one ink of a CMYK image, the gray of that ink.
TEST_F(ImageViewTest, TheActualColorOfOneChannelIsThatChannelsLevel) {
    TImageView& rgb = OpenImage(NewFlatImage(kModeRGB, {10, 10}, {10, 200, 30}));
    const InfoOptions before = GetInfoOptions();
    PerformMenuCommand(rgb, kCmdInfoPalette);
    const OnExit restore([&] {
        SetInfoOptions(before);
        PerformMenuCommand(rgb, kCmdInfoPalette);
    });
    PerformMenuCommand(rgb, kCmdInfoPixels);
    // Channel 3 does not exist in this image, so adding it to the target changes nothing. With two
    // colour channels as target, the missing one counts as 0 instead of turning the colour gray.
    for (const auto& [target, shown] :
         {std::pair{ChannelSetOf(1), "R:200 G:200 B:200 C:0% M:0% Y:0% K:"},
          {ChannelSetOf(1) | ChannelSetOf(3), "R:200 G:200 B:200 C:0% M:0% Y:0% K:"},
          {ChannelSetOf(0) | ChannelSetOf(2), "R:10 G:0 B:30 C:"}}) {
        rgb.SetTargetChannels(target, false);
        ShowCursorInfo(rgb, {5, 5});
        EXPECT_TRUE(ShownText().starts_with(shown)) << ShownText();
    }
    // A CMYK sample of 255 means no ink, so 51 is one fifth of the way up from full ink and reads
    // as 80%.
    TImageView& cmyk = OpenImage(NewFlatImage(kModeCMYK, {10, 10}, {255, 255, 255, 51}));
    cmyk.SetTargetChannels(ChannelSetOf(3), false);
    ShowCursorInfo(cmyk, {5, 5});
    EXPECT_TRUE(ShownText().starts_with("K:80% C:0% M:0% Y:0% K:80% ")) << ShownText();
}

// A drag that reports the middle of the screen pixel under the pointer, as the line tool does, reads the
// colour of the image pixel that holds that middle, up to the last column and row of the image.
TEST_F(ImageViewTest, AReadoutAtTheMiddleOfAScreenPixelReadsThePixelThatHoldsIt) {
    // Noise gives neighbouring pixels different colours, so a readout taken from the wrong one
    // shows up; in a flat image it would pass.
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {3, 3}));
    const InfoOptions before = GetInfoOptions();
    PerformMenuCommand(view, kCmdInfoPalette);
    const OnExit restore([&] {
        SetInfoOptions(before);
        PerformMenuCommand(view, kCmdInfoPalette);
    });
    PerformMenuCommand(view, kCmdInfoPixels);
    PerformMenuCommand(view, kCmdFirstReadoutRGB);
    PerformMenuCommand(view, kCmdSecondReadoutRGB);

    for (const int magnification : {1, 2, 4}) {
        view.SetMagnification(magnification, false);
        // Fine coordinates have 32 units to an image pixel. Half a screen pixel is therefore 16
        // units at magnification 1, 8 at 2 and 4 at 4.
        const int half = magnification >= 2 ? 16 / magnification : 16;
        const int side = magnification >= 2 ? magnification : 1;
        for (const VPoint pixel : {VPoint{0, 0}, VPoint{1, 2}, VPoint{2, 1}, VPoint{2, 2}}) {
            const std::vector<int> rgb = PixelAt(view.Document(), pixel);
            const std::string expected = "R:" + std::to_string(rgb[0]) + " G:" + std::to_string(rgb[1]) +
                                         " B:" + std::to_string(rgb[2]) + " X:" + std::to_string(pixel.h) +
                                         " Y:" + std::to_string(pixel.v) + " ";
            // Each screen pixel of the image pixel, the last one too.
            for (const int step : {0, side - 1}) {
                // At magnification 4 the last screen pixel has its middle at 3 * 32 / 4 + 4 = 28
                // of 32. Rounding to the nearest pixel would go on to the next one, which for
                // column 2 lies outside the image.
                const VPoint middle =
                    PixelToSubPixel(pixel) + VPoint{step * 32 / side + half, step * 32 / side + half};
                ShowDragInfo(view, middle, {}, InfoSpace::imageFine);
                EXPECT_TRUE(ShownText().starts_with(expected))
                    << ShownText() << " at " << magnification << ", " << pixel.v << " " << pixel.h;
            }
        }
    }
}

// Folded, the palette takes what it is to show without drawing it, and it shows that once it is unfolded;
// shrunk, it keeps its height likewise.
TEST_F(ImageViewTest, AnInfoPaletteUnfoldsToWhatChangedWhileItWasFolded) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {100, 100}, {10, 20, 30}));
    const InfoOptions before = GetInfoOptions();
    PerformMenuCommand(view, kCmdInfoPalette);
    const OnExit restore([&] {
        SetInfoOptions(before);
        PerformMenuCommand(view, kCmdInfoPalette);
    });
    auto* const palette = dynamic_cast<TInfoPalette*>(
        DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::info))->FrameworkWindow());
    // A failed assertion returns from the test here, and the guard above still restores the
    // options and closes the palette.
    ASSERT_NE(palette, nullptr);
    ShowCursorInfo(view, {5, 5});
    const int tall = palette->Size().v;

    palette->PlatformWindow()->ToggleFolded();
    InfoOptions positionAlone = before;
    positionAlone.showReadout = {false, false};
    // Both colour readouts go while the palette is folded, so its content becomes lower at a time
    // when its window cannot show it.
    SetInfoOptions(positionAlone);
    palette->PlatformWindow()->ToggleFolded();
    EXPECT_EQ(palette->Size(), palette->GetContentSize());
    EXPECT_LT(palette->Size().v, tall);

    // Shrunk to its caption by a double click, it stays so while the readouts change under it.
    SetInfoOptions(before);
    // The same call shrinks the palette and, made again below, brings it back to full height. The
    // readouts were restored just before, so that height is once more the one measured at the
    // start.
    palette->ZoomPalette(false);
    const VPoint shrunk = palette->Size();
    ASSERT_LT(shrunk.v, tall);
    ShowCursorInfo(view, {6, 6});
    EXPECT_EQ(palette->Size(), shrunk);
    palette->ZoomPalette(false);
    EXPECT_EQ(palette->Size().v, tall);
}

TEST(InfoFormat, LongLengthsLoseDecimalsAndNothingElse) {
    // A length has 320 units to a pixel and the resolution carries 16 fraction bits, so this is
    // one pixel an inch. Of the usual three decimals, two are left at 30000 inches and none at
    // 34560000 points.
    EXPECT_EQ(FormatLengthScaled(-30000 * 320, kRulerInches, false, 1 << 16), "-30000.00");
    EXPECT_EQ(FormatLengthScaled(-480000 * 320, kRulerPoints, false, 1 << 16), "-34560000");
    EXPECT_EQ(FormatLengthScaled(72 * 320, kRulerCentimeters, false, 72 << 16), "2.54");
    // Angles are in tenths of a degree, and half a turn reads as positive from either side.
    EXPECT_EQ(FormatAngle(-1800), "180.0°");
}

TEST(InfoFormat, APreviewShowsPairs) {
    InfoRecord record;
    record.color = {RGBColorValue(128, 0, 0)};
    record.adjustedColor = {RGBColorValue(140, 0, 0)};
    EXPECT_EQ(FormatInfoDisplay(record, {})[0].lines[0].value, "128/140");
}

// An adjusted colour that the inks cannot print is marked in every readout whose values have a sign to
// give up for the mark, and the colour before it only in the inks.
TEST_F(ImageViewTest, APreviewMarksAnAdjustedColorThatCannotBePrinted) {
    InfoRecord record;
    record.color = {RGBColorValue(30, 30, 100)};
    record.adjustedColor = {RGBColorValue(10, 10, 212)};
    // Both readouts get the same mode, and the values of the first group are joined without their
    // labels.
    const auto shown = [&](ReadoutMode mode) {
        InfoOptions options;
        options.modes = {mode, mode};
        const InfoDisplay display = FormatInfoDisplay(record, options);
        std::string text;
        for (const InfoLine& line : display[0].lines) text += line.value + " ";
        return text;
    };
    // The adjusted colour has a saturation of 202 / 212 = 95% and a brightness of 212 / 255 = 83%.
    // The mark stands where the degree or percent sign would, so the text grows no longer; plain
    // RGB levels have no sign and go unmarked.
    EXPECT_EQ(shown(kReadoutHSB), "240°/240! 70%/95! 39%/83! ");
    EXPECT_EQ(shown(kReadoutGray), "84%/74! ");
    EXPECT_EQ(shown(kReadoutRGB), "30/10 30/10 100/212 ");
    EXPECT_EQ(shown(kReadoutCMYK), "100%/98! 100%/92! 17%/0! 4%/0! ");
    // With the two exchanged, the unprintable colour is the one before the adjustment, and in HSB
    // no mark may appear.
    std::swap(record.color, record.adjustedColor);
    EXPECT_EQ(shown(kReadoutHSB), "240°/240° 95%/70% 83%/39% ");
}

}  // namespace
}  // namespace kv
