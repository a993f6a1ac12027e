// Masks of similar colours. While one is computed it holds memberships up to kWandCandidate, and above that
// the marks of the pixels that are taken.
#include <numeric>

#include "document/ImageDocument.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"
#include "select/ColorSelector.h"

namespace kv {
namespace {

// Only the entry for kWandCandidate differs from the identity table, so lower memberships and
// marks already set pass through unchanged. The block is mapped in place.
void ReplaceCandidates(Block marks, uint8_t mark) {
    LookUpTable table;
    std::iota(table.begin(), table.end(), 0);
    table[kWandCandidate] = mark;
    MemorySuite::MapBlock(marks, marks, table);
}

// Spreads from the seeds through the candidates, in waves of tiles. A tile gets its memberships only when a
// wave first reaches it, and tells its neighbours of the pixels that it has filled along their common edge.
class Flood {
public:
    // One Tile stands for each page of the mask, found by the mask's own tile index. The selector,
    // seeds and mask are held by reference, so they must outlive the flood.
    Flood(const ColorSelector& selector, const SeedPixels& seeds, TVMArray& mask)
        : selector(selector), seeds(seeds), mask(mask), tiles(mask.PageCount()) {}

    // Answers the bounds of the filled pixels.
    VRect Run() {
        const ProgressSuspension unknownLength;
        // The order of the uses fixes the numbers that the jobs ask for: the planes come first,
        // the mask is number PlaneCount(), and the seeds' mask is PlaneCount() + 1. FillTile and
        // MarkSeeds count on this.
        std::vector<ArrayUse> uses = selector.PlaneUses();
        uses.push_back(Writing(mask));
        uses.push_back(Reading(seeds.mask));
        std::vector<VRect> wave;
        // The pieces are cut to the seed area, but a wave consists of whole tiles, so each piece
        // is widened to the tile that holds its corner.
        for (const VRect& piece : TilePieces(mask, seeds.area))
            wave.push_back(mask.TileRectOfPoint(piece.TopLeft()));
        // The flood ends when no tile has news for a neighbour. A tile may come up in several
        // waves, as the fill can re-enter it from another side.
        while (!wave.empty()) {
            PollAbort();
            ForEachArea(wave, uses, [&](AreaJob& job) { FillTile(job); });
            wave = NextWave(wave);
        }
        VRect bounds;
        for (const Tile& tile : tiles) bounds = CombineAreas(bounds, tile.filled);
        return bounds;
    }

private:
    // Opposite sides differ in the lowest bit.
    enum Side { kLeft, kRight, kTop, kBottom, kSideCount };

    struct Edge {
        Bytes incoming;  // a bit for each pixel, set where the neighbour has filled the one next to it
        Bytes outgoing;
        bool hasNews = false;
    };

    // `defined` tells that the memberships are in the mask. `queued` tells that the tile is
    // already in the wave being gathered, which keeps it from being listed twice. `filled` is in
    // image coordinates and grows over the visits.
    struct Tile {
        std::array<Edge, kSideCount> edges;
        VRect filled;
        bool defined = false;
        bool queued = false;
    };

    struct Line {
        uint8_t* marks;
        int count;
        int step;
    };

    // The same edge routines serve all four sides, since a column is walked with a step of
    // rowBytes and a row with a step of 1.
    static Line LineOnSide(Block marks, int side) {
        if (side < kTop)
            return {marks.At({0, side == kLeft ? 0 : marks.columns - 1}), marks.rows, marks.rowBytes};
        return {marks.Row(side == kTop ? 0 : marks.rows - 1), marks.columns, 1};
    }

    Tile& TileAt(VPoint point) { return tiles[mask.TileIndexOfPoint(point)]; }

