// Heavy pixel work on all processors. The main thread locks a batch of tiles, workers run the jobs on them,
// and the main thread releases them, reports progress and polls.
//
//     ForEachTile(area, {Reading(mask), Writing(plane)}, [&](const TileJob& job) {
//         BlendSuite::MaxBlock(job[0], job[1]);
//     });
//
//     ForEachArea(TilePieces(result, area), {Reading(plane).WithMargin(1), Overwriting(result)},
//                 [&](AreaJob& job) {
//         const Block out = job.NewBlock(job.area.Size());
//         Sharpen(job.Load(0), out);
//         job.Store(1, out);
//     });
//
// A job runs pixel routines on what it is given. It takes no locks, makes no objects and touches nothing
// that another job writes, so that the result is the same with any number of workers. A filter therefore
// cannot read its margins from the array that it writes.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/AreaBuffer.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/Workers.h"

namespace kv {

class LockedArea;

// An array that jobs use. A null array keeps its number and gives blocks with null data: an absent mask.
struct ArrayUse {
    const TVMArray* array = nullptr;
    Access access = Access::kRead;
    std::function<Rect(const Rect& area)> reach;  // what a job uses of it; without one, the job's own area

    ArrayUse Reaching(std::function<Rect(const Rect& area)> rule) const {
        return {array, access, std::move(rule)};
    }
    ArrayUse WithMargin(Point margin) const {
        return Reaching([margin](const Rect& area) { return area.Inset(-margin); });
    }
    ArrayUse WithMargin(int margin) const { return WithMargin({margin, margin}); }
    // The job's pixel p is the array's p + offset.
    ArrayUse Shifted(Point offset) const {
        return Reaching([offset](const Rect& area) { return area + offset; });
    }
};

inline ArrayUse Reading(const TVMArray* array) {
    return {array, Access::kRead};
}
inline ArrayUse Reading(const TVMArray& array) {
    return {&array, Access::kRead};
}
inline ArrayUse Writing(TVMArray& array) {
    return {&array, Access::kWrite};
}
// The jobs write every pixel that they reach and read none, which spares fetching the old ones.
inline ArrayUse Overwriting(TVMArray& array) {
    return {&array, Access::kOverwrite};
}

struct WalkOptions {
    bool mayCancel = true;  // between batches, with the silent failure
    bool inOrder = false;   // one job after the other on the main thread: for noise and error diffusion
    // On the main thread, in the order of the jobs: before a job's batch is locked, and after it is
    // released. For reading and writing a file; keep what passes to the job by its index.
    std::function<void(int index)> before;
    std::function<void(int index)> after;
};

// For light work that must not stop halfway, such as a copy. A small area stays on the main thread.
WalkOptions UninterruptedWalk(const Rect& area);

// A piece that lies inside one tile of every array.
struct TileJob {
    Rect area;
    int index = 0;                  // of the leading array's piece; pieces that share it run in turn
    std::span<const Block> blocks;  // in the order of the uses. Do not write to those that are only read.

    const Block& operator[](int use) const { return blocks[use]; }
};

// Works straight on the tiles. The arrays may differ in depth and grid, and may be Shifted; the area is
// clipped to all of them. The first array that is written leads, or else the first.
void ForEachTile(const Rect& area, const std::vector<ArrayUse>& uses,
                 const std::function<void(const TileJob& job)>& work, const WalkOptions& options = {});

// A job that copies rectangles out of arrays and back. Arrays are named by their place among the uses.
class AreaJob {
public:
    // The memory of one worker, which its jobs use in turn.
    struct Memory;

    AreaJob(int index, const Rect& area, std::span<const LockedArea> locked, Memory& memory)
        : index(index), area(area), locked(locked), memory(memory) {}

    const int index;
    const Rect area;

    // What the job reaches of an array, not clipped to it.
    const Rect& Reach(int use) const;

    // Memory until the job ends, with whatever it held before; but a block of bits starts as zeros.
    Block NewBlock(Point size, int depth = 8);

    // The whole reach, margins included, in a new block.
    Block Load(int use, int edges = kRepeatEdges);
    void Store(int use, ConstBlock from) const { Store(use, Reach(use), from); }

    // As LoadBlock and StoreBlock, for a rectangle inside the reach.
    void Load(int use, const Rect& rect, Block to, int edges = kRepeatEdges,
              const SampleLayout& layout = {}) const;
    void Store(int use, const Rect& rect, ConstBlock from, const SampleLayout& layout = {}) const;

    // The pixels themselves, for a piece of the reach that lies inside one tile.
    Block Pixels(int use, const Rect& piece) const;

private:
    std::span<const LockedArea> locked;
    Memory& memory;
};

// One job for each area: TilePieces, BlockPieces, BandPieces, StripPieces or any others. What two jobs
// write must not overlap.
void ForEachArea(const std::vector<Rect>& areas, const std::vector<ArrayUse>& uses,
                 const std::function<void(AreaJob& job)>& work, const WalkOptions& options = {});

// For work on plain memory, such as the strips of a file.
void ForEachIndex(int count, const std::function<void(int index)>& work, const WalkOptions& options = {});

}  // namespace kv
