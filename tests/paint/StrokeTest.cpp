/*
 * Drives the painting tools with real mouse gestures and compares the pixels they leave with
 * levels worked out by hand. The tools are shared by the whole program, so a brush, mode, fade or
 * option set in a test stays in force for its later strokes, and the fixture puts back the
 * settings it saved when the test ends. EveryToolTest runs the tools over several modes and
 * targets, and the tests after it take up one behaviour at a time. Many undo each stroke so that
 * the next starts from the same pixels.
 */
#include "PaintFixture.h"
#include "document/FloatCommands.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "paint/EarlierVersions.h"
#include "paint/brushes/BrushList.h"
#include "paint/stroke/PaintCommand.h"
#include "platform/base/Commands.h"

namespace kv {
namespace {

constexpr Point kSize{330, 400};  // four tiles
// Brush ids as SetBrushId takes them, not sizes.
constexpr int kHard5 = 2;
constexpr int kHard19 = 5;
// SetOwnOption writes these values unchanged into the last byte of the stamp's settings record, so
// their order must match what the tool reads there. The last, 6, is also the highest that the
// record keeps, as StoredSettingsAreClampedToTheirLimits shows.
enum StampOption : uint8_t {
    kAligned,
    kNonAligned,
    kPatternAligned,
    kPatternCentered,
    kSnapshot,
    kSaved,
    kImpressionist
};

// The middle point lies outside the selection that EveryToolTest uses, rows 200 to 279 and columns
// 200 to 289, so the stroke leaves that area and comes back into it.
const std::vector<VPoint> kAcrossTiles{{230, 220}, {290, 300}, {240, 280}};

TImageView& OpenGray(int level) {
    return OpenImage(NewFlatImage(kModeGrayscale, kSize, {level}));
}

// Reads the first channel whatever the mode, so on an RGB image this is red.
int GrayAt(const TImageView& view, VPoint pixel) {
    return PixelAt(view.Document(), pixel)[0];
}

std::vector<int> RowOf(const TImageView& view, int v, int from, int count) {
    std::vector<int> row;
    for (int h = from; h < from + count; ++h) row.push_back(GrayAt(view, {v, h}));
    return row;
}

// Other pixels for the snapshot and the saved version.
void GiveEarlierVersions(TImageDocument& image) {
    // The planes are moved out of a temporary image of the same mode and size. Both must agree
    // with the image, or the tools that read the saved version refuse to paint.
    image.snapshotPlanes = std::move(NewNoiseImage(image.Mode(), kSize, 0, 20)->layer->planes);
    image.snapshotBounds = image.GetImageBounds();
    image.revertPlanes = std::move(NewNoiseImage(image.Mode(), kSize, 0, 30)->layer->planes);
    image.revertMode = image.Mode();
}

// With floatOfOtherChannels the float is made while channel 0 alone is the target, and the view's
// channels are reset afterwards, so the stroke has the usual targets over a float made from fewer.
enum class Target { image, selection, floating, floatOfOtherChannels };

class EveryToolTest : public PaintTest, public testing::WithParamInterface<std::pair<ImageMode, Target>> {};

TEST_P(EveryToolTest, PaintsOnlyWhereItMayAndUndoesToTheByte) {
    const auto [mode, target] = GetParam();
    TImageView& view = OpenImage(NewNoiseImage(mode, kSize));
    TImageDocument& image = view.Document();
    GiveEarlierVersions(image);
    SelectRectangle(image, {0, 0, 30, 40});
    PerformMenuCommand(view, kCmdDefinePattern);
    SetCloneSource(view, {30, 30});
    const VRect selected{200, 200, 280, 290};

    std::vector<std::pair<TPaintingTool*, uint8_t>> tools{{&PencilTool(), 0},
                                                          {&PaintbrushTool(), 0},
                                                          {&AirbrushTool(), 0},
                                                          {&EraserTool(), 0},
                                                          {&MagicEraserTool(), 0}};
    for (const uint8_t option : {kAligned, kPatternCentered, kSnapshot, kSaved})
        tools.emplace_back(&StampTool(), option);
    if (mode != kModeBitmap) tools.emplace_back(&StampTool(), kImpressionist);
    // These tools refuse the colours of an indexed image, which
    // ARefusedStrokeLeavesTheLastOneToUndo checks.
    if (mode != kModeBitmap && mode != kModeIndexed)
        for (TPaintingTool* tool : {&SmudgeTool(), &BlurTool(), &SharpenTool(), &DodgeTool(), &BurnInTool()})
            tools.emplace_back(tool, 0);

    for (const auto& [tool, option] : tools) {
        SCOPED_TRACE(testing::Message() << "command " << tool->Kind().command << ", option " << +option);
        if (tool == &StampTool()) SetOwnOption(*tool, option);
        // Each pass undoes only its stroke, so a float made in the first pass is still there for
        // the later ones, while a plain selection is made anew each time.
        if (target != Target::image && !image.GetFloat()) {
            SelectNoise(image, selected);
            if (target == Target::floatOfOtherChannels) view.SetTargetChannels(ChannelSetOf(0), false);
            if (target != Target::selection) Perform(MakeFloatCommand(view, true));
            view.ResetViewChannels();
        }
        const ImageState before(image);
        ExpectUndoableChange(image, [&, tool = tool] { Stroke(view, *tool, kAcrossTiles); });

        // Putting the old pixels back where paint may go leaves no difference.
        const VRect reach = target == Target::image ? VRect{170, 160, 330, 360} : selected;
        for (int channel = 0; channel < image.ChannelCount(); ++channel) {
            const Owned<TVMArray> old =
                NewArrayOfBytes(before.bounds, image.Depth(), before.channels[channel]);
            const Owned<TVMArray> now = DuplicateVMArray(*image.GetDocumentPlane(channel));
            CopyArrayRect(*now, reach, false, *old);
            EXPECT_TRUE(BytesOfArray(*now) == before.channels[channel]);
        }
        // ExpectUndoableChange ends with the stroke redone, so one more toggle gives the next tool
        // the unpainted pixels.
        UndoOrRedo();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Painting, EveryToolTest,
    testing::Values(std::pair{kModeRGB, Target::image}, std::pair{kModeCMYK, Target::selection},
                    std::pair{kModeLab, Target::floating}, std::pair{kModeRGB, Target::floatOfOtherChannels},
                    std::pair{kModeIndexed, Target::image}, std::pair{kModeBitmap, Target::image},
                    std::pair{kModeBitmap, Target::selection}));

TEST_F(PaintTest, AFastStrokeHasNoGapsAndTheScreenShowsIt) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {255, 255, 255}));
    // Draws the window before any paint, so that the strokes are added to a screen that already
    // shows the image.
    view.UpdateNow();
    Stroke(view, PencilTool(), {{10, 10}, {310, 310}});
    // The gesture has only two points, so the pixels between them must come from the stroke
    // itself. Pixel (100, 101), right beside the diagonal, stays white.
    for (int step = 10; step <= 310; ++step)
        ASSERT_EQ(PixelAt(view.Document(), {step, step}), foreground) << step;
    EXPECT_EQ(GrayAt(view, {100, 101}), 255);

