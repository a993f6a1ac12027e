/*
 * Brings the pixels of a TIFF's strips or tiles, here called segments, into the channels of a
 * document. The constructor checks the coding and lists the segments with their areas and places
 * in the stream, so that bad sizes and offsets raise before any pixel is stored. Read then takes
 * one of three ways: plain rows in small parts, packed segments in bands, or large packed segments
 * one at a time. Each way fetches bytes with Fetch and hands unpacked rows to StoreRows, which
 * parts the samples into channels.
 */
#include "formats/tiff/PixelReader.h"

#include <algorithm>

#include "document/ImageDocument.h"
#include "engine/Buffer.h"
#include "engine/suites/PixelLoop.h"
#include "formats/StoredImage.h"
#include "framework/core/Progress.h"

namespace kv::tiff {
namespace {

constexpr int kLargestTileSide = 32768;
constexpr int kLowBitFirst = 2;  // fill order

// A row of packed segments is one job, unless it unpacks to more than this.
constexpr int64_t kLargestBand = 24 << 20;
constexpr int64_t kUsualBand = 2 << 20;

// The most bytes that one byte can unpack to.
int BestRatio(int compression) {
    // Divides an unpacked size to find the least that a segment must hold. The figures err upwards
    // so that the tightest valid data passes: 1664 white pixels are 208 bytes from 0.75, a ratio
    // of about 277.
    switch (compression) {
        case kPlain: return 1;
        case kPackBits: return 64;
        case kModifiedHuffman: return 280;  // 1664 white pixels in 6 bits
        default: return 2600;               // LZW: 3839 bytes in 12 bits
    }
}

// No coding needs more, so what a segment claims beyond it is not read.
int64_t MostPackedSize(int64_t unpackedSize) {
    return 8 * unpackedSize + 1024;
}

void CheckCompression(int64_t compression) {
    switch (compression) {
        case kPlain:
        case kModifiedHuffman:
        case kLZW:
        case kPackBits: return;
        case 3:
        case 4: RaiseFailure(kErrTIFFFax);
        case 6:
        case 7: RaiseFailure(kErrTIFFJPEG);
        case 8:
        case 32946: RaiseFailure(kErrTIFFDeflate);
        default: RaiseFailure(kErrTIFFCompression);
    }
}

constexpr LookUpTable kMirroredBytes = [] {
    LookUpTable table{};
    // Bit 0 goes to bit 7, bit 1 to bit 6 and so on, so 0x06 becomes 0x60.
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0; bit < 8; ++bit) table[byte] |= (byte >> bit & 1) << (7 - bit);
    return table;
}();

int DivideUp(int count, int by) {
    // 100 rows in strips of 16 make 7 strips, the last with 4 rows.
    return (count + by - 1) / by;
}

// Spreads whole rows into their channels at once, which is much faster than taking out one channel after
// the other.
template <int step>
KV_PIXEL_LOOP void Deinterleave(ConstBlock pixels, const std::array<Block, 4>& channels) {
    for (int row = 0; row < pixels.rows; ++row) {
        // The __restrict pointers promise that the source row and the channel rows don't overlap,
        // so the channels must lie in memory of their own.
        const uint8_t* __restrict const from = pixels.Row(row);
        uint8_t* __restrict to[step];
        for (int channel = 0; channel < step; ++channel) to[channel] = channels[channel].Row(row);
        for (int column = 0; column < pixels.columns; ++column)
            for (int channel = 0; channel < step; ++channel)
                to[channel][column] = from[step * column + channel];
    }
}

}  // namespace

PixelReader::PixelReader(const DirectoryReader& directory, TReadStream& stream,
                         const TImageDocument& document, Photometric photometric)
    : stream(stream), document(document), photometric(photometric) {
    // The order matters: ListSegments needs the grid and plane count from ReadCoding, and the
    // flippers need the coding. StoreRows picks its flipper by plane.
    ReadCoding(directory);
    ListSegments(directory);
    for (int plane = 0; plane < planeCount; ++plane)
        flippers.emplace_back(photometric, document.Depth(), coding, plane);
}

