#include <sys/resource.h>

#include "engine/ArrayOperations.h"
#include "formats/FormatFixture.h"
#include "formats/OtherProgram.h"
#include "formats/clipboard/Bitmaps.h"
#include "formats/clipboard/ClipboardView.h"
#include "platform/base/Commands.h"
#include "platform/shell/SystemClipboard.h"

namespace kv {
namespace {

using Clipboard = ImageTest;
using Levels = std::vector<int>;

void CopyAll(TImageView& view) {
    SelectRectangle(view.Document(), view.Document().GetImageBounds());
    PerformMenuCommand(view, kCmdCopy);
}

void PerformUndoably(TImageView& view, int command) {
    const ImageState before(view.Document());
    PerformMenuCommand(view, command);
    const ImageState after(view.Document());
    EXPECT_NE(after, before);
    UndoOrRedo();
    EXPECT_EQ(ImageState(view.Document()), before);
    UndoOrRedo();
    EXPECT_EQ(ImageState(view.Document()), after);
}

// Black at the left, white at the right. An indexed image has every gray, in reverse order.
Owned<TImageDocument> NewHalves(ImageMode mode) {
    Owned<TImageDocument> image = MakeImageDocument();
    const int channels = mode == kModeMultichannel ? 1 : ColorChannelCount(mode);
    for (int i = 0; i < 256; ++i)
        image->colorTable.red[i] = image->colorTable.green[i] = image->colorTable.blue[i] = uint8_t(255 - i);
    image->InitNewImage({{8, 16}, mode, mode == kModeBitmap ? 1 : 8, channels}, kErrBadData);
    image->UpdateDuotoneColorTable();
    for (int channel = 0; channel < (mode == kModeLab ? 1 : channels); ++channel)
        FillArrayRect(*image->GetDocumentPlane(channel), {0, 0, 8, 8},
                      mode == kModeBitmap || mode == kModeIndexed ? 255 : 0);
    return image;
}

TEST_F(Clipboard, BlackAndWhitePassBetweenAnyTwoModes) {
    const ImageMode modes[] = {kModeBitmap, kModeGrayscale,    kModeIndexed, kModeRGB,
                               kModeCMYK,   kModeMultichannel, kModeDuotone, kModeLab};
    for (const ImageMode to : modes) {
        TImageView& target = OpenImage(NewHalves(to));
        const Levels white = PixelAt(target.Document(), {0, 15});
        for (const ImageMode from : modes) {
            SCOPED_TRACE(testing::Message() << "from mode " << from << " to " << to);
            TImageView& source = OpenImage(NewHalves(from));
            CopyAll(source);
            ReleaseObject(&source.Document());
            SetCurrentView(&target);
            target.Document().GetDocumentPlane(0)->FillPagesWithValue(0x55);
            PerformMenuCommand(target, kCmdPaste);

            ASSERT_TRUE(target.Document().GetFloat());
            const Levels right = PixelAt(target.Document(), {0, 15});
            for (size_t channel = 0; channel < white.size(); ++channel)
                EXPECT_NEAR(right[channel], white[channel], 2);
            const int blackness = PixelAt(target.Document(), {0, 0})[to == kModeCMYK ? 3 : 0];
            EXPECT_GT(std::abs(blackness - white[0]), 150);
            UndoOrRedo();
        }
    }
}

TEST_F(Clipboard, ColorsAreConvertedAndLevelsKeptWhereTheyCanBe) {
    TImageView& rgb = OpenImage(NewFlatImage(kModeRGB, {4, 4}, {200, 40, 90, 7}));
    const auto pasted = [](TImageView& view) {
        PerformMenuCommand(view, kCmdPaste);
        return PixelAt(view.Document(), {1, 1});
    };
    CopyAll(rgb);
    TImageView& lab = OpenImage(NewFlatImage(kModeLab, {4, 4}, {0, 0, 0}));
    const ColorBytes expected = GetColorValueLabBytes(RGBColorValue(200, 40, 90));
    for (int channel = 0; const int level : pasted(lab)) EXPECT_NEAR(level, expected[channel++], 1);

    TImageView& indexed = OpenImage(NewRichImage(kModeIndexed, 8, 1, {4, 4}));
    EXPECT_EQ(pasted(indexed), Levels{indexed.Document().NearestPaletteIndex(200, 40, 90)});

    TImageView& other = OpenImage(NewFlatImage(kModeRGB, {4, 4}, {1, 2, 3, 4}));
    other.SetTargetChannels(0b0101, false);
    EXPECT_EQ(pasted(other), (Levels{200, 2, 90, 4}));

    rgb.SetTargetChannels(0b0010, false);
    CopyAll(rgb);
    other.SetTargetChannels(0b1000, false);
    EXPECT_EQ(pasted(other), (Levels{200, 2, 90, 40}));

    TImageView& cmyk = OpenImage(NewFlatImage(kModeCMYK, {4, 4}, {0, 255, 0, 255}));
    CopyAll(cmyk);
    TImageView& narrow = OpenImage(NewRichImage(kModeCMYK, 8, 4, {4, 4}));
    EXPECT_EQ(pasted(narrow), (Levels{20, 240, 20, 240}));
}

TEST_F(Clipboard, CutAndPasteKeepTheMaskAndCanBeUndone) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {300, 400}));
    TImageDocument& document = view.Document();
    CopyAll(view);
    EXPECT_EQ(document.ChangeCount(), 0);

    const VRect area{10, 20, 290, 330};
    SelectNoise(document, area);
    const Bytes mask = BytesOfArray(*document.selectionMask);
    const Bytes green = BytesOfArray(*NewArrayFromRect(*document.GetDocumentPlane(1), area));
    PerformUndoably(view, kCmdCut);
    UndoOrRedo();
    EXPECT_EQ(GetClipboardImageInfo()->size, (Point{300, 400}));
    UndoOrRedo();

    PerformUndoably(view, kCmdPaste);
    EXPECT_EQ(document.GetFloat()->bounds, (VRect{10, 45, 290, 355}));
    EXPECT_TRUE(BytesOfArray(*document.GetFloat()->mask) == mask);
    // What the mask leaves out has the colours of its edge.
    const auto selected = [&](Bytes bytes) {
        for (size_t at = 0; at < bytes.size(); ++at)
            if (mask[at] == 0) bytes[at] = 0;
        return bytes;
    };
    const Bytes pasted = BytesOfArray(*document.GetFloat()->planes[1]);
    EXPECT_TRUE(selected(pasted) == selected(green));

    // A float is copied as it is, and not as it looks over the image.
    PerformMenuCommand(view, kCmdCopy);
    EXPECT_TRUE(BytesOfArray(*CurrentClipboardImage()->planes[1]) == pasted);
}

