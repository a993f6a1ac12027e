// TIFF files against those of libtiff's tools and of libvips.
#include <cstdlib>

#include "engine/Upcalls.h"
#include "formats/FormatFixture.h"
#include "formats/tiff/Directory.h"
#include "formats/tiff/TIFFFormat.h"

namespace kv {
namespace {

constexpr Point kSize{277, 531};  // more than a tile of ours each way, and no multiple of 8

// Gives each test a folder of its own, in which command-line tools and our code exchange files by
// name.
class TIFF : public ImageTest {
protected:
    void Shell(const std::string& commands) {
        // The parentheses make the redirection cover all the commands, so the log shown on a
        // failure holds the output of each. The assertion leaves just this helper; the test itself
        // goes on.
        const std::string line = "cd '" + folder.Path() + "' && (" + commands + ") >log 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << commands << "\n" << ReadWholeFile(folder.Path("log"));
    }

    Bytes Get(const std::string& name) const {
        const std::string text = ReadWholeFile(folder.Path(name));
        return {text.begin(), text.end()};
    }
    void Put(const std::string& name, ByteSpan bytes) {
        WriteWholeFile(folder.Path(name), std::string(bytes.begin(), bytes.end()));
    }

    // Noise with flat stretches, as "raw" and as the image "in.v".
    void MakeSource(int bands, int depth, const std::string& interpretation, Point size = kSize) {
        // The count is worked out in 64 bits. The number of bands is also the seed, so the same
        // call gives the same noise again.
        Bytes raw = RandomBytes(int64_t{size.v} * size.h * bands * depth / 8, bands);
        // In each thousand bytes, those from 601 to 999 copy the one before, which makes a run of
        // 400 equal bytes after 600 of noise. The packers thus meet both repeats and literals. The
        // loop starts at 1 because it looks back one byte.
        for (size_t i = 1; i < raw.size(); ++i)
            if (i % 1000 > 600) raw[i] = raw[i - 1];
        Put("raw", raw);
        Shell("vips rawload raw in.v " + std::to_string(size.h) + " " + std::to_string(size.v) + " " +
              std::to_string(bands) + (depth == 16 ? " --format ushort" : "") + " --interpretation " +
              interpretation);
    }

    // What libvips makes of a file: interleaved samples, the low byte first.
    Bytes ReadWithVips(const std::string& name) {
        Shell("vips rawsave " + name + " seen");
        return Get("seen");
    }

