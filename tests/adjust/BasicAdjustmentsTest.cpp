/*
 * Checks the basic colour adjustments at two levels: the lookup tables and settings files by
 * themselves, and the commands on small or noisy images. The table-driven tests go through
 * Adjusted, which opens a flat image, lets the caller set up a command, performs it with a check
 * of undo and returns one pixel. The invert tests instead compare whole image states, and watch
 * memory use and the number of looks at Escape through a busy behavior that they install and clear
 * again.
 */
#include "adjust/basic/BalanceCommand.h"
#include "adjust/basic/HueSaturation.h"
#include "adjust/basic/MapCommands.h"
#include "engine/VMemory.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using Pixel = std::vector<int>;

// Each case gets a fresh document that is released at the end, so many cases can run in one test
// without piling up images.
class BasicAdjustments : public ImageTest {
protected:
    // What becomes of a flat image when `set` has given the command its settings.
    template <class Command, class Set>
    Pixel Adjusted(ImageMode mode, const Pixel& levels, Set set) {
        TImageView& view = OpenImage(NewFlatImage(mode, {3, 3}, levels));
        // The same command number is passed whatever the class; the template argument decides
        // which adjustment is made.
        Owned<Command> command = MakeAdjustCommand<Command>(kCmdInvert, view);
        set(*command);
        ExpectUndoable(view.Document(), std::move(command));
        // The pixel is copied out before the document is released, since the view and document are
        // not to be used after that.
        const Pixel result = PixelAt(view.Document(), {1, 1});
        const DeferredDeletion deferred;
        ReleaseObject(&view.Document());
        return result;
    }

    Pixel Balanced(ImageMode mode, const Pixel& levels, const BalanceValues& values) {
        return Adjusted<TBalanceCommand>(mode, levels, [&](auto& command) { command.SetValues(values); });
    }

    Pixel Recolored(ImageMode mode, const Pixel& levels, const HueSaturationSettings& settings) {
        return Adjusted<THueSaturationCommand>(mode, levels,
                                               [&](auto& command) { command.SetValues(settings); });
    }
};

// The other ranges and the colorizing half keep their defaults, so a case shows the effect of one
// range.
HueSaturationSettings InRange(int range, HueSaturationValues values) {
    HueSaturationSettings settings;
    settings.ranges[range] = values;
    return settings;
}

// The three values are the mean, the brightness and the contrast. Contrast turns the line about
// the mean: at 50 the slope is 2, so 100 gives 128 - 2 * 28 = 72 and 200 runs past the end and is
// held at 255. At -50 the slope is one half, so 0 gives 64. At 100 the line becomes a step, which
// a brightness of 10 moves from 90 to 80; at -100 it is flat, and input 3 gives 100 + 10.
TEST(BrightnessMap, PivotsOnTheMean) {
    const struct {
        BrightnessValues values;
        int input, output;
    } cases[] = {
        {{128, 0, 50}, 100, 72},   {{128, 0, 50}, 150, 172},  {{128, 0, 50}, 200, 255},
        {{128, 20, 0}, 0, 20},     {{128, 20, 0}, 240, 255},  {{128, 0, -50}, 0, 64},
        {{128, 0, -50}, 100, 114}, {{128, 0, -50}, 255, 192}, {{90, 10, 100}, 79, 0},
        {{90, 10, 100}, 80, 255},  {{100, 10, -100}, 3, 110}, {{0, 0, -1}, 255, 253},
    };
    for (const auto& [values, input, output] : cases)
        EXPECT_EQ(BuildBrightnessMap(values)[input], output) << input;

    // With nothing counted there is no mean to divide out, and the middle level 128 stands in.
    LevelCounts counts{};
    EXPECT_EQ(MeanLevel(counts), 128);
    // 7.2 billion pixels at each of two levels do not fit 32-bit counts. Their mean of 254.5
    // rounds up to 255.
    counts[254] = counts[255] = 900'000'000LL * 8;
    EXPECT_EQ(MeanLevel(counts), 255);
}

// No table is made for an empty histogram or for a single level, as there is nothing to spread.
TEST(EqualizingMap, TakesLevelsToTheMiddleOfTheirShare) {
    LevelCounts counts{};
    EXPECT_FALSE(BuildEqualizingMap(counts));
    counts[10] = 100;
    EXPECT_FALSE(BuildEqualizingMap(counts));
    counts[20] = 100;
    // The middles of the shares of levels 10 and 20 lie at counts 50 and 150, which become 0 and
    // 255. The unused levels between them stand at count 100, halfway, and 127.5 rounds to 128.
    const LookUpTable two = *BuildEqualizingMap(counts);
    EXPECT_EQ((Pixel{two[0], two[10], two[11], two[19], two[20], two[255]}),
              (Pixel{0, 0, 128, 128, 255, 255}));
    // An odd count in the last level: the middles are now 50, 150 and about 350, so level 20 lies
    // a third of the way along, at 85.
    counts[30] = 301;
    EXPECT_EQ((*BuildEqualizingMap(counts))[20], 85);
}

