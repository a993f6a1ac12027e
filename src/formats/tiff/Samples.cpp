/*
 * Turns the levels of TIFF samples into those of a document and back, takes differences between
 * neighbouring pixels, and unpacks compressed strips. A LevelFlipper works out a mask for one row
 * when it is made and then applies it to rows by exclusive or, so the same call serves reading and
 * writing. DecodeTIFFStrip unpacks into the caller's memory and undoes the predictor there, but
 * does not flip. Flipping therefore comes after it on reading, and before ApplyPredictor on
 * writing.
 */
#include "formats/tiff/Samples.h"

#include <algorithm>

#include "engine/Upcalls.h"
#include "engine/suites/PixelLoop.h"

namespace kv::tiff {
namespace {

enum class Flips { none, sign, all };

Flips FlipsOfChannel(Photometric photometric, int documentDepth, int channel) {
    switch (photometric) {
        // In a bitmap a set bit is black.
        case kWhiteIsZero: return channel == 0 && documentDepth != 1 ? Flips::all : Flips::none;
        case kBlackIsZero: return documentDepth == 1 ? Flips::all : Flips::none;
        case kSeparated: return channel < 4 ? Flips::all : Flips::none;
        // Flipping the top bit turns a signed level into one counted from 128: -3 is 0xFD in the
        // file and 0x7D, or 125, in the document.
        case kCIELab: return channel == 1 || channel == 2 ? Flips::sign : Flips::none;
        default: return Flips::none;
    }
}

KV_PIXEL_LOOP void FlipBits(Block bytes, const uint8_t* flips) {
    ForEachPixel([](uint8_t& byte, uint8_t flip) { byte ^= flip; }, bytes, ConstBlock{flips});
}

// Adds the sample of the pixel before to one of 16 bits, or subtracts it.
void AddEarlierSample(uint8_t* row, int index, const StripCoding& coding, int sign) {
    const int high = coding.littleEndian ? 1 : 0;
    const auto valueAt = [&](int i) { return row[2 * i + high] << 8 | row[2 * i + 1 - high]; };
    // The sum may leave the 16 bits at either end, and the casts below let it wrap. That loses
    // nothing: 5 - 7 is stored as 0xFFFE, and adding 7 again gives 0x10005, which is cut to 5.
    const int sum = valueAt(index) + sign * valueAt(index - coding.samplesPerPixel);
    row[2 * index + high] = uint8_t(sum >> 8);
    row[2 * index + 1 - high] = uint8_t(sum);
}

}  // namespace

LevelFlipper::LevelFlipper(Photometric photometric, int documentDepth, const StripCoding& coding,
                           int firstChannel) {
    // Eight pixels fill whole bytes at any depth.
    const int bits = coding.bitsPerSample;
    Bytes period(bits * coding.samplesPerPixel);
    for (int sample = 0; sample < 8 * coding.samplesPerPixel; ++sample) {
        const Flips which =
            FlipsOfChannel(photometric, documentDepth, firstChannel + sample % coding.samplesPerPixel);
        // The sign is taken to be the first bit of a sample. This holds for the 8-bit samples to
        // which ReadDescription limits Lab, but not for 16 bits stored low byte first.
        const int count = which == Flips::all ? bits : which == Flips::sign ? 1 : 0;
        for (int bit = 0; bit < count; ++bit) SetBit(period.data(), sample * bits + bit);
    }
    if (std::count(period.begin(), period.end(), 0) == std::ssize(period)) return;
    flips.resize(RowBytesOf(coding));
    // A row may end in the middle of a period. Ten pixels of one bit have a period of one byte and
    // a mask of two, which covers the unused bits at the end too.
    for (size_t i = 0; i < flips.size(); ++i) flips[i] = period[i % period.size()];
}

void LevelFlipper::Flip(Block rows) const {
    if (!flips.empty()) FlipBits(rows.AsBytes(), flips.data());
}

// Goes from right to left, since each sample needs its left neighbour still unchanged: 10, 12, 15
// become 10, 2, 3. The first pixel of a row is kept whole.
void ApplyPredictor(Block pixels, const StripCoding& coding) {
    if (coding.bitsPerSample == 8) return FileSuite::DifferenceRows(pixels);
    for (int row = 0; row < pixels.rows; ++row)
        for (int i = pixels.columns * coding.samplesPerPixel - 1; i >= coding.samplesPerPixel; --i)
            AddEarlierSample(pixels.Row(row), i, coding, -1);
}

// Goes from left to right, since each sample needs its left neighbour already restored.
void UndoPredictor(Block pixels, const StripCoding& coding) {
    if (coding.bitsPerSample == 8) return FileSuite::UndifferenceRows(pixels);
    for (int row = 0; row < pixels.rows; ++row)
        for (int i = coding.samplesPerPixel; i < pixels.columns * coding.samplesPerPixel; ++i)
            AddEarlierSample(pixels.Row(row), i, coding, 1);
}

}  // namespace kv::tiff

namespace kv {

StripResult DecodeTIFFStrip(ByteSpan source, std::span<uint8_t> destination, const StripCoding& coding) {
    const bool predicted = coding.predictor == tiff::kHorizontalDifferences;
    if (predicted ? coding.bitsPerSample != 8 && coding.bitsPerSample != 16
                  : coding.predictor != tiff::kNoPredictor)
        return StripResult::kNotSupported;
    const Block pixels = tiff::PixelsOf(destination.data(), coding);
    const int64_t size = int64_t{pixels.rows} * pixels.rowBytes;
    if (size > std::ssize(destination)) return StripResult::kBadData;
    // Cut to the exact size, so that spare room in the caller's memory neither gets written to nor
    // counts as missing data.
    destination = destination.first(size);

    bool whole = false;
    switch (coding.compression) {
        case tiff::kModifiedHuffman:
            if (pixels.depth != 1) return StripResult::kNotSupported;
            whole = FileSuite::DecodeHuffmanRows(source, pixels);
            break;
        case tiff::kLZW:
            // The codes of the first writers, low bit first, begin with these bits of their clear code;
            // read as today's codes they would make other pixels.
            if (source.size() >= 2 && source[0] == 0 && (source[1] & 1) != 0)
                return StripResult::kNotSupported;
            whole = FileSuite::LZWDecode(source, destination) == size;
            break;
        case tiff::kPackBits: whole = FileSuite::UnpackRunsBounded(source, destination); break;
        // Plain strips end here too, so a caller has to read those without this function.
        default: return StripResult::kNotSupported;
    }
    if (!whole) return StripResult::kBadData;
    if (predicted) tiff::UndoPredictor(pixels, coding);
    return StripResult::kDecoded;
}

}  // namespace kv
