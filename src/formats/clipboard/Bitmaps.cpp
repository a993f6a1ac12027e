/*
 * Reads and writes pictures as a 40-byte little-endian header, a colour table if there is one, and
 * rows stored from the bottom up. For reading, the DIBReader constructor takes in the header and
 * table and finds the rows; ReadDIBRows then fills the planes tile by tile and settles the mode.
 * For writing, the image is converted to RGB, laid over white through its mask and interleaved
 * into 24-bit pixels. Both directions use RowBytesOf, PixelsOf and GunOf, so they agree on the
 * layout of the rows.
 */
#include "formats/clipboard/Bitmaps.h"

#include <atomic>
#include <cmath>

#include "engine/ForkJoin.h"
#include "engine/suites/FileSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kHeaderBytes = 40;
constexpr int kResolutionPerPixelsPerMetre = 1665;  // 0.0254 as a fixed-point number

// Rows are padded to a multiple of four bytes: 5 columns of 24 bits make 120 bits, (120 + 31) / 32
// gives 4, and the row takes 16 bytes for 15 of pixels.
int RowBytesOf(int columns, int bits) {
    return (columns * bits + 31) / 32 * 4;
}

// The rows lie from the bottom up, so the block starts at the last and steps back.
template <class Byte>
BasicBlock<Byte> PixelsOf(Byte* rows, Point size, int bits) {
    const int rowBytes = RowBytesOf(size.h, bits);
    // With 3 rows of 16 bytes the block starts at byte 32, and the negative row bytes lead back to
    // byte 0 for the bottom row.
    return {rows + ptrdiff_t{size.v - 1} * rowBytes, size.v, size.h, -rowBytes, bits};
}

// One colour of pixels that are blue, green, red.
template <class Byte>
BasicBlock<Byte> GunOf(BasicBlock<Byte> pixels, int channel) {
    return {pixels.data + 2 - channel, pixels.rows, pixels.columns, pixels.rowBytes};
}

class DIBReader {
public:
    // The pixel block points into the caller's bytes, which must last until ReadDIBRows is done.
    // The header has to be read first, as its size and depth tell how many bytes the rows need.
    explicit DIBReader(ByteSpan bitmap) {
        const Owned<TReadStream> stream = MakeHandleReadStream(bitmap);
        stream->SetByteOrder(ByteOrder::littleEndian);
        ReadDIBHeader(*stream);
        if (stream->BytesLeft() < int64_t{size.v} * RowBytesOf(size.h, bits)) RaiseFailure(kErrEndOfFile);
        pixels = PixelsOf(bitmap.data() + stream->GetPosition(), size, bits);
    }

    ClipboardImage ReadDIBRows() {
        std::vector<ArrayUse> uses;
        for (int channel = 0; channel < ColorChannelCount(image.colors.mode); ++channel)
            uses.push_back(Overwriting(*image.planes.emplace_back(NewVMArray(Rect::At({}, size), 8))));
        ForEachTile(image.Bounds(), uses,
                    [&](const TileJob& job) { bits == 24 ? ReadColors(job) : ReadIndexes(job); });

        // The flags are final only after the last tile. A gray 24-bit picture has three equal
        // planes, so the first is enough; indexes must still become levels, for which the red of
        // the table serves as well as green or blue.
        if (gray) {
            image.planes.resize(1);
            if (bits != 24) image.planes.front()->MapPagesThroughTable(image.colors.colorTable.red);
            image.colors.mode = blackAndWhite ? kModeBitmap : kModeGrayscale;
        }
        return std::move(image);
    }

private:
    void ReadDIBHeader(TReadStream& stream) {
        const int headerBytes = stream.ReadLong();
        size.h = stream.ReadLong();
        size.v = stream.ReadLong();
        stream.Skip(2);  // planes
        bits = stream.ReadUShort();
        const bool compressed = stream.ReadLong() != 0;
        stream.Skip(4);  // the size of the rows
        const int64_t across = stream.ReadLong(), down = stream.ReadLong();
        const int64_t colorCount = stream.ReadULong();
        stream.Skip(4);  // the colours that matter

        const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 24;
        if (headerBytes != kHeaderBytes || compressed || !knownDepth || colorCount > 256)
            RaiseFailure(kErrBadData);
        // This also turns away a negative height, so the rows are known to run from the bottom up.
        if (std::min(size.v, size.h) < 1 || std::max(size.v, size.h) > kMaxImageSide)
            RaiseFailure(kErrBadData);
        // 2835 pixels per metre times 1665 is 4720275, or about 72.03 per inch with 16 bits of
        // fraction. A product that is not positive or does not fit a Fixed leaves the default
        // resolution.
        const int64_t resolution = (across != 0 ? across : down) * kResolutionPerPixelsPerMetre;
        if (resolution > 0 && resolution == Fixed(resolution)) image.resolution = Fixed(resolution);
        image.colors.mode = bits == 24 ? kModeRGB : kModeIndexed;
        // A count of 0 stands for a full table with indexes, such as 16 entries at 4 bits, but for
        // none at 24 bits. A table that comes with 24 bits must still be read to reach the rows.
        ReadColorTable(stream, colorCount != 0 || bits == 24 ? int(colorCount) : 1 << bits);
    }