TEST_F(BasicAdjustments, EqualizeCanLeaveTheSelectionBehind) {
    LookUpTable map{};
    // A constant map shows at once which pixels it reached. In Lab only the lightness goes through
    // it, so 60 and 70 stay; the pixel at 9, 9 lies outside the selection and becomes 7 only when
    // the whole image is asked for.
    map.fill(7);
    for (const bool wholeImage : {false, true}) {
        TImageView& view = OpenImage(NewFlatImage(kModeLab, {20, 20}, {50, 60, 70}));
        SelectRectangle(view.Document(), {0, 0, 5, 5});
        ExpectUndoable(view.Document(),
                       MakeAdjustCommand<TEqualizeCommand>(kCmdEqualize, view, map, wholeImage));
        EXPECT_EQ(PixelAt(view.Document(), {2, 2}), (Pixel{7, 60, 70}));
        EXPECT_EQ(PixelAt(view.Document(), {9, 9}), (Pixel{wholeImage ? 7 : 50, 60, 70}));
    }
}

TEST_F(BasicAdjustments, InvertServesBitsBytesAndColorTables) {
    for (const ImageMode mode : {kModeBitmap, kModeCMYK, kModeIndexed}) {
        TImageView& view = OpenImage(NewNoiseImage(mode, {300, 1003}));
        TImageDocument& document = view.Document();
        // An indexed image is inverted through its colour table, 40 becoming 215, while its pixels
        // keep their indexes. In the other modes the pixels change and the table must not.
        document.colorTable.red[5] = 40;
        const ImageState before(document);
        const int level = PixelAt(document, {299, 1002}).back();
        PerformMenuCommand(view, kCmdInvert);
        EXPECT_EQ(PixelAt(document, {299, 1002}).back(), mode == kModeIndexed ? level : 255 - level);
        EXPECT_EQ(document.colorTable.red[5], mode == kModeIndexed ? 215 : 40);
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), before);
        EXPECT_EQ(document.colorTable.red[5], 40);
    }
}

// Without a selection the planes are inverted where they lie, and undo and redo invert them again: no pages
// are made for undo, and a tile of one level stays without pixels.
TEST_F(BasicAdjustments, InvertOfAWholeImageKeepsNoSecondCopy) {
    for (const bool flat : {false, true}) {
        TImageView& view = OpenImage(flat ? NewFlatImage(kModeRGB, {700, 500}, {10, 200, 0})
                                          : NewNoiseImage(kModeRGB, {700, 500}, 1));
        TImageDocument& document = view.Document();
        const ImageState before(document);
        Pixel levels = PixelAt(document, {699, 499});
        // Taken after the image and the saved state exist, so that any growth comes from the
        // command.
        const VMFigures start = GetVMFigures();
        PerformMenuCommand(view, kCmdInvert);
        EXPECT_EQ(GetVMFigures().pages, start.pages);
        EXPECT_EQ(GetVMFigures().memoryBytes, start.memoryBytes);
        // Only the three colour channels are expected to change; the noise image has a fourth, and
        // its level is compared as it was.
        for (int channel = 0; channel < 3; ++channel) levels[channel] = 255 - levels[channel];
        EXPECT_EQ(PixelAt(document, {699, 499}), levels);  // the alpha channel, not a target, stays
        const ImageState inverted(document);
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), before);
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), inverted);
        EXPECT_EQ(GetVMFigures().memoryBytes, start.memoryBytes);
    }
}

// Escape when a part of the image is inverted: the user presses it at the second look.
class TEscapeAtSecondLook : public TMoveHandsBehavior {
public:
    void ShowBusy(bool cancellable) override {
        // The test for cancellable comes first, so looks that cannot be cancelled are not counted.
        // Comparing with exactly 2 makes the failure happen once: a later look, as while the work
        // is put back, would not raise it again.
        if (cancellable && ++looks == 2) RaiseSilentFailure();
    }

    int looks = 0;
};