TEST_F(Clipboard, PasteIntoAndBehindShowOnOneSideOfTheSelection) {
    CopyAll(OpenImage(NewFlatImage(kModeGrayscale, {20, 20}, {10})));
    for (const bool into : {true, false}) {
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {50, 50}, {200}));
        SelectRectangle(view.Document(), {10, 10, 20, 20});
        PerformUndoably(view, into ? kCmdPasteInto : kCmdPasteBehind);
        EXPECT_EQ(PixelAt(view.Document(), {10, 10}), Levels{into ? 10 : 200});
        EXPECT_EQ(PixelAt(view.Document(), {9, 9}), Levels{into ? 200 : 10});
        EXPECT_EQ(PixelAt(view.Document(), {4, 4}), Levels{200});
    }
}

// A soft selection of every level: Paste Into shows the float by the selection's level, Paste Behind by the
// rest.
TEST_F(Clipboard, PasteIntoAndBehindFadeWithASoftSelection) {
    CopyAll(OpenImage(NewFlatImage(kModeGrayscale, {40, 40}, {10})));
    for (const bool into : {true, false}) {
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {50, 50}, {200}));
        Owned<TVMArray> mask = NewVMArray({10, 10, 26, 26}, 8);
        for (int level = 0; level < 256; ++level)
            FillArrayRect(*mask, VRect::At({10 + level / 16, 10 + level % 16}, {1, 1}), uint8_t(level));
        view.Document().SetSelectionMask(std::move(mask), false, true);
        PerformUndoably(view, into ? kCmdPasteInto : kCmdPasteBehind);
        const VRect pasted = view.Document().GetFloat()->bounds;
        ASSERT_EQ(pasted, (VRect{-2, -2, 38, 38}));
        for (int v = 0; v < 50; ++v) {
            for (int h = 0; h < 50; ++h) {
                const bool selected = v >= 10 && v < 26 && h >= 10 && h < 26;
                const int level = selected ? 16 * (v - 10) + h - 10 : 0;
                const int weight = !pasted.Contains(Point{v, h}) ? 0 : into ? level : 255 - level;
                ASSERT_EQ(PixelAt(view.Document(), {v, h}), Levels{200 - (weight * 190 + 127) / 255})
                    << v << ", " << h;
            }
        }
    }
}

