// What the fields of a TIFF file say about its image.
#include <algorithm>

#include "document/ImageDocument.h"
#include "formats/ImageResources.h"
#include "formats/StoredImage.h"
#include "formats/tiff/PixelReader.h"
#include "formats/tiff/TIFFFormat.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

using namespace tiff;

constexpr int kUnsignedSamples = 1;
constexpr int kUntypedSamples = 4;
constexpr int kProcessInks = 1;

// Counts on the stream reading low byte first, as ReadTIFFCore sets it before the call; otherwise
// the mark would not match. Without the mark offset stays 0, so the last line takes back the four
// bytes read and the TIFF header is looked for at start.
void SkipEPSHeader(TReadStream& stream) {
    constexpr uint32_t kEPSMark = 0xC6D3D0C5;
    constexpr int kPreviewOffsetPlace = 20;
    const int64_t start = stream.GetPosition();
    int64_t offset = 0;
    if (stream.ReadULong() == kEPSMark) {
        stream.SetPosition(start + kPreviewOffsetPlace);
        offset = stream.ReadULong();
    }
    stream.SetPosition(start + offset);
}

Photometric ReadPhotometric(const DirectoryReader& directory) {
    const int64_t photometric = directory.Number(kPhotometric);
    for (const Photometric known : {kWhiteIsZero, kBlackIsZero, kRGB, kPalette, kSeparated, kCIELab, kICCLab})
        if (photometric == known) return known;
    // Most of the others are JPEG files, which is what their owner needs to hear.
    const int64_t compression = directory.Number(kCompression, kPlain);
    RaiseFailure(compression == 6 || compression == 7 ? kErrTIFFJPEG : kErrTIFFColors);
}

// Both gray kinds end in the default. Which end is black does not matter here, as LevelFlipper
// evens that out in the pixels. A palette image of one bit stays indexed and does not become a
// bitmap.
ImageMode ModeOf(Photometric photometric, bool oneBitAPixel) {
    switch (photometric) {
        case kRGB: return kModeRGB;
        case kPalette: return kModeIndexed;
        case kSeparated: return kModeCMYK;
        case kCIELab:
        case kICCLab: return kModeLab;
        default: return oneBitAPixel ? kModeBitmap : kModeGrayscale;
    }
}

// What this lets through is relied on later: ReadColorMap, for instance, needs 8 bits or fewer.
// With neither field present samples and bits are both 1, so a gray file becomes a bitmap.
StoredImage ReadDescription(const DirectoryReader& directory, Photometric photometric) {
    const int64_t samples = directory.Number(kSamplesPerPixel, 1);
    const int64_t bits = directory.Number(kBitsPerSample, 1);
    const int64_t sampleFormat = directory.Number(kSampleFormat, kUnsignedSamples);
    if (sampleFormat != kUnsignedSamples && sampleFormat != kUntypedSamples) RaiseFailure(kErrTIFFSamples);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) RaiseFailure(kErrTIFFSamples);

    const ImageMode mode = ModeOf(photometric, bits == 1 && samples == 1);
    if (bits == 16 && mode != kModeGrayscale && mode != kModeRGB) RaiseFailure(kErrTIFFDeepColors);
    if (mode == kModeLab && bits != 8) RaiseFailure(kErrTIFFSamples);
    if (mode == kModeCMYK && directory.Number(kInkSet, kProcessInks) != kProcessInks)
        RaiseFailure(kErrTIFFColors);
    // Samples beyond the colours of the mode are accepted and become further channels; with fewer,
    // some colour would have no data.
    if (samples < ColorChannelCount(mode))
        RaiseFailure(mode == kModeCMYK || mode == kModeLab ? kErrTIFFColors : kErrBadData);
    // Samples of 2 or 4 bits get a depth of 8, and 16 stays 16. One bit with two samples a pixel
    // is grayscale, not a bitmap, so it becomes 8 deep as well.
    return {.rows = directory.Number(kImageLength),
            .columns = directory.Number(kImageWidth),
            .mode = mode,
            .depth = mode == kModeBitmap ? 1 : std::max(int(bits), 8),
            .channelCount = samples};
}