TEST_F(BasicAdjustments, EscapeHalfwayThroughInvertLeavesTheImage) {
    // The image is large enough for more than one batch of tiles, so at the second look some of it
    // is already inverted.
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {2000, 1500}));
    const ImageState before(view.Document());
    const Owned<TEscapeAtSecondLook> escape = New<TEscapeAtSecondLook>();
    SetBusyBehavior(escape.get());
    // Declared after the behavior, so it runs first on leaving the scope and the behavior is
    // uninstalled before its owner lets go of it.
    const OnExit clear(ClearBusyBehavior);
    EXPECT_EQ(FailureOf([&] { Perform(MakeInvertInPlaceCommand(view)); }), kErrSilent);
    // No further cancellable look follows the one that failed.
    EXPECT_EQ(escape->looks, 2);
    EXPECT_EQ(ImageState(view.Document()), before);
    EXPECT_EQ(view.Document().ChangeCount(), 0);
}

// Counts the looks at Escape, one before each batch of tiles.
class TCountLooks : public TMoveHandsBehavior {
public:
    void ShowBusy(bool) override { ++looks; }

    int looks = 0;
};

// The planes of an image lie in the same tiles, and are inverted in as few batches as one of them, each
// batch in all of them; a plane with tiles of one level where the others have pixels goes on its own.
TEST_F(BasicAdjustments, InvertWalksThePlanesOfAnImageTogether) {
    // Inverts and undoes under a counting behavior, so the number covers both passes and the
    // document comes back in its first state, with the invert ready to be redone.
    const auto looksOfInvert = [](TImageDocument& document) {
        TImageView& view = *document.CurrentView();
        const Owned<TCountLooks> counter = New<TCountLooks>();
        SetBusyBehavior(counter.get());
        const OnExit clear(ClearBusyBehavior);
        const ImageState before(document);
        Perform(MakeInvertInPlaceCommand(view));
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), before);
        return counter->looks;
    };
    const int gray = looksOfInvert(OpenImage(NewNoiseImage(kModeGrayscale, {2000, 1500})).Document());
    TImageDocument& rgb = OpenImage(NewNoiseImage(kModeRGB, {2000, 1500})).Document();
    const Pixel levels = PixelAt(rgb, {1999, 1499});
    // Planes walked one after another would need about three times the looks of the gray image;
    // fewer than twice as many shows that they share batches.
    EXPECT_LT(looksOfInvert(rgb), 2 * gray);
    // The count ended with an undo, so this one is a redo and the levels read below are the
    // inverted ones.
    UndoOrRedo();
    EXPECT_EQ(PixelAt(rgb, {1999, 1499}), (Pixel{255 - levels[0], 255 - levels[1], 255 - levels[2]}));

    TImageDocument& mixed = OpenImage(NewNoiseImage(kModeRGB, {2000, 1500})).Document();
    const Owned<TImageDocument> flat = NewFlatImage(kModeRGB, {2000, 1500}, {10, 200, 0});
    // The green plane is now flat at 200 between two planes of noise, which gives 255 - 200 = 55
    // after the invert. The noise is the same as in the image before, so the red level read from
    // that one still serves.
    mixed.SwapPlane(1, flat->layer->planes[1]);
    const ImageState before(mixed);
    PerformMenuCommand(*mixed.CurrentView(), kCmdInvert);
    EXPECT_EQ(PixelAt(mixed, {3, 4})[1], 55);
    EXPECT_EQ(PixelAt(mixed, {1999, 1499})[0], 255 - levels[0]);
    UndoOrRedo();
    EXPECT_EQ(ImageState(mixed), before);
}

// One brightness is worked out from all the channels and the pixel goes wholly to black or white.
// A level equal to the threshold counts as white: 128 does, 127 does not.
TEST_F(BasicAdjustments, ThresholdJudgesColorsAsAWhole) {
    // Pure red weighs about 76 and pure green about 150, so only green passes 128. In CMYK 255 is
    // no ink: a black of 200 takes 55 off the green and brings it below the threshold, one of 250
    // takes off only 5. Black is then made of the black plate alone. In Lab the lightness decides,
    // and both colour channels go to the neutral 128.
    const std::tuple<ImageMode, Pixel, Pixel> cases[] = {
        {kModeGrayscale, {127}, {0}},
        {kModeGrayscale, {128}, {255}},
        {kModeRGB, {255, 0, 0}, {0, 0, 0}},
        {kModeRGB, {0, 255, 0}, {255, 255, 255}},
        {kModeCMYK, {0, 255, 0, 200}, {255, 255, 255, 0}},
        {kModeCMYK, {0, 255, 0, 250}, {255, 255, 255, 255}},
        {kModeLab, {130, 0, 255}, {255, 128, 128}},
    };
    for (const auto& [mode, levels, result] : cases)
        EXPECT_EQ(Adjusted<TThresholdCommand>(mode, levels, [](auto& command) { command.SetLevel(128); }),
                  result);
}