TEST_F(Clipboard, PicturesPassToAndFromOtherPrograms) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {2, 3}, {0x10, 0x20, 0x30}));
    view.Document().SetSelectionMask(NewArrayOfBytes({0, 0, 2, 3}, 8, Bytes{255, 0, 255, 255, 255, 0}), false,
                                     true);
    PerformMenuCommand(view, kCmdCopy);
    ReleaseClipboardOnQuit();
    EXPECT_EQ(PasteInOtherProgram(),
              (DesktopPicture{{0x102030, 0xFFFFFF, 0x102030}, {0x102030, 0x102030, 0xFFFFFF}}));

    const DesktopPicture theirs{{0x010203, 0, 0}, {0, 0, 0xAABBCC}};
    CopyInOtherProgram(theirs);
    PerformMenuCommand(view, kCmdPaste);
    EXPECT_EQ(PixelAt(view.Document(), {0, 0}), (Levels{1, 2, 3}));
    EXPECT_EQ(PixelAt(view.Document(), {1, 2}), (Levels{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(PasteInOtherProgram(), theirs);

    CopyInOtherProgram({{0x404040, 0}});
    EXPECT_EQ(GetClipboardImageInfo()->mode, kModeGrayscale);
    CopyInOtherProgram({{0xFFFFFF, 0}});
    EXPECT_EQ(GetClipboardImageInfo()->mode, kModeBitmap);
}

// A BMP file of three pixels a row whose header claims so many rows, with the colour table or the masks and
// the rows given, and the offset of the rows in the file where that is not the place where they begin.
Bytes MakeBitmapFile(int rows, const Bytes& given, int bits = 24, int compression = 0,
                     const std::vector<uint32_t>& table = {}, std::optional<int> offset = {}) {
    const int start = 54 + 4 * int(table.size());
    const int colors = compression == 0 ? int(table.size()) : 0;
    return WriteToBlock([&](TWriteStream& stream) {
        stream.SetByteOrder(ByteOrder::littleEndian);
        stream.WriteBlock(Bytes{'B', 'M'});
        for (const int value : {start + int(given.size()), 0, offset.value_or(start), 40, 3, rows,
                                bits << 16 | 1, compression, 0, 2835, 2835, colors, 0})
            stream.WriteLong(value);
        for (const uint32_t entry : table) stream.WriteLong(int32_t(entry));
        stream.WriteBlock(given);
    });
}

// Qt reads a file that ends before the rows its header claims as a whole picture, whose rows it never read
// hold whatever memory held before. Such a picture is not pasted; one with all its rows is.
TEST_F(Clipboard, APictureFromAnotherProgramCutShortIsNotPasted) {
    const Bytes row = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0};
    Bytes rows = row;
    rows.insert(rows.end(), row.begin(), row.end());
    OfferFileInOtherProgram("image/bmp", MakeBitmapFile(2, rows));
    ASSERT_TRUE(GetClipboardImageInfo());
    EXPECT_EQ(GetClipboardImageInfo()->size, (Point{2, 3}));

    for (const int claimed : {3, 200, -200}) {
        OfferFileInOtherProgram("image/bmp", MakeBitmapFile(claimed, rows));
        EXPECT_FALSE(GetClipboardImageInfo()) << claimed;
    }

    // Qt reads the rows after the colour table or the masks where the file's offset of them is smaller.
    const std::vector<uint32_t> colors = {0x102030, 0x405060}, masks = {0xF800, 0x07E0, 0x001F};
    for (const auto& [bits, compression, table] : {std::tuple(8, 0, colors), std::tuple(16, 3, masks)}) {
        const Bytes twoRows(bits == 8 ? 8 : 16, 1);
        for (const int offset : {0, 54}) {
            OfferFileInOtherProgram("image/bmp",
                                    MakeBitmapFile(2, twoRows, bits, compression, table, offset));
            EXPECT_TRUE(GetClipboardImageInfo()) << bits << " " << offset;
            OfferFileInOtherProgram("image/bmp",
                                    MakeBitmapFile(3, twoRows, bits, compression, table, offset));
            EXPECT_FALSE(GetClipboardImageInfo()) << bits << " " << offset;
        }
    }

    // Nor one that claims more columns and rows than any count of bytes could hold.
    Bytes huge = MakeBitmapFile(std::numeric_limits<int>::max(), rows, 32);
    std::fill_n(huge.begin() + 18, 3, 0xFF);
    huge[21] = 0x7F;
    OfferFileInOtherProgram("image/bmp", huge);
    EXPECT_FALSE(GetClipboardImageInfo());

    // A file whose rows run from the top, as its negative height tells, is as whole.
    rows[0] = 0x40;
    OfferFileInOtherProgram("image/bmp", MakeBitmapFile(-2, rows));
    const Bytes topDown = ReadClipboardData(ClipboardKind::picture);
    ASSERT_FALSE(topDown.empty());
    EXPECT_EQ(BytesOfArray(*ConvertClipboardBitmap(topDown).planes.at(2)), (Bytes{0x40, 6, 9, 3, 6, 9}));
}

// Nor do the rows that run-length codes never reach: they are blank, also where the rows run from the top.
TEST_F(Clipboard, RowsOfAPictureFromAnotherProgramThatItsCodesNeverReachAreBlank) {
    constexpr int kRows = 200;
    for (const int height : {kRows, -kRows}) {
        const Bytes bitmap = WriteToBlock([&](TWriteStream& stream) {
            stream.SetByteOrder(ByteOrder::littleEndian);
            stream.WriteBlock(Bytes{'B', 'M'});
            for (const int value : {0, 0, 54 + 1024, 40, 3, height, 8 << 16 | 1, 1, 0, 2835, 2835, 256, 0})
                stream.WriteLong(value);
            for (int level = 0; level < 256; ++level) stream.WriteLong(level * 0x010101);
            stream.WriteBlock(Bytes{3, 0x50, 0, 0});  // the first row, and then the file ends
        });
        // What a picture of the size held before, freed, that an image of it may be given.
        std::vector<Bytes> freed(20, Bytes(4 * kRows, 0x77));
        freed.clear();
        OfferFileInOtherProgram("image/bmp", bitmap);
        const ClipboardImage image = ConvertClipboardBitmap(ReadClipboardData(ClipboardKind::picture));
        Bytes expected(3 * kRows, 0);
        std::fill_n(height < 0 ? expected.begin() : expected.end() - 3, 3, 0x50);
        EXPECT_EQ(BytesOfArray(*image.planes.at(0)), expected) << height;
    }
}

// A BMP file of 16 bits a pixel gives each colour a few bits, whose largest value is the full level: white is
// white, as the same picture at 24 bits gives it, with the levels between spread evenly.
TEST_F(Clipboard, TheFewBitsOfAColourInAPictureFromAnotherProgramReachTheFullLevel) {
    // White, then red of 30 in 31, then black; each row padded to 8 bytes.
    const auto rows = [](int white, int other) {
        Bytes row;
        for (const int pixel : {white, other, 0})
            row.insert(row.end(), {uint8_t(pixel), uint8_t(pixel >> 8)});
        row.insert(row.end(), {0, 0});
        return row;
    };
    for (const auto& [compression, masks, white, other] :
         {std::tuple(0, std::vector<uint32_t>{}, 0x7FFF, 30 << 10),
          std::tuple(3, std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}, 0xFFFF, 30 << 11)}) {
        Bytes given = rows(white, other);
        const Bytes second = given;
        given.insert(given.end(), second.begin(), second.end());
        OfferFileInOtherProgram("image/bmp", MakeBitmapFile(2, given, 16, compression, masks));
        const ClipboardImage image = ConvertClipboardBitmap(ReadClipboardData(ClipboardKind::picture));
        ASSERT_EQ(image.planes.size(), 3U) << compression;
        EXPECT_EQ(BytesOfArray(*image.planes[0]), (Bytes{255, 247, 0, 255, 247, 0})) << compression;
        EXPECT_EQ(BytesOfArray(*image.planes[1]), (Bytes{255, 0, 0, 255, 0, 0})) << compression;
        EXPECT_EQ(BytesOfArray(*image.planes[2]), (Bytes{255, 0, 0, 255, 0, 0})) << compression;
    }

    // A picture whose rows take fewer bytes than masks would, as a row of white, red and black, is spread
    // all the same.
    OfferFileInOtherProgram("image/bmp", MakeBitmapFile(1, Bytes{0xFF, 0x7F, 0x00, 0x7C, 0, 0, 0, 0}, 16));
    const ClipboardImage small = ConvertClipboardBitmap(ReadClipboardData(ClipboardKind::picture));
    ASSERT_EQ(small.planes.size(), 3U);
    EXPECT_EQ(BytesOfArray(*small.planes[0]), (Bytes{255, 255, 0}));
    EXPECT_EQ(BytesOfArray(*small.planes[1]), (Bytes{255, 0, 0}));
    EXPECT_EQ(BytesOfArray(*small.planes[2]), (Bytes{255, 0, 0}));

    // Masks that give a colour more than 8 bits give its highest 8, where the picture came in black.
    for (const auto& [masks, white, other] :
         {std::tuple(std::vector<uint32_t>{0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FFFFFFFU,
                     0x200U << 20 | 3),
          std::tuple(std::vector<uint32_t>{0xFFFF0000, 0x0000FF00, 0x000000FF}, 0xFFFFFFFFU,
                     0x80FFU << 16)}) {
        Bytes row;
        for (const uint32_t pixel : {white, other, 0U})
            for (int byte = 0; byte < 4; ++byte) row.push_back(uint8_t(pixel >> (8 * byte)));
        OfferFileInOtherProgram("image/bmp", MakeBitmapFile(1, row, 32, 3, masks));
        const ClipboardImage wide = ConvertClipboardBitmap(ReadClipboardData(ClipboardKind::picture));
        ASSERT_EQ(wide.planes.size(), 3U) << masks[0];
        EXPECT_EQ(BytesOfArray(*wide.planes[0]), (Bytes{255, 128, 0})) << masks[0];
        EXPECT_EQ(BytesOfArray(*wide.planes[1]), (Bytes{255, 0, 0})) << masks[0];
        EXPECT_EQ(BytesOfArray(*wide.planes[2]), (Bytes{255, 0, 0})) << masks[0];
    }
}

int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t{usage.ru_maxrss} * 1024;
}

