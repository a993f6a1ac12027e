#include "engine/ForkJoin.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "engine/VMArray.h"
#include "engine/store/AreaTransfer.h"
#include "engine/store/PageCache.h"
#include "engine/suites/CoreSuite.h"
#include "framework/core/Progress.h"
#include "host/Memory.h"
#include "host/System.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

Rect ReachOf(const ArrayUse& use, const Rect& area) {
    return use.reach ? use.reach(area) : area;
}

bool IsWritten(const ArrayUse& use) {
    return use.array && use.access != Access::kRead;
}

// A reader that misses the array still needs its nearest pixels, to repeat them.
Rect PartToLock(const ArrayUse& use, const Rect& reach) {
    if (!use.array || reach.IsEmpty()) return {};
    return IsWritten(use) ? Overlap(reach, use.array->Bounds()) : NearestPart(reach, use.array->Bounds());
}

// The row and the column of the tile that holds a pixel.
Point TileOf(const TVMArray& array, Point p) {
    return {(p.v - array.Bounds().top) / array.TileHeight(), (p.h - array.Bounds().left) / array.TileWidth()};
}

// The rows and columns of tiles that a part of an array meets.
Rect TilesOf(const TVMArray& array, const Rect& part) {
    const Point last = TileOf(array, part.BottomRight() - Point{1, 1});
    return Rect::FromCorners(TileOf(array, part.TopLeft()), last + Point{1, 1});
}

// The huge pages of the chunks that a batch took new. Each is faulted in once, by the first worker that comes
// to it, while the others read and fill theirs: two workers that fault in one huge page at the same moment
// each clear one of their own, and all but one give it back.
class NewMemory {
public:
    explicit NewMemory(std::vector<uint8_t*> hugePages)
        : starts(std::move(hugePages)), states(std::make_unique<std::atomic<uint8_t>[]>(starts.size())) {
        std::ranges::sort(starts);
    }

    int Count() const { return int(starts.size()); }

    // Answers false if another worker got to it first.
    bool FaultIn(int index) const {
        uint8_t expected = kAbsent;
        if (!states[index].compare_exchange_strong(expected, kArriving)) return false;
        host::PopulateMemory(starts[index], host::kHugePageSize);
        states[index].store(kThere);
        states[index].notify_all();
        return true;
    }

    // Before a job uses the bytes from `first` to `last`: the huge pages that they lie in.
    void Await(const uint8_t* first, const uint8_t* last) const {
        if (!first) return;
        auto at = std::ranges::upper_bound(starts, first);
        if (at != starts.begin()) --at;
        for (; at != starts.end() && *at <= last; ++at) {
            if (*at + host::kHugePageSize <= first) continue;
            std::atomic<uint8_t>& state = states[at - starts.begin()];
            if (FaultIn(int(at - starts.begin()))) continue;
            for (uint8_t now = state.load(); now != kThere; now = state.load()) state.wait(now);
        }
    }

private:
    enum : uint8_t { kAbsent, kArriving, kThere };

    std::vector<uint8_t*> starts;
    std::unique_ptr<std::atomic<uint8_t>[]> states;
};

}  // namespace

// The tiles of one array that one job reaches.
class LockedArea {
public:
    const TVMArray* array = nullptr;
    Rect reach;

    void Lock(const ArrayUse& use, const Rect& area) {
        array = use.array;
        reach = ReachOf(use, area);
        part = PartToLock(use, reach);
        if (part.IsEmpty()) return;
        grid = TilesOf(*array, part);
        tiles.reserve(grid.Area());
        for (const Rect& piece : TilePieces(*array, part))
            tiles.push_back({piece.TopLeft(), WriteLock(*array, piece, use.access)});
    }

    void Fetch() {
        for (Tile& tile : tiles) tile.pixels = tile.lock.Pixels();
    }

    void Await(const NewMemory& memory) const {
        for (const Tile& tile : tiles)
            if (const Block& pixels = tile.pixels; pixels.rows > 0)
                memory.Await(pixels.data,
                             pixels.Row(pixels.rows - 1) + BytesForPixels(pixels.columns, pixels.depth) - 1);
    }