// The 256 inputs are cut into equal bands, and the bands spread over 0 to 255. For 3 levels, 85 *
// 3 / 256 still falls in band 0 and 86 in band 1, whose output is 255 / 2, or 127. Counts of 1 and
// 300 are not usable and leave the image as it is.
TEST_F(BasicAdjustments, PosterizeSpacesItsLevelsEvenly) {
    const std::tuple<int, Pixel, Pixel> cases[] = {
        {2, {0, 127, 128}, {0, 0, 255}},     {3, {85, 86, 171}, {0, 127, 255}},
        {4, {64, 191, 192}, {85, 170, 255}}, {32, {31, 32, 255}, {24, 33, 255}},
        {1, {3, 100, 254}, {3, 100, 254}},   {300, {3, 100, 254}, {3, 100, 254}},
    };
    for (const auto& [count, levels, result] : cases)
        EXPECT_EQ(
            Adjusted<TPosterizeCommand>(kModeRGB, levels, [&](auto& command) { command.SetLevels(count); }),
            result);
}

TEST_F(BasicAdjustments, BalanceMovesEndPointsAndGammas) {
    // The rows are shadows, midtones and highlights. Shadows at -50 move the black point to 50, so
    // red 50 becomes 0; midtones at 100 give a gamma of 2, so green 64 becomes 128; highlights at
    // 40 bring the white point down to 215.
    EXPECT_EQ(Balanced(kModeRGB, {50, 64, 215}, {{{-50, 0, 0}, {0, 100, 0}, {0, 0, 40}}}),
              (Pixel{0, 128, 255}));
    // Midtones at -100 square the level instead: 128 * 128 / 255 is 64. The black plate takes no
    // part.
    EXPECT_EQ(Balanced(kModeCMYK, {9, 128, 200, 64}, {{{}, {0, -100, 0}, {}}}), (Pixel{9, 64, 200, 64}));

    // At lightness 60 the shadows have their full weight, and the colour channels move by 64 up
    // and down while the lightness stays, whatever the first value. At 120 the weight is gone and
    // nothing moves.
    const BalanceValues inShadows{{{100, 100, -100}, {}, {}}};
    EXPECT_EQ(Balanced(kModeLab, {60, 64, 128}, inShadows), (Pixel{60, 128, 64}));
    EXPECT_EQ(Balanced(kModeLab, {120, 64, 128}, inShadows), (Pixel{120, 64, 128}));

    // Each row is a level followed by its weight in shadows, midtones and highlights; the three
    // add up to 254 or 255, so neighbouring ranges fade into each other. Indexing by 1 + range
    // relies on the ranges being numbered in that order from 0.
    const Pixel weights[] = {{65, 255, 0, 0},   {70, 247, 7, 0},    {80, 183, 71, 0},
                             {85, 127, 127, 0}, {100, 7, 247, 0},   {128, 0, 255, 0},
                             {160, 0, 223, 31}, {170, 0, 127, 127}, {190, 0, 0, 255}};
    for (const Pixel& row : weights)
        for (const ToneRange range : {kShadows, kMidtones, kHighlights})
            EXPECT_EQ(ToneRangeWeights(range)[row[0]], row[1 + range]) << row[0];
}