    PaintbrushTool().SetBrushId(15);
    Stroke(view, PaintbrushTool(), {{150, 60}, {160, 200}, {120, 340}});
    const auto screen = [&] {
        std::vector<host::COLORREF> colors;
        for (int h = 20; h < 380; ++h)
            for (const int v : {130, 190})
                colors.push_back(host::automation::ScreenPixel(ToHost(view.LocalToScreen({v, h}))));
        return colors;
    };
    // First come the colours that painting left on the screen, then those after the whole view is
    // drawn again from the image. A difference would mean that the strokes had updated the screen
    // wrongly or not everywhere.
    const auto whilePainting = screen();
    view.DrawViewAreaNow(view.GetViewExtent());
    EXPECT_TRUE(screen() == whilePainting);
}

TEST_F(PaintTest, OpacityHoldsWithinAStrokeAndUndoTakesBackTheLastOne) {
    TImageView& view = OpenGray(255);
    ResetDefaultColors();
    PaintbrushTool().SetBrushId(kHard19);
    PaintbrushTool().SetPercent(50);
    // The stroke goes out and back over the same pixels, yet black at 50% takes 255 to 127 only
    // once. The separate stroke that crosses it below halves 127 again, to 63.
    Stroke(view, PaintbrushTool(), {{50, 20}, {50, 120}, {50, 20}});
    EXPECT_EQ(GrayAt(view, {50, 70}), 127);

    ExpectUndoableChange(view.Document(), [&] { Stroke(view, PaintbrushTool(), {{20, 70}, {90, 70}}); });
    EXPECT_EQ(GrayAt(view, {50, 70}), 63);
    EXPECT_EQ(view.Document().ChangeCount(), 2);
}