    TemporaryFolder folder;
};

// The document in that form. libvips counts ink upwards and looks an index up.
Bytes SamplesOf(const TImageDocument& document) {
    // The channels come as separate planes and are interleaved below, pixel by pixel.
    std::vector<Bytes> channels = ImageState(document).channels;
    const Point size = document.GetImageBounds().Size();
    Bytes samples;
    for (int i = 0; i < size.v * size.h; ++i) {
        for (int channel = 0; channel < document.ChannelCount(); ++channel) {
            const Bytes& plane = channels[channel];
            const DisplayColorTable& table = document.colorTable;
            // At depth 1 a set bit is black, giving 0, and each row starts on a new byte, so the
            // row and the column are found separately. At 16 bits the plane has the high byte
            // first: 0x12 0x34 goes out as 0x34 0x12. An index becomes three samples, while an
            // extra channel beside it stays one. The second and third Lab channels are stored 128
            // higher, so 128 goes out as 0 and 127 as 255. Ink is turned round in the first four
            // channels alone.
            if (document.Depth() == 1)
                samples.push_back(TestBit(&plane[i / size.h * BytesForPixels(size.h, 1)], i % size.h) ? 0
                                                                                                      : 255);
            else if (document.Depth() == 16)
                samples.insert(samples.end(), {plane[2 * i + 1], plane[2 * i]});
            else if (document.Mode() == kModeIndexed && channel == 0)
                samples.insert(samples.end(),
                               {table.red[plane[i]], table.green[plane[i]], table.blue[plane[i]]});
            else if (document.Mode() == kModeLab && (channel == 1 || channel == 2))
                samples.push_back(plane[i] - 128);
            else
                samples.push_back(document.Mode() == kModeCMYK && channel < 4 ? 255 - plane[i] : plane[i]);
        }
    }
    return samples;
}

TEST_F(TIFF, ReadsEveryColorSpaceInEveryArrangement) {
    const struct {
        int bands, depth;
        std::string interpretation, make;
        ImageMode mode;
    } kinds[] = {
        {1, 8, "b-w", "vips tiffsave in.v a.tif --bitdepth 1", kModeBitmap},
        {1, 8, "b-w", "vips tiffsave in.v a.tif --bitdepth 1 --miniswhite", kModeBitmap},
        {1, 8, "b-w", "vips tiffsave in.v a.tif --bitdepth 2", kModeGrayscale},
        {1, 8, "b-w", "vips tiffsave in.v a.tif --bitdepth 4 --miniswhite", kModeGrayscale},
        {2, 8, "b-w", "vips tiffsave in.v a.tif --miniswhite", kModeGrayscale},
        {1, 16, "grey16", "vips tiffsave in.v a.tif --miniswhite", kModeGrayscale},
        {3, 8, "srgb", "vips tiffsave in.v b.tif && tiffmedian -C 256 b.tif a.tif", kModeIndexed},
        {3, 8, "srgb", "vips tiffsave in.v a.tif", kModeRGB},
        {4, 16, "rgb16", "vips tiffsave in.v a.tif", kModeRGB},
        {5, 8, "cmyk", "vips tiffsave in.v a.tif", kModeCMYK},
        {3, 8, "srgb", "raw2tiff -M -c none -w 531 -l 277 -b 3 -p cielab raw a.tif", kModeLab},
    };
    // For each kind one file, a.tif, fixes the expected samples. It is then rewritten as b.tif in
    // many layouts, and each must read as the same samples in the same mode.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.make);
        MakeSource(kind.bands, kind.depth, kind.interpretation);
        Shell(kind.make);
        // libvips packs Lab in a way of its own.
        const Bytes expected = kind.mode == kModeLab ? Get("raw") : ReadWithVips("a.tif");

        // Options for tiffcp: strips of 1, 7 and 300 rows, where 300 is more than the image has,
        // and tiles whose sides do not divide it, so that edge tiles are partly filled. Byte
        // order, bit order and packing vary along with them.
        std::vector<std::string> arrangements = {"-c none -r 1", "-B -c lzw -r 7",
                                                 "-c packbits -f lsb2msb -r 300", "-B -c none -t -w 48 -l 32",
                                                 "-c lzw -t -w 512 -l 16"};
        const bool packed = kind.make.find("bitdepth") != std::string::npos;  // several pixels a byte
        // The predictor, the 2 in lzw:2, takes differences between whole samples, so kinds with
        // several pixels in a byte go without it.
        if (!packed) arrangements.insert(arrangements.end(), {"-c lzw:2", "-B -c lzw:2 -t"});
        if (kind.bands > 1 && kind.depth == 8)  // as far as tiffcp goes
            arrangements.insert(arrangements.end(),
                                {"-p separate -c none", "-p separate -c lzw:2 -t -w 32 -l 48"});
        // This has to come before the libvips commands are added, as those are complete already.
        for (std::string& arrangement : arrangements) arrangement = "tiffcp " + arrangement + " a.tif b.tif";
        // libvips writes its own way, with the predictor where the samples allow it.
        if (kind.make.starts_with("vips tiffsave in.v a.tif")) {
            // The first 24 characters are the command up to and including a.tif. What follows,
            // such as " --bitdepth 1 --miniswhite", is carried over so that b.tif holds the same
            // kind of samples.
            const std::string save = "vips tiffsave in.v b.tif" + kind.make.substr(24) + " ";
            const std::string lzw = packed ? "--compression lzw --predictor none" : "--compression lzw";
            // The last choice also stores smaller copies of the image; the reader has to return
            // the full-sized one.
            for (const std::string& options :
                 std::vector<std::string>{lzw, lzw + " --tile --tile-width 64 --tile-height 48",
                                          "--compression packbits --tile --tile-width 16 --tile-height 16",
                                          lzw + " --tile --pyramid"})
                arrangements.push_back(save + options);
        }
        for (const std::string& arrangement : arrangements) {
            Shell(arrangement);
            const Owned<TImageDocument> image = ReadAs(kTIFFFormat, Get("b.tif"));
            EXPECT_EQ(image->Mode(), kind.mode);
            EXPECT_TRUE(SamplesOf(*image) == expected) << arrangement;
        }
    }
}

// The strip holds 2000 rows of 4300 pixels with 3 samples, 25,800,000 bytes once unpacked. Noise
// in the middle channel keeps the data from being nothing but repeats.
TEST_F(TIFF, ReadsAStripTooLargeForOneJob) {
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {2000, 4300}, {1, 2, 3});
    image->layer->planes[1] = NewNoiseArray(image->GetImageBounds(), 8, 1);
    Put("a.tif", WriteAs(kTIFFFormat, *image));
    Shell("tiffcp -c packbits -r 2000 a.tif b.tif");
    EXPECT_EQ(ImageState(*ReadAs(kTIFFFormat, Get("b.tif"))), ImageState(*image));
}

