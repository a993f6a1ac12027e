#include "engine/Neighbourhood.h"

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "platform/base/Fixed.h"

namespace kv {
namespace {

// Margins are read, and often computed, once for each block, so a block grows with the reach; but only so
// far, as each worker holds a few of them.
Point TilesOfBlock(Point tile, Point reach) {
    constexpr int kSidePerReach = 12;
    const int longest = reach.v == 0 || reach.h == 0 ? 4096 : 1024;
    const auto tiles = [&](Axis axis) {
        return CeilingDivide(std::clamp(kSidePerReach * reach[axis], 1, longest), tile[axis]);
    };
    return {tiles(kVertical), tiles(kHorizontal)};
}

}  // namespace

void RunPlacedKernel(const TVMArray& source, TVMArray& destination, const Rect& area,
                     const PlacedKernel& kernel, Point reach, int edges) {
    ForEachArea(BlockPieces(destination, area, TilesOfBlock(destination.TileSize(), reach)),
                {Reading(source).WithMargin(reach), Overwriting(destination)}, [&](AreaJob& job) {
                    const Block result = job.NewBlock(job.area.Size());
                    kernel(job.Load(0, edges).Part(Rect::At(reach, job.area.Size())), result, job.area);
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
