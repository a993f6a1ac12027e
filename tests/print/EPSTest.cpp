/*
 * Makes images in memory, writes them as EPS through TEPSFormat, and judges the text by two
 * independent readers: Ghostscript, which renders it, and the program's own reader, which opens it
 * again. Saved, Opened and Rendered carry nearly every test: an image goes in, a string holding
 * the file's bytes comes out, and the pictures of both ends are compared. Where a menu, an alert
 * or a start-up setting matters, a Scenario runs a script against files in its own folder. Points
 * are given as row, then column, while Rendered pages are addressed as column, then row.
 */
#include "engine/geometry/SubPixel.h"
#include "formats/FormatList.h"
#include "formats/ImageResources.h"
#include "formats/tiff/TIFFFormat.h"
#include "platform/base/Strings.h"
#include "print/Ghostscript.h"
#include "print/eps/EPSFormat.h"
#include "select/paths/PathList.h"
#include "support/Failures.h"
#include "support/PlainImage.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using EPSTest = ImageTest;

// Wider than a tile, and no whole number of bytes as a bitmap.
constexpr Point kSize{37, 301};

// Writes the image with a format of its own, so that no setting or result of an earlier save
// reaches this one. The options, path and resources must be in place before MeasureWrite, because
// they decide how long the file becomes. The string is the raw file and may hold zero bytes, so
// search it by position and not as a C string.
std::string Saved(TImageDocument& image, const EPSOptions& options,
                  const std::string& path = "/a/picture.eps") {
    const Owned<TEPSFormat> format = New<TEPSFormat>();
    format->options = options;
    format->filePath = path;
    format->resources = CollectImageResources(image);
    format->MeasureWrite(image);
    const Bytes bytes = WriteToBlock([&](TWriteStream& stream) { format->WriteImage(image, stream); });
    // MeasureWrite has left its upper bound in writeSize. Checking it here makes every test that
    // saves an image a test of the foreseen size too. It is an EXPECT, so a wrong bound is
    // reported and the caller still gets its text.
    EXPECT_LE(std::ssize(bytes), format->writeSize.most);
    return {bytes.begin(), bytes.end()};
}

// Reads with a fresh format and, if asked, hands back the options that reading left in it. A
// failure while reading passes through to the caller, which the test of damaged files relies on.
Owned<TImageDocument> Opened(const std::string& text, EPSOptions* options = nullptr) {
    const Bytes bytes(text.begin(), text.end());
    const Owned<TEPSFormat> format = New<TEPSFormat>();
    Owned<TImageDocument> image = MakeImageDocument();
    ReadDocumentFromStream(*format, *image, *MakeHandleReadStream(bytes));
    if (options) *options = format->options;
    return image;
}

// Ghostscript reads from disk, so the text goes through a temporary file, whose folder has to last
// until the pages are read. Just the first page is returned.
PamImage Rendered(const std::string& text, const std::string& device, const std::string& options = "") {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("a.eps"), text);
    return RenderPages(folder.Path("a.eps"), device, options).at(0);
}

TEST_F(EPSTest, RendersToExactlyTheImagesPixels) {
    // A bitmap is rendered on the gray device as well, so that its pixels can be compared with a
    // picture of gray levels. The comparison is exact: one wrong sample or a shift by one pixel
    // fails.
    for (const auto& [mode, device] :
         {std::pair{kModeBitmap, kGrayDevice}, {kModeGrayscale, kGrayDevice}, {kModeCMYK, kCMYKDevice}}) {
        const Owned<TImageDocument> image = NewNoiseImage(mode, kSize);
        for (const bool binary : {false, true})
            EXPECT_EQ(Rendered(Saved(*image, {.binaryEncoding = binary}), device), PictureOf(*image))
                << mode << binary;
    }
}

// A single pixel, and rows shorter than a byte, with the preview that describes them to other programs.
TEST_F(EPSTest, TheSmallestImagesRenderAndReopenExactly) {
    // The second size is 7 rows of 3 pixels: as a bitmap each row fills 3 bits of one byte, and
    // the other 5 must not turn up as pixels.
    for (const Point size : {Point{1, 1}, Point{7, 3}}) {
        for (const auto& [mode, device] :
             {std::pair{kModeBitmap, kGrayDevice}, {kModeGrayscale, kGrayDevice}, {kModeCMYK, kCMYKDevice}}) {
            const Owned<TImageDocument> image = NewNoiseImage(mode, size);
            for (const bool binary : {false, true}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", binary " << binary << ", " << size.v
                                                << " by " << size.h);
                const std::string text = Saved(*image, {.binaryEncoding = binary});
                EXPECT_EQ(Rendered(text, device), PictureOf(*image));
                EXPECT_EQ(PictureOf(*Opened(text)), PictureOf(*image));
            }
        }
    }
}

// PostScript takes a carriage return and a line feed after the call as one line end.
TEST_F(EPSTest, BinaryDataThatBeginsWithALineFeedRendersAndReopensExactly) {
    // Every sample is 10, the code of a line feed, so the first byte of data looks like part of
    // the line end before it. If a reader swallowed it, all later samples would move up by one and
    // the last would be missing.
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {3, 5}, {'\n'});
    const std::string text = Saved(*image, {.binaryEncoding = true});
    EXPECT_EQ(Rendered(text, kGrayDevice), PictureOf(*image));
    EXPECT_EQ(PictureOf(*Opened(text)), PictureOf(*image));
}