    Block Pixels(const Rect& piece) const {
        if (!array) return {nullptr, piece.Height(), piece.Width()};
        if (piece.IsEmpty() || !part.Contains(piece)) RaiseFailure(kErrGeneral);
        const Point place = TileOf(*array, piece.TopLeft()) - grid.TopLeft();
        const Tile& tile = tiles[place.v * grid.Width() + place.h];
        const Rect inTile = piece - tile.origin;
        if (inTile.bottom > tile.pixels.rows || inTile.right > tile.pixels.columns) RaiseFailure(kErrGeneral);
        return tile.pixels.Part(inTile);
    }

private:
    struct Tile {
        Point origin;
        WriteLock lock;  // of the use's access
        Block pixels;
    };

    Rect part;
    Rect grid;
    std::vector<Tile> tiles;
};

struct AreaJob::Memory {
    struct Piece {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
    };

    std::vector<Piece> pieces;
    size_t used = 0;
};

const Rect& AreaJob::Reach(int use) const {
    return locked[use].reach;
}

Block AreaJob::NewBlock(Point size, int depth) {
    if (memory.used == memory.pieces.size()) memory.pieces.emplace_back();
    Memory::Piece& piece = memory.pieces[memory.used++];
    const size_t needed = size_t(size.v) * BytesForPixels(size.h, depth);
    if (piece.size < needed) piece = {std::make_unique_for_overwrite<uint8_t[]>(needed), needed};
    // A row of bits may end inside a byte, whose other bits a load or a routine keeps as it finds them; they
    // are zeros, so that the byte written out holds nothing of earlier work or of the heap.
    if (depth == 1) std::fill_n(piece.bytes.get(), needed, uint8_t{0});
    return PackedBlock(piece.bytes.get(), size, depth);
}

Block AreaJob::Load(int use, int edges) {
    const TVMArray* const array = locked[use].array;
    if (!array) return Pixels(use, Reach(use));
    const Block block = NewBlock(Reach(use).Size(), array->Depth());
    Load(use, Reach(use), block, edges);
    return block;
}

void AreaJob::Load(int use, const Rect& rect, Block to, int edges, const SampleLayout& layout) const {
    const TVMArray& array = *locked[use].array;
    const AreaTransfer transfer(array, rect, to, layout);
    for (const Rect& piece : TilePieces(array, transfer.LoadedPart()))
        transfer.LoadPiece(piece, Pixels(use, piece));
    transfer.SupplyEdges(edges);
}

void AreaJob::Store(int use, const Rect& rect, ConstBlock from, const SampleLayout& layout) const {
    const TVMArray& array = *locked[use].array;
    const AreaTransfer transfer(array, rect, from, layout);
    for (const Rect& piece : TilePieces(array, transfer.StoredPart()))
        transfer.StorePiece(piece, Pixels(use, piece));
}

Block AreaJob::Pixels(int use, const Rect& piece) const {
    return locked[use].Pixels(piece);
}

namespace {

// Cuts jobs into batches: long enough to keep the workers busy, short enough that Escape is felt at once,
// and small enough for the budget.
class Walk {
public:
    struct Job {
        int64_t weight = 0;  // pixels, or what stands for them
        int64_t pages = 0;
    };

    static constexpr int64_t kFirstBatchWeight = 1 << 20;

    Walk(std::vector<Job> jobs, const WalkOptions& options)
        : jobs(std::move(jobs)), options(options), workers(options.inOrder ? 1 : WorkerCount()) {}

