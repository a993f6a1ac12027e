// Says where each destination pixel comes from, along one axis. It is either picked, or comes out of one or
// both of two stages: the box stage averages runs of whole source pixels into middle pixels, and the filter
// stage interpolates between those. All indexes count from 0.
#pragma once

#include <vector>

#include "engine/suites/ResampleSuite.h"
#include "platform/base/Bytes.h"

namespace kv {

struct IndexRange {
    int first = 0;
    int end = 0;

    int Count() const { return end - first; }
};

// So many rows, or columns.
Block SliceOf(Block block, Axis axis, IndexRange range);
// Fills the rows or columns before and after the range with copies of its first and its last.
void RepeatEnds(Block block, Axis axis, IndexRange range);

// The centre of a destination pixel in the source, in 1/32 pixel from the centre of the first.
int SourcePosition(int index, int fromCount, int toCount);

class TResizeTable {
public:
    // The method is an Interpolation of the preferences.
    TResizeTable(int sourceCount, int destinationCount, int method);

    int SourceCount() const { return sourceCount; }
    int DestinationCount() const { return destinationCount; }
    bool IsIdentity() const { return sourceCount == destinationCount; }
    bool HasBoxStage() const { return !runs.empty(); }
    bool HasFilterStage() const { return kernel.taps != 0; }
    bool Picks() const { return !HasBoxStage() && !HasFilterStage(); }

    // The source pixels that these destination pixels need. Without a box stage the taps may reach a few
    // pixels beyond both ends.
    IndexRange SourceSpan(IndexRange destination) const;
    // Of a table that picks.
    const int* PositionsAt(int index) const { return &positions[index]; }

    // Resamples 8-bit pixels along the axis. The source block holds the SourceSpan of the range, and the
    // destination block the range. For the workers too.
    void Apply(Axis axis, ConstBlock source, Block destination, IndexRange range) const;

private:
    void MakeBoxStage(int middleCount);
    void MakeFilterStage(int middleCount, int method);
    IndexRange MiddleSpan(IndexRange destination) const;
    IndexRange ExistingMiddle(IndexRange middle) const;

    void Pick(Axis axis, ConstBlock source, Block destination, IndexRange range) const;
    void Average(Axis axis, ConstBlock source, Block destination, IndexRange middle) const;
    void Filter(Axis axis, ConstBlock middle, Block destination, IndexRange range) const;

    int sourceCount;
    int destinationCount;
    std::vector<int> runs;       // by middle pixel
    std::vector<int> runStarts;  // and one for the end
    std::vector<int> positions;  // by destination pixel: the pixel picked, or the one at or before the centre
    Bytes phases;
    ResampleKernel kernel;
};

}  // namespace kv
