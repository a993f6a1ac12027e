/*
 * Plans and carries out the resizing of pixels along one axis. The constructor chooses between
 * picking, a box stage, a filter stage or both, and the tables it leaves filled are what the later
 * calls go by. SourceSpan tells a caller which source pixels to load for a range, and Apply must
 * be given a block that starts exactly there. The table does not change after construction, so
 * jobs can share it.
 */
#include "transform/ResizeTable.h"

#include <numeric>

#include "engine/geometry/ResampleKernels.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/ScratchBlock.h"
#include "framework/application/Preferences.h"

namespace kv {
namespace {

// Shifting by this and masking with kKernelPhases - 1 split a position, so the two constants must
// agree.
constexpr int kPhaseBits = 5;

// The ratio is never below 0.5, because the constructor averages down to twice the destination
// first. Enlargements are above 1 and take the plain cubic.
ResampleKernel CubicKernelForRatio(double ratio) {
    if (ratio >= 0.917) return CubicKernel4();
    if (ratio >= 0.771) return ReduceKernel84();
    if (ratio >= 0.648) return ReduceKernel71();
    return ratio >= 0.545 ? ReduceKernel59() : ReduceKernel50();
}

// Copies the row or column `model` over a range of them.
void Repeat(Block block, Axis axis, int model, IndexRange range) {
    if (range.Count() == 0) return;
    Block line = SliceOf(block, axis, {model, model + 1});
    // With no step between rows the one row is read again for each row written; for columns the
    // zero column step below does the same.
    if (axis == kVertical) line.rowBytes = 0;
    MemorySuite::CopyStridedBlock(line, SliceOf(block, axis, range), axis == kVertical ? 1 : 0, 1);
}

}  // namespace

Block SliceOf(Block block, Axis axis, IndexRange range) {
    return axis == kVertical ? block.Rows(range.first, range.Count())
                             : block.Columns(range.first, range.Count());
}

void RepeatEnds(Block block, Axis axis, IndexRange range) {
    // The range must not be empty, as its first and last lines are the models. A side with nothing
    // to fill is skipped by Repeat.
    Repeat(block, axis, range.first, {0, range.first});
    Repeat(block, axis, range.end - 1, {range.end, block.Size()[axis]});
}

int SourcePosition(int index, int fromCount, int toCount) {
    constexpr int kHalfPixel = kKernelPhases / 2;
    // Going from 4 pixels to 2, index 0 gives (64 + 1) / 2 - 16 = 16, halfway between the first
    // two centres. Going from 2 to 4 it gives -8, before the first centre. The product is 64 bits
    // wide because large images would overflow an int.
    return int((int64_t{kHalfPixel} * fromCount * (2 * index + 1) + toCount / 2) / toCount) - kHalfPixel;
}

TResizeTable::TResizeTable(int from, int to, int method) : sourceCount(from), destinationCount(to) {
    // A single source pixel has no neighbours to interpolate with, and equal lengths need only a
    // copy.
    if (method == kNearestNeighbor || from == 1 || from == to) {
        for (int index = 0; index < to; ++index) {
            const int nearest = (SourcePosition(index, from, to) + kKernelPhases / 2) >> kPhaseBits;
            // Rounding can reach one past the end: from 2 to 200, index 199 gives 64 >> 5 = 2,
            // which is held to 1.
            positions.push_back(std::clamp(nearest, 0, from - 1));
        }
        // With no runs and no kernel set, Picks() holds.
        return;
    }
    // Averaging does the bulk of a large reduction, so that no kernel needs more than 8 taps.
    int middleCount = from;
    // For 1000 to 100, the cubic method averages to 200 and filters to 100, while bilinear
    // averages straight to 100 and has no filter stage. For 1000 to 600 there is only a filter.
    if (to == 1 || 2 * to < from) middleCount = to == 1 || method == kBilinear ? to : 2 * to;
    if (middleCount != from) MakeBoxStage(middleCount);
    if (middleCount != to) MakeFilterStage(middleCount, method);
}

void TResizeTable::MakeBoxStage(int middleCount) {
    // Ten pixels in 4 runs start at 0, 2, 5 and 7 and end at 10, giving lengths 2, 3, 2 and 3. No
    // run is empty, since there are fewer middle pixels than source pixels.
    for (int index = 0; index <= middleCount; ++index)
        runStarts.push_back(int(int64_t{index} * sourceCount / middleCount));
    for (int index = 0; index < middleCount; ++index) runs.push_back(runStarts[index + 1] - runStarts[index]);
}

void TResizeTable::MakeFilterStage(int middleCount, int method) {
    kernel =
        method == kBilinear ? LinearKernel2() : CubicKernelForRatio(double(destinationCount) / middleCount);
    for (int index = 0; index < destinationCount; ++index) {
        const int position = SourcePosition(index, middleCount, destinationCount);
        positions.push_back(position >> kPhaseBits);
        phases.push_back(position & (kKernelPhases - 1));
    }
}

IndexRange TResizeTable::MiddleSpan(IndexRange destination) const {
    // Without a filter stage, middle pixels and destination pixels are the same.
    if (positions.empty()) return destination;
    const int before = std::max(kernel.taps / 2 - 1, 0);
    // Four taps at position p need p - 1 up to p + 2, two taps p and p + 1. A table that picks has
    // no taps and needs p alone, which is why `before` is kept from going negative.
    return {positions[destination.first] - before, positions[destination.end - 1] + kernel.taps / 2 + 1};
}

IndexRange TResizeTable::ExistingMiddle(IndexRange middle) const {
    return {std::max(middle.first, 0), std::min(middle.end, int(runs.size()))};
}

IndexRange TResizeTable::SourceSpan(IndexRange destination) const {
    if (!HasBoxStage()) return MiddleSpan(destination);
    // Taps may reach past the averaged pixels, where runStarts has no entries, so the span is
    // clipped before the lookup.
    const IndexRange middle = ExistingMiddle(MiddleSpan(destination));
    return {runStarts[middle.first], runStarts[middle.end]};
}

void TResizeTable::Apply(Axis axis, ConstBlock source, Block destination, IndexRange range) const {
    if (Picks()) return Pick(axis, source, destination, range);
    if (!HasFilterStage()) return Average(axis, source, destination, range);
    if (!HasBoxStage()) return Filter(axis, source, destination, range);

    const IndexRange needed = MiddleSpan(range), existing = ExistingMiddle(needed);
    // If -1 to 7 is needed and 0 to 7 exists, the averages go to 1 to 8 of the scratch block, and
    // the line before them is filled by repetition before the filter reads it.
    const IndexRange inBlock{existing.first - needed.first, existing.end - needed.first};
    Point size = destination.Size();
    size[axis] = needed.Count();
    const ScratchBlock middle(size);
    Average(axis, source, SliceOf(middle.Pixels(), axis, inBlock), existing);
    RepeatEnds(middle.Pixels(), axis, inBlock);
    Filter(axis, middle.Pixels(), destination, range);
}

void TResizeTable::Pick(Axis axis, ConstBlock source, Block destination, IndexRange range) const {
    std::vector<int> inPlace(std::max(destination.rows, destination.columns));
    std::iota(inPlace.begin(), inPlace.end(), 0);
    // The source block starts at the first pixel picked, so that pick is also the block's origin.
    const int* const picks = PositionsAt(range.first);
    if (axis == kVertical)
        ResampleSuite::PickByTables(source, {*picks, 0}, destination, picks, inPlace.data());
    else
        ResampleSuite::PickByTables(source, {0, *picks}, destination, inPlace.data(), picks);
}

void TResizeTable::Average(Axis axis, ConstBlock source, Block destination, IndexRange middle) const {
    const auto average =
        axis == kVertical ? ResampleSuite::AverageAlongColumns : ResampleSuite::AverageAlongRows;
    // Only run lengths are passed, so the source block has to begin where the first of these runs
    // does.
    average(source, destination, &runs[middle.first]);
}

void TResizeTable::Filter(Axis axis, ConstBlock middle, Block destination, IndexRange range) const {
    const auto filter =
        axis == kVertical ? ResampleSuite::FilterAlongColumns : ResampleSuite::FilterAlongRows;
    filter(middle, MiddleSpan(range).first, destination, &positions[range.first], &phases[range.first],
           kernel);
}

}  // namespace kv