// The setting is read once, at start-up.
TEST_F(EPSTest, RGBIsExactWithoutItsTags) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeRGB, kSize);
    Scenario scenario;
    // This file is written by the test itself, without the setting; the two saved by the script
    // come from a program started with it, and those are the ones compared exactly.
    WriteWholeFile(scenario.Path("in.eps"), Saved(*image, {}));
    ASSERT_TRUE(scenario.Run(R"(open in.eps
        menu "Save As"
        file 1.eps
        press ok
        menu "Save As"
        file 2.eps
        set code 2
        press ok)",
                             {"--set", "DisableRGBTags=1"}));
    for (const char* name : {"1.eps", "2.eps"})
        EXPECT_EQ(RenderPages(scenario.Path(name), kRGBDevice).at(0), PictureOf(*image)) << name;
    // Shows that the changed setting in the second dialog took hold: with the same encoding both
    // files would be about equally long, and the bound is two thirds of the first.
    EXPECT_LT(ReadWholeFile(scenario.Path("2.eps")).size(),
              ReadWholeFile(scenario.Path("1.eps")).size() * 2 / 3);
}

TEST_F(EPSTest, WithoutGhostscriptOnlyThePreviewOfAnotherProgramsFileOpens) {
    const Owned<TImageDocument> preview = NewNoiseImage(kModeGrayscale, {20, 30});
    // Builds a file as another program would: 4 bytes of magic, six 32-bit fields and a 16-bit
    // checksum make a header of 30 bytes, then comes the TIFF, then the PostScript. Hence the TIFF
    // starts at 30 and the PostScript at 30 plus the TIFF's length. The byte order has to be set
    // before the first field is written.
    const auto withPreview = [&](const std::string& text) {
        const Bytes tiff = WriteToBlock([&](TWriteStream& stream) { WriteTIFFCore({}, stream, *preview); });
        const Bytes file = WriteToBlock([&](TWriteStream& stream) {
            stream.SetByteOrder(ByteOrder::littleEndian);
            stream.WriteBlock(kEPSBinaryMagic);
            for (const size_t field :
                 std::array<size_t, 6>{30 + tiff.size(), text.size(), 0, 0, 30, tiff.size()})
                stream.WriteLong(field);
            // All ones in the checksum field tell a reader that no checksum is given.
            stream.WriteShort(-1);
            stream.WriteBlock(tiff);
            stream.WriteText(text);
        });
        return std::string(file.begin(), file.end());
    };
    // The image differs from the preview in both mode and size, so a reader that took the preview
    // by mistake could not pass the comparison below.
    const Owned<TImageDocument> image = NewNoiseImage(kModeCMYK, kSize);
    EXPECT_EQ(PictureOf(*Opened(withPreview(Saved(*image, {.previewKind = EPSPreview::none})))),
              PictureOf(*image));

    // Save must not put the preview in the place of the drawing.
    const WithoutRasterizer without;
    Scenario scenario;
    const std::string foreign = withPreview("%!\n0 0 9 9 rectfill\n");
    WriteWholeFile(scenario.Path("art.eps"), foreign);
    // The dump comes before Invert, so it shows the picture as it was opened. Invert then changes
    // the document, and Save has to ask instead of writing over the art; the script cancels that
    // question.
    ASSERT_TRUE(scenario.Run(R"(open art.eps
        expect alert "not write “art.eps”, and can open only its preview"
        expect alert "coarse picture meant for the screen. To open the art itself, install the package “ghostscript” and start Kelvandor again."
        answer ok
        dump art.pam
        menu Invert
        menu Save
        answer cancel)"));
    EXPECT_EQ(scenario.Dump("art.pam"), PictureOf(*preview));
    // Byte for byte the same file must still lie on the disk after the cancelled save.
    EXPECT_EQ(ReadWholeFile(scenario.Path("art.eps")), foreign);
}

// Another program finds a whole TIFF file in the preview, of at most the image's size at 72 pixels an inch.
TEST_F(EPSTest, ThePreviewIsATIFFThatOtherProgramsReadAndTheImageComesBackWhole) {
    struct Case {
        ImageMode mode;
        bool eightBit;
        int resolution;
        Point size;
        Point previewSize;
        int bands;  // as vips reads them: a palette gives three
    };
    // The preview's size is pixels * 72 / resolution: 600 columns at 300 an inch give 144, and
    // 1000 at 600 give 120. At 150 an inch, 301 columns give 144.48, which becomes 144. At 72 the
    // size stays as it is.
    const Case cases[] = {{kModeGrayscale, true, 300, {300, 600}, {72, 144}, 1},
                          {kModeRGB, true, 300, {300, 600}, {72, 144}, 3},
                          {kModeCMYK, true, 72, {37, 301}, {37, 301}, 3},
                          {kModeCMYK, false, 150, {300, 301}, {144, 144}, 1},
                          {kModeLab, false, 72, {37, 301}, {37, 301}, 1},
                          {kModeDuotone, true, 72, {37, 301}, {37, 301}, 1},  // its one black ink
                          {kModeBitmap, true, 600, {1000, 1000}, {120, 120}, 1}};
    const TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", 8 bits " << c.eightBit);
        const Owned<TImageDocument> image = NewNoiseImage(c.mode, c.size);
        if (c.mode == kModeDuotone) image->duotone = DefaultDuotone();
        image->pageSetup.resolution = c.resolution * kFixedOne;
        const std::string text = Saved(*image, {.previewEightBit = c.eightBit, .binaryEncoding = true});
        // The offsets read below mean something only behind this magic, so the test stops here if
        // it is missing.
        ASSERT_TRUE(text.starts_with("\xC5\xD0\xD3\xC6"));
        // Reads a 32-bit number with its lowest byte first: 1E 00 00 00 gives 30. Each char goes
        // through uint8_t before it is widened, since a signed char such as C5 would otherwise
        // fill the upper bits with ones.
        const auto field = [&](int at) {
            return uint32_t(uint8_t(text[at])) | uint32_t(uint8_t(text[at + 1])) << 8 |
                   uint32_t(uint8_t(text[at + 2])) << 16 | uint32_t(uint8_t(text[at + 3])) << 24;
        };
        // The fields at 4 and 8 are the PostScript's start and length, those at 20 and 24 the
        // TIFF's. The start of 30 is checked first because the TIFF is cut out at that fixed place
        // below.
        ASSERT_EQ(field(20), 30u);
        EXPECT_TRUE(text.substr(field(4), field(8)).starts_with("%!PS-Adobe-3.0 EPSF-3.0"));
        WriteWholeFile(folder.Path("preview.tif"), text.substr(30, field(24)));
        // Asks vips for one field of the TIFF. The tool ends its answer with a line feed, so the
        // expected strings carry one too.
        const auto header = [&](const std::string& name) {
            return RunCommand("vipsheader -f " + name + " " + ShellWord(folder.Path("preview.tif")));
        };
        EXPECT_EQ(header("width"), std::to_string(c.previewSize.h) + "\n");
        EXPECT_EQ(header("height"), std::to_string(c.previewSize.v) + "\n");
        EXPECT_EQ(header("bands"), std::to_string(c.bands) + "\n");
        EXPECT_EQ(PictureOf(*Opened(text)), PictureOf(*image));
    }
}