TEST_F(TIFF, OthersReadWhatWeWriteAndSoDoWe) {
    for (const ImageKind& kind : kImageKinds) {
        // Multichannel images are left out of the exchange with other programs.
        if (kind.mode == kModeMultichannel) continue;
        SCOPED_TRACE(testing::Message() << "mode " << kind.mode << ", depth " << kind.depth);
        const Owned<TImageDocument> image = NewRichImage(kind.mode, kind.depth, kind.channelCount);
        // This trip compares everything, settings and kept resources included; the variants below
        // compare samples alone.
        ExpectSameImage(*ReadAs(kTIFFFormat, WriteAs(kTIFFFormat, *image)), *image);

        // The rich Lab image has four channels, so it is cut to three before libvips sees it.
        if (kind.mode == kModeLab)  // libvips takes no more
            image->DescribeImage({.mode = kind.mode, .depth = kind.depth, .channelCount = 3},
                                 image->GetImageBounds());
        // The low bit chooses the byte order and values above 1 choose LZW: 0 is little-endian and
        // unpacked, 1 big-endian and unpacked, 2 little-endian LZW, 3 big-endian LZW.
        for (const int variant : {0, 1, 2, 3}) {
            const TIFFWriteOptions options{variant & 1 ? ByteOrder::bigEndian : ByteOrder::littleEndian,
                                           variant > 1};
            Put("a.tif", WriteToBlock([&](TWriteStream& stream) {
                    WriteTIFFCore(options, stream, *image, CollectImageResources(*image));
                }));
            // Our private field is all that libtiff may remark on.
            Shell("tiffinfo -D a.tif 2>complaints && ! grep -v 'Unknown field with tag 65412' complaints");
            Bytes seen = ReadWithVips("a.tif");
            // For Lab the tool returns four samples a pixel where SamplesOf gives three, so those
            // at 3, 7, 11 and so on are dropped before comparing.
            if (kind.mode == kModeLab) std::erase_if(seen, [i = 0](uint8_t) mutable { return ++i % 4 == 0; });
            EXPECT_TRUE(seen == SamplesOf(*image)) << variant;
            EXPECT_EQ(ImageState(*ReadAs(kTIFFFormat, Get("a.tif"))).channels, ImageState(*image).channels);
        }
    }
}

// One strip of a single row, rows shorter than a byte, and a single pixel.
TEST_F(TIFF, OthersReadTheSmallestImagesAndSoDoWe) {
    for (const Point size : {Point{1, 1}, Point{7, 3}, Point{1, 300}, Point{300, 1}}) {
        for (const ImageKind& kind : kImageKinds) {
            // Lab is skipped because these images keep their fourth channel, which libvips does
            // not take.
            if (kind.mode == kModeMultichannel || kind.mode == kModeLab) continue;
            SCOPED_TRACE(testing::Message() << "mode " << kind.mode << ", depth " << kind.depth << ", "
                                            << size.v << " by " << size.h);
            const Owned<TImageDocument> image = NewRichImage(kind.mode, kind.depth, kind.channelCount, size);
            // Two settings stand for the four: the defaults, and big-endian with LZW.
            for (const TIFFWriteOptions& options :
                 {TIFFWriteOptions{}, TIFFWriteOptions{ByteOrder::bigEndian, true}}) {
                Put("a.tif",
                    WriteToBlock([&](TWriteStream& stream) { WriteTIFFCore(options, stream, *image); }));
                EXPECT_TRUE(ReadWithVips("a.tif") == SamplesOf(*image)) << options.lzw;
                // The samples alone are compared, since no resources were handed to the writer
                // here.
                EXPECT_EQ(ImageState(*ReadAs(kTIFFFormat, Get("a.tif"))).channels,
                          ImageState(*image).channels);
            }
        }
    }
}

