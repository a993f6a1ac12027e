/*
 * Runs the mode, depth and channel commands on made-up images and compares the results with
 * conversions of single colours, with known pixel values or with the bytes from before. The usual
 * path is to build an image, hand it to OpenImage and pass a command to ExpectUndoable, which
 * leaves the command done, so the lines after it see the converted document. Whatever a test needs
 * of the old state has to be copied before that call. Two tests call the conversion functions
 * directly, without a view or a command.
 */
#include "ColorFixture.h"
#include "color/convert/Conversions.h"
#include "color/model/ConversionKernels.h"
#include "color/model/TransferRecord.h"
#include "document/FloatCommands.h"
#include "document/Upcalls.h"
#include "support/TileStore.h"

namespace kv {
namespace {

using Maker = Owned<TImageCommand> (*)(TImageView&);
constexpr Point kSize{270, 300};  // more than one tile each way

// The levels are widened to int so that they can be compared with what PixelAt gives, and so that
// the three kinds of colour share one return type.
std::vector<int> LevelsIn(ImageMode mode, const ColorValue& color) {
    const auto widen = [](const auto& levels) { return std::vector<int>(levels.begin(), levels.end()); };
    if (mode == kModeCMYK) return widen(GetColorValueCMYKBytes(color).inks);
    return widen(mode == kModeLab ? GetColorValueLabBytes(color) : GetColorValueRGBBytes(color));
}

TEST_F(ColorTest, ConversionsAgreeWithSingleColorsKeepAlphaAndUndoExactly) {
    const std::pair<ImageMode, Maker> targets[] = {{kModeRGB, MakeConvertRGBCommand},
                                                   {kModeLab, MakeConvertLabCommand},
                                                   {kModeCMYK, MakeConvertCMYKCommand}};
    for (const ImageMode from : {kModeGrayscale, kModeIndexed, kModeDuotone, kModeRGB, kModeLab, kModeCMYK}) {
        for (const auto& [to, make] : targets) {
            if (from == to) continue;
            SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
            Owned<TImageDocument> image = NewNoiseImage(from, kSize, 1);
            // Red rises with the index while green falls, so index 10 shows red 10 and green 245.
            // A conversion that took the index itself for a level would miss these colours.
            for (int i = 0; i < 256; ++i)
                image->colorTable.red[i] = image->colorTable.green[255 - i] = uint8_t(i);
            image->UpdateDuotoneColorTable();
            // The record just after the colour channels belongs to the one alpha channel; its
            // index moves when the number of colour channels changes, as from 3 to 4 between RGB
            // and CMYK.
            image->channelRecords[ColorChannelCount(from)].name = "Sky";
            TImageView& view = OpenImage(std::move(image));
            const TImageDocument& document = view.Document();

            // Sampled along the diagonal while the document is still in its old mode. The image is
            // 270 high and 300 wide, so {i, i} stays inside it for i up to 269.
            std::vector<ColorValue> colors;
            for (int i = 0; i < kSize.v; ++i)
                colors.push_back(
                    document.layer->AverageLayerColor(Rect::At({i, i}, {1, 1}), CompositeChannelSet(from)));
            // A duotone's pixel holds only a gray level. What has to survive is the colour that
            // the inks print for that level, so each sample is looked up in the computed table.
            if (from == kModeDuotone) {
                const auto printed = ComputeDuotoneColors(document.duotone);
                for (ColorValue& color : colors) color = printed[GetColorValueGrayByte(color)];
            }
            const Bytes alpha = ImageState(document).channels.back();

            ExpectUndoable(document, make(view));
            ASSERT_EQ(document.Mode(), to);
            EXPECT_EQ(ImageState(document).channels.at(ColorChannelCount(to)), alpha);
            EXPECT_EQ(document.GetChannelName(ColorChannelCount(to)), "Sky");
            EXPECT_TRUE(view.IsCompositeTarget());
            // The limit is on the mean over the diagonal, not on each pixel: 270 samples may add
            // up to just under 810 levels, which leaves room for a few colours that the target
            // mode cannot hold.
            double error = 0;
            for (int i = 0; i < kSize.v; ++i)
                error += LargestDifference(LevelsIn(to, colors[i]), PixelAt(document, {i, i}));
            EXPECT_LT(error / kSize.v, 3);
        }
    }
}

// In CMYK 255 stands for no ink, so white is 255 in all four planes as well as in the three of
// RGB.
TEST_F(ColorTest, WhiteTakesNoInkAndComesBackWhite) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {2, 2}, {255, 255, 255}));
    Perform(MakeConvertCMYKCommand(view));
    EXPECT_EQ(PixelAt(view.Document(), {}), (std::vector{255, 255, 255, 255}));
    Perform(MakeConvertRGBCommand(view));
    EXPECT_EQ(PixelAt(view.Document(), {}), (std::vector{255, 255, 255}));
}