// The image that such rows are read into takes memory only as rows are written, so that a file of a few bytes
// that claims a large picture costs no more than reading it does.
TEST_F(Clipboard, APictureFromAnotherProgramTakesTheMemoryOfTheRowsThatItsFileHolds) {
    constexpr int kSide = 16000;  // Qt reads a BMP file of at most 16384 pixels on a side
    const Bytes bitmap = WriteToBlock([](TWriteStream& stream) {
        stream.SetByteOrder(ByteOrder::littleEndian);
        stream.WriteBlock(Bytes{'B', 'M'});
        for (const int value : {0, 0, 54 + 1024, 40, kSide, kSide, 8 << 16 | 1, 1, 0, 2835, 2835, 256, 0})
            stream.WriteLong(value);
        for (int level = 0; level < 256; ++level) stream.WriteLong(level * 0x010101);
        stream.WriteBlock(Bytes{0, 255});  // a row of 255 pixels as they are, and then the file ends
    });
    const int64_t before = PeakResidentBytes();
    OfferFileInOtherProgram("image/bmp", bitmap);
    EXPECT_FALSE(GetClipboardImageInfo());
    EXPECT_LT(PeakResidentBytes() - before, int64_t{kSide} * kSide / 4);
}

// Two rows of three pixels, at 2835 pixels a metre.
Bytes MakeBitmap(int bits, const std::vector<uint32_t>& colors, const Bytes& rowsFromTheBottom) {
    return WriteToBlock([&](TWriteStream& stream) {
        stream.SetByteOrder(ByteOrder::littleEndian);
        for (const int value : {40, 3, 2, bits << 16 | 1, 0, 0, 2835, 0, int(colors.size()), 0})
            stream.WriteLong(value);
        for (const uint32_t color : colors) stream.WriteLong(color);
        stream.WriteBlock(rowsFromTheBottom);
    });
}