void PixelReader::ReadCoding(const DirectoryReader& directory) {
    const int64_t compression = directory.Number(kCompression, kPlain);
    CheckCompression(compression);
    // With one channel both layouts are the same, so the field isn't even looked at.
    const int64_t planar =
        document.ChannelCount() > 1 ? directory.Number(kPlanarConfiguration, kChunky) : int64_t{kChunky};
    if (planar != kChunky && planar != kSeparatePlanes) RaiseFailure(kErrBadData);
    planeCount = planar == kChunky ? 1 : document.ChannelCount();
    lowBitFirst = directory.Number(kFillOrder, 1) == kLowBitFirst;

    const Point size = document.GetImageBounds().Size();
    tiled = directory.Has(kTileWidth);
    // Strips may state more rows than the image has, or leave the number out; both mean one strip
    // of the image's height. A tile has no such default, so a missing length raises.
    const int64_t rows = tiled ? directory.Number(kTileLength)
                               : std::min<int64_t>(directory.Number(kRowsPerStrip, size.v), size.v);
    const int64_t columns = tiled ? directory.Number(kTileWidth) : size.h;
    if (std::min(rows, columns) < 1 || std::max(rows, columns) > kLargestTileSide) RaiseFailure(kErrBadData);

    // The limits checked above let rows and columns fit into an int. A predictor field counts for
    // LZW alone and is ignored with the other codings.
    coding = {
        .compression = int(compression),
        .predictor = compression == kLZW ? int(directory.Number(kPredictor, kNoPredictor)) : kNoPredictor,
        .bitsPerSample = int(directory.Number(kBitsPerSample, 1)),
        .samplesPerPixel = document.ChannelCount() / planeCount,
        .rows = int(rows),
        .columns = int(columns),
        .littleEndian = directory.Order() == ByteOrder::littleEndian};
    grid = {DivideUp(size.v, coding.rows), DivideUp(size.h, coding.columns)};
}

void PixelReader::ListSegments(const DirectoryReader& directory) {
    const std::vector<uint32_t> offsets = directory.Numbers(tiled ? kTileOffsets : kStripOffsets);
    const std::vector<uint32_t> sizes = directory.Numbers(tiled ? kTileByteCounts : kStripByteCounts);
    const int64_t count = int64_t{planeCount} * grid.v * grid.h;
    // Plain pixels need no counts, and some writers leave them out.
    const bool counted = !sizes.empty() || coding.compression != kPlain;
    if (std::ssize(offsets) != count || (counted && std::ssize(sizes) != count)) RaiseFailure(kErrBadData);

    int64_t leastTotal = 0;
    for (int64_t index = 0; index < count; ++index) {
        // Segments run across, then down, then by plane. In a grid 3 down and 2 across, index 9 is
        // plane 1, row 1, column 1.
        const Point corner{int(index / grid.h % grid.v) * coding.rows, int(index % grid.h) * coding.columns};
        Segment segment{document.ClipToImageBounds(Rect::At(corner, {coding.rows, coding.columns})),
                        int(index / grid.h / grid.v), directory.FileStart() + offsets[index]};
        const int64_t unpacked = UnpackedSize(segment);
        const int64_t least = unpacked / BestRatio(coding.compression);
        const int64_t stated = counted ? sizes[index] : unpacked;
        // For plain pixels the least is the full size, so a stated count that is too small raises
        // here.
        if (offsets[index] < kHeaderBytes || stated < least) RaiseFailure(kErrBadData);
        // A count that is too large is cut instead, as the surplus is of no use. This also bounds
        // the buffers that largestSize sets later.
        segment.size = std::min(stated, coding.compression == kPlain ? unpacked : MostPackedSize(unpacked));
        if (segment.offset + segment.size > stream.GetLength()) RaiseFailure(kErrEndOfFile);
        leastTotal += least;
        largestSize = std::max(largestSize, segment.size);
        segments.push_back(segment);
    }
    // Segments that all point at the same bytes would let a small file fill the scratch disk.
    if (leastTotal > stream.GetLength()) RaiseFailure(kErrBadData);
}

