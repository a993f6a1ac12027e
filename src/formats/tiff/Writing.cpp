// TIFF files of interleaved strips, with the directory at the end.
#include <cmath>
#include <numeric>

#include "document/ImageDocument.h"
#include "engine/suites/PixelLoop.h"
#include "formats/ImageResources.h"
#include "formats/StoredImage.h"
#include "formats/tiff/Samples.h"
#include "formats/tiff/TIFFFormat.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

using namespace tiff;

// These choices decide what LevelFlipper does on writing. Bitmaps and grays are named so that
// their bits go out unchanged, which leaves CMYK and Lab as the modes that are flipped.
Photometric PhotometricOf(ImageMode mode) {
    switch (mode) {
        case kModeBitmap: return kWhiteIsZero;
        case kModeIndexed: return kPalette;
        case kModeRGB: return kRGB;
        case kModeCMYK: return kSeparated;
        case kModeLab: return kCIELab;
        default: return kBlackIsZero;
    }
}

StripCoding ChooseCoding(const TIFFWriteOptions& options, const TImageDocument& document) {
    // Differences help where neighbouring levels are close. The numbers of a palette have no such
    // order, and the predictor does not handle samples of one bit.
    const bool continuousTone = document.Mode() != kModeBitmap && document.Mode() != kModeIndexed;
    StripCoding coding{.compression = options.lzw ? kLZW : kPlain,
                       .predictor = options.lzw && continuousTone ? kHorizontalDifferences : kNoPredictor,
                       .bitsPerSample = document.Depth(),
                       .samplesPerPixel = document.ChannelCount(),
                       .columns = document.GetImageBounds().Width(),
                       .littleEndian = options.byteOrder == ByteOrder::littleEndian};
    // Needs the fields set above, as RowBytesOf reads the columns, bits and samples. An image
    // lower than one transfer becomes a single strip.
    coding.rows = std::min(RowsPerTransfer(RowBytesOf(coding)), document.GetImageBounds().Height());
    return coding;
}

// Interleaves whole channels, which is much faster than spreading them one by one.
template <int step>
KV_PIXEL_LOOP void Interleave(const std::array<Block, 4>& channels, Block pixels) {
    // With a step of 3, column 2 of channel 1 goes to byte 7 of the row. Blocks past the step are
    // not touched, so the caller may leave the fourth one empty.
    for (int row = 0; row < pixels.rows; ++row) {
        uint8_t* __restrict const to = pixels.Row(row);
        const uint8_t* __restrict from[step];
        for (int channel = 0; channel < step; ++channel) from[channel] = channels[channel].Row(row);
        for (int column = 0; column < pixels.columns; ++column)
            for (int channel = 0; channel < step; ++channel)
                to[step * column + channel] = from[channel][column];
    }
}

// Loads, converts and writes the strips on the workers. The sizes it answers are in the order of
// the strips, whichever job ends first, because each job fills the element of its own index.
class StripWriter {
public:
    StripWriter(TWriteStream& stream, const TImageDocument& document, const StripCoding& coding)
        : stream(stream),
          coding(coding),
          strips(CutIntoBands(document.GetImageBounds(), coding.rows)),
          uses(ChannelUses(document, document.ChannelCount(), Access::kRead)),
          flipper(PhotometricOf(document.Mode()), document.Depth(), coding, 0) {}

    // Answers the size of each strip.
    std::vector<uint32_t> Write() const { return coding.compression == kLZW ? WritePacked() : WritePlain(); }

private:
    std::vector<uint32_t> WritePlain() const {
        const int64_t rowBytes = RowBytesOf(coding);
        // The sizes are known beforehand, so room for all strips is set aside at once and each job
        // writes to its own place, in any order. With rows of 300 bytes, a strip that begins at
        // row 200 goes 60000 bytes after start.
        const int64_t start = stream.SetAside(strips.back().bottom * rowBytes);
        std::vector<uint32_t> sizes(strips.size());
        ForEachArea(strips, uses, [&](AreaJob& job) {
            const ByteSpan bytes = BytesOf(LoadStrip(job));
            stream.WriteAt(start + job.area.top * rowBytes, bytes);
            sizes[job.index] = uint32_t(bytes.size());
        });
        return sizes;
    }