// A reduced preview picks for each pixel the source pixel at its centre, placed in 1/32 pixel and then
// rounded as every nearest-neighbour resize does: from 147 to 96, pixel 23 lies at 35.484, is placed at 35.5
// and takes 36.
TEST_F(EPSTest, AReducedPreviewPicksAsEveryNearestResizeDoes) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeGrayscale, {147, 147});
    const Point size{96, 96};
    const Owned<TImageDocument> preview = MakeEPSPreview(*image, size, true, false);
    // The centre of pixel i lies at (2i + 1) * 147 / (2 * 96) in the source, or 16 * 147 * (2i +
    // 1) / 96 in units of 1/32 pixel. Adding 48, half of 96, rounds to the nearest unit, and
    // dividing by 32 as well drops the fraction of a pixel. For 23 that is (2352 * 47 + 48) / 3072
    // = 110592 / 3072 = 36 exactly; without the 48 it would be 35.
    const auto nearest = [](int index) { return int((16 * 147 * (2 * index + 1) + 48) / (32 * 96)); };
    const PlainImage source = PlainImage::Of(*image->GetDocumentPlane(0));
    EXPECT_EQ(PlainImage::Of(*preview->GetDocumentPlane(0)), PlainImage(Rect::At({}, size), [&](Point p) {
                  return source({nearest(p.v), nearest(p.h)});
              }));
}

// The clipping path comes into the preview as its second channel, and blacks out what lies outside it.
TEST_F(EPSTest, APreviewCarriesTheClippingPath) {
    for (const ImageMode mode : {kModeGrayscale, kModeRGB}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        const Owned<TImageDocument> image = NewFlatImage(mode, {40, 60}, {200, 200, 200});
        Owned<TSubPath> triangle = New<TSubPath>(true);
        // Coordinates are in 1/32 pixel, row first. The three corners enclose the lower left half
        // of the image, under the diagonal from the top left to the bottom right. Both handles of
        // a knot lie on the knot itself, which makes the sides straight.
        for (const VPoint p : {VPoint{0, 0}, VPoint{40 * 32, 0}, VPoint{40 * 32, 60 * 32}})
            triangle->AppendKnot(MakeKnot(p, p, p));
        Owned<TPath> edge = NewPath("edge");
        edge->InsertSubPath(std::move(triangle));
        TPathList& list = PathListOf(*image);
        // The list owns the path from here on and the local pointer is empty, so the clipping path
        // has to be named through the list's own element.
        list.Add(std::move(edge));
        list.SetClippingPath(&list.At(0), 0, kClipEvenOdd);
        const std::string text = Saved(*image, {.previewEightBit = true, .binaryEncoding = true});
        const auto field = [&](int at) {
            return uint32_t(uint8_t(text[at])) | uint32_t(uint8_t(text[at + 1])) << 8 |
                   uint32_t(uint8_t(text[at + 2])) << 16 | uint32_t(uint8_t(text[at + 3])) << 24;
        };
        const std::string tiff = text.substr(30, field(24));
        const Owned<TImageDocument> preview = MakeImageDocument();
        ReadTIFFCore(*preview, *MakeHandleReadStream(Bytes(tiff.begin(), tiff.end())));
        ASSERT_EQ(preview->ChannelCount(), 2);
        // At row 35 the diagonal is at column 52.5, so column 5 is inside; at row 5 it is at 7.5,
        // so column 55 is outside. The second channel holds 255 inside and 0 outside.
        EXPECT_EQ(PixelAt(*preview, {35, 5})[1], 255);  // below the diagonal: inside
        EXPECT_EQ(PixelAt(*preview, {5, 55})[1], 0);
        const int outside = PixelAt(*preview, {5, 55})[0];
        // An RGB image's preview has a palette, so the first channel holds an index there and the
        // colour must be looked up; a sum of 0 means that all three guns are 0. In a gray preview
        // the sample is the level itself, and inside the path it must still be 200.
        if (mode == kModeRGB) {
            const DisplayColorTable& palette = preview->colorTable;
            EXPECT_EQ(palette.red[outside] + palette.green[outside] + palette.blue[outside], 0) << "black";
        } else {
            EXPECT_EQ(outside, 0) << "black";
            EXPECT_EQ(PixelAt(*preview, {35, 5})[0], 200);
        }
    }
}

