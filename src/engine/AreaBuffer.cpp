/*
 * Copies pixels between tiled virtual-memory arrays and plain blocks of memory. The block
 * functions set up an AreaTransfer and walk its part of the array tile by tile. TAreaBuffer adds
 * an area, a depth and a row length to its memory, and checks that a sample layout fits before it
 * hands the block to those functions. A padded buffer also has margins, which its StoreArea leaves
 * out. A buffer has to be initialised before it is loaded or stored, which the functions at the
 * end do for their callers.
 */
#include "engine/AreaBuffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/VMemory.h"
#include "engine/store/AreaTransfer.h"
#include "engine/suites/Directory.h"
#include "framework/core/Progress.h"

namespace kv {

void LoadBlock(const TVMArray& array, const Rect& area, Block memory, int edges, const SampleLayout& layout) {
    const AreaTransfer transfer(array, area, memory, layout);
    const ProgressSuspension quiet;
    WalkOptions options = UninterruptedWalk(transfer.LoadedPart());
    // With one bit per pixel, a tile border 13 pixels from the block's left edge falls inside its
    // second byte, and two jobs writing that byte at once could lose bits.
    options.inOrder |= memory.depth == 1;  // neighbouring tiles may meet inside a byte
    ForEachTile(
        transfer.LoadedPart(), {Reading(array)},
        [&](const TileJob& job) { transfer.LoadPiece(job.area, job[0]); }, options);
    // Has to wait until the walk has put the loaded pixels in place.
    transfer.SupplyEdges(edges);
}

void StoreBlock(TVMArray& array, const Rect& area, ConstBlock memory, const SampleLayout& layout) {
    const AreaTransfer transfer(array, area, memory, layout);
    const ProgressSuspension quiet;
    // No order is needed here, unlike in loading: the memory is only read, and each job writes to
    // its own tile.
    ForEachTile(
        transfer.StoredPart(), {Overwriting(array)},
        [&](const TileJob& job) { transfer.StorePiece(job.area, job[0]); },
        UninterruptedWalk(transfer.StoredPart()));
}

void StoreBlocks(std::span<TVMArray* const> arrays, const Rect& area, ConstBlock memory,
                 std::span<const SampleLayout> layouts) {
    // Each array needs its own layout; if the counts differ, nothing is stored.
    if (arrays.empty() || layouts.size() != arrays.size()) return;
    std::vector<AreaTransfer> transfers;
    std::vector<ArrayUse> uses;
    for (size_t i = 0; i < arrays.size(); ++i) {
        transfers.emplace_back(*arrays[i], area, memory, layouts[i]);
        uses.push_back(Overwriting(*arrays[i]));
    }
    const Rect stored = transfers[0].StoredPart();
    // One walk can serve all arrays only if they store the same part. If one differs, they are
    // stored one after another instead.
    if (!std::ranges::all_of(transfers, [&](const AreaTransfer& t) { return t.StoredPart() == stored; })) {
        for (size_t i = 0; i < arrays.size(); ++i) StoreBlock(*arrays[i], area, memory, layouts[i]);
        return;
    }
    const ProgressSuspension quiet;
    ForEachTile(
        stored, uses,
        [&](const TileJob& job) {
            // The uses were added in the order of the transfers, so job[i] is the tile of the
            // array that transfers[i] writes.
            for (size_t i = 0; i < transfers.size(); ++i) transfers[i].StorePiece(job.area, job[int(i)]);
        },
        UninterruptedWalk(stored));
}

void TAreaBuffer::InitAreaBuffer(const Rect& rect, int bytesPerRow, int bitsPerPixel, uint8_t* memory,
                                 int64_t sizeLimit) {
    area = rect;
    depth = bitsPerPixel;
    rowBytes = bytesPerRow != 0 ? bytesPerRow : BytesForPixels(area.Width(), depth);
    // Widened before multiplying: 70,000 rows of 40,000 bytes make 2.8 billion, more than a 32-bit
    // int holds. The limit is tested before any memory is set up.
    const int64_t count = int64_t{area.Height()} * rowBytes;
    if (count > sizeLimit) RaiseFailure(kErrMemoryFull);
    InitBuffer(memory, count);
}

// Raises a failure if the area has outgrown the memory.
Block TAreaBuffer::PixelsFor(const SampleLayout& layout) const {
    Block pixels = Pixels();
    if (depth == 8) pixels.depth *= layout.step;  // that was the depth of one sample
    // The bytes of a pixel that belong to its other channels. With three interleaved 8-bit
    // channels the depth is now 24, so this is 24 / 8 / 3 * 2 = 2.
    const int otherChannels = pixels.depth / 8 / layout.step * (layout.step - 1);
    // Where the last sample ends. For 10 rows of 300 bytes, 100 such pixels wide, offset 2 gives
    // 2700 + 300 - 2 + 2 = 3000, which just fits; offset 3 would fail.
    const int64_t end =
        int64_t{pixels.rows - 1} * rowBytes + pixels.WidthBytes() - otherChannels + layout.byteOffset;
    if (!area.IsEmpty() && end > ByteCount()) RaiseFailure(kErrGeneral);
    return pixels;
}

void TAreaBuffer::LoadAreaBuffer(const TVMArray& array, int edges, const SampleLayout& layout) {
    LoadBlock(array, area, PixelsFor(layout), edges, layout);
}

void TAreaBuffer::StoreAreaBuffer(TVMArray& array, const Rect& rect, const SampleLayout& layout) const {
    // What lies outside the buffer's area is not stored, and without an overlap nothing happens.
    // The block counts from its own corner, so a part at row 15 of an area that begins at row 10
    // starts at block row 5.
    const Rect part = Overlap(rect, area);
    if (!part.IsEmpty()) StoreBlock(array, part, PixelsFor(layout).Part(part - area.TopLeft()), layout);
}

void TAreaBuffer::StoreArea(TVMArray& array, const SampleLayout& layout) const {
    StoreAreaBuffer(array, area, layout);
}

void TPaddedBuffer::InitPaddedBuffer(Point size, int bitsPerPixel, const Rect& around, uint8_t* memory) {
    margins = around;
    // The area is the given size at the origin, widened by the margins. StoreArea takes the same
    // margins off again, so they must not change in between.
    InitAreaBuffer(Rect::At({}, size) + margins, 0, bitsPerPixel, memory, kSizeLimit);
}

void TPaddedBuffer::StoreArea(TVMArray& array, const SampleLayout& layout) const {
    StoreAreaBuffer(array, Area() - margins, layout);
}

Owned<TAreaBuffer> NewAreaBuffer(const Rect& area, int rowBytes, int depth) {
    return NewAreaBufferOnMemory(area, rowBytes, depth, nullptr);
}

// Memory passed in must hold the area's height times the row length; that product is taken as its
// size.
Owned<TAreaBuffer> NewAreaBufferOnMemory(const Rect& area, int rowBytes, int depth, uint8_t* memory) {
    Owned<TAreaBuffer> buffer = New<TAreaBuffer>();
    buffer->InitAreaBuffer(area, rowBytes, depth, memory);
    return buffer;
}

Owned<TPaddedBuffer> NewPaddedBuffer(Point size, int depth, const Rect& margins, uint8_t* memory) {
    Owned<TPaddedBuffer> buffer = New<TPaddedBuffer>();
    buffer->InitPaddedBuffer(size, depth, margins, memory);
    return buffer;
}

Owned<TAreaBuffer> NewBandBuffer(const TVMArray& array, int rowBytes, int share, int64_t byteLimit) {
    const Rect& bounds = array.Bounds();
    if (rowBytes == 0)
        rowBytes = (BytesForPixels(bounds.Width(), array.Depth()) + RowAlignment() - 1) / RowAlignment() *
                   RowAlignment();
    // Leaves room for others: a share of 2 allows at most a third of the memory limit.
    const int64_t bytes = std::min(byteLimit, VMMemoryLimit() / (share + 1));
    int rows = int(std::min<int64_t>(bytes / rowBytes, array.TileHeight()));
    if (rows < 1) RaiseFailure(kErrMemoryFull);
    // Each failure takes off about a tenth, and at least one row: 0.9 * 4 rounds back to 4, so
    // rows - 1 makes it 3 and the loop always ends.
    for (;; rows = std::min(int(std::lround(0.9 * rows)), rows - 1)) {
        try {
            return NewAreaBuffer(Rect::At(bounds.TopLeft(), {rows, bounds.Width()}), rowBytes, array.Depth());
        } catch (const Failure&) {
            // A single row is the least that is tried, so its failure goes to the caller.
            if (rows == 1) throw;
        }
    }
}

}  // namespace kv