TEST_F(PaintTest, ShiftKeepsAStrokeLevelAndJoinsItToTheLast) {
    TImageView& view = OpenGray(255);
    ResetDefaultColors();
    // The first move is 2 down and 40 across, so Shift holds the stroke to row 50 and the rows of
    // the later points are ignored.
    Stroke(view, PencilTool(), {{50, 20}, {52, 60}, {58, 100}}, host::FSHIFT);
    EXPECT_EQ(RowOf(view, 50, 20, 81), std::vector(81, 0));
    EXPECT_EQ(GrayAt(view, {58, 100}), 255);

    // A Shift click draws a line from the end of the last stroke, (50, 100), and so covers row 70.
    // Once EndPaintContinuation has dropped that end, the click at row 130 joins nothing and row
    // 110 stays white.
    Stroke(view, PencilTool(), {{90, 100}}, host::FSHIFT);
    EXPECT_EQ(GrayAt(view, {70, 100}), 0);
    EndPaintContinuation();
    Stroke(view, PencilTool(), {{130, 100}}, host::FSHIFT);
    EXPECT_EQ(GrayAt(view, {110, 100}), 255);
}

TEST_F(PaintTest, FadesPressureAndAutoErase) {
    TImageView& view = OpenGray(255);
    // Both colours are black, so the rise to white in the first case can only come from the paint
    // thinning out, not from a change to the background colour.
    SetForeAndBackColors(RGBColorValue(0, 0, 0), RGBColorValue(0, 0, 0));
    const auto line = [&](int v, int pressure = -1) {
        EndPaintContinuation();
        Stroke(view, PencilTool(), {{v, 20}, {v, 40}}, 0, pressure);
        return RowOf(view, v, 20, 4);
    };
    // A positive fade runs out into nothing: over 3 steps the white shows through by 0, 1/3, 2/3
    // and all of 255. A negative one runs into the background colour, here from black to white in
    // 2 steps.
    PencilTool().fade = 3;
    EXPECT_EQ(line(10), (std::vector{0, 85, 170, 255}));

    ResetDefaultColors();
    PencilTool().fade = -2;
    EXPECT_EQ(line(20), (std::vector{0, 128, 255, 255}));

    PencilTool().fade = 0;
    PencilTool().pressureVaries = {.opacity = true};
    // Without a pen the pressure is -1, which paints at full strength even though opacity follows
    // pressure.
    EXPECT_EQ(line(30), std::vector(4, 0));
    EXPECT_GT(line(40, 60)[2], line(50, 180)[2]);
    EXPECT_GT(GrayAt(view, {50, 22}), 0);

    // The pencil now looks at the pixel where it starts. Row 30 is still black from the line
    // above, the foreground colour, so the first line paints white; the second starts on white and
    // paints black. The order of these calls matters.
    SetOwnOption(PencilTool(), true);
    EXPECT_EQ(line(30), std::vector(4, 255));
    EXPECT_EQ(line(30), std::vector(4, 0));
}