    void ReadColorTable(TReadStream& stream, int count) {
        DisplayColorTable& table = image.colors.colorTable;
        for (int i = 0; i < count; ++i) {
            table.blue[i] = stream.ReadByte();
            table.green[i] = stream.ReadByte();
            table.red[i] = stream.ReadByte();
            stream.Skip(1);
            if (table.red[i] != table.green[i] || table.red[i] != table.blue[i]) gray = false;
            if (table.red[i] != 0 && table.red[i] != 255) blackAndWhite = false;
        }
    }

    void ReadIndexes(const TileJob& job) const {
        const ConstBlock rows = pixels.Rows(job.area.top, job.area.Height());
        // At 1 and 4 bits a tile's left edge may fall inside a byte, so the unpackers get whole
        // rows and the column to start from.
        if (bits == 1) FileSuite::UnpackBits(rows, job[0], job.area.left, 1, false);
        if (bits == 4) FileSuite::UnpackNibbles(rows, job[0], job.area.left, 1, false);
        if (bits == 8) MemorySuite::CopyBlock(pixels.Part(job.area), job[0]);
    }

    void ReadColors(const TileJob& job) {
        for (int channel = 0; channel < 3; ++channel)
            MemorySuite::CopyStridedBlock(GunOf(pixels.Part(job.area), channel), job[channel], 3, 1);
        // Tiles share these flags, which only ever go from true to false, so the order in which
        // tiles finish does not matter.
        if (gray && !(MemorySuite::BlocksEqual(job[0], job[1]) && MemorySuite::BlocksEqual(job[0], job[2])))
            gray = false;
        if (!gray || !blackAndWhite) return;
        bool between = false;
        ForEachPixel([&](uint8_t level) { between |= level != 0 && level != 255; }, job[0]);
        if (between) blackAndWhite = false;
    }

    ClipboardImage image;
    Point size;
    int bits = 0;
    ConstBlock pixels;
    // Of all colours so far. The second counts only with the first.
    std::atomic<bool> gray = true;
    std::atomic<bool> blackAndWhite = true;
};

Bytes MakeHeader(Point size, Fixed resolution) {
    return WriteToBlock([&](TWriteStream& stream) {
        stream.SetByteOrder(ByteOrder::littleEndian);
        stream.WriteLong(kHeaderBytes);
        stream.WriteLong(size.h);
        stream.WriteLong(size.v);
        stream.WriteShort(1);  // plane
        stream.WriteShort(24);
        stream.WriteLong(0);  // no compression
        stream.WriteLong(int64_t{size.v} * RowBytesOf(size.h, 24));
        for (int axis = 0; axis < 2; ++axis) stream.WriteLong(std::lround(FIX2X(resolution) / 0.0254));
        stream.WriteZeros(8);  // no colour table
    });
}

// A weight of 255 keeps the level and 0 gives white. Level 55 at weight 128 is 200 below white;
// (200 * 128 + 127) / 255 is 100, so it becomes 155.
KV_PIXEL_LOOP void LayOverWhite(Block levels, ConstBlock mask) {
    ForEachPixel(
        [](uint8_t& level, uint8_t weight) { level = uint8_t(255 - ((255 - level) * weight + 127) / 255); },
        levels, mask);
}

}  // namespace

ClipboardImage ConvertClipboardBitmap(ByteSpan bitmap) {
    return DIBReader(bitmap).ReadDIBRows();
}

Bytes MakeClipboardBitmap(const ClipboardImage& image) {
    const VRect bounds = image.Bounds();
    Bytes bitmap = MakeHeader(bounds.Size(), image.resolution);
    bitmap.resize(kHeaderBytes + int64_t{bounds.Height()} * RowBytesOf(bounds.Width(), 24));
    // Taken after the resize, which may move the bytes.
    const Block pixels = PixelsOf(bitmap.data() + kHeaderBytes, bounds.Size(), 24);

    const PlaneList rgb = ConvertClipboardColors(image, {kModeRGB});
    constexpr int kMask = 3;
    ForEachTile(bounds, {Writing(*rgb[0]), Writing(*rgb[1]), Writing(*rgb[2]), Reading(image.mask.get())},
                [&](const TileJob& job) {
                    for (int channel = 0; channel < 3; ++channel) {
                        if (job[kMask].data) LayOverWhite(job[channel], job[kMask]);
                        // The bitmap starts at 0 but the image keeps its place in the document:
                        // with a left edge of 100, column 164 goes to column 64.
                        MemorySuite::CopyStridedBlock(
                            job[channel], GunOf(pixels.Part(job.area - bounds.TopLeft()), channel), 1, 3);
                    }
                });
    return bitmap;
}

}  // namespace kv
