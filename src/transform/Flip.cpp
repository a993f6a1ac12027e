/*
 * Mirrors and transposes pixels, one area of the destination at a time. FlipOrTurnArray finds the
 * source of each area through the inverse flips, and FlipBlock copies it by walking the source
 * with changed strides. FlipRect does the same move on rectangles, so both must keep one order:
 * mirrors first, then the transpose.
 */
#include "transform/Flip.h"

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/suites/MemorySuite.h"

namespace kv {
namespace {

void FlipBlock(ConstBlock source, Block destination, Flips flips) {
    int step = 1;
    if (flips.horizontal) {
        source.data += source.columns - 1;
        step = -1;
    }
    if (flips.vertical) {
        source.data = source.Row(source.rows - 1);
        source.rowBytes = -source.rowBytes;
    }
    // For a clockwise turn of rows abc and def, the walk starts at d with a row stride of -3.
    // After the swap, that stride steps along the columns, giving da, eb, fc.
    if (flips.transpose) std::swap(step, source.rowBytes);
    MemorySuite::CopyStridedBlock(source, destination, step, 1);
}

}  // namespace

Rect FlipRect(const Rect& rect, const Rect& from, const Rect& to, Flips flips) {
    const Point corner{flips.vertical ? from.bottom - rect.bottom : rect.top - from.top,
                       flips.horizontal ? from.right - rect.right : rect.left - from.left};
    const Rect moved = Rect::At(corner, rect.Size());
    // Exchanging the coordinates is the transpose. In the same turn, a moves from row 0 to row 1,
    // then lands at row 0, column 1.
    return (flips.transpose ? Rect{moved.left, moved.top, moved.right, moved.bottom} : moved) + to.TopLeft();
}

// Bytes move straight from tile to tile. Bits travel as bytes: loading and storing convert them.
void FlipOrTurnArray(const TVMArray& source, TVMArray& destination, Flips flips) {
    const auto sourceOf = [&](const Rect& piece) {
        return FlipRect(piece, destination.Bounds(), source.Bounds(), flips.Inverse());
    };
    const bool bytes = source.Depth() == 8 && destination.Depth() == 8;
    ForEachArea(TilePieces(destination, destination.Bounds()),
                {Reading(source).Reaching(sourceOf), Overwriting(destination)}, [&](AreaJob& job) {
                    if (bytes) {
                        // One destination tile can draw on several source tiles, so its reach is
                        // split again along those.
                        for (const Rect& piece : TilePieces(source, job.Reach(0)))
                            FlipBlock(
                                job.Pixels(0, piece),
                                job.Pixels(1, FlipRect(piece, source.Bounds(), destination.Bounds(), flips)),
                                flips);
                        return;
                    }
                    const Block pixels = job.NewBlock(job.Reach(0).Size());
                    const Block flipped = job.NewBlock(job.area.Size());
                    job.Load(0, job.Reach(0), pixels);
                    FlipBlock(pixels, flipped, flips);
                    job.Store(1, flipped);
                });
}

}  // namespace kv
