#include "engine/Neighbourhood.h"

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/VMemory.h"
#include "engine/suites/MemorySuite.h"
#include "platform/base/Fixed.h"

namespace kv {
namespace {

// Margins are read, and often computed, once for each block, so a block grows with the reach; but only so
// far, as each worker holds a few of them, and never past the tiles that one batch may hold locked: those of
// the block and those of the source under it and its margins.
Point TilesOfBlock(const TVMArray& source, const TVMArray& destination, Point reach) {
    constexpr int kSidePerReach = 12;
    const int longest = reach.v == 0 || reach.h == 0 ? 4096 : 1024;
    const Point tile = destination.TileSize();
    const auto tiles = [&](Axis axis) {
        return CeilingDivide(std::clamp(kSidePerReach * reach[axis], 1, longest), tile[axis]);
    };
    Point block{tiles(kVertical), tiles(kHorizontal)};
    const auto sourceTiles = [&](Axis axis) {
        // One more where the block does not start on a tile of the source.
        return CeilingDivide(block[axis] * tile[axis] + 2 * reach[axis], source.TileSize()[axis]) + 1;
    };
    const auto pages = [&] {
        return int64_t{block.v} * block.h + int64_t{sourceTiles(kVertical)} * sourceTiles(kHorizontal);
    };
    while ((block.v > 1 || block.h > 1) && pages() > VMBatchPages())
        --block[block.v > block.h ? kVertical : kHorizontal];
    return block;
}

}  // namespace

void RunPlacedKernel(const TVMArray& source, TVMArray& destination, const Rect& area,
                     const PlacedKernel& kernel, Point reach, int edges) {
    ForEachArea(BlockPieces(destination, area, TilesOfBlock(source, destination, reach)),
                {Reading(source).WithMargin(reach), Overwriting(destination)}, [&](AreaJob& job) {
                    const Block result = job.NewBlock(job.area.Size());
                    const Block around = job.Load(0, edges);
                    // A load that misses the source still brings its nearest row or column; a level stands
                    // for all that lies beyond the source, wherever the blocks fall.
                    if (edges >= 0 && Overlap(job.Reach(0), source.Bounds()).IsEmpty())
                        MemorySuite::FillBlock(around, edges);
                    kernel(around.Part(Rect::At(reach, job.area.Size())), result, job.area);
                    job.Store(1, result);
                });
}

void RunNeighbourhoodKernel(const TVMArray& source, TVMArray& destination, const Rect& area,
                            const NeighbourhoodKernel& kernel, Point reach, int edges) {
    RunPlacedKernel(
        source, destination, area, [&](ConstBlock from, Block to, const Rect&) { kernel(from, to); }, reach,
        edges);
}

}  // namespace kv