TEST_F(ColorTest, AConversionDropsTheFloatAndUndoLiftsItAgain) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, kSize));
    SelectNoise(view.Document(), {10, 20, 100, 280});
    Perform(MakeFloatCommand(view, true));
    ExpectUndoable(view.Document(), MakeConvertCMYKCommand(view));
    EXPECT_FALSE(view.Document().GetFloat());
    EXPECT_TRUE(view.Document().HasSelection());
}

// With the range {20, 240}, 240 means no ink and 20 full ink. Four planes of 240 must therefore
// give 255 in RGB, and black must give 20 in the black plane, not 0.
TEST_F(ColorTest, KernelsHonourTheRangeOfTheInks) {
    const Owned<TImageDocument> rgb = NewFlatImage(kModeRGB, {2, 2}, {0, 0, 0});
    const Owned<TImageDocument> cmyk = NewFlatImage(kModeCMYK, {2, 2}, {240, 240, 240, 240});
    // These refer to the planes of the two documents, so PixelAt on a document shows what a kernel
    // wrote through them.
    const PlaneRefs r = BorrowPlanes(rgb->layer->planes), c = BorrowPlanes(cmyk->layer->planes);
    ConvertCMYKToRGB({c[0], c[1], c[2], c[3]}, {r[0], r[1], r[2]}, {20, 240});
    EXPECT_EQ(PixelAt(*rgb, {}), (std::vector{255, 255, 255}));
    // The first conversion left the RGB planes white, so they are made black again before going
    // the other way.
    for (int gun = 0; gun < 3; ++gun) r[gun]->FillPagesWithValue(0);
    ConvertRGBToCMYK({r[0], r[1], r[2]}, {c[0], c[1], c[2], c[3]}, {20, 240});
    EXPECT_EQ(PixelAt(*cmyk, {})[kBlackInk], 20);
}

TEST_F(ColorTest, MultichannelOnlyRenamesChannels) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, kSize, 2));
    const ImageState before(view.Document());
    // Channel 4 is the second of the two alpha channels. Undoing must bring this choice back as
    // well as the mode, and it is checked between an undo and a redo.
    view.SetTargetChannels(ChannelSetOf(4), false);
    ExpectUndoable(view.Document(), MakeConvertMultichannelCommand(view));
    UndoOrRedo();
    EXPECT_EQ(view.TargetChannels(), ChannelSetOf(4));
    UndoOrRedo();
    // Five channels are enough for four inks and one alpha channel, so going on to CMYK must leave
    // every byte as it was in RGB.
    ExpectUndoable(view.Document(), MakeConvertCMYKCommand(view));
    EXPECT_EQ(view.Document().Mode(), kModeCMYK);
    EXPECT_EQ(ImageState(view.Document()).channels, before.channels);
}

TEST_F(ColorTest, DeletingAChannelKeepsTheOthersAndTheRangeOfTheInks) {
    // Each channel holds its index plus one, so the values left over tell which channel went.
    // Deleting alpha channel 4 moves "Sky" from 5 to 4 and keeps CMYK; deleting ink 1 then takes
    // out the 2, and three inks are no longer CMYK.
    TImageView& view = OpenImage(NewFlatImage(kModeCMYK, {2, 2}, {1, 2, 3, 4, 5, 6}));
    TImageDocument& document = view.Document();
    document.byteRange = {20, 240};
    document.channelRecords[5].name = "Sky";
    ExpectUndoable(document, MakeDeleteChannelCommand(4, view));
    EXPECT_EQ(std::tuple(document.Mode(), document.byteRange, document.GetChannelName(4)),
              std::tuple(kModeCMYK, ByteRange{20, 240}, "Sky"));
    ExpectUndoable(document, MakeDeleteChannelCommand(1, view));
    EXPECT_EQ(document.Mode(), kModeMultichannel);
    EXPECT_EQ(PixelAt(document, {}), (std::vector{1, 3, 4, 6}));
}