TEST_F(PaintTest, ModesReachThePixels) {
    const struct {
        // Worked for foreground (200, 40, 10) on gray 100. Multiply gives 200 * 100 / 255 = 78 in
        // red, and screen gives 255 - 55 * 155 / 255 = 222. Hue leaves the gray alone because it
        // has no saturation to turn.
        BlendMode mode;
        std::vector<int> expected;
    } cases[] = {{kBlendDarken, {100, 40, 10}},   {kBlendLighten, {200, 100, 100}},
                 {kBlendHue, {100, 100, 100}},    {kBlendMultiply, {78, 16, 4}},
                 {kBlendScreen, {222, 124, 106}}, {kBlendDissolve, foreground}};
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {100, 100, 100}));
    PaintbrushTool().SetBrushId(kHard19);
    // A fade over 9000 steps towards the background has not begun to show at the first dab, so
    // both rounds expect the same levels.
    for (const int fade : {0, -9000})  // the second collects its colours in planes
        for (const auto& [mode, expected] : cases) {
            // Menu items count from 1 and modes from 0.
            PaintbrushTool().SetModeItem(mode + 1);
            PaintbrushTool().fade = fade;
            Stroke(view, PaintbrushTool(), {{50, 50}});
            EXPECT_EQ(PixelAt(view.Document(), {50, 50}), expected) << mode;
            EXPECT_EQ(PixelAt(view.Document(), {40, 40}), std::vector(3, 100)) << mode;
            UndoOrRedo();
        }

    // On gray, colour and saturation take the foreground's tint and keep the gray's lightness, and luminosity
    // keeps the gray's lack of tint and takes the foreground's lightness.
    const auto spread = [](const std::vector<int>& pixel) {
        return std::ranges::max(pixel) - std::ranges::min(pixel);
    };
    const auto paint = [&](BlendMode mode) {
        PaintbrushTool().SetModeItem(mode + 1);
        PaintbrushTool().fade = 0;
        Stroke(view, PaintbrushTool(), {{50, 50}});
        const std::vector<int> pixel = PixelAt(view.Document(), {50, 50});
        UndoOrRedo();
        return pixel;
    };
    const std::vector<int> color = paint(kBlendColor), luminosity = paint(kBlendLuminosity);
    EXPECT_GT(spread(color), 60);
    EXPECT_GT(color[0], color[1]);
    EXPECT_EQ(spread(luminosity), 0);
    // By the usual weights of 0.3, 0.59 and 0.11 the foreground's lightness is about 85, below the
    // gray's 100.
    EXPECT_LT(luminosity[0], 100);
    EXPECT_EQ(paint(kBlendSaturation), std::vector(3, 100)) << "gray has no hue to saturate";
}

TEST_F(PaintTest, BlurAndSharpenWorkUnderTheTipAndUpToTheEdge) {
    TImageView& view = OpenGray(100);
    for (const VPoint dot : {VPoint{50, 50}, VPoint{0, 0}, kSize - VPoint{1, 1}})
        FillArrayRect(*view.Document().GetDocumentPlane(0), VRect::At(dot, {1, 1}), 164);
    for (TPaintingTool* tool : {&BlurTool(), &SharpenTool()}) {
        tool->SetBrushId(kHard19);
        tool->SetPercent(100);
    }
    // One dab each, however long the click takes.
    const auto dab = [&](TPaintingTool& tool, VPoint pixel) {
        // The method made by the tool decides what is painted, so kCmdBlur serves for sharpening
        // too. The dab must fall between BeginStroke and FinishStroke, and its position is in 1/32
        // pixel. Perform then takes over the command.
        Owned<TPaintCommand> command = MakePaintCommand(kCmdBlur, tool.NewMethod({view, tool}));
        command->BeginStroke();
        command->Method().DabAtPoint({pixel.v * 32, pixel.h * 32}, kFullPressure, false);
        command->FinishStroke();
        Perform(std::move(command));
    };
    dab(SharpenTool(), {50, 50});
    // The dot stands 64 above its surroundings. Sharpening raises it by half of that, to 196, and
    // lowers the pixels beside it by a sixteenth, to 96.
    EXPECT_EQ(RowOf(view, 50, 48, 5), (std::vector{100, 96, 196, 96, 100}));
    // The blur below counts on a dot of 164 again.
    UndoOrRedo();
    dab(BlurTool(), {50, 50});
    // Blurring weighs a 3 by 3 area by 4, 2 and 1 sixteenths for the centre, the sides and the
    // corners: 64 spreads as 16, 8 and 4.
    EXPECT_EQ(RowOf(view, 50, 48, 5), (std::vector{100, 108, 116, 108, 100}));
    EXPECT_EQ(RowOf(view, 49, 48, 5), (std::vector{100, 104, 108, 104, 100}));
    dab(BlurTool(), {1, 1});
    // Beyond the edge the nearest pixel is repeated, so the corner dot counts for itself and three
    // copies: 4 + 2 + 2 + 1 = 9 sixteenths of 64 is 36, giving 136. Its neighbour gets 2 + 1 = 3
    // sixteenths, giving 112.
    EXPECT_EQ(RowOf(view, 0, 0, 3), (std::vector{136, 112, 100}));
    dab(BlurTool(), kSize - VPoint{2, 2});
    EXPECT_EQ(RowOf(view, kSize.v - 1, kSize.h - 3, 3), (std::vector{100, 112, 136}));
}