TEST_F(Clipboard, BitmapsWithAColorTable) {
    const struct {
        Bytes bitmap;
        ImageMode mode;
        Bytes levels;
    } cases[] = {
        {MakeBitmap(1, {0xFFFFFF, 0}, {0x80, 0, 0, 0, 0x60, 0, 0, 0}), kModeBitmap, {255, 0, 0, 0, 255, 255}},
        {MakeBitmap(4, {0, 0x102030, 0}, {0x01, 0x20, 0, 0, 0x21, 0, 0, 0}),
         kModeIndexed,
         {2, 1, 0, 0, 1, 2}},
        {MakeBitmap(8, {0x090909, 0x505050}, {0, 0, 1, 0, 1, 0, 0, 0}),
         kModeGrayscale,
         {0x50, 9, 9, 9, 9, 0x50}},
    };
    for (const auto& known : cases) {
        const ClipboardImage image = ConvertClipboardBitmap(known.bitmap);
        EXPECT_EQ(image.colors.mode, known.mode);
        EXPECT_EQ(BytesOfArray(*image.planes.at(0)), known.levels);
        EXPECT_EQ(image.resolution, 2835 * 1665);
    }
    EXPECT_EQ(ConvertClipboardBitmap(cases[1].bitmap).colors.colorTable.red[1], 0x10);

    // The header's size, the width, the height, the depth, the compression and the number of colours.
    for (const int place : {1, 6, 11, 15, 16, 34}) {
        Bytes bitmap = cases[2].bitmap;
        bitmap[place] = 0x80;
        EXPECT_EQ(FailureOf([&] { ConvertClipboardBitmap(bitmap); }), kErrBadData) << place;
    }
    EXPECT_EQ(FailureOf([&] { ConvertClipboardBitmap(MakeBitmap(24, {}, Bytes(23))); }), kErrEndOfFile);
}

}  // namespace
}  // namespace kv