    // A packed strip has no known size until it is encoded, so its place cannot be reckoned here
    // as in WritePlain. SetStripFields later adds up the sizes and so counts on the strips lying
    // in order without gaps.
    std::vector<uint32_t> WritePacked() const {
        std::vector<uint32_t> sizes(strips.size());
        WritePackedAreas(stream, strips, uses, [&](AreaJob& job) {
            const Block pixels = LoadStrip(job);
            // The pixels are already flipped at this point. The differences have to be taken from
            // the levels as the file holds them, since a reader undoes the predictor first.
            if (coding.predictor == kHorizontalDifferences) ApplyPredictor(pixels, coding);
            // Room for the worst case, as data that does not pack well can grow.
            uint8_t* const packed = job.NewBlock({1, int(LZWEncodedLimit(BytesOf(pixels).size()))}).data;
            sizes[job.index] = uint32_t(FileSuite::LZWEncode(BytesOf(pixels), packed));
            return ByteSpan(packed, sizes[job.index]);
        });
        return sizes;
    }

    static ByteSpan BytesOf(ConstBlock pixels) {
        return {pixels.data, size_t(pixels.rows) * pixels.rowBytes};
    }

    // Brings one strip into the file's layout: samples interleaved, 16-bit ones in the file's byte
    // order, and levels flipped. Three or four channels of 8 bits take the fast way, and the rest
    // are loaded one channel at a time.
    Block LoadStrip(AreaJob& job) const {
        const int bits = coding.bitsPerSample;
        const int step = coding.samplesPerPixel;
        const Block pixels = job.NewBlock(job.area.Size(), bits * step);
        // The bits after a row's last pixel are not loaded.
        for (int row = 0; row < pixels.rows; ++row) pixels.Row(row)[pixels.rowBytes - 1] = 0;
        if (bits == 8 && (step == 3 || step == 4)) {
            // Straight from the tiles, which the channels all cut alike, and not through a copy of each.
            for (const Rect& piece : TilePieces(*uses.front().array, job.area)) {
                std::array<Block, 4> channels;
                for (int channel = 0; channel < step; ++channel)
                    channels[channel] = job.Pixels(channel, piece);
                // The piece is in coordinates of the image, so it is moved by the strip's corner
                // to find its place in the block.
                const Block part = pixels.Part(piece - job.area.TopLeft());
                step == 3 ? Interleave<3>(channels, part) : Interleave<4>(channels, part);
            }
            flipper.Flip(pixels);
            return pixels;
        }
        // Each channel starts at its own byte of the first pixel and moves on by whole pixels:
        // with 16 bits, channel 2 starts at byte 4. Bitmaps have a single channel, which starts at
        // 0.
        for (int channel = 0; channel < step; ++channel) {
            job.Load(channel, job.area, pixels, kLeaveEdges,
                     {.step = step,
                      .byteOffset = channel * bits / 8,
                      .swapBytes = bits == 16 && coding.littleEndian});
        }
        flipper.Flip(pixels);
        return pixels;
    }

    TWriteStream& stream;
    const StripCoding coding;
    const std::vector<Rect> strips;
    const std::vector<ArrayUse> uses;
    const LevelFlipper flipper;
};

void SetStripFields(DirectoryWriter& directory, const StripCoding& coding, std::vector<uint32_t> sizes) {
    std::vector<uint32_t> offsets(sizes.size());
    // Each offset is the sum of the sizes before it: strips of 100, 80 and 120 bytes start at 0,
    // 100 and 180 past the header. This must run before sizes is moved away below.
    std::exclusive_scan(sizes.begin(), sizes.end(), offsets.begin(), uint32_t{kHeaderBytes});
    directory.Set(kStripOffsets, kLong, std::move(offsets));
    directory.Set(kStripByteCounts, kLong, std::move(sizes));
    directory.Set(kRowsPerStrip, kLong, {uint32_t(coding.rows)});
    directory.Set(kCompression, kShort, {uint32_t(coding.compression)});
    directory.Set(kPlanarConfiguration, kShort, {kChunky});
    // Left out when there is none, which readers take to mean no predictor.
    if (coding.predictor != kNoPredictor) directory.Set(kPredictor, kShort, {uint32_t(coding.predictor)});
}