    void FillTile(AreaJob& job) {
        Tile& tile = TileAt(job.area.TopLeft());
        const Block marks = job.Pixels(selector.PlaneCount(), job.area);
        // Memberships and seeds are written on the first visit only. Computing them again later
        // would wipe out the marks that earlier waves left in the tile.
        if (!std::exchange(tile.defined, true)) {
            selector.ComputeMembership(job, marks);
            MarkSeeds(job, marks);
        }
        // The bits from all four neighbours go into the marks before the trace, so that one trace
        // spreads from every side. On a first visit the resize supplies clear bits for sides that
        // have had no news.
        for (int side = 0; side < kSideCount; ++side) {
            const Line line = LineOnSide(marks, side);
            Edge& edge = tile.edges[side];
            edge.incoming.resize(BytesForPixels(line.count, 1));
            edge.outgoing.resize(edge.incoming.size());
            SelectionSuite::MarkFromBits(line.marks, edge.incoming.data(), line.count, line.step);
        }

        VRect filled;
        // With nothing newly traced the tile stays silent: hasNews is still false on every side,
        // because NextWave cleared it after the last visit.
        if (!SelectionSuite::TraceMarks(marks, filled)) return;
        tile.filled = CombineAreas(tile.filled, filled + job.area.TopLeft());
        for (int side = 0; side < kSideCount; ++side) {
            const Line line = LineOnSide(marks, side);
            Edge& edge = tile.edges[side];
            edge.hasNews = SelectionSuite::MarkRunEdges(line.marks, edge.incoming.data(),
                                                        edge.outgoing.data(), line.count, line.step);
        }
    }

    // Without a mask every candidate in the area is a seed, while pixels of lower membership stay
    // as they are. The seeds' mask is loaded only when there is one.
    void MarkSeeds(AreaJob& job, Block marks) const {
        const VRect area = Overlap(job.area, seeds.area);
        if (area.IsEmpty()) return;
        const Block part = marks.Part(area - job.area.TopLeft());
        if (!seeds.mask) return ReplaceCandidates(part, kWandTaken);
        const Block selected = job.NewBlock(area.Size());
        job.Load(selector.PlaneCount() + 1, area, selected);
        SelectionSuite::GrowWandMarks(selected, part, seeds.threshold);
    }

    std::vector<VRect> NextWave(const std::vector<VRect>& wave) {
        std::vector<VRect> next;
        // All flags are cleared before any neighbour is queued. Clearing them in the loop below
        // could reset a tile that was just queued, and it would then be listed twice and filled by
        // two jobs of one wave.
        for (const VRect& rect : wave) TileAt(rect.TopLeft()).queued = false;
        for (const VRect& rect : wave) {
            // One point just beyond each side, in the order of Side, which is enough to find the
            // neighbouring tile.
            const VPoint across[] = {{rect.top, rect.left - 1},
                                     {rect.top, rect.right},
                                     {rect.top - 1, rect.left},
                                     {rect.bottom, rect.left}};
            for (int side = 0; side < kSideCount; ++side) {
                Edge& edge = TileAt(rect.TopLeft()).edges[side];
                // The exchange comes first so that the news is used up even at the image's edge,
                // where there is no neighbour to tell.
                if (!std::exchange(edge.hasNews, false) || !mask.ArrayContainsPoint(across[side])) continue;
                Tile& neighbour = TileAt(across[side]);
                // Flipping the lowest bit gives the neighbour's side: what leaves through kRight
                // (1) comes in through kLeft (0).
                neighbour.edges[side ^ 1].incoming = edge.outgoing;
                if (!std::exchange(neighbour.queued, true))
                    next.push_back(mask.TileRectOfPoint(across[side]));
            }
        }
        return next;
    }