// The cell is 11 x 13 pixels of noise, which does not repeat.
TEST_F(PaintTest, ThePatternLiesFromTheCornerOrCentredOnThePress) {
    TImageView& view = OpenImage(NewNoiseImage(kModeGrayscale, kSize));
    const VRect cell{10, 20, 21, 33};
    // The image is copied when the lambda is made, before any stamping, so cellAt keeps giving the
    // original noise. A channel's bytes lie row after row, kSize.h to a row.
    const auto cellAt = [&, image = ImageState(view.Document())](VPoint place) {
        const VPoint pixel = cell.TopLeft() + place;
        return int(image.channels[0][size_t(pixel.v * kSize.h + pixel.h)]);
    };
    SelectRectangle(view.Document(), cell);
    PerformMenuCommand(view, kCmdDefinePattern);
    StampTool().SetBrushId(kHard19);

    const VPoint press{100, 150};
    // Aligned, the cell is laid from the image's corner, so the press at (100, 150) shows cell
    // position (1, 7). Centred, it shows the cell's middle, (5, 6), wherever the press falls.
    for (const auto& [option, middle] : {std::pair{kPatternAligned, VPoint{100 % 11, 150 % 13}},
                                         std::pair{kPatternCentered, VPoint{11 / 2, 13 / 2}}}) {
        SetOwnOption(StampTool(), option);
        Stroke(view, StampTool(), {press});
        for (const VPoint step : {VPoint{}, VPoint{1, 2}, VPoint{-3, 4}}) {
            // Adding the cell's size keeps negative steps in range: from row 1, a step of -3 gives
            // (1 - 3 + 11) % 11 = 9.
            const VPoint place{(middle.v + step.v + 11) % 11, (middle.h + step.h + 13) % 13};
            EXPECT_EQ(GrayAt(view, press + step), cellAt(place)) << +option << " " << step.v << "," << step.h;
        }
        UndoOrRedo();
    }
}

TEST_F(PaintTest, SmudgeCarriesPixelsAlong) {
    TImageView& view = OpenGray(255);
    ResetDefaultColors();
    FillArrayRect(*view.Document().GetDocumentPlane(0), {0, 0, 100, 50}, 30);
    SmudgeTool().SetBrushId(kHard19);
    SmudgeTool().SetPercent(100);
    // At 100% the tip lays down what it took up without mixing in what lies below, so the 30 from
    // the left block runs on unchanged to column 199.
    Stroke(view, SmudgeTool(), {{50, 30}, {50, 200}});
    EXPECT_EQ(RowOf(view, 50, 30, 170), std::vector(170, 30));

    // With Alt the tip starts out loaded with the foreground colour, black here, though row 150 is
    // all white.
    Stroke(view, SmudgeTool(), {{150, 30}, {150, 60}}, host::FALT);
    EXPECT_EQ(GrayAt(view, {150, 50}), 0);

    SelectRectangle(view.Document(), {200, 100, 300, 200});
    const ImageState flat(view.Document());
    EndPaintContinuation();
    // The image is white on both sides of the selection's left edge, so a change could only come
    // from the tip taking up something other than the image's own pixels.
    Stroke(view, SmudgeTool(), {{250, 80}, {250, 150}});
    EXPECT_EQ(ImageState(view.Document()), flat) << "nothing comes in from beside the selection";
}

