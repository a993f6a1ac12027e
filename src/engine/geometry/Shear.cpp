#include "engine/geometry/Shear.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/VMemory.h"
#include "engine/geometry/ResampleKernels.h"

namespace kv {
namespace {

// The sampling routine reads 3 pixels before a line and 4 after it; a pixel more on each side keeps the
// taps of its last positions inside what was loaded.
constexpr int kMargin = 4;

int32_t TruncatedTo32(double value) {
    constexpr double kLeast = std::numeric_limits<int32_t>::min(),
                     kMost = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(std::trunc(value), kLeast, kMost));
}

// One placement for each destination line, in 1/256 pixel: the values at the line centres, stepped from the
// first line on as one running sum, so that they do not depend on how the lines are cut into bands.
std::vector<LinePlacement> PlaceLines(const LineMapping& mapping, int lineLength, int lineCount,
                                      int destinationLines) {
    const double startStep = 256 * (mapping.lastOffset - mapping.firstOffset) / lineCount;
    const double extentStep = 256 * lineLength * (mapping.lastScale - mapping.firstScale) / lineCount;
    double start = 256 * mapping.firstOffset + startStep / 2;
    double extent = 256 * mapping.firstScale * lineLength + extentStep / 2;
    std::vector<LinePlacement> lines(destinationLines);
    for (LinePlacement& line : lines) {
        line = {TruncatedTo32(start), TruncatedTo32(extent)};
        start += startStep;
        extent += extentStep;
    }
    return lines;
}

// Rows of the source are lines. The column pass reckons in turned coordinates, which Oriented converts.
class ShearPass {
public:
    ShearPass(const Rect& sourceRect, const Rect& destinationRect, const LineMapping& mapping, int method,
              int outside, bool columns)
        : from(columns ? Turned(sourceRect) : sourceRect),
          to(columns ? Turned(destinationRect) : destinationRect),
          turned(columns),
          outside(outside),
          kernel(InterpolationKernel(method)),
          lines(PlaceLines(mapping, from.Width(), from.Height(), to.Height())) {}

    void Run(const TVMArray& source, TVMArray& destination) const {
        const auto reach = [&](const Rect& piece) { return Oriented(SourceOf(Oriented(piece))); };
        ForEachArea(Pieces(destination), {Reading(source).Reaching(reach), Overwriting(destination)},
                    [&](AreaJob& job) { RunJob(job); });
    }

private:
    // Exchanges rows and columns; its own inverse.
    static Rect Turned(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
    // Between the arrays' coordinates and the pass's, either way.
    Rect Oriented(const Rect& r) const { return turned ? Turned(r) : r; }

    // In turned coordinates, for a piece of the destination in turned coordinates.
    Rect SourceOf(const Rect& piece) const {
        const int first = piece.top - to.top + from.top;
        return {first, from.left - kMargin, first + piece.Height(), from.right + kMargin};
    }

    // Bands of whole destination lines, within one row (or column) of tiles, and small enough that the
    // workers' blocks together stay well inside the memory budget.
    std::vector<Rect> Pieces(const TVMArray& destination) const {
        const int64_t lineBytes = int64_t{from.Width()} + 2 * kMargin + to.Width() + 8;
        const int64_t fit = VMMemoryLimit() / 4 / WorkerCount() / lineBytes;
        const int lines =
            int(std::clamp<int64_t>(fit, 1, turned ? destination.TileWidth() : destination.TileHeight()));
        const Rect area = Overlap(Oriented(to), destination.Bounds());
        return turned ? StripPieces(destination, area, lines) : BandPieces(destination, area, lines);
    }

    // The column pass reads and writes the arrays as they lie, and its routine walks down the columns.
    void RunJob(AreaJob& job) const {
        const Rect piece = Oriented(job.area);
        const Rect reach = Oriented(SourceOf(piece));
        const Block source = job.NewBlock(reach.Size());
        // Leaving the edges must still not show what the memory held before.
        if (outside == kLeaveEdges) FillBlock(source, 0);
        job.Load(0, reach, source, outside);

        const Block result = job.NewBlock(job.area.Size());
        const LinePlacement* placements = &lines[piece.top - to.top];
        if (turned)
            ResampleSuite::SampleColumnsAlongPositions(
                source.Part({kMargin, 0, kMargin + from.Width(), source.columns}), result, placements,
                kernel);
        else
            ResampleSuite::SampleAlongPositions(
                source.Part({0, kMargin, source.rows, kMargin + from.Width()}), result, placements, kernel);
        job.Store(1, result);
    }

    static void FillBlock(Block block, uint8_t value) {
        for (int row = 0; row < block.rows; ++row) std::fill_n(block.Row(row), block.columns, value);
    }

    const Rect from;  // in turned coordinates for the column pass
    const Rect to;
    const bool turned;
    const int outside;
    const ResampleKernel kernel;
    const std::vector<LinePlacement> lines;
};

void Shear(const TVMArray& source, TVMArray& destination, const Rect& sourceRect, const Rect& destinationRect,
           const LineMapping& mapping, int method, int outside, bool columns) {
    if (sourceRect.IsEmpty() || destinationRect.IsEmpty()) return;
    if (source.Depth() != 8 || destination.Depth() != 8) RaiseFailure(kErrGeneral);
    ShearPass(sourceRect, destinationRect, mapping, method, outside, columns).Run(source, destination);
}

}  // namespace

void ShearScaleRows(const TVMArray& source, TVMArray& destination, const Rect& sourceRect,
                    const Rect& destinationRect, const LineMapping& mapping, int method, int outside) {
    Shear(source, destination, sourceRect, destinationRect, mapping, method, outside, false);
}

void ShearScaleColumns(const TVMArray& source, TVMArray& destination, const Rect& sourceRect,
                       const Rect& destinationRect, const LineMapping& mapping, int method, int outside) {
    Shear(source, destination, sourceRect, destinationRect, mapping, method, outside, true);
}

}  // namespace kv
