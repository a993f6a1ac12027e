// An array in a stream: its bounds and depth, then blocks of rows. A block is a flag and either its rows as
// they are, or a 16-bit length for each row and then the rows in packed bits.
#include <algorithm>
#include <numeric>

#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/FileSuite.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kBlockRows = 16384;
constexpr int kLongestPackedRow = 0xFFFF;
constexpr double kMeasuringShare = 0.3;

TileIterator BlocksOfRows(const Rect& bounds) {
    std::vector<Rect> blocks;
    // An array of 40000 rows gives blocks of 16384, 16384 and 7232 rows, and each block is packed
    // or plain by its own measure.
    for (int top = bounds.top; top < bounds.bottom; top += kBlockRows)
        blocks.push_back({top, bounds.left, std::min(top + kBlockRows, bounds.bottom), bounds.right});
    return TileIterator(std::move(blocks));
}

int RowBytesOf(const TVMArray& array) {
    return BytesForPixels(array.Bounds().Width(), array.Depth());
}

// A row is packed tile by tile.
std::vector<int> MeasurePackedRows(const TVMArray& array, const Rect& block) {
    const ProgressPart part(kMeasuringShare);
    std::vector<int> sizes(block.Height());
    // The jobs take bands, not single tiles, so that one worker adds up the sizes of all tiles in
    // a row.
    ForEachArea(BandPieces(array, block), {Reading(array)}, [&](AreaJob& job) {
        for (const Rect& piece : TilePieces(array, job.area))
            FileSuite::PackedRowSize(job.Pixels(0, piece), &sizes[piece.top - block.top]);
    });
    return sizes;
}

// The sizes must be those measured for this block on unchanged pixels, since they are written as
// lengths and also set how much room each row gets.
void WritePackedBlock(const TVMArray& array, const Rect& block, const std::vector<int>& sizes,
                      TWriteStream& stream) {
    for (const int size : sizes) stream.WriteShort(size);
    for (const Rect& band : Bands(array, block)) {
        PollAbort();
        const auto bandSizes = std::span(sizes).subspan(band.top - block.top, band.Height());
        Bytes packed(std::reduce(bandSizes.begin(), bandSizes.end()));
        std::vector<uint8_t*> outputs;
        // Rows packed to 5, 3 and 7 bytes start at 0, 5 and 8. The pointers are shared by the
        // band's tiles, so each tile carries on where the one before it ended.
        for (uint8_t* next = packed.data(); const int size : bandSizes)
            outputs.push_back(std::exchange(next, next + size));
        for (const Rect& piece : TilePieces(array, band))
            FileSuite::PackRow(LockTileForRead(array, piece).Pixels(), outputs.data());
        stream.WriteBlock(packed);
    }
}

void WritePlainBlock(const TVMArray& array, const Rect& block, TWriteStream& stream) {
    // Rows of exactly the array's width leave no padding bytes in the stream.
    const Owned<TAreaBuffer> buffer = NewBandBuffer(array, RowBytesOf(array));
    for (const Rect& band : Bands(array, block, buffer->Area().Height())) {
        PollAbort();
        buffer->SetArea(band);
        buffer->LoadAreaBuffer(array);
        stream.WriteBytes(buffer->BufferPointer(), int64_t{band.Height()} * buffer->RowBytes());
    }
}

void ReadRows(TVMArray& array, const Rect& block, TReadStream& stream) {
    const bool packed = stream.ReadBoolean();
    std::vector<int> sizes(packed ? block.Height() : 0);
    // The lengths of the whole block come before its first row, so they are read before any band.
    for (int& size : sizes) size = stream.ReadUShort();

    const Owned<TAreaBuffer> buffer = NewBandBuffer(array, RowBytesOf(array));
    for (const Rect& band : Bands(array, block, buffer->Area().Height())) {
        PollAbort();
        buffer->SetArea(band);
        for (int row = 0; row < band.Height(); ++row) {
            const std::span<uint8_t> to(buffer->Pixels().Row(row), buffer->RowBytes());
            if (!packed)
                stream.ReadBytes(to.data(), std::ssize(to));
            else if (!FileSuite::UnpackRunsBounded(stream.ReadBlock(sizes[band.top - block.top + row]), to))
                RaiseFailure(kErrBadPackedRow);
        }
        // Stored band by band, so a failure further on leaves the earlier bands in the array.
        buffer->StoreArea(array);
    }
}

}  // namespace

void WriteVMArray(const TVMArray& array, TWriteStream& stream) {
    const Rect& bounds = array.Bounds();
    for (const int edge : {bounds.top, bounds.left, bounds.bottom, bounds.right}) stream.WriteLong(edge);
    stream.WriteShort(array.Depth());
    for (const Rect& block : BlocksOfRows(bounds)) {
        const std::vector<int> sizes = MeasurePackedRows(array, block);
        // Packing must save at least one byte, lengths not counted, and no row may outgrow its
        // 16-bit length. The sum is in 64 bits, and the maximum always has a value to find, as a
        // block has at least one row.
        const bool packed = std::reduce(sizes.begin(), sizes.end(), int64_t{0}) <
                                int64_t{block.Height()} * RowBytesOf(array) &&
                            std::ranges::max(sizes) <= kLongestPackedRow;
        stream.WriteBoolean(packed);
        if (packed)
            WritePackedBlock(array, block, sizes, stream);
        else
            WritePlainBlock(array, block, stream);
    }
}

void ReadVMArray(TVMArray& array, TReadStream& stream) {
    // Braces evaluate their values from left to right, which gives the order in which the edges
    // were written.
    const Rect bounds{stream.ReadLong(), stream.ReadLong(), stream.ReadLong(), stream.ReadLong()};
    // Checked before the first store, so an array of another shape stays as it was.
    if (stream.ReadShort() != array.Depth() || bounds != array.Bounds()) RaiseFailure(kErrBadData);
    for (const Rect& block : BlocksOfRows(bounds)) ReadRows(array, block, stream);
}

}  // namespace kv
