/*
 * Checks the program's own format in two ways. Rich images of each listed kind go through a write
 * and a read and must come back equal, at ordinary, tiny and extreme sizes. A small file spelled
 * out byte by byte is then read, cut short at each length and damaged at single places, so that
 * reading is also held to fixed bytes and not just to what the writer makes.
 */
#include "formats/FormatFixture.h"

namespace kv {
namespace {

using NativeFormat = ImageTest;

TEST_F(NativeFormat, HoldsEverythingOfEveryModeAndDepth) {
    for (const ImageKind& kind : kImageKinds) {
        SCOPED_TRACE(testing::Message() << "mode " << kind.mode << ", depth " << kind.depth);
        const Owned<TImageDocument> image = NewRichImage(kind.mode, kind.depth, kind.channelCount);
        // The bytes from WriteAs are a temporary that ReadAs sees through a span; they last until
        // this whole statement ends.
        ExpectSameImage(*ReadAs(kNativeFormat, WriteAs(kNativeFormat, *image)), *image);
    }
}

// A row shorter than a byte, a single row or column, a single pixel.
TEST_F(NativeFormat, HoldsTheSmallestImages) {
    for (const Point size : {Point{1, 1}, Point{7, 3}, Point{1, 300}, Point{300, 1}}) {
        for (const ImageKind& kind : kImageKinds) {
            SCOPED_TRACE(testing::Message() << "mode " << kind.mode << ", depth " << kind.depth << ", "
                                            << size.v << " by " << size.h);
            const Owned<TImageDocument> image = NewRichImage(kind.mode, kind.depth, kind.channelCount, size);
            ExpectSameImage(*ReadAs(kNativeFormat, WriteAs(kNativeFormat, *image)), *image);
        }
    }
}

TEST_F(NativeFormat, HoldsTheLongestRowsAndTheFlattest) {
    const Owned<TImageDocument> image = NewRichImage(kModeGrayscale, 16, 2, {11, kMaxImageSide});
    // The first channel stays noise, which hardly packs, while this one packs as well as a row
    // can.
    image->GetDocumentPlane(1)->FillPagesWithValue(9);
    ExpectSameImage(*ReadAs(kNativeFormat, WriteAs(kNativeFormat, *image)), *image);
}

// Written by hand from the description, so that files already saved stay readable.
const Bytes kSmallFile = {
    0x89, 'K', 'V', 'D', '\r', '\n', 0x1A, '\n', 0,   1,                                     // version
    0,    0,   0,   2,   0,    0,    0,    3,    0,   1,   0,   8,   0,   1,                 // 2 x 3, gray
    0,    0,   0,   0,   0,    0,    0,    0,                                                // no mode data
    0,    0,   0,   0,   0,    0,    0,    17,   'Q', '4', 'I', 'M', 0,   100, 0,            // one block:
    0,    0,   0,   6,   0,    150,  0,    0,    0,   1,                                     // 150 per inch
    0,    0,   0,   0,   0,    0,    0,    10,   0,   2,   0,   4,   254, 7,   2, 1, 2, 3};  // the channel

TEST_F(NativeFormat, ReadsVersionOne) {
    const Owned<TImageDocument> image = ReadAs(kNativeFormat, kSmallFile);
    // The channel's rows take 2 and 4 packed bytes. 254 followed by 7 repeats it three times; 2
    // announces three literal bytes, 1, 2, 3.
    EXPECT_EQ(BytesOfArray(*image->GetDocumentPlane(0)), (Bytes{7, 7, 7, 1, 2, 3}));
    EXPECT_EQ(image->pageSetup.resolution, 150 * kFixedOne);
}

TEST_F(NativeFormat, RefusesDamagedFiles) {
    for (size_t size = 0; size < kSmallFile.size(); ++size)
        EXPECT_EQ(FailureOfReading(kNativeFormat, ByteSpan(kSmallFile).first(size)), kErrEndOfFile) << size;

    // Each entry changes one byte. At 12, 0x70 makes the height 0x7002, or 28674 rows, which the
    // file cannot fill. At 50 the block claims 7 bytes where 6 are left. At 69, 255 unpacks to two
    // pixels and 253 to four, where a row has three.
    const struct {
        int place;
        uint8_t value;
        ErrorCode failure;
    } damages[] = {
        {4, '\n', kErrBadData},      {9, 2, kErrNewerFile},       {10, 0x80, kErrImageTooLarge},
        {12, 0x70, kErrEndOfFile},   {13, 0, kErrBadData},        {19, kModeRGB, kErrBadData},
        {19, kModeHSB, kErrBadData}, {21, 4, kErrBadData},        {23, 17, kErrTooManyChannelsInFile},
        {32, 0xFF, kErrEndOfFile},   {50, 7, kErrEndOfFile},      {56, 3, kErrBadData},
        {66, 3, kErrBadData},        {69, 255, kErrBadPackedRow}, {69, 253, kErrBadPackedRow}};
    for (const auto& damage : damages) {
        Bytes file = kSmallFile;
        file[damage.place] = damage.value;
        EXPECT_EQ(FailureOfReading(kNativeFormat, file), damage.failure) << "at " << damage.place;
    }
}

}  // namespace
}  // namespace kv