// Saving measures the file first, to see that the disk has room for it. A preview that carries the clipping
// path has a second channel, and the bounding box's size even where that is larger than the image.
TEST_F(EPSTest, TheSizeOfAPreviewWithItsClippingPathIsForeseen) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 300}, {200});
    // At 36 pixels an inch each pixel is two points wide, so the 300 pixels become a box of 600
    // points.
    image->pageSetup.resolution = 36 * kFixedOne;
    Owned<TSubPath> square = New<TSubPath>(true);
    for (const VPoint p :
         {VPoint{0, 0}, VPoint{0, 200 * 32}, VPoint{200 * 32, 200 * 32}, VPoint{200 * 32, 0}})
        square->AppendKnot(MakeKnot(p, p, p));
    Owned<TPath> edge = NewPath("edge");
    edge->InsertSubPath(std::move(square));
    TPathList& list = PathListOf(*image);
    list.Add(std::move(edge));
    list.SetClippingPath(&list.At(0), 0, kClipEvenOdd);
    const std::string text = Saved(*image, {.previewEightBit = true, .binaryEncoding = true});
    // Two channels of 600 x 600 are 720000 bytes, while the image's own samples are just 90000.
    // Passing this limit proves that the large preview is in the file, and so that the bound
    // checked in Saved had to allow for it.
    EXPECT_GT(text.size(), 2u * 600 * 600) << "a preview of 600 x 600 with its mask";
}

// Hexadecimal data ends each line of 32 bytes with a carriage return and a line feed, which on a large image
// add up to more than the rest of the text. Saving compares what it foresaw with what it wrote.
TEST_F(EPSTest, TheSizeOfHexadecimalDataIsForeseen) {
    // The samples alone are 1300 * 1300 * 3 = 5070000 bytes, or about 158000 lines, whose line
    // ends come to some 317000 bytes.
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {1300, 1300}, {10, 120, 230});
    // The text is not needed: the comparison of sizes takes place inside Saved.
    Saved(*image, {});
}

// The clipping path is written out as PostScript as well as among the blocks, its every curve in six
// numbers, so that one traced around a busy selection outgrows the room that the rest of the text takes.
TEST_F(EPSTest, TheSizeOfALongClippingPathIsForeseen) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {300, 300}, {200});
    Owned<TSubPath> zigzag = New<TSubPath>(true);
    // Knots jump between rows 10 and 290 while the columns creep from 0 to 299. The remainders add
    // odd fractions of a pixel: knot 4001 lies at row 290 * 32 + 1 = 9281 and column 150 * 32 + 2
    // = 4802, in 1/32 pixel. The largest values, 9311 and 9598, stay below 300 * 32 = 9600, so the
    // path keeps within the image.
    for (int knot = 0; knot < 8000; ++knot) {
        const VPoint p{(knot % 2 == 0 ? 10 : 290) * 32 + knot % 32, (knot * 300 / 8000) * 32 + knot % 31};
        zigzag->AppendKnot(MakeKnot(p, p, p));
    }
    Owned<TPath> edge = NewPath("edge");
    edge->InsertSubPath(std::move(zigzag));
    TPathList& list = PathListOf(*image);
    list.Add(std::move(edge));
    list.SetClippingPath(&list.At(0), 0, kClipEvenOdd);
    for (const bool binary : {false, true}) Saved(*image, {.binaryEncoding = binary});
    // The call names no document: what it sets outlives this test's image, so it is left at fixed
    // values for the tests that run after.
    SetClipDefaults(0, kClipEvenOdd);
}

TEST_F(EPSTest, ReopensWithoutLoss) {
    for (const ImageMode mode : {kModeBitmap, kModeGrayscale, kModeRGB, kModeCMYK, kModeLab, kModeDuotone}) {
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", binary " << binary);
            const Owned<TImageDocument> image = NewNoiseImage(mode, {300, 301});
            // The fields below are given values that a lost or shortened block could not bring
            // back by chance, such as a resolution with a fraction and a caption with an accented
            // letter and a carriage return. The whole record is compared after reopening.
            PageSetupRecord& setup = image->pageSetup;
            setup.resolution = X2FIX(133.37);
            setup.captionText = "Señor\rtwo";
            setup.cropMarks = setup.negative = setup.colorScreens.accurate = true;
            setup.borderWidth = 900;
            setup.grayScreens.screen = {.shape = SpotShape::custom, .customText = "{pop}"};
            setup.duotoneTransfers.transfers[2].points[6] = 420;
            // Transfer and halftone are asked for in every mode but bitmap, and transparent whites
            // in bitmap alone, so over the rounds each of these flags has to come back both set
            // and clear.
            const EPSOptions options{.previewKind = EPSPreview::none,
                                     .binaryEncoding = binary,
                                     .includeTransfer = mode != kModeBitmap,
                                     .includeHalftone = mode != kModeBitmap,
                                     .transparentWhites = mode == kModeBitmap};
            const std::string text = Saved(*image, options);

            EPSOptions found;
            const Owned<TImageDocument> again = Opened(text, &found);
            EXPECT_EQ(again->Mode(), mode);
            EXPECT_EQ(PictureOf(*again), PictureOf(*image));
            EXPECT_TRUE(again->pageSetup == setup);
            EXPECT_TRUE(found == options);
            EXPECT_TRUE(again->keptResources.empty());
            if (binary) continue;
            // The box of whole points holds the image's last half point; Ghostscript takes the exact one.
            EXPECT_NE(text.find("%%BoundingBox: 0 0 163 162\r\n"), text.npos);
            // 301 columns at 133.37 an inch are 162.495 points and 300 rows are 161.96. The box of
            // whole points rounds both up, to 163 by 162, while the page rendered from the exact
            // box is 162 wide. Only the width is looked at, so one device serves all modes.
            EXPECT_EQ(Rendered(text, kCMYKDevice).width, 162);
        }
    }
}

