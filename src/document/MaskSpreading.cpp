/*
 * Spreads mask levels and colours by running over each line twice, once in each direction, first
 * along rows and then along columns. The block helpers turn one picture of the pixels into four
 * directions, so the same suite routines serve them all. The two pass functions cut an array into
 * pieces, load them, run both directions in memory and store the result. The column pass has to
 * follow the row pass and read its output, since that is how a level or colour gets to pixels
 * lying diagonally.
 */
#include "document/MaskSpreading.h"

#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/SelectionSuite.h"
#include "framework/core/Progress.h"
#include "platform/base/Errors.h"

namespace kv {
namespace {

// The same pixels, with each row run from its right end.
Block Backward(Block block) {
    // Only the start moves, to the last column; the caller must pair it with a step of -1.
    block.data += block.columns - 1;
    return block;
}

// The columns of the block as rows, run downward; the step along them is the block's row length.
Block Down(const Block& block) {
    // Rows and columns trade places. For 4 rows of 3 columns with 16 bytes to a row, this gives 3
    // rows of 4 with a step of 16, and Up starts 3 * 16 = 48 bytes further on with a step of -16.
    return {block.data, block.columns, block.rows, 1};
}

Block Up(const Block& block) {
    return {block.data + ptrdiff_t{block.rows - 1} * block.rowBytes, block.columns, block.rows, 1};
}

enum class Pass { rows, columns };

std::vector<Rect> PiecesFor(Pass pass, const TVMArray& array, const Rect& area) {
    // Bands suit runs along rows and strips suit runs along columns, so that tile edges do not
    // interrupt a run.
    return pass == Pass::rows ? BandPieces(array, area) : StripPieces(array, area);
}

void SpreadMaskPass(TVMArray& mask, Pass pass, int falloff) {
    ForEachArea(PiecesFor(pass, mask, mask.Bounds()), {Writing(mask)}, [&](AreaJob& job) {
        const Block block = job.Load(0);
        if (pass == Pass::rows) {
            SelectionSuite::SpreadWithFalloff(block, 1, falloff);
            // Works on what the first run left. With a falloff of 10, the levels 0 100 0 become 0
            // 100 90 and then 90 100 90.
            SelectionSuite::SpreadWithFalloff(Backward(block), -1, falloff);
        } else {
            SelectionSuite::SpreadWithFalloff(Down(block), block.rowBytes, falloff);
            SelectionSuite::SpreadWithFalloff(Up(block), -block.rowBytes, falloff);
        }
        job.Store(0, block);
    });
}

void SpreadColourPass(TVMArray& weights, const PlaneRefs& from, const PlaneRefs& to, Pass pass,
                      const Rect& area, const TVMArray& leader) {
    std::vector<ArrayUse> uses{Writing(weights)};
    std::vector<std::pair<int, int>> channels;  // the uses to read and to write
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (!from[channel]) continue;
        const int read = int(uses.size());
        // An array spread in place is listed once, and the same use is loaded and stored. Index 0
        // is taken by the weights.
        if (from[channel] == to[channel]) {
            uses.push_back(Writing(*to[channel]));
            channels.emplace_back(read, read);
        } else {
            uses.push_back(Reading(*from[channel]));
            uses.push_back(Writing(*to[channel]));
            channels.emplace_back(read, read + 1);
        }
    }
    ForEachArea(PiecesFor(pass, leader, area), uses, [&](AreaJob& job) {
        const Block original = job.Load(0);
        const Block carried = job.NewBlock(original.Size());
        for (const auto& [read, write] : channels) {
            // The runs raise the weights as they carry colour, so each channel starts from a fresh
            // copy. Otherwise the second channel would find the weights already spread, and its
            // colours would stay put.
            for (int row = 0; row < original.rows; ++row)
                std::copy_n(original.Row(row), original.columns, carried.Row(row));
            const Block colours = job.Load(read);
            if (pass == Pass::rows) {
                SelectionSuite::SpreadValuesAlongRows(carried, colours, 1, true);
                SelectionSuite::SpreadValuesAlongRows(Backward(carried), Backward(colours), -1, true);
            } else {
                SelectionSuite::SpreadValuesAlongRows(Down(carried), Down(colours), carried.rowBytes, true);
                SelectionSuite::SpreadValuesAlongRows(Up(carried), Up(colours), -carried.rowBytes, true);
            }
            job.Store(write, colours);
        }
        // Stored after the last channel, for the next pass to go on from. Any channel's copy would
        // do, since all start from the same weights.
        job.Store(0, carried);
    });
}

}  // namespace

void SpreadMask(TVMArray& mask, int falloff) {
    for (const Pass pass : {Pass::rows, Pass::columns}) {
        const ProgressPart part(0.5);
        SpreadMaskPass(mask, pass, falloff);
    }
}

void SpreadColours(TVMArray& weights, const PlaneRefs& source, const PlaneRefs& destination) {
    const auto first = std::ranges::find_if(source, [](const TVMArray* plane) { return plane != nullptr; });
    if (first == source.end()) return;
    if (ArrayBoundsOfNonBackground(weights).IsEmpty()) RaiseFailure(kErrNothingToDefringe);
    const Rect area = (*first)->Bounds();
    // A run needs at least two pixels, so an area one pixel wide or high skips that direction.
    const bool rows = area.Width() >= 2, columns = area.Height() >= 2;
    if (rows) {
        const ProgressPart part(columns ? 0.5 : 1.0);
        SpreadColourPass(weights, source, destination, Pass::rows, area, **first);
    }
    if (columns) {
        const ProgressPart part(rows ? 0.5 : 1.0);
        // After a row pass the half-finished colours are in the destination; if it was skipped,
        // they are still in the source.
        SpreadColourPass(weights, rows ? destination : source, destination, Pass::columns, area, **first);
    }
}

void FillOutsideMaskFromEdges(const TVMArray& mask, const PlaneRefs& planes) {
    Owned<TVMArray> weights;
    {
        const ProgressPart part(0.3);
        weights = DuplicateVMArray(mask);
    }
    LookUpTable anySelected;
    anySelected.fill(255);
    // Every level from 1 up weighs 255, so a faintly selected pixel keeps its own colour instead
    // of yielding to a stronger neighbour. If the mask is 0 everywhere, SpreadColours raises its
    // failure.
    anySelected[0] = 0;
    MapArrayRect(*weights, weights->Bounds(), anySelected);
    const ProgressPart part(0.7);
    SpreadColours(*weights, planes, planes);
}

}  // namespace kv