void SetImageFields(DirectoryWriter& directory, const TImageDocument& document,
                    ExtraSample firstExtraSample) {
    directory.Set(kImageWidth, kLong, {uint32_t(document.GetImageBounds().Width())});
    directory.Set(kImageLength, kLong, {uint32_t(document.GetImageBounds().Height())});
    directory.Set(kSamplesPerPixel, kShort, {uint32_t(document.ChannelCount())});
    directory.Set(kBitsPerSample, kShort, std::vector<uint32_t>(document.ChannelCount(), document.Depth()));
    directory.Set(kPhotometric, kShort, {uint32_t(PhotometricOf(document.Mode()))});

    // The vector starts as zeros, which mean unspecified, and its first element alone gets a
    // meaning. RGB with five channels writes firstExtraSample and then 0.
    if (std::vector<uint32_t> extra(document.ChannelCount() - document.GetColorChannelCount());
        !extra.empty()) {
        extra.front() = uint32_t(firstExtraSample);
        directory.Set(kExtraSamples, kShort, std::move(extra));
    }
    if (document.Mode() == kModeIndexed) {
        const DisplayColorTable& table = document.colorTable;
        // Laid out as ReadColorMap expects it. Multiplying by 257 spreads 8 bits over 16, so 255
        // becomes 65535 and 128 becomes 0x8080, and a shift by 8 gives the old level back. A level
        // of 1 already becomes 257, so such a map is not mistaken for one of 8-bit levels.
        std::vector<uint32_t> map;
        for (const LookUpTable* levels : {&table.red, &table.green, &table.blue})
            for (const uint8_t level : *levels) map.push_back(level * 257);
        directory.Set(kColorMap, kShort, std::move(map));
    }
    // Turned over in the same way as in ReadDotRange: a range of 15 to 245 is written as dots 10
    // and 240. The default needs no field, as reading falls back to it.
    if (document.Mode() == kModeCMYK && document.byteRange != kDefaultByteRange)
        directory.Set(kDotRange, kShort, {255u - document.byteRange.high, 255u - document.byteRange.low});
}

void SetResolutionFields(DirectoryWriter& directory, const PageSetupRecord& pageSetup) {
    // Two more bits bring a value per centimetre back as the very same one per inch.
    const bool metric = pageSetup.resolutionUnit == kPerCentimetre;
    const uint32_t pixels =
        metric ? uint32_t(std::llround(pageSetup.resolution * (4 / 2.54))) : pageSetup.resolution;
    const uint32_t length = metric ? 4 * kFixedOne : kFixedOne;
    // Shortens the fraction: 72 per inch is 72 * kFixedOne over kFixedOne and is written as 72/1.
    // For a metric setup, 254 per inch becomes 400 * kFixedOne over 4 * kFixedOne, or 100/1. As
    // length is above zero, so is the divisor, even for a resolution of 0.
    const uint32_t common = std::gcd(pixels, length);
    for (const Tag tag : {kXResolution, kYResolution})
        directory.Set(tag, kRational, {pixels / common, length / common});
    directory.Set(kResolutionUnit, kShort, {uint32_t(metric ? kCentimetre : kInch)});
}

// The mark has to come before the blocks, since ReadResourceField ignores a field that does not
// begin with it. Without resources the field is left out.
void SetResourceField(DirectoryWriter& directory, const ImageResources& resources) {
    if (resources.empty()) return;
    const Bytes data = WriteToBlock([&](TWriteStream& stream) {
        stream.WriteLong(kImageResourcesMark);
        stream.WriteBlock(EncodeImageResources(resources));
    });
    // The directory takes its values as numbers, so each byte becomes an element of its own.
    directory.Set(kImageResources, kUndefined, {data.begin(), data.end()});
}

}  // namespace

// The strips are written before the fields are set, because their sizes, and with them the
// offsets, are known only then. Nothing else may go into the stream between the header and the
// strips, as the offsets count from kHeaderBytes.
void WriteTIFFCore(const TIFFWriteOptions& options, TWriteStream& stream, const TImageDocument& document,
                   const ImageResources& resources) {
    // The caller's byte order comes back on leaving, whichever order the options chose for this
    // file.
    const OnExit restoreOrder(
        [&, order = stream.SetByteOrder(options.byteOrder)] { stream.SetByteOrder(order); });
    DirectoryWriter directory(stream, options.byteOrder);
    const StripCoding coding = ChooseCoding(options, document);
    SetStripFields(directory, coding, StripWriter(stream, document, coding).Write());
    SetImageFields(directory, document, options.firstExtraSample);
    SetResolutionFields(directory, document.pageSetup);
    SetResourceField(directory, resources);
    // Has to stay last, after every field is set.
    directory.Finish();
}

}  // namespace kv