    const ColorSelector& selector;
    const SeedPixels& seeds;
    TVMArray& mask;
    std::vector<Tile> tiles;
};

// Adds 128 to the memberships of the pixels that border on what is taken, and answers their mean.
int MarkEdges(TVMArray& mask, const VRect& area) {
    // Each worker counts into its own histogram, so the counting needs no lock. Both passes add to
    // the same histograms, which are summed at the end.
    std::vector<LevelCounts> byWorker(WorkerCount());
    {
        const ProgressPart part(0.5);
        ForEachArea(StripPieces(mask, area), {Writing(mask)}, [&](AreaJob& job) {
            const Block strip = job.Load(0);
            // Counting goes before marking, since marking changes the levels that are counted. The
            // same holds for the horizontal pass.
            SelectionSuite::CountEdgesVertical(strip, byWorker[WorkerIndex()]);
            SelectionSuite::MarkEdgesVertical(strip);
            job.Store(0, strip);
        });
    }
    ForEachArea(BandPieces(mask, area), {Writing(mask)}, [&](AreaJob& job) {
        const Block band = job.Load(0);
        SelectionSuite::CountEdgesHorizontal(band, byWorker[WorkerIndex()]);
        SelectionSuite::MarkEdgesHorizontal(band);
        job.Store(0, band);
    });

    int64_t pixels = 0, sum = 0;
    for (const LevelCounts& counts : byWorker) {
        for (int level = 0; level < 256; ++level) {
            pixels += counts[level];
            sum += counts[level] * level;
        }
    }
    // The mean is rounded: a sum of 301 over 4 pixels gives (301 + 2) / 4 = 75. With no edge
    // pixels the answer is 64, which the caller doubles to 128, its lowest threshold.
    return pixels == 0 ? 64 : int((sum + pixels / 2) / pixels);
}

// Stretches the levels above the threshold over the whole scale.
LookUpTable BuildSelectionTable(int threshold) {
    // The threshold must be below 255, or the span would be 0. With 128 the span is 127, so level
    // 129 becomes 2, level 192 becomes 129 and 255 stays 255. With 254 only level 255 survives.
    const int span = 255 - threshold;
    LookUpTable table{};
    for (int level = threshold + 1; level < 256; ++level)
        table[level] = uint8_t(((level - threshold) * 255 + span / 2) / span);
    return table;
}

class TColorMaskCalculator : public TMaskCalculator {
public:
    // The colours are sampled here, while the selector is constructed, and not when the mask is
    // computed.
    TColorMaskCalculator(const TImageDocument& document, ChannelSet channels, const ColorRange& range,
                         const SeedPixels& seeds)
        : bounds(document.GetImageBounds()),
          range(range),
          seeds(seeds),
          selector(document, channels, range, seeds) {}

    VRect GetBounds() override { return bounds; }

    void ComputeMask(TVMArray& mask) override {
        // The flood writes only the tiles that it reaches, so the others need their 0 beforehand.
        mask.FillPagesWithValue(0);
        const VRect taken = range.contiguous ? Flood(selector, seeds, mask).Run() : TakeAllCandidates(mask);
        // The tiles visited may still hold memberships although nothing was taken, so they are
        // cleared again.
        if (taken.IsEmpty()) return mask.FillPagesWithValue(0);
        // The area grows by a pixel to take in the neighbours just outside the filled bounds. A
        // mean of 90 gives a threshold of 180, while a mean of 40 gives 80, which is raised to
        // 128.
        const int threshold =
            range.softEdges
                ? std::clamp(2 * MarkEdges(mask, Overlap(taken.Inset(-1), mask.Bounds())), 128, 254)
                : 254;
        mask.MapPagesThroughTable(BuildSelectionTable(threshold));
    }

private:
    // Without contiguity there is nothing to trace, so candidates go straight to kWandTraced in a
    // single pass. The answer is the whole bounds, even when no pixel was a candidate.
    VRect TakeAllCandidates(TVMArray& mask) const {
        const ProgressPart part(0.5);
        std::vector<ArrayUse> uses = selector.PlaneUses();
        uses.push_back(Overwriting(mask));
        ForEachArea(TilePieces(mask, mask.Bounds()), uses, [&](AreaJob& job) {
            const Block marks = job.Pixels(selector.PlaneCount(), job.area);
            selector.ComputeMembership(job, marks);
            ReplaceCandidates(marks, kWandTraced);
        });
        return mask.Bounds();
    }

    VRect bounds;
    ColorRange range;
    SeedPixels seeds;
    ColorSelector selector;
};

}  // namespace

Owned<TMaskCalculator> NewColorMaskAtPoint(TImageDocument& document, ChannelSet channels,
                                           const ColorRange& range, const VRect& seed) {
    if (seed.IsEmpty()) RaiseSilentFailure();
    return New<TColorMaskCalculator>(document, channels, range, SeedPixels{seed});
}

Owned<TMaskCalculator> NewColorMaskFromSelection(TImageDocument& document, ChannelSet channels,
                                                 const ColorRange& range) {
    const Selection selection = document.GetSelectionArea();
    if (selection.bounds.IsEmpty()) RaiseSilentFailure();
    // A plain selection is described by its bounds alone. Otherwise pixels of 128 and up are
    // seeds, or with a faint mask those of 1 and up. The mask is only borrowed, so it must last
    // until the calculator is done.
    const SeedPixels seeds{selection.bounds, selection.plain ? nullptr : selection.mask,
                           document.faintMask ? 0 : 127};
    return New<TColorMaskCalculator>(document, channels, range, seeds);
}

}  // namespace kv