DisplayColorTable ReadColorMap(const DirectoryReader& directory) {
    const std::vector<uint32_t> map = directory.Numbers(kColorMap);
    const int colors = 1 << directory.Number(kBitsPerSample, 1);
    // This also stops an empty map: colors is at least 2, so max_element below has an entry to
    // point at.
    if (std::ssize(map) != 3 * colors) RaiseFailure(kErrBadData);
    // Some writers store 8-bit levels in place of 16-bit ones.
    const int shift = *std::max_element(map.begin(), map.end()) < 256 ? 0 : 8;
    DisplayColorTable table;
    // The map holds all reds, then all greens, then all blues. With 4 bits colors is 16, so colour
    // 3 takes entries 3, 19 and 35; a 16-bit level of 0x8080 is shifted down to 0x80.
    for (int i = 0; i < colors; ++i) {
        table.red[i] = uint8_t(map[i] >> shift);
        table.green[i] = uint8_t(map[colors + i] >> shift);
        table.blue[i] = uint8_t(map[2 * colors + i] >> shift);
    }
    return table;
}

// Ink counts up in the file and down in the document, so the two ends are turned over and change
// places: dots 10 and 240 give a range of 15 to 245. Pairs for further inks are ignored. A range
// that is empty, reversed or not for 8-bit samples gives the default.
ByteRange ReadDotRange(const DirectoryReader& directory) {
    const std::vector<uint32_t> dots = directory.Numbers(kDotRange);  // no ink, then full ink
    if (dots.size() < 2 || dots[0] >= dots[1] || dots[1] > 255 || directory.Number(kBitsPerSample, 1) != 8)
        return kDefaultByteRange;
    return {uint8_t(255 - dots[1]), uint8_t(255 - dots[0])};
}

// A resolution that other programs store in floating point keeps the default, as the pixels are still good.
void ReadResolution(const DirectoryReader& directory, TImageDocument& document) {
    if (!directory.HasNumbers(kXResolution)) return;
    if (directory.Has(kResolutionUnit) && !directory.HasNumbers(kResolutionUnit)) return;
    const std::vector<uint32_t> fraction = directory.Numbers(kXResolution);
    if (fraction.size() != 2 || fraction[1] == 0) return;
    const double pixels = double(fraction[0]) / fraction[1];
    // A missing unit means inches, while a unit other than these two leaves the document's
    // resolution alone.
    const int64_t unit = directory.Number(kResolutionUnit, kInch);
    if (unit == kInch) SetStoredResolution(document, pixels, kPerInch);
    // The value is handed on per inch whichever unit the file has: 100 per centimetre goes in as
    // 254, and the last argument tells the unit.
    if (unit == kCentimetre) SetStoredResolution(document, pixels * 2.54, kPerCentimetre);
}

// The number is compared before the cast, so that one beyond the three known kinds does not travel
// on to the writer in the options.
ExtraSample ReadFirstExtraSample(const DirectoryReader& directory) {
    const std::vector<uint32_t> kinds = directory.Numbers(kExtraSamples);
    const bool known = !kinds.empty() && kinds.front() <= uint32_t(ExtraSample::unassociatedAlpha);
    return known ? ExtraSample(kinds.front()) : ExtraSample::unspecified;
}

ImageResources ReadResourceField(const DirectoryReader& directory) {
    const Bytes data = directory.Data(kImageResources);
    const Owned<TReadStream> stream = MakeHandleReadStream(data);
    // The size is tested first, so that a missing or very short field is not read from.
    if (data.size() < sizeof(FourCC) || stream->ReadULong() != kImageResourcesMark) return {};
    return ReadImageResources(*stream, stream->BytesLeft());
}

}  // namespace

// The order of steps matters. The description sets the mode that the next lines ask for,
// PixelReader finds out whether the file holds enough before MakeStoredPlanes makes room for the
// image, and Read needs those planes.
TIFFContents ReadTIFFCore(TImageDocument& document, TReadStream& stream) {
    const OnExit restoreOrder(
        [&, order = stream.SetByteOrder(ByteOrder::littleEndian)] { stream.SetByteOrder(order); });
    SkipEPSHeader(stream);
    const DirectoryReader directory(stream);
    const Photometric photometric = ReadPhotometric(directory);
    DescribeStoredImage(document, ReadDescription(directory, photometric));
    if (document.Mode() == kModeIndexed) document.colorTable = ReadColorMap(directory);
    if (document.Mode() == kModeCMYK) document.byteRange = ReadDotRange(directory);
    ReadResolution(directory, document);

    const PixelReader pixels(directory, stream, document, photometric);
    // Asked before the planes are made, so that a refused image takes no memory for them.
    if (FileSuite::ReadImageHook(pixels.Coding())) RaiseFailure(kErrImageRefused);
    TIFFContents contents{
        {directory.Order(), pixels.Coding().compression == kLZW, ReadFirstExtraSample(directory)},
        ReadResourceField(directory),
        directory.HasMoreImages()};
    MakeStoredPlanes(document);
    pixels.Read();
    return contents;
}

}  // namespace kv