// Without the rows of a tile that lie below the image.
int64_t PixelReader::UnpackedSize(const Segment& segment) const {
    // Columns to the right of the image do count, because a tile's rows hold them at full width.
    return int64_t{segment.area.Height()} * RowBytesOf(coding);
}

void PixelReader::Read() const {
    const Rect bounds = document.GetImageBounds();
    const std::vector<ArrayUse> uses = ChannelUses(document, document.ChannelCount(), Access::kOverwrite);
    // All segments of one grid row, in all planes. The first segment stands for the others, as
    // none is taller.
    const int64_t bandBytes = UnpackedSize(segments.front()) * grid.h * planeCount;
    if (coding.compression == kPlain) {
        ForEachArea(BandPieces(*uses.front().array, bounds), uses, [&](AreaJob& job) { ReadPlainBand(job); });
    } else if (bandBytes <= kLargestBand) {
        // A band of 300 KB gives 6 grid rows to a job; one above 2 MB would give 0 and is raised
        // to 1. Bands must be whole grid rows, since ReadPackedBand unpacks and stores each
        // segment entire.
        const int segmentRows = int(std::clamp<int64_t>(kUsualBand / bandBytes, 1, grid.v));
        ForEachArea(CutIntoBands(bounds, segmentRows * coding.rows), uses,
                    [&](AreaJob& job) { ReadPackedBand(job); });
    } else {
        for (int64_t index = 0; index < std::ssize(segments); ++index) {
            const ProgressPart part(index, std::ssize(segments));
            ReadLargeSegment(segments[index]);
        }
    }
}

void PixelReader::ForEachSegmentIn(const Rect& band, const std::function<void(const Segment&)>& visit) const {
    // Segments that the band merely touches are visited too: with 16 rows each, a band from 20 to
    // 50 gets grid rows 1 to 3.
    for (int plane = 0; plane < planeCount; ++plane)
        for (int down = band.top / coding.rows; down < DivideUp(band.bottom, coding.rows); ++down)
            for (int across = 0; across < grid.h; ++across)
                visit(segments[(int64_t{plane} * grid.v + down) * grid.h + across]);
}

void PixelReader::ReadPlainBand(AreaJob& job) const {
    const int rowBytes = RowBytesOf(coding);
    const int partRows = std::min(RowsPerTransfer(rowBytes), job.area.Height());
    const Block buffer = PixelsOf(job.NewBlock({partRows, rowBytes}).data, coding);
    ForEachSegmentIn(job.area, [&](const Segment& segment) {
        // A band may cut through a segment here, because plain rows can be fetched from any row
        // on. The overlap leaves out the rows that belong to other bands.
        for (const Rect& part : CutIntoBands(Overlap(segment.area, job.area), partRows)) {
            // For a segment that starts at row 32, a part at row 40 with 300 bytes a row begins
            // 2400 bytes in.
            Fetch(segment.offset + int64_t{part.top - segment.area.top} * rowBytes,
                  {buffer.data, size_t(part.Height()) * rowBytes});
            StoreRows(job, part, segment.plane, buffer.Rows(0, part.Height()));
        }
    });
}

void PixelReader::ReadPackedBand(AreaJob& job) const {
    // Both buffers serve one segment after another, so they are sized for the largest. The sizes
    // fit into an int because Read comes here only with bands of up to 24 MB.
    uint8_t* const packed = job.NewBlock({1, int(largestSize)}).data;
    uint8_t* const unpacked = job.NewBlock({1, int(UnpackedSize(segments.front()))}).data;
    ForEachSegmentIn(job.area, [&](const Segment& segment) {
        StoreRows(job, segment.area, segment.plane, Unpack(segment, packed, unpacked));
    });
}