TEST_F(TIFF, TheResolutionIsThatOfOtherPrograms) {
    MakeSource(1, 8, "b-w", {2, 2});
    Shell("vips tiffsave in.v a.tif --xres 10 --yres 10 --resunit cm");
    const Owned<TImageDocument> image = ReadAs(kTIFFFormat, Get("a.tif"));
    // The tool counts pixels per millimetre, so 10 means 100 per centimetre, and the document
    // holds 100 x 2.54 = 254 per inch.
    EXPECT_EQ(image->pageSetup.resolution, 254 * kFixedOne);
    Put("b.tif", WriteAs(kTIFFFormat, *image));
    // Our own file must still say 100 per centimetre, which shows that the unit survives and the
    // conversion is undone exactly. Tag 282 is the horizontal resolution; the vertical one keeps
    // its 100.
    Shell("tiffinfo b.tif | grep 'Resolution: 100, 100 pixels/cm' && tiffset -s 282 50 b.tif");
    // 50 x 2.54 = 127, so the horizontal value is the one that counts.
    EXPECT_EQ(ReadAs(kTIFFFormat, Get("b.tif"))->pageSetup.resolution, 127 * kFixedOne);
}

// With one row in a strip, a Group 3 fax has the same codes behind two bytes that mark the line.
TEST_F(TIFF, KnowsEveryModifiedHuffmanCode) {
    // A multiple of 8, so a row is exactly 675 bytes and rows follow one another without padding.
    constexpr int kWidth = 5400;
    std::vector<int> runs;
    // Runs of 0 to 63 need a terminating code alone; longer ones add a make-up code for a multiple
    // of 64. The steps give 64 short runs and then 64, 128 and so on to 2688, so 106 rows.
    for (int run = 0; run < kWidth / 2; run += run < 64 ? 1 : 64) runs.push_back(run);
    Bytes expected(runs.size() * kWidth / 8);
    // Row by row, a run of white is followed by a black one of the same length, and white fills
    // the rest. For the longest run, black ends at 5376, still inside the row. The run of 0 leaves
    // its row all white.
    for (size_t row = 0; row < runs.size(); ++row)
        for (int column = runs[row]; column < 2 * runs[row]; ++column)
            SetBit(&expected[row * kWidth / 8], column);
    Put("raw", expected);
    Shell("(echo P4 5400 " + std::to_string(runs.size()) +
          "; cat raw) >a.pbm && ppm2tiff -c none a.pbm a.tif && tiffcp -c g3:1d:fill -r 1 -f msb2lsb a.tif "
          "b.tif");

    // The fax is taken apart here with our directory reader, to get at the codes of each strip.
    const Bytes fax = Get("b.tif");
    const Owned<TReadStream> stream = MakeHandleReadStream(fax);
    const tiff::DirectoryReader directory(*stream);
    const std::vector<uint32_t> offsets = directory.Numbers(tiff::kStripOffsets),
                                sizes = directory.Numbers(tiff::kStripByteCounts);
    Bytes codes;
    // Leaves out the two bytes in front of each row's codes and joins the rest. As every strip
    // starts on a byte, so does every row, which is what compression 2 expects.
    for (size_t row = 0; row < runs.size(); ++row)
        codes.insert(codes.end(), &fax[offsets[row] + 2], &fax[offsets[row] + sizes[row]]);

    // Filled with a pattern that is neither black nor white, so that pixels the decoder fails to
    // write do not pass for correct ones.
    Bytes rows(expected.size(), 0x55);
    const StripCoding coding{
        .compression = 2, .bitsPerSample = 1, .rows = int(runs.size()), .columns = kWidth};
    EXPECT_EQ(DecodeTIFFStrip(codes, rows, coding), StripResult::kDecoded);
    EXPECT_TRUE(rows == expected);
    // One byte less leaves the last row unfinished, which must be reported, not filled up.
    codes.pop_back();
    EXPECT_EQ(DecodeTIFFStrip(codes, rows, coding), StripResult::kBadData);
}

using Fields = std::map<tiff::Tag, std::vector<uint32_t>>;

// Two rows of two gray pixels in one strip, but for the changes. An empty one removes its field.
Bytes HandMadeFile(Fields changes, const Bytes& strip = {1, 2, 3, 4}) {
    using namespace tiff;
    // Inserting into a map leaves keys that are present alone, so the caller's changes win and
    // these are just defaults. The offset 8 is the first byte after the TIFF header.
    changes.insert({{kImageWidth, {2}},
                    {kImageLength, {2}},
                    {kBitsPerSample, {8}},
                    {kPhotometric, {kBlackIsZero}},
                    {kStripOffsets, {8}},
                    {kStripByteCounts, {uint32_t(strip.size())}}});
    return WriteToBlock([&](TWriteStream& stream) {
        DirectoryWriter directory(stream, ByteOrder::bigEndian);
        // The strip has to be written directly after the directory writer is made, as the default
        // offset counts on it standing at 8.
        stream.WriteBlock(strip);
        // The map hands out the tags in rising order, the order TIFF asks for in a directory.
        for (const auto& [tag, numbers] : changes)
            if (!numbers.empty()) directory.Set(tag, kLong, numbers);
        directory.Finish();
    });
}

