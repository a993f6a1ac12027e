#include "transform/Resample.h"

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "transform/ResizeTable.h"

namespace kv {
namespace {

constexpr int kFarthestTap = 4;

constexpr int kLongestJobSide = 512;
constexpr int kSourceSideOfJob = 1024;
constexpr int kShortestFilteredSide = 32;  // or the taps of neighbouring jobs would overlap too much

// Up to this reduction both passes of a job run while its pixels are at hand. Beyond it a job would need too
// much of the source, and the first pass makes an array, which is then small. The bytes are the same.
constexpr int kMostReductionOfOneWalk = 16;

// One walk over the destination, which resamples along the first axis and then along the other.
class Resampler {
public:
    Resampler(const Rect& from, const Rect& to, int method)
        : from(from),
          to(to),
          tables{{from.Height(), to.Height(), method}, {from.Width(), to.Width(), method}},
          first(ChooseFirstAxis()),
          second(first == kVertical ? kHorizontal : kVertical) {}

    bool FitsOneWalk() const {
        if (OnlyPicks() || tables[second].IsIdentity()) return true;
        return std::ranges::all_of(tables, [](const TResizeTable& table) {
            return table.SourceCount() <= kMostReductionOfOneWalk * table.DestinationCount();
        });
    }

    Rect AfterFirstPass() const {
        return first == kVertical ? Rect{to.top, from.left, to.bottom, from.right}
                                  : Rect{from.top, to.left, from.bottom, to.right};
    }

    void Run(const TVMArray& source, TVMArray& destination) const {
        const auto reach = [&](const Rect& piece) { return ReadFor(piece); };
        ForEachArea(Pieces(destination), {Reading(source).Reaching(reach), Overwriting(destination)},
                    [&](AreaJob& job) {
                        const Block result = job.NewBlock(job.area.Size(), source.Depth());
                        OnlyPicks() ? Pick(job, result) : Interpolate(job, result);
                        job.Store(1, result);
                    });
    }

private:
    // The one that leaves fewer pixels for the second pass.
    Axis ChooseFirstAxis() const {
        if (from.Height() == to.Height()) return kHorizontal;
        if (from.Width() == to.Width()) return kVertical;
        return int64_t{to.Height()} * from.Width() < int64_t{from.Height()} * to.Width() ? kVertical
                                                                                         : kHorizontal;
    }

    bool OnlyPicks() const { return tables[kVertical].Picks() && tables[kHorizontal].Picks(); }

    int JobSide(Axis axis) const {
        const TResizeTable& table = tables[axis];
        const int side = int(int64_t{kSourceSideOfJob} * table.DestinationCount() / table.SourceCount());
        return std::clamp(side, table.HasFilterStage() ? kShortestFilteredSide : 1, kLongestJobSide);
    }

    std::vector<Rect> Pieces(const TVMArray& destination) const {
        std::vector<Rect> pieces;
        for (const Rect& band :
             BandPieces(destination, Overlap(to, destination.Bounds()), JobSide(kVertical)))
            std::ranges::copy(StripPieces(destination, band, JobSide(kHorizontal)),
                              std::back_inserter(pieces));
        return pieces;
    }

    IndexRange RangeOf(const Rect& piece, Axis axis) const {
        const Rect indexes = piece - to.TopLeft();
        return {indexes.TopLeft()[axis], indexes.BottomRight()[axis]};
    }

    Rect SpannedBy(const Rect& piece) const {
        const IndexRange rows = tables[kVertical].SourceSpan(RangeOf(piece, kVertical));
        const IndexRange columns = tables[kHorizontal].SourceSpan(RangeOf(piece, kHorizontal));
        return Rect{rows.first, columns.first, rows.end, columns.end} + from.TopLeft();
    }

    // The taps of the first pass see what the array has beyond the rectangle. Those of the second see the
    // result of the first, and so repeat the rectangle's edge.
    Rect ReadFor(const Rect& piece) const {
        Point margin;
        margin[first] = kFarthestTap;
        return Overlap(SpannedBy(piece), from.Inset(-margin));
    }

    void Pick(AreaJob& job, Block result) const {
        const auto pick = result.depth == 1 ? ResampleSuite::PickBitsByTables : ResampleSuite::PickByTables;
        const Point index = job.area.TopLeft() - to.TopLeft();
        pick(job.Load(0), job.Reach(0).TopLeft() - from.TopLeft(), result,
             tables[kVertical].PositionsAt(index.v), tables[kHorizontal].PositionsAt(index.h));
    }

    void Interpolate(AreaJob& job, Block result) const {
        const ConstBlock source = job.Load(0);
        if (tables[second].IsIdentity())
            return tables[first].Apply(first, source, result, RangeOf(job.area, first));

        const Rect spanned = SpannedBy(job.area);
        Point size = spanned.Size();
        size[first] = result.Size()[first];
        const Block halfDone = job.NewBlock(size);
        const int start = (job.Reach(0).TopLeft() - spanned.TopLeft())[second];
        const IndexRange existing{start, start + source.Size()[second]};
        tables[first].Apply(first, source, SliceOf(halfDone, second, existing), RangeOf(job.area, first));
        RepeatEnds(halfDone, second, existing);
        tables[second].Apply(second, halfDone, result, RangeOf(job.area, second));
    }

    const Rect from;
    const Rect to;
    const TResizeTable tables[2];  // by axis
    const Axis first;
    const Axis second;
};

}  // namespace

void ResampleArrayRect(const TVMArray& source, TVMArray& destination, const Rect& sourceRect,
                       const Rect& destinationRect, bool forceNearest) {
    const int method = forceNearest || source.Depth() == 1 ? kNearestNeighbor : Preferences().interpolation;
    const Resampler whole(sourceRect, destinationRect, method);
    if (whole.FitsOneWalk()) return whole.Run(source, destination);

    const Rect middle = whole.AfterFirstPass();
    const Owned<TVMArray> halfDone = NewVMArray(middle, 8);
    {
        const ProgressPart part(double(sourceRect.Area()) / double(sourceRect.Area() + middle.Area()));
        Resampler(sourceRect, middle, method).Run(source, *halfDone);
    }
    Resampler(middle, destinationRect, method).Run(*halfDone, destination);
}

}  // namespace kv