TEST_F(ColorTest, EightBitsAreTheHighBytesAndKeepTheirNamesAndInkRange) {
    Owned<TImageDocument> image = MakeImageDocument();
    image->InitNewImage({.size = kSize, .mode = kModeGrayscale, .depth = 16, .channelCount = 2});
    // Each plane gets a seed of its own, so a result taken from the wrong channel would not match.
    for (int channel : {0, 1})
        image->layer->planes[channel] = NewNoiseArray(image->GetImageBounds(), 16, channel + 1);
    image->channelRecords[1].name = "Sky";
    image->byteRange = {20, 240};
    TImageView& view = OpenImage(std::move(image));
    const ImageState before(view.Document());

    ExpectUndoable(view.Document(), MakeDepthReductionCommand(view));
    const ImageState after(view.Document());
    EXPECT_EQ(after.records, before.records);
    EXPECT_EQ(view.Document().byteRange, (ByteRange{20, 240}));
    // ImageState holds 16-bit samples with the high byte first, so sample i is at 2 * i and 2 * i
    // + 1, and only the first of these may remain.
    ASSERT_EQ(2 * after.channels[1].size(), before.channels[1].size());
    for (size_t i = 0; i < after.channels[1].size(); ++i)
        ASSERT_EQ(after.channels[1][i], before.channels[1][2 * i]);
}

TEST_F(ColorTest, ImagesReadAsHuesBecomeRGB) {
    // Hue 85 of 255 is a third of the circle, which is green. A brightness of 127 gives green at
    // half strength, while a lightness of 127 gives green at its fullest. The pixel read is the
    // last one, beyond the first tile.
    for (const auto& [mode, rgb] : {std::pair{kModeHSB, std::vector{0, 127, 0}}, {kModeHSL, {0, 255, 0}}}) {
        const Owned<TImageDocument> image = NewFlatImage(kModeRGB, kSize, {85, 255, 127});
        image->RelabelMode(mode);
        ConvertHSBImageToRGB(*image);
        EXPECT_EQ(image->Mode(), kModeRGB);
        EXPECT_EQ(PixelAt(*image, {269, 299}), rgb);
    }
}

TEST_F(ColorTest, ADuotoneBecomesAPlateForEachInkThroughItsCurveBeforeItsAlphaChannels) {
    Owned<TImageDocument> image = NewFlatImage(kModeDuotone, {2, 256}, {0, 7});
    Bytes ramp;
    // The bytes wrap at 256, so both rows run from 0 to 255 and the column of a pixel is its
    // level.
    for (int i = 0; i < 2 * 256; ++i) ramp.push_back(uint8_t(i));
    image->layer->planes[0] = NewArrayOfBytes({0, 0, 2, 256}, 8, ramp);
    image->channelRecords[1].name = "Sky";
    image->duotone.inkCount = 3;
    image->duotone.inks[1].curve.points[6] = 250;  // half the dots print as a quarter
    image->duotone.inks[2].curve.points[3] = 500;
    image->UpdateDuotoneColorTable();
    TImageView& view = OpenImage(std::move(image));
    const TImageDocument& document = view.Document();
    // A copy, because document is a reference to the live image and the command may change its
    // record.
    const DuotoneRecord inks = document.duotone;

    ExpectUndoable(document, MakeConvertMultichannelCommand(view));
    ASSERT_EQ(std::tuple(document.Mode(), document.ChannelCount()), std::tuple(kModeMultichannel, 4));
    EXPECT_EQ(document.GetChannelName(3), "Sky");
    const LookUpTable curves[] = {BuildTransferTable(inks.inks[0].curve),
                                  BuildTransferTable(inks.inks[1].curve),
                                  BuildTransferTable(inks.inks[2].curve)};
    // Were these two curves alike, plates in the wrong order would go unnoticed.
    EXPECT_NE(curves[1], curves[2]);
    for (int level = 0; level < 256; ++level)
        EXPECT_EQ(PixelAt(document, {1, level}),
                  (std::vector<int>{curves[0][level], curves[1][level], curves[2][level], 7}))
            << level;
}

}  // namespace
}  // namespace kv