// A received file must not carry PostScript of its own choice to a printer in its spot function.
TEST_F(EPSTest, ASpotFunctionThatReachesBeyondItsDotIsLeftOut) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeGrayscale, {20, 30});
    ScreenRecord& screen = image->pageSetup.grayScreens.screen;
    const EPSOptions halftone{.previewKind = EPSPreview::none, .includeHalftone = true};
    // This function takes both coordinates off the stack and leaves the number 0, as a spot
    // function must. Finding it word for word in the file first gives the absence of the next one
    // its meaning.
    screen = {.shape = SpotShape::custom, .customText = "{pop pop 0 2 div}"};
    EXPECT_NE(Saved(*image, halftone).find("{pop pop 0 2 div}"), std::string::npos);
    screen.customText = "{pop pop (%pipe%touch owned) (w) file pop 0}";
    EXPECT_EQ(Saved(*image, halftone).find("%pipe%"), std::string::npos);

    Scenario scenario;
    // The same record now arrives from outside, in the resources of a TIFF, and has to be caught
    // on opening, where the alert names the part that cannot be used.
    const Bytes tiff = WriteToBlock(
        [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image, CollectImageResources(*image)); });
    WriteWholeFile(scenario.Path("received.tif"), std::string(tiff.begin(), tiff.end()));
    ASSERT_TRUE(scenario.Run(R"(open received.tif
        expect alert "“(%pipe%touch owned)” cannot be used in it"
        answer ok
        menu "Save As"
        file a.eps
        press ok)"));
    // The saved file must hold the default screen, so the whole record is replaced and not just
    // the function's text.
    EXPECT_TRUE(Opened(ReadWholeFile(scenario.Path("a.eps")))->pageSetup.grayScreens.screen ==
                ScreenRecord());
}

TEST_F(EPSTest, ColorImagesRenderInTheirColors) {
    // Every pixel has index 7, so that one entry of the palette decides the colour. The RGB image
    // has the same colour and the Lab image its converted value, and all three should look alike.
    Owned<TImageDocument> indexed = NewFlatImage(kModeIndexed, {4, 4}, {7});
    indexed->colorTable.red[7] = 220;
    indexed->colorTable.green[7] = 120;
    indexed->colorTable.blue[7] = 40;
    const Owned<TImageDocument> rgb = NewFlatImage(kModeRGB, {4, 4}, {220, 120, 40});
    const ColorBytes lab = GetColorValueLabBytes(RGBColorValue(220, 120, 40));
    const Owned<TImageDocument> inLab = NewFlatImage(kModeLab, {4, 4}, {lab[0], lab[1], lab[2]});
    for (TImageDocument* image : {indexed.get(), rgb.get(), inLab.get()}) {
        const PamImage page = Rendered(Saved(*image, {}), kRGBDevice);
        // The gun counts along with the expected levels. The tolerance allows for colour
        // conversion on the way to the device.
        for (int gun = 0; const int level : {220, 120, 40})
            EXPECT_NEAR(page.At(1, 1, gun++), level, 24) << image->Mode();
    }
    // An indexed image comes back with three channels that hold the palette's colour, not with the
    // index 7.
    EXPECT_EQ(PixelAt(*Opened(Saved(*indexed, {})), {0, 0}), (std::vector{220, 120, 40}));
    // A gray device takes the row of gray.
    EXPECT_NEAR(Rendered(Saved(*rgb, {}), kGrayDevice).At(1, 1), RGBLuminance(220, 120, 40), 1);
}

TEST_F(EPSTest, OnlyTheInsideOfTheClippingPathPrints) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {40, 60}, {0});
    // Saved before the path is added, to show further down that the pixel that turns white is
    // black without it.
    const std::string unclipped = Saved(*image, {});
    TPathList& list = PathListOf(*image);
    Owned<TPath> frame = NewPath("frame");
    Owned<TSubPath> corners = New<TSubPath>(true);
    // The corners enclose rows 10 to 30 and columns 20 to 40. Of the pixels checked below, column
    // 30, row 20 is in the middle and column 21, row 11 just inside the corner; column 10, row 5
    // and column 50, row 35 are outside and keep the paper's white.
    for (const VPoint corner : {VPoint{10, 20}, VPoint{10, 40}, VPoint{30, 40}, VPoint{30, 20}})
        corners->AppendKnot(
            MakeKnot(PixelToSubPixel(corner), PixelToSubPixel(corner), PixelToSubPixel(corner)));
    frame->InsertSubPath(std::move(corners));
    list.Add(std::move(frame));
    list.SetClippingPath(&list.At(0), 0, kClipEvenOdd);
    const PamImage page = Rendered(Saved(*image, {}), kGrayDevice);
    ASSERT_EQ(page.width, 60);
    EXPECT_EQ(page.At(30, 20), 0);
    EXPECT_EQ(page.At(21, 11), 0);
    EXPECT_EQ(page.At(10, 5), 255);
    EXPECT_EQ(page.At(50, 35), 255);
    EXPECT_EQ(Rendered(unclipped, kGrayDevice).At(10, 5), 0);
    SetClipDefaults(0, kClipEvenOdd);
}