    // runBatch(first, count)
    void Run(const std::function<void(int, int)>& runBatch) {
        int64_t weightLeft = Weight(0, int(jobs.size()));
        for (int first = 0, end; first < std::ssize(jobs); first = end) {
            if (options.mayCancel)
                PollAbort();
            else if (first > 0)
                CoreSuite::PollFromLoop();

            end = EndOfBatch(first);
            const int64_t weight = Weight(first, end);
            std::optional<ProgressPart> part;
            if (IsProgressActive())
                part.emplace(weight < weightLeft ? double(weight) / double(weightLeft) : 1.0);
            weightLeft -= weight;

            const int64_t start = host::GetTickCount();
            for (int index = first; options.before && index < end; ++index) options.before(index);
            runBatch(first, end - first);
            for (int index = first; options.after && index < end; ++index) options.after(index);
            Pace(weight, host::GetTickCount() - start);
        }
    }

    // Whether the jobs of a batch run on the workers, and not in turn on this thread.
    bool Forks() const { return !options.inOrder && workers > 1; }

    void Fork(int count, const std::function<void(int)>& job) const {
        if (!options.inOrder) return RunOnWorkers(count, job);
        for (int i = 0; i < count; ++i) job(i);
    }

private:
    static constexpr int64_t kBatchMilliseconds = 40;
    static constexpr int kMostJobsForWorker = 128;

    int64_t Weight(int first, int end) const {
        int64_t weight = 0;
        for (int index = first; index < end; ++index) weight += jobs[index].weight;
        return weight;
    }

    int EndOfBatch(int first) const {
        const int64_t pageLimit = ThePageCache().BatchLimit();
        const int last = std::min(int(jobs.size()), first + kMostJobsForWorker * workers);
        Job total = jobs[first];
        int end = first + 1;
        for (; end < last && total.pages + jobs[end].pages <= pageLimit; ++end) {
            if (total.weight >= batchWeight && (end - first) % workers == 0) break;
            total = {total.weight + jobs[end].weight, total.pages + jobs[end].pages};
        }
        return end;
    }

    void Pace(int64_t weight, int64_t milliseconds) {
        batchWeight = weight * kBatchMilliseconds / std::max(milliseconds, kBatchMilliseconds / 4);
    }

    const std::vector<Job> jobs;
    const WalkOptions& options;
    const int workers;
    int64_t batchWeight = kFirstBatchWeight;
};

// Two jobs that write 1-bit pixels side by side must not meet inside a byte.
bool JobsMayShareBytes(const std::vector<Rect>& areas, const ArrayUse& use) {
    if (!IsWritten(use) || use.array->Depth() != 1) return false;
    std::vector<int> edges;
    for (const Rect& area : areas)
        edges.push_back(std::max(ReachOf(use, area).left, use.array->Bounds().left));
    return std::ranges::any_of(edges, [&, leftmost = std::ranges::min(edges)](int edge) {
        return edge != leftmost && use.array->ColumnBitOffset(edge) != 0;
    });
}

std::vector<Walk::Job> MeasureJobs(const std::vector<Rect>& areas, const std::vector<ArrayUse>& uses) {
    std::vector<Walk::Job> jobs;
    for (const Rect& area : areas) {
        Walk::Job& job = jobs.emplace_back(Walk::Job{area.Area()});
        for (const ArrayUse& use : uses)
            if (const Rect part = PartToLock(use, ReachOf(use, area)); !part.IsEmpty())
                job.pages += TilesOf(*use.array, part).Area();
    }
    return jobs;
}

// How far an array's pixels lie from the job's.
Point ShiftOf(const ArrayUse& use, const Rect& area) {
    return ReachOf(use, area).TopLeft() - area.TopLeft();
}

// Cuts a job's area along the grids of the arrays from `use` on.
void WorkOnPieces(const AreaJob& job, const Rect& piece, const std::vector<ArrayUse>& uses, size_t use,
                  std::span<Block> blocks, const std::function<void(const TileJob&)>& work) {
    const auto shiftOf = [&](size_t which) { return job.Reach(int(which)).TopLeft() - job.area.TopLeft(); };
    if (use == uses.size()) {
        for (size_t i = 0; i < uses.size(); ++i) blocks[i] = job.Pixels(int(i), piece + shiftOf(i));
        work({piece, job.index, blocks});
    } else if (!uses[use].array) {
        WorkOnPieces(job, piece, uses, use + 1, blocks, work);
    } else {
        for (const Rect& part : TilePieces(*uses[use].array, piece + shiftOf(use)))
            WorkOnPieces(job, part - shiftOf(use), uses, use + 1, blocks, work);
    }
}

}  // namespace