TEST_F(PaintTest, DodgeLightensAndBurnDarkensEveryTargetChannel) {
    TImageView& view = OpenImage(NewFlatImage(kModeMultichannel, kSize, {120, 120}));
    view.SetTargetChannels(ChannelSetUpTo(2), false);
    for (int range = 1; range <= 3; ++range)
        for (TPaintingTool* tool : {&DodgeTool(), &BurnInTool()}) {
            tool->SetModeItem(range);
            Stroke(view, *tool, {{100, 60}, {100, 140}});
            const std::vector<int> pixel = PixelAt(view.Document(), {100, 100});
            // The level moves up for dodge and down for burn, by more than 5 from 120 in each of
            // the three ranges. The undo below brings back 120 for the next one.
            EXPECT_GT(tool == &DodgeTool() ? pixel[0] - 120 : 120 - pixel[0], 5) << range;
            EXPECT_EQ(pixel[1], pixel[0]);
            UndoOrRedo();
        }
}

TEST_F(PaintTest, TheEraserIsSixteenScreenPixelsWide) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {120, 120}, {7, 7, 7}));
    // The size is fixed on the screen, so it shrinks in image pixels as the view is enlarged: 16 /
    // 4 = 4 at magnification 4. A negative magnification means a reduced view, where -2 gives 32.
    for (const auto& [magnification, side] : {std::pair{1, 16}, {4, 4}, {-2, 32}}) {
        view.SetMagnification(magnification, true);
        Stroke(view, EraserTool(), {{40, 40}, {40, 60}});
        EXPECT_EQ(PixelAt(view.Document(), {40, 50}), background);
        const Owned<TVMArray> erased = DuplicateVMArray(*view.Document().GetDocumentPlane(2));
        // The background's blue is 255 and the image's is 7, so this table leaves only the erased
        // pixels above 0. At magnification 1 their bounds are the path grown by 8 on every side,
        // (32, 32, 48, 68).
        LookUpTable onlyWhite{};
        onlyWhite[255] = 255;
        erased->MapPagesThroughTable(onlyWhite);
        EXPECT_EQ(ArrayBoundsOfNonBackground(*erased), (VRect{40, 40, 40, 60}.Inset(-side / 2)));
        UndoOrRedo();
    }
}

TEST_F(PaintTest, CloningKeepsItsOffsetOnlyWhenAligned) {
    TImageView& source = OpenImage(NewNoiseImage(kModeRGB, {100, 100}));
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {1, 2, 3}));
    StampTool().SetBrushId(kHard19);
    const auto stamped = [&](VPoint pixel) {
        Stroke(view, StampTool(), {pixel});
        return PixelAt(view.Document(), pixel);
    };
    SetCloneSource(source, {20, 30});
    // The first stamp ties (100, 100) to (20, 30), and later ones keep that distance: (140, 169)
    // takes (60, 99), the source's last column. One column further there is nothing to copy and
    // the image keeps its colour.
    EXPECT_EQ(stamped({100, 100}), PixelAt(source.Document(), {20, 30}));
    EXPECT_EQ(stamped({140, 169}), PixelAt(source.Document(), {60, 99}));
    EXPECT_EQ(PixelAt(view.Document(), {140, 170}), (std::vector{1, 2, 3})) << "beside the source";
    SetOwnOption(StampTool(), kNonAligned);
    // Not aligned, each stroke starts again from the clone source point.
    EXPECT_EQ(stamped({200, 200}), PixelAt(source.Document(), {20, 30}));

    CommitLastCommand();
    ReleaseObject(&source.Document());
    EXPECT_EQ(CodeOf([&] { stamped({50, 50}); }), kErrNoCloneSource);
}