TEST_F(EPSTest, TheTransferFunctionAndTheMaskReachTheDevice) {
    const Owned<TImageDocument> gray = NewFlatImage(kModeGrayscale, {4, 4}, {128});
    // The changed point takes half ink down to 300 thousandths. Level 128 is about half ink, so
    // 0.7 of 255 = 178.5 is left, which is the 179 expected below; without the option the level
    // stays 128.
    gray->pageSetup.grayTransfer.transfer.points[6] = 300;
    EXPECT_EQ(Rendered(Saved(*gray, {}), kGrayDevice).At(1, 1), 128);
    EXPECT_NEAR(Rendered(Saved(*gray, {.includeTransfer = true}), kGrayDevice).At(1, 1), 179, 1);

    const Owned<TImageDocument> white = NewFlatImage(kModeBitmap, {4, 4}, {0});
    // Gray laid under the image. It replaces the comment that closes the program's own blocks, so
    // it runs before the image is drawn: a transparent white lets it show, and an opaque one
    // covers it with 255. No preview is written, since the inserted text would upset the lengths
    // in its header.
    const std::string behind = "0.5 setgray clippath fill\n";
    for (const bool transparent : {false, true}) {
        const std::string text =
            ReplaceAll(Saved(*white, {.previewKind = EPSPreview::none, .transparentWhites = transparent}),
                       "%EndKelvandor", "\n" + behind);
        EXPECT_EQ(Rendered(text, kGrayDevice).At(1, 1) < 255, transparent);
    }
}

// As a page layout does it: the plate's ink paints black, and every other white.
TEST_F(EPSTest, ASeparatingProgramGetsThePlateItIsMaking) {
    // Renders the plate of one ink, 0 to 3 for cyan, magenta, yellow and black. The replaced
    // setcmykcolor gathers its four operands in an array, picks this ink and sets gray to one
    // minus it, so full ink gives 0. It has to be defined before the image's PostScript runs.
    const auto plateOf = [](TImageDocument& image, int ink) {
        const std::string before =
            "/setcmykcolor {4 array astore " + std::to_string(ink) + " get 1 exch sub setgray} def\n";
        // Runs after the image and prints a word if operands are left on the stack or a dictionary
        // is still open, compared with the depth noted before the image.
        const std::string after = "count 0 ne countdictstack depth ne or {(unbalanced) =} if\n";
        const std::string text =
            Saved(image, {.previewKind = EPSPreview::none, .includeTransfer = true, .includeHalftone = true});
        return Rendered(ReplaceAll(text, "%EndKelvandor", "/depth countdictstack def " + before) + after,
                        kGrayDevice)
            .At(1, 1);
    };
    const Owned<TImageDocument> cmyk = NewFlatImage(kModeCMYK, {4, 4}, {10, 128, 130, 190});
    // Only magenta has a changed curve: its 128 becomes 179, as in the test of the transfer
    // function, and the other three levels pass unchanged.
    cmyk->pageSetup.colorTransfers.transfers[1].points[6] = 300;
    const Owned<TImageDocument> rgb = NewFlatImage(kModeRGB, {4, 4}, {90, 90, 90});
    const Owned<TImageDocument> duotone = NewFlatImage(kModeDuotone, {4, 4}, {60});
    duotone->duotone = DefaultDuotone();
    // RGB and duotone images are expected on the black plate alone, at their own gray level; the
    // other plates stay white. The ink is stepped at the end of the body because all three checks
    // use it.
    for (int ink = 0; const int level : {10, 179, 130, 190}) {
        EXPECT_NEAR(plateOf(*cmyk, ink), level, 1);
        EXPECT_EQ(plateOf(*rgb, ink), ink == 3 ? 90 : 255);
        EXPECT_EQ(plateOf(*duotone, ink), ink == 3 ? 60 : 255);
        ++ink;
    }
}

TEST_F(EPSTest, TheHeaderDescribesTheImage) {
    const Owned<TImageDocument> image = NewFlatImage(kModeDuotone, {300, 600}, {9});
    image->pageSetup.resolution = 300 * kFixedOne;
    image->duotone.inkCount = 2;
    image->duotone.inks[0] = DefaultDuotone().inks[0];
    image->duotone.inks[1] = {"Rust (warm)", {}, {}};
    // Given in hundredths of a percent: 500 is written as 0.05 and 6000 as 0.60.
    SetColorValueCMYKHundredths(image->duotone.inks[1].color, {500, 6000, 10000, 0});

    const std::string text = Saved(*image, {.previewKind = EPSPreview::none});
    EXPECT_TRUE(
        text.starts_with("%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: Kelvandor\r\n%%Title: picture.eps\r\n"));
    // 600 columns by 300 rows at 300 an inch make a box of 144 by 72 points, width first. The
    // parentheses in the ink's name need a backslash inside a PostScript string. The text stops
    // before the number after the last colon, which depends on the blocks, and gets its carriage
    // returns when it is compared.
    const std::string expected = R"(%%BoundingBox: 0 0 144 72
%%HiResBoundingBox: 0 0 144 72
%%SuppressDotGainCompensation
%%DocumentProcessColors: Black
%%DocumentCustomColors: (Rust \(warm\))
%%CMYKCustomColor: 0.05 0.60 1.00 0.00 (Rust \(warm\))
%%EndComments
%%BeginProlog
%%EndProlog
%%BeginSetup
%%EndSetup
%ImageData: 600 300 8 1 0 600 2 "beginimage"
%BeginKelvandor: )";
    EXPECT_NE(text.find(ReplaceAll(expected, "\n", "\r\n")), text.npos) << text.substr(0, 600);
}

