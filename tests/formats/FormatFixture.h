// Documents through a format and back, in memory.
#pragma once

#include "formats/FormatList.h"
#include "formats/ImageResources.h"
#include "framework/core/Streams.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {

// Builds test documents, turns them into file bytes and back, and compares the two ends.
// NewRichImage makes the document, WriteAs yields its bytes, ReadAs makes a second document from
// them, and ExpectSameImage sets one against the other; FailureOfReading runs ReadAs just for its
// error code. In WriteAs the resources are collected and the size measured before the writing,
// because the true size is then checked against the measured bounds.
inline Bytes WriteAs(int format, TImageDocument& document) {
    const Owned<TImageFormat> writer = GetFormat(format)->CopyFormat();
    writer->resources = CollectImageResources(document);
    writer->MeasureWrite(document);
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { writer->WriteImage(document, stream); });
    EXPECT_GE(std::ssize(file), writer->writeSize.least);
    EXPECT_LE(std::ssize(file), writer->writeSize.most);
    return file;
}

inline Owned<TImageDocument> ReadAs(int format, ByteSpan file) {
    Owned<TImageDocument> document = MakeImageDocument(format);
    // The document reads through its own format object, so it has to be made for that format
    // first. The stream lives until the end of this statement.
    ReadDocumentFromStream(*document->format, *document, *MakeHandleReadStream(file));
    return document;
}

inline ErrorCode FailureOfReading(int format, ByteSpan file) {
    return FailureOf([&] { ReadAs(format, file); });
}

// Noise, with something other than the default in all that a file has to hold.
inline Owned<TImageDocument> NewRichImage(ImageMode mode, int depth, int channelCount,
                                          Point size = {270, 531}) {
    Owned<TImageDocument> document = MakeImageDocument();
    document->InitNewImage({size, mode, depth, channelCount}, kErrBadData);
    for (int channel = 0; channel < channelCount; ++channel) {
        // Each channel has its own seed, so channels that are swapped or read twice do not compare
        // equal.
        document->layer->planes[channel] = NewNoiseArray(document->GetImageBounds(), depth, channel + 1);
        if (document->IsAlphaChannel(channel)) {
            document->channelRecords[channel] = {"Maske für " + std::to_string(channel),
                                                 RGBColorValue(channel, 2, 3), 10 + channel,
                                                 ChannelKind(channel % 2)};
        }
    }
    for (int i = 0; mode == kModeIndexed && i < 256; ++i) {
        // The product wraps at 256: entry 37 holds 259 - 256 = 3. As 7 is odd, no two entries
        // share a red.
        document->colorTable.red[i] = uint8_t(i * 7);
        document->colorTable.green[i] = uint8_t(255 - i);
        document->colorTable.blue[i] = uint8_t(i / 2);
    }
    document->duotone.inkCount = 2;
    document->duotone.inks[0].name = "Black";
    document->duotone.inks[1] = {"Rust", RGBColorValue(180, 70, 20)};
    document->UpdateDuotoneColorTable();
    if (mode == kModeCMYK) document->byteRange = {20, 240};
    // The channel count lands in the lowest bits of the fixed-point number, so rounding to whole
    // pixels would show in the comparison.
    document->pageSetup.resolution = 300 * kFixedOne + channelCount;
    document->pageSetup.resolutionUnit = channelCount % 2 ? kPerCentimetre : kPerInch;
    PageSetupRecord& setup = document->pageSetup;
    setup.captionText = "Größe\r2";
    setup.cropMarks = setup.emulsionDown = setup.colorScreens.accurate = true;
    setup.markOffset = kFixedOne / 2;
    setup.grayScreens.screen = {.shape = SpotShape::custom, .customText = "{dup mul exch dup mul add 1 sub}"};
    setup.colorTransfers.transfers[1].points[4] = 321;
    // The second resource has neither name nor data, to cover lengths of zero.
    document->keptResources = {{"ABCD"_cc, 7, "foreign", {1, 2, 3}},
                               {kImageResourceSignature, 60000, "", {}}};
    return document;
}

inline void ExpectSameImage(const TImageDocument& read, const TImageDocument& written) {
    EXPECT_EQ(ImageState(read), ImageState(written));
    EXPECT_EQ(read.Depth(), written.Depth());
    EXPECT_TRUE(read.colorTable == written.colorTable);
    EXPECT_TRUE(read.byteRange == written.byteRange);
    EXPECT_TRUE(read.pageSetup == written.pageSetup);
    EXPECT_TRUE(read.keptResources == written.keptResources);
    // NewRichImage sets inks in every mode, but they have to survive only where the mode uses
    // them.
    EXPECT_TRUE(written.Mode() != kModeDuotone || SameDuotone(read.duotone, written.duotone));
}

// Mode, depth and channel count. Some counts exceed the colors of the mode, as 5 does for CMYK, to
// bring in extra channels.
constexpr ImageKind kImageKinds[] = {
    {kModeBitmap, 1, 1},  {kModeGrayscale, 8, 1},   {kModeGrayscale, 16, 2}, {kModeIndexed, 8, 2},
    {kModeRGB, 8, 3},     {kModeRGB, 16, 16},       {kModeCMYK, 8, 5},       {kModeLab, 8, 4},
    {kModeDuotone, 8, 2}, {kModeMultichannel, 8, 3}};

}  // namespace kv