TEST_F(PaintTest, TheSavedVersionMustStillFitTheImage) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, kSize, 1));
    TImageDocument& image = view.Document();
    const auto erase = [&] { return CodeOf([&] { Stroke(view, MagicEraserTool(), {{50, 50}}); }); };
    EXPECT_EQ(erase(), kErrNeverSaved);

    GiveEarlierVersions(image);
    erase();
    EXPECT_EQ(GrayAt(view, {50, 50}), image.revertPlanes[0]->GetArrayPixel({50, 50}));
    // Channel 3 is the image's extra channel, and the saved version was made with the three colour
    // channels only.
    view.SetTargetChannels(ChannelSetOf(3), false);
    EXPECT_EQ(erase(), kErrChannelNotSaved);
    // From here the faults pile up, since the earlier ones are not put right. The expected codes
    // therefore also fix the order of the checks: a differing mode is reported before a differing
    // size, and that before a missing channel.
    image.revertPlanes[0] = NewVMArray({0, 0, 10, 10}, 8);
    EXPECT_EQ(erase(), kErrSavedSizeDiffers);
    image.revertMode = kModeLab;
    EXPECT_EQ(erase(), kErrSavedModeDiffers);
}

TEST_F(PaintTest, ARefusedStrokeLeavesTheLastOneToUndo) {
    TImageView& view = OpenImage(NewNoiseImage(kModeIndexed, kSize));
    PencilTool().SetBrushId(kHard5);
    // The two refused strokes are part of the change on purpose: the undo must take back the
    // pencil stroke made before them.
    ExpectUndoableChange(view.Document(), [&] {
        Stroke(view, PencilTool(), {{20, 20}});
        EXPECT_EQ(CodeOf([&] { Stroke(view, BlurTool(), {{20, 20}}); }), kErrIndexedImage);
        SetOwnOption(StampTool(), kSnapshot);
        EXPECT_EQ(CodeOf([&] { Stroke(view, StampTool(), {{20, 20}}); }), kErrNoSnapshot);
    });
}

TEST_F(PaintTest, TheRetouchingToolsWorkOnTheMaskOfAnIndexedImage) {
    TImageView& view = OpenImage(NewNoiseImage(kModeIndexed, kSize, 1));
    // Channel 1 holds plain levels rather than colour indexes, so these tools may work on it.
    // Adding channel 0 to the targets below is enough for a refusal.
    view.SetTargetChannels(ChannelSetOf(1), false);
    for (TPaintingTool* tool : {&SmudgeTool(), &BlurTool(), &SharpenTool(), &DodgeTool(), &BurnInTool()}) {
        SCOPED_TRACE(tool->Kind().command);
        ExpectUndoableChange(view.Document(), [&] { Stroke(view, *tool, kAcrossTiles); });
    }
    view.SetTargetChannels(ChannelSetOf(0) | ChannelSetOf(1), false);
    EXPECT_EQ(CodeOf([&] { Stroke(view, BlurTool(), kAcrossTiles); }), kErrIndexedImage);
}

TEST_F(PaintTest, StoredSettingsAreClampedToTheirLimits) {
    const Bytes wild{0, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFB, 0x80, 0x00, 1, 0, 0, 0, 0x00, 0x63};
    StampTool().ReadSettings(MakeHandleReadStream(wild).get());
    // Reading does not reject a record with values out of range but brings them within the limits,
    // and writing the settings out shows what was kept. The last byte, for instance, comes back as
    // 6, the highest stamp option.
    EXPECT_EQ(SettingsOf(StampTool()), (Bytes{0, 0, 9, 0, 1, 0, 0, 0, 0, 0xD8, 0xF1, 1, 0, 0, 0, 0, 6}));
    BurnInTool().ReadSettings(MakeHandleReadStream(wild).get());
    EXPECT_EQ(BurnInTool().GetPaintMode(), kBlendMultiplyHalf);
}

}  // namespace
}  // namespace kv
