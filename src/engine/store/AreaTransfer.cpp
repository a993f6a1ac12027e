#include "engine/store/AreaTransfer.h"

#include <algorithm>

#include "engine/VMArray.h"
#include "engine/suites/MemorySuite.h"

namespace kv {
namespace {

// One byte of each sample, as a strided block.
template <class Byte>
BasicBlock<Byte> ByteOfSamples(BasicBlock<Byte> block, int byte) {
    return {block.data + byte, block.rows, block.columns, block.rowBytes};
}

// Copies a strided block, or its transpose. The destination is written row by row either way.
void CopySamples(ConstBlock from, int fromStep, Block to, int toStep, bool transpose) {
    if (transpose) std::swap(from.rowBytes, fromStep);
    MemorySuite::CopyStridedBlock(from, to, fromStep, toStep);
}

}  // namespace

Rect NearestPart(const Rect& area, const Rect& bounds) {
    return {std::clamp(area.top, bounds.top, bounds.bottom - 1),
            std::clamp(area.left, bounds.left, bounds.right - 1),
            std::clamp(area.bottom, bounds.top + 1, bounds.bottom),
            std::clamp(area.right, bounds.left + 1, bounds.right)};
}

void ConvertBlock(ConstBlock source, Block destination) {
    const std::pair depths(source.depth, destination.depth);
    if (depths == std::pair(1, 1)) {
        MemorySuite::CopyBitBlock(source, destination);
    } else if (source.depth == destination.depth) {
        MemorySuite::CopyBlock(source, destination);
    } else if (depths == std::pair(8, 1)) {
        MemorySuite::BytesToBits(source, destination);
    } else if (depths == std::pair(1, 8)) {
        MemorySuite::BitsToBytes(source, destination);
    } else if (depths == std::pair(16, 8)) {
        MemorySuite::CopyStridedBlock(source, destination, 2, 1);
    } else if (depths == std::pair(8, 16)) {
        for (const int byte : {0, 1})
            MemorySuite::CopyStridedBlock(source, ByteOfSamples(destination, byte), 1, 2);
    } else {
        RaiseFailure(kErrGeneral);
    }
}

AreaTransfer::AreaTransfer(const TVMArray& array, const Rect& rect, ConstBlock block, const SampleLayout& how)
    : area(rect),
      layout(how),
      // Only the load operations write, and their callers have memory that may be written.
      memory{const_cast<uint8_t*>(block.data) + how.byteOffset,
             rect.Height(),
             rect.Width(),
             block.rowBytes,
             block.depth,
             block.bitOffset},
      sampleBytes(std::max(block.depth / 8 / how.step, 1)),
      pitch(sampleBytes * how.step) {
    if (block.rows < rect.Height() || block.columns < rect.Width() || sampleBytes > 2)
        RaiseFailure(kErrGeneral);
    if (!IsPlain() && (array.Depth() == 1 || block.depth == 1)) RaiseFailure(kErrGeneral);
    if (area.IsEmpty()) return;
    const Rect bounds = Turned(array.Bounds());
    const Rect source = NearestPart(area, bounds);
    loaded = Turned(source);
    target = NearestPart(bounds, area) - area.TopLeft();
    shift = target.TopLeft() - source.TopLeft();
}

Block AreaTransfer::Samples(const Rect& part, int byte) const {
    return {memory.Row(part.top) + ptrdiff_t{part.left} * pitch + byte, part.Height(), part.Width(),
            memory.rowBytes};
}

void AreaTransfer::LoadPiece(const Rect& piece, ConstBlock tile) const {
    const Rect part = Turned(piece) + shift;
    if (IsPlain()) return ConvertBlock(tile, memory.Part(part));
    const int tileBytes = tile.depth / 8;
    for (int byte = 0; byte < sampleBytes; ++byte) {
        CopySamples(ByteOfSamples(tile, byte % tileBytes), tileBytes,
                    Samples(part, layout.swapBytes ? sampleBytes - 1 - byte : byte), pitch, layout.transpose);
    }
}

void AreaTransfer::StorePiece(const Rect& piece, Block tile) const {
    const Rect part = Turned(piece) + shift;
    if (IsPlain()) return ConvertBlock(memory.Part(part), tile);
    const int tileBytes = tile.depth / 8;
    for (int byte = 0; byte < tileBytes; ++byte) {
        const int from = byte % sampleBytes;
        CopySamples(Samples(part, layout.swapBytes ? sampleBytes - 1 - from : from), pitch,
                    ByteOfSamples(tile, byte), tileBytes, layout.transpose);
    }
}

void AreaTransfer::SupplyEdges(int edges) const {
    if (edges == kLeaveEdges || area.IsEmpty()) return;
    const auto [top, left, bottom, right] = target;
    SupplyEdge({top, 0, bottom, left}, {top, left}, true, edges);
    SupplyEdge({top, right, bottom, memory.columns}, {top, right - 1}, true, edges);
    SupplyEdge({0, 0, top, memory.columns}, {top, 0}, false, edges);
    SupplyEdge({bottom, 0, memory.rows, memory.columns}, {bottom - 1, 0}, false, edges);
}

// Fills a part, or repeats over it the column (sideways) or the row that starts at `from`.
void AreaTransfer::SupplyEdge(const Rect& part, Point from, bool sideways, int edges) const {
    if (part.IsEmpty()) return;
    if (memory.depth == 1) {
        for (int v = 0; v < part.Height(); ++v) {
            for (int h = 0; h < part.Width(); ++h) {
                const Point model = from + (sideways ? Point{v, 0} : Point{0, h});
                const bool set = edges == kRepeatEdges
                                     ? TestBit(memory.Row(model.v), memory.bitOffset + model.h)
                                     : edges >= 128;
                SetBit(memory.Row(part.top + v), memory.bitOffset + part.left + h, set);
            }
        }
        return;
    }
    for (int byte = 0; byte < sampleBytes; ++byte) {
        if (edges != kRepeatEdges) {
            MemorySuite::FillStridedBlock(Samples(part, byte), pitch, edges);
            continue;
        }
        Block model = Samples(Rect::At(from, part.Size()), byte);
        if (!sideways) model.rowBytes = 0;
        MemorySuite::CopyStridedBlock(model, Samples(part, byte), sideways ? 0 : pitch, pitch);
    }
}

}  // namespace kv