TEST_F(BasicAdjustments, HueAndSaturationByRangeAndByColorizing) {
    // The same index means different colours: the RGB ranges start at red, those of Lab at yellow.
    constexpr int kRed = 1, kLabYellow = 1;
    const HueSaturationSettings colorize{.colorize = true};
    // A hue of 100 in the master range is half a turn, red to cyan. In a single range it only
    // reaches the neighbouring colour: red at -100 becomes magenta, and Lab yellow at 100 makes a
    // quarter turn from 178 in the last channel to 78 in the second. The red range leaves pure
    // yellow alone. A CMYK image keeps its black plate unless it is colorized; then a black of 64
    // without colour becomes red over a black of 128.
    const std::tuple<ImageMode, HueSaturationSettings, Pixel, Pixel> cases[] = {
        {kModeRGB, InRange(kMasterRange, {.hue = 100}), {255, 0, 0}, {0, 255, 255}},
        {kModeRGB, InRange(kRed, {.hue = -100}), {255, 0, 0}, {255, 0, 255}},
        {kModeRGB, InRange(kRed, {.saturation = -100}), {255, 0, 0}, {127, 127, 127}},
        {kModeRGB, InRange(kRed, {.saturation = -100}), {255, 255, 0}, {255, 255, 0}},
        {kModeRGB, InRange(kRed, {.lightness = 100}), {200, 0, 0}, {200, 200, 200}},
        {kModeRGB, InRange(kMasterRange, {.saturation = 100}), {110, 90, 90}, {200, 0, 0}},
        {kModeRGB, InRange(kMasterRange, {.lightness = -100}), {10, 200, 90}, {0, 0, 0}},
        {kModeCMYK, InRange(kMasterRange, {.hue = 100}), {255, 0, 0, 77}, {0, 255, 255, 77}},
        {kModeRGB, colorize, {0, 127, 254}, {255, 0, 0}},
        {kModeCMYK, colorize, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {kModeCMYK, colorize, {255, 255, 255, 64}, {255, 0, 0, 128}},
        {kModeLab, InRange(kMasterRange, {.hue = 100}), {90, 128, 178}, {90, 128, 78}},
        {kModeLab, InRange(kLabYellow, {.hue = 100}), {90, 128, 178}, {90, 78, 128}},
        {kModeLab, InRange(kMasterRange, {.lightness = 100}), {90, 100, 178}, {255, 100, 178}},
        // A chroma of 128 must not wrap round to the opposite colour.
        {kModeLab, InRange(kMasterRange, {.saturation = 100}), {90, 138, 118}, {90, 255, 0}},
        {kModeLab, {.colorize = true, .colorized = {45, 50, 0}}, {90, 0, 0}, {90, 128, 178}},
        {kModeLab, {.colorize = true, .colorized = {-45, 50, 0}}, {90, 0, 0}, {90, 178, 128}},
    };
    for (const auto& [mode, settings, levels, result] : cases)
        EXPECT_EQ(Recolored(mode, levels, settings), result);
}

TEST_F(BasicAdjustments, NeutralHueSettingsKeepEveryColor) {
    for (const ImageMode mode : {kModeRGB, kModeLab}) {
        TImageView& view = OpenImage(NewNoiseImage(mode, {500, 500}));
        const ImageState before(view.Document());
        // No settings are given, so the command runs on its defaults, which must therefore be
        // neutral.
        Perform(MakeAdjustCommand<THueSaturationCommand>(kCmdHueSaturation, view));
        const ImageState after(view.Document());
        int worst = 0;
        for (int channel = 0; channel < 3; ++channel)
            for (size_t i = 0; i < after.channels[channel].size(); ++i)
                worst = std::max(worst, std::abs(after.channels[channel][i] - before.channels[channel][i]));
        EXPECT_LE(worst, mode == kModeLab ? 1 : 0);  // a place on a ring is rounded
    }
}

TEST(HueSaturationFile, HoldsAndChecksOnlyTheHalfInUse) {
    HueSaturationSettings settings = InRange(6, {-1, 2, 3});
    settings.colorized = {11, 12, 13};
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { WriteHueSaturationFile(stream, settings); });
    // The hue, saturation and lightness of the last range sit 14 bytes apart, at 22, 36 and 50.
    // The hue of -1 fills two bytes, the other two values the first byte of their pair. Byte 6
    // holds a default of 100 and not the 12 set above, because the colorizing half is not in use.
    Bytes expected(52);
    expected[1] = 1, expected[6] = 100, expected[22] = expected[23] = 0xFF, expected[36] = 2,
    expected[50] = 3;
    EXPECT_EQ(file, expected);

    HueSaturationSettings read;
    // Reads a copy of the file with one byte replaced, cut to the given size, which must be
    // greater than the offset. The target is reset before each read to settings that differ from
    // the file, so that what a read changes or leaves can be seen.
    const auto readChanged = [&](size_t offset, uint8_t value, size_t size = 52) {
        Bytes changed(file.begin(), file.begin() + size);
        changed[offset] = value;
        read = {.colorize = true, .colorized = {11, 12, 13}};
        const auto failure =
            CatchFailure([&] { ReadHueSaturationFile(*MakeHandleReadStream(changed), read); });
        return failure ? failure->code : kNoError;
    };
    // A saturation of 200 is beyond the limits but lies in the unused half, so it passes. The
    // equality below also shows that the colorizing values 11, 12 and 13 already in the target
    // survive.
    EXPECT_EQ(readChanged(6, 200), kNoError);
    EXPECT_EQ(read, settings);
    EXPECT_EQ(readChanged(1, 2), kErrBadData);
    EXPECT_EQ(readChanged(1, 1, 51), kErrEndOfFile);
    // The lightness of a range in use is checked. The target still has its colorize flag
    // afterwards, so a failed read does not leave half of the file in it.
    EXPECT_EQ(readChanged(50, 101), kErrValueOutOfRange);
    EXPECT_TRUE(read.colorize);
}

}  // namespace
}  // namespace kv