TEST_F(TIFF, ReadsWhatTheToolsCannotMake) {
    using namespace tiff;
    const auto samples = [](const Bytes& file) { return SamplesOf(*ReadAs(kTIFFFormat, file)); };
    // Without the byte counts, the reader has to work out the strip's length for itself.
    EXPECT_EQ(samples(HandMadeFile({{kStripByteCounts, {}}})), (Bytes{1, 2, 3, 4}));
    // The color map lists four reds, then four greens, then four blues, and the high byte of each
    // counts: 0x300 gives 3. The two strip bytes hold the indexes 0, 1 and 2, 3 in their upper
    // four bits, as each row starts on a new byte.
    EXPECT_EQ(samples(HandMadeFile({{kBitsPerSample, {2}},
                                    {kPhotometric, {kPalette}},
                                    {kColorMap, {0x100, 0x200, 0x300, 0x400, 0, 0, 0, 0, 0, 0, 0, 0xFFFF}}},
                                   {0b0001'0000, 0b1011'0000})),
              (Bytes{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 255}));
    // Four bits widen to eight by repeating: 5 becomes 0x55 and 15 becomes 0xFF. The middle byte
    // 0x34 is shared by the last sample of one pixel and the first of the next.
    EXPECT_EQ(samples(HandMadeFile({{kImageLength, {1}},
                                    {kBitsPerSample, {4, 4, 4}},
                                    {kSamplesPerPixel, {3}},
                                    {kPhotometric, {kRGB}}},
                                   {0x12, 0x34, 0x5F})),
              (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0xFF}));
    // The first plane holds 0x0102 and 0x0304, the second 0x0506 and 0x0708. Interleaved, with the
    // low byte first, they start 2, 1, 6, 5.
    EXPECT_EQ(samples(HandMadeFile({{kImageLength, {1}},
                                    {kBitsPerSample, {16, 16}},
                                    {kSamplesPerPixel, {2}},
                                    {kPlanarConfiguration, {kSeparatePlanes}},
                                    {kStripOffsets, {8, 12}},
                                    {kStripByteCounts, {4, 4}}},
                                   {1, 2, 3, 4, 5, 6, 7, 8})),
              (Bytes{2, 1, 6, 5, 4, 3, 8, 7}));
    // White 1, black 1; then white 2.
    EXPECT_EQ(
        samples(HandMadeFile({{kBitsPerSample, {1}}, {kPhotometric, {kWhiteIsZero}}, {kCompression, {2}}},
                             {0b000111'01, 0, 0b0111'0000})),
        (Bytes{255, 0, 255, 255}));

    // A TIFF can sit inside an EPS file as its preview. The 30-byte header gives its start at byte
    // 20, low byte first, and the offsets within the TIFF count from there, not from the start of
    // the file.
    Bytes eps = {0xC5, 0xD0, 0xD3, 0xC6};
    eps.resize(30);
    eps[20] = 30;
    for (const uint8_t byte : HandMadeFile({})) eps.push_back(byte);
    EXPECT_EQ(samples(eps), (Bytes{1, 2, 3, 4}));
}

// Other programs may store the resolution as a signed fraction or in floating point.
TEST_F(TIFF, OpensAFileWhoseResolutionIsOfATypeWeDoNotRead) {
    using namespace tiff;
    const Bytes plain = HandMadeFile({});
    // What a file without any resolution gives; the unreadable types must come out the same.
    const Fixed fallback = ReadAs(kTIFFFormat, plain)->pageSetup.resolution;
    const Bytes file = HandMadeFile({{kXResolution, {300, 1}}, {kYResolution, {300, 1}}});
    // Makes sure that the two fields are read at all before their types are changed, or the
    // comparison with the fallback would prove nothing.
    ASSERT_EQ(ReadAs(kTIFFFormat, file)->pageSetup.resolution, 300 * kFixedOne);
    // The header's last four bytes say where the directory starts, high byte first, as
    // HandMadeFile writes it.
    const size_t directory = size_t(file[4]) << 24 | file[5] << 16 | file[6] << 8 | file[7];
    // TIFF's signed fraction, float and double. One, two and one of them take 8 bytes each, so the
    // values stay where they are.
    const struct { int type, count; } kinds[] = {{10, 1}, {11, 2}, {12, 1}};
    for (const auto& [type, count] : kinds) {
        Bytes changed = file;
        // Skips the two-byte count, then goes by entries of 12 bytes: tag in 2, type in 2, number
        // of values in 4, value or offset in 4. The bytes changed below are the low ones of type
        // and number.
        for (size_t entry = directory + 2; entry + 12 <= changed.size(); entry += 12) {
            const int tag = changed[entry] << 8 | changed[entry + 1];
            if (tag != kXResolution && tag != kYResolution) continue;
            changed[entry + 3] = uint8_t(type);
            changed[entry + 7] = uint8_t(count);
        }
        const Owned<TImageDocument> image = ReadAs(kTIFFFormat, changed);
        EXPECT_EQ(image->pageSetup.resolution, fallback) << "type " << type;
        EXPECT_EQ(SamplesOf(*image), (Bytes{1, 2, 3, 4})) << "type " << type;
    }
}