// A page layout runs the file inside a dictionary of its own, which may be full or read-only, and goes on
// using it afterwards: the image defines its names only in the dictionary that it opens.
TEST_F(EPSTest, TheImageDefinesNothingInTheDictionaryOfTheDocumentThatPlacesIt) {
    for (const ImageMode mode : {kModeGrayscale, kModeIndexed, kModeRGB, kModeCMYK, kModeLab, kModeDuotone}) {
        const Owned<TImageDocument> image = NewFlatImage(mode, {3, 5}, {9, 128, 128, 9});
        const std::string text = Saved(*image, {.previewKind = EPSPreview::none});
        // Cutting at the end of the program's own blocks keeps their contents out of the search.
        const std::string postScript = text.substr(text.find("%EndKelvandor"));
        // If no dictionary is opened at all, find gives npos, the largest value, and the check
        // fails as it should.
        EXPECT_LT(postScript.find("dict begin"), postScript.find("def")) << mode;
    }
}

TEST_F(EPSTest, OnlyImagesOfMoreThanOneBitAreInterpolated) {
    for (const auto& [mode, interpolated] : {std::pair{kModeGrayscale, true}, {kModeBitmap, false}}) {
        const Owned<TImageDocument> image = NewFlatImage(mode, {4, 4}, {0});
        // Asked for in both modes, so the difference in the file comes from the mode alone.
        image->pageSetup.interpolate = true;
        EXPECT_EQ(Saved(*image, {}).find("/Interpolate true def") != std::string::npos, interpolated) << mode;
    }
}

TEST_F(EPSTest, TheBinaryCommentCountsWhatFollows) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeRGB, {700, 333});
    for (const bool binary : {false, true}) {
        const std::string text = Saved(*image, {.binaryEncoding = binary});
        const size_t comment = text.find("%%BeginBinary: ");
        // The comment's name with its space is 15 characters long, and stoul stops at the end of
        // the digits. The count starts on the line after the comment and covers the call and the
        // data. In binary the line end after the data is not counted, so it shows up in front of
        // the closing comment.
        const size_t end = text.find('\n', comment) + 1 + std::stoul(text.substr(comment + 15, 12));
        EXPECT_EQ(text.substr(end),
                  std::string(binary ? "\r\n" : "") + "%%EndBinary\r\ngrestore end\r\ngrestore\r\n");
    }
}

TEST_F(EPSTest, AFileNameIsNeitherRunNorInTheWay) {
    const Owned<TImageDocument> image = NewNoiseImage(kModeGrayscale, kSize);
    // If the name went into the title comment as it is, its line feed would end the comment, and
    // the next word would be run as an unknown operator and stop the rendering.
    const std::string text = Saved(*image, {.previewKind = EPSPreview::none},
                                   "/a/x\nundefinedname\r" + std::string(300, 'n') + ".eps");
    EXPECT_EQ(Rendered(text, kGrayDevice), PictureOf(*image));
    EXPECT_EQ(PictureOf(*Opened(text)), PictureOf(*image));
}

TEST_F(EPSTest, ReadsInterleavedPixelsAndTheResolutionFromTheBox) {
    // The exact box is 0.5 by 0.25 points for 2 by 1 pixels, and 2 * 72 / 0.5 = 288; the coarser
    // box must not win though it comes later. Each pixel has three samples and one byte of
    // padding, the ff, which is skipped. The digits come in both cases with a space between, and
    // the line x before the call is passed over.
    const Owned<TImageDocument> image = Opened(
        "%!\n%%HiResBoundingBox: 10 0 10.5 .25\n%%BoundingBox: 0 0 9 9\n%ImageData: 2 1 8 3 1 1 2 "
        "\"go\"\nx\ngo\n"
        "010203ff 0A0B0cff\n");
    EXPECT_EQ(PixelAt(*image, {0, 0}), (std::vector{1, 2, 3}));
    EXPECT_EQ(PixelAt(*image, {0, 1}), (std::vector{10, 11, 12}));
    EXPECT_EQ(image->pageSetup.resolution, 288 * kFixedOne);
}

// Other programs end their lines as their systems do, and the data follows the whole line end.
TEST_F(EPSTest, ReadsBinaryDataAfterAnyLineEnd) {
    for (const std::string end : {"\n", "\r", "\r\n"}) {
        const Owned<TImageDocument> image =
            Opened("%!" + end + "%ImageData: 2 1 8 1 0 1 1 \"go\"" + end + "go" + end + "\x07\x05" + end);
        // Taking too little of a paired line end would make 10 the first sample, and taking too
        // much would lose the 7.
        EXPECT_EQ(PixelAt(*image, {0, 0}), std::vector{7}) << int(end.back());
        EXPECT_EQ(PixelAt(*image, {0, 1}), std::vector{5}) << int(end.back());
    }
}