void ForEachArea(const std::vector<Rect>& areas, const std::vector<ArrayUse>& uses,
                 const std::function<void(AreaJob& job)>& work, const WalkOptions& wanted) {
    if (areas.empty()) return;
    WalkOptions options = wanted;
    options.inOrder |=
        std::ranges::any_of(uses, [&](const ArrayUse& use) { return JobsMayShareBytes(areas, use); });
    std::vector<AreaJob::Memory> memories(WorkerCount());
    Walk walk(MeasureJobs(areas, uses), options);
    walk.Run([&](int first, int count) {
        std::vector<LockedArea> locked(count * uses.size());
        const auto lockedOf = [&](int job) {
            return std::span(locked).subspan(job * uses.size(), uses.size());
        };
        std::vector<uint8_t*> newHugePages;
        {
            PageCache& cache = ThePageCache();
            const OnExit collect([&, before = cache.DeferFaults(walk.Forks())] {
                cache.DeferFaults(before);
                if (walk.Forks()) newHugePages = cache.TakeDeferredHugePages();
            });
            {
                const ProgressSuspension quiet;  // tile definers walk tiles too
                for (int job = 0; job < count; ++job)
                    for (size_t use = 0; use < uses.size(); ++use)
                        lockedOf(job)[use].Lock(uses[use], areas[first + job]);
            }
            for (LockedArea& area : locked) area.Fetch();
        }
        // The new memory is faulted in by the first of the workers, and each job waits only for its own.
        const NewMemory newMemory(std::move(newHugePages));
        walk.Fork(newMemory.Count() + count, [&](int index) {
            if (index < newMemory.Count()) {
                newMemory.FaultIn(index);
                return;
            }
            const int i = index - newMemory.Count();
            for (const LockedArea& area : lockedOf(i)) area.Await(newMemory);
            AreaJob::Memory& memory = memories[WorkerIndex()];
            memory.used = 0;
            AreaJob job(first + i, areas[first + i], lockedOf(i), memory);
            work(job);
        });
    });
}

void ForEachTile(const Rect& wanted, const std::vector<ArrayUse>& uses,
                 const std::function<void(const TileJob& job)>& work, const WalkOptions& options) {
    Rect area = wanted;
    for (const ArrayUse& use : uses)
        if (use.array) area = Overlap(area, use.array->Bounds() - ShiftOf(use, wanted));

    auto lead = std::ranges::find_if(uses, IsWritten);
    if (lead == uses.end()) lead = std::ranges::find_if(uses, &ArrayUse::array);
    if (lead == uses.end()) RaiseFailure(kErrGeneral);
    const Point shift = ShiftOf(*lead, wanted);
    std::vector<Rect> pieces = TilePieces(*lead->array, area + shift);
    for (Rect& piece : pieces) piece -= shift;

    ForEachArea(
        pieces, uses,
        [&](AreaJob& job) {
            std::vector<Block> blocks(uses.size());
            WorkOnPieces(job, job.area, uses, 0, blocks, work);
        },
        options);
}

void ForEachIndex(int count, const std::function<void(int index)>& work, const WalkOptions& options) {
    Walk walk(std::vector<Walk::Job>(std::max(count, 0), {Walk::kFirstBatchWeight}), options);
    walk.Run([&](int first, int jobs) { walk.Fork(jobs, [&](int i) { work(first + i); }); });
}

WalkOptions UninterruptedWalk(const Rect& area) {
    // A copy of a million pixels takes this thread less time than a round of the workers costs; the pages of
    // a larger block of new memory arrive sooner when the workers fault them in side by side.
    constexpr int64_t kWorthWakingWorkers = 1 << 20;  // pixels
    return {.mayCancel = false, .inOrder = area.Area() < kWorthWakingWorkers};
}

}  // namespace kv