TEST_F(TIFF, SaysWhatIsNotSupportedOrDamaged) {
    using namespace tiff;
    // Each case changes the good file of two rows by two pixels. One row per strip would need two
    // strips where one is listed; 3 bytes cannot hold 4 plain pixels. Read as PackBits, the strip
    // 1, 2, 3, 4 gives the row 2, 3, and then 4 promises five literals that are not there. An
    // image of 30000 by 30000 is within the limit for a side, but cannot come out of four bytes.
    const std::pair<Fields, ErrorCode> cases[] = {
        {{{kCompression, {7}}, {kPhotometric, {6}}}, kErrTIFFJPEG},
        {{{kCompression, {8}}}, kErrTIFFDeflate},
        {{{kCompression, {4}}}, kErrTIFFFax},
        {{{kCompression, {50000}}}, kErrTIFFCompression},
        {{{kCompression, {kLZW}}, {kPredictor, {3}}}, kErrTIFFCompression},
        {{{kPhotometric, {6}}}, kErrTIFFColors},
        {{{kSampleFormat, {2}}}, kErrTIFFSamples},
        {{{kBitsPerSample, {5, 6, 5}}, {kSamplesPerPixel, {3}}}, kErrTIFFSamples},
        {{{kBitsPerSample, {16}}, {kSamplesPerPixel, {4}}, {kPhotometric, {kSeparated}}}, kErrTIFFDeepColors},
        {{{kSamplesPerPixel, {17}}}, kErrTooManyChannelsInFile},
        {{{kImageWidth, {30001}}}, kErrImageTooLarge},
        {{{kImageLength, {0}}}, kErrBadData},
        {{{kPhotometric, {kPalette}}}, kErrBadData},
        {{{kRowsPerStrip, {0}}}, kErrBadData},
        {{{kRowsPerStrip, {1}}}, kErrBadData},
        {{{kStripByteCounts, {3}}}, kErrBadData},
        {{{kStripOffsets, {0xFFFFFFFF}}}, kErrEndOfFile},
        {{{kCompression, {kLZW}}}, kErrBadPackedRow},
        {{{kCompression, {kPackBits}}}, kErrBadPackedRow},
        {{{kCompression, {kLZW}}, {kImageWidth, {30000}}, {kImageLength, {30000}}}, kErrBadData},
    };
    for (int index = 0; const auto& [changes, failure] : cases)
        EXPECT_EQ(FailureOfReading(kTIFFFormat, HandMadeFile(changes)), failure) << "case " << index++;
    // The pixels 199, 7, 32, 81 in the LZW of the first TIFF writers, low bit first and widening one code
    // late: read as today's codes they make four other pixels.
    EXPECT_EQ(
        FailureOfReading(kTIFFFormat, HandMadeFile({{kCompression, {kLZW}}}, {0, 143, 29, 0, 17, 37, 32})),
        kErrTIFFCompression);

    const Bytes whole = HandMadeFile({});
    // The directory is written after the strip, so every shorter file lacks at least part of it,
    // and the empty one even the header.
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_EQ(FailureOfReading(kTIFFFormat, ByteSpan(whole).first(size)), kErrEndOfFile) << size;
    // The number 43 in place of 42 marks a BigTIFF, which gets an error of its own instead of
    // passing for damage.
    EXPECT_EQ(FailureOfReading(kTIFFFormat, Bytes{'I', 'I', 43, 0, 8, 0, 0, 0}), kErrBigTIFF);
}

}  // namespace
}  // namespace kv