// Earlier versions of this program put a lone carriage return after the call, also before a line feed that
// is the data's first byte; the count on the line before, of the call, what follows it and the data, tells
// it from a pair that ends every line. Another program's file whose count is one short is read as PostScript
// reads it.
TEST_F(EPSTest, AnEarlierFileWhoseDataBeginsWithALineFeedReopensExactly) {
    const Owned<TImageDocument> image = NewFlatImage(kModeGrayscale, {3, 5}, {'\n'});
    std::string text = Saved(*image, {.binaryEncoding = true});
    const size_t call = text.find("beginimage\n");
    ASSERT_NE(call, std::string::npos);
    // The call is 10 characters long, so this replaces its line end. One byte takes the place of
    // another, so no count or offset in the file changes. The carriage return now stands right
    // before a 10 that belongs to the data.
    text[call + 10] = '\r';
    EXPECT_EQ(PictureOf(*Opened(text)), PictureOf(*image));

    // The call, one carriage return and two samples make 2 + 1 + 2 = 5, so with a count of 5 the
    // line feed is data and the samples are 10 and 7. A count of 6 takes in the line feed as part
    // of the line end and gives 7 and 5. The count is heeded only under this program's own creator
    // line.
    const struct {
        std::string creator, counted;
        int first, second;
    } cases[] = {{"%%Creator: Kelvandor\r\n", "%%BeginBinary: 5\r\n", 10, 7},
                 {"%%Creator: Kelvandor\r\n", "%%BeginBinary: 6\r\n", 7, 5},
                 {"%%Creator: Kelvandor\r\n", "", 7, 5},
                 {"%%Creator: Other\r\n", "%%BeginBinary: 5\r\n", 7, 5},
                 {"", "%%BeginBinary: 5\r\n", 7, 5}};
    for (const auto& [creator, counted, first, second] : cases) {
        const std::string file =
            "%!PS-Adobe-3.0 EPSF-3.0\r\n" + creator +
            "%%BoundingBox: 0 0 2 1\r\n%ImageData: 2 1 8 1 0 1 1 \"go\"\r\n%%EndComments\r\n"
            "/go { 2 1 8 [2 0 0 -1 0 1] currentfile 2 string readstring pop image } def\r\n"
            "2 1 scale\r\n" +
            counted + "go\r\n\x07\x05\r\n%%EndBinary\r\n";
        const Owned<TImageDocument> opened = Opened(file);
        EXPECT_EQ(PixelAt(*opened, {0, 0}), std::vector{first}) << creator << counted;
        EXPECT_EQ(PixelAt(*opened, {0, 1}), std::vector{second}) << creator << counted;
        // The file is PostScript that runs, so for other creators Ghostscript itself is the judge.
        // The program's own files are left out, because the first case is meant to differ from
        // what PostScript reads.
        if (creator != cases[0].creator) {
            EXPECT_EQ(PictureOf(*opened), Rendered(file, kGrayDevice)) << creator;
        }
    }
}

TEST_F(EPSTest, ReadingAgainGoesTheWayThatWorked) {
    // One format serves both reads, unlike in Opened, because it remembers how the first file was
    // read. The second text, a mere drawing, is then reported as a bad file; a fresh format
    // reports a drawing as foreign PostScript, as the first entries of the next test show.
    const Owned<TEPSFormat> format = New<TEPSFormat>();
    const auto read = [&](const std::string& text) {
        const Bytes bytes(text.begin(), text.end());
        return FailureOf(
            [&] { ReadDocumentFromStream(*format, *MakeImageDocument(), *MakeHandleReadStream(bytes)); });
    };
    EXPECT_EQ(read(Saved(*NewNoiseImage(kModeGrayscale, kSize), {})), kDidNotFail);
    EXPECT_EQ(read("%!\n0 0 9 9 rectfill\n"), kErrBadEPSFile);
}

TEST_F(EPSTest, DamagedFilesAreRefused) {
    // A description that contradicts itself or is not supported gives kErrBadEPSFile: no columns,
    // a width that overflows, 4 bits a sample, three channels of one bit, blocks of 50 for 100
    // columns, a quote left open. A file that ends before what it announces gives kErrEndOfFile.
    // The image of 30000 by 30000 with 4 channels and 16 bytes of padding announces 18000000000
    // bytes, more than 32 bits can count, and has one.
    const std::pair<std::string, ErrorCode> cases[] = {
        {"", kErrEndOfFile},
        {"%!\n%%BoundingBox: 0 0 9 9\nshowpage\n", kErrForeignPostScript},
        {"%ImageData: 0 1 8 1 0 1 1 \"go\"\ngo\nx", kErrBadEPSFile},
        {"%ImageData: 99999999999999999999999 1 8 1 0 1 1 \"go\"\ngo\nx", kErrBadEPSFile},
        {"%ImageData: 1 1 4 1 0 1 1 \"go\"\ngo\nx", kErrBadEPSFile},
        {"%ImageData: 1 1 1 3 0 1 1 \"go\"\ngo\nxyz", kErrBadEPSFile},
        {"%ImageData: 100 1 8 3 0 50 1 \"go\"\ngo\nx", kErrBadEPSFile},
        {"%ImageData: 1 1 8 1 0 1 1 \"go\ngo\nx", kErrBadEPSFile},
        {"%ImageData: 1 1 8 1 0 1 1 \"go\"\nstop\nx", kErrEndOfFile},
        {"%ImageData: 30000 30000 8 4 16 1 1 \"go\"\ngo\nx", kErrEndOfFile},
        {"%ImageData: 2 1 8 1 0 1 2 \"go\"\ngo\n00 zzzz", kErrEndOfFile},
        {"%BeginKelvandor: 99999999999\n%00\n", kErrEndOfFile},
        {"\xC5\xD0\xD3\xC6\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", kErrEndOfFile},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(FailureOf([&] { Opened(text); }), code) << text;
}

}  // namespace
}  // namespace kv