// The decoders need a whole segment in memory, so one this large is taken from the budget.
void PixelReader::ReadLargeSegment(const Segment& segment) const {
    BudgetedBlock packed(segment.size);
    BudgetedBlock unpacked(UnpackedSize(segment));
    const Block pixels = Unpack(segment, packed.data(), unpacked.data());
    const std::vector<ArrayUse> all = ChannelUses(document, document.ChannelCount(), Access::kOverwrite);
    // The other planes' entries stay empty but keep their places, so that StoreRows can still find
    // a channel by its number. For plane 1 of separate planes, just uses[1] is filled.
    std::vector<ArrayUse> uses(all.size());
    std::copy_n(&all[segment.plane], coding.samplesPerPixel, &uses[segment.plane]);
    ForEachArea(BandPieces(*all.front().array, segment.area), uses, [&](AreaJob& job) {
        StoreRows(job, job.area, segment.plane,
                  pixels.Rows(job.area.top - segment.area.top, job.area.Height()));
    });
}

void PixelReader::Fetch(int64_t offset, std::span<uint8_t> bytes) const {
    stream.ReadAt(offset, bytes);
    // Must come before unpacking, as the codes themselves are stored in this bit order.
    if (lowBitFirst)
        for (uint8_t& byte : bytes) byte = kMirroredBytes[byte];
}

Block PixelReader::Unpack(const Segment& segment, uint8_t* packed, uint8_t* unpacked) const {
    // The last row of segments may be shorter than the rest, so the decoder is told the rows
    // inside the image. The block returned points into the caller's unpacked buffer and lasts no
    // longer than that.
    StripCoding inside = coding;
    inside.rows = segment.area.Height();
    const std::span source(packed, segment.size);
    Fetch(segment.offset, source);
    const StripResult result =
        FileSuite::DecodeStrip(source, {unpacked, size_t(UnpackedSize(segment))}, inside);
    if (result != StripResult::kDecoded)
        RaiseFailure(result == StripResult::kNotSupported ? kErrTIFFCompression : kErrBadPackedRow);
    return PixelsOf(unpacked, inside);
}

void PixelReader::StoreRows(AreaJob& job, const Rect& area, int plane, Block rows) const {
    // Runs once for the whole of the rows, before the samples are parted, so the same rows must
    // not be passed in twice.
    flippers[plane].Flip(rows);
    const int bits = coding.bitsPerSample;
    const int step = coding.samplesPerPixel;
    // More than one sample per pixel means a single plane, so plane is 0 here and the channels are
    // 0 to 2 or 0 to 3.
    if (bits == 8 && (step == 3 || step == 4)) {
        // Straight into the tiles, which the channels all cut alike.
        for (const Rect& piece : TilePieces(*document.GetDocumentPlane(plane), area)) {
            std::array<Block, 4> channels;
            for (int sample = 0; sample < step; ++sample)
                channels[sample] = job.Pixels(plane + sample, piece);
            const ConstBlock from = rows.Part(piece - area.TopLeft());
            step == 3 ? Deinterleave<3>(from, channels) : Deinterleave<4>(from, channels);
        }
        return;
    }
    // No change of depth is needed here. At 16 bits, sample 2 starts 4 bytes into the pixel, and a
    // little-endian file has its bytes swapped.
    if (bits == document.Depth()) {
        for (int sample = 0; sample < step; ++sample) {
            job.Store(plane + sample, area, rows,
                      {.step = step,
                       .byteOffset = sample * bits / 8,
                       .swapBytes = bits == 16 && coding.littleEndian});
        }
        return;
    }
    for (int sample = 0; sample < step; ++sample) {
        const int channel = plane + sample;
        // Channel 0 of a palette image holds indexes into the colour table, so they must keep
        // their numbers: 3 has to stay 3. Further channels hold amounts and are scaled.
        const bool scale = photometric != kPalette || channel > 0;
        for (const Rect& piece : TilePieces(*document.GetDocumentPlane(channel), area)) {
            const ConstBlock from = rows.Rows(piece.top - area.top, piece.Height());
            const Block to = job.Pixels(channel, piece);
            // Counted in samples and not in bytes, from the start of the row: 128 pixels in, with
            // 3 samples each, sample 1 is at 385.
            const int start = (piece.left - area.left) * step + sample;
            if (bits == 1) FileSuite::UnpackBits(from, to, start, step, scale);
            if (bits == 2) FileSuite::UnpackBitPairs(from, to, start, step, scale);
            if (bits == 4) FileSuite::UnpackNibbles(from, to, start, step, scale);
        }
    }
}

}  // namespace kv::tiff
