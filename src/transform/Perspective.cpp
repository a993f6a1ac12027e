/*
 * Tilts a channel in two passes through an intermediate array. CurvePass first spaces the pixels
 * along one axis by PerspectivePosition, the same for every line; a shear with scaling then
 * shrinks each line across that axis to its own length and centres it. Both public functions go
 * through Tilt and differ only in which axis takes which pass.
 */
#include "transform/Perspective.h"

#include <cmath>
#include <vector>

#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/geometry/ResampleKernels.h"
#include "engine/geometry/Shear.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// Source pixels read beyond the outermost positions, so that the kernel's taps find their
// neighbours in the loaded block.
constexpr int kMargin = 4;

// The first pass: along one axis every line is resampled from the source's length to the destination's
// along the projective curve, with no box stage, which a reduction of this kind does not take.
class CurvePass {
public:
    // Works out the tables once for the whole destination length; Run's jobs only read them, each
    // from its own offset.
    CurvePass(const Rect& from, const Rect& to, double a, double b, int method, Axis axis)
        : from(from), to(to), axis(axis), method(method) {
        const int fromCount = from.Extent(axis), toCount = to.Extent(axis);
        kernel = method == kBilinear ? LinearKernel2() : CubicKernel4();
        for (int i = 0; i < toCount; ++i) {
            // In 1/32 pixel, so the shift gives the whole pixel and the mask the phase. A place of
            // 80 is pixel 2 at phase 16, and its pick is (80 + 16) >> 5 = 3. Before the first
            // centre a place is negative: -16 gives pixel -1 at phase 16.
            const int place = PerspectivePosition(a, b, i, fromCount, toCount);
            positions.push_back(place >> 5);
            phases.push_back(uint8_t(place & 31));
            // The clamp matters at the far end, where a place can round to 32 * fromCount - 16 and
            // would pick one pixel too many.
            picks.push_back(std::clamp((place + 16) >> 5, 0, fromCount - 1));
        }
    }

    void Run(const TVMArray& source, TVMArray& middle) const {
        const auto reach = [&](const Rect& piece) { return ReachOf(piece); };
        ForEachArea(BandPieces(middle, middle.Bounds()),
                    {Reading(source).Reaching(reach), Overwriting(middle)}, [&](AreaJob& job) {
                        const Block pixels = job.Load(0);
                        const Block result = job.NewBlock(job.area.Size());
                        Sample(job, pixels, result);
                        job.Store(1, result);
                    });
    }

private:
    // Rows keep their place when the rows are resampled; otherwise a band of rows needs the source rows
    // around those that its positions name.
    Rect ReachOf(const Rect& piece) const {
        if (axis == kHorizontal) return {piece.top, from.left - kMargin, piece.bottom, from.right + kMargin};
        // Positions and picks never fall as the index rises, so the first and last rows of the
        // piece bound what all its rows need.
        const int first = piece.top - to.top, last = piece.bottom - 1 - to.top;
        const int top = std::min(positions[first], picks[first]) - kMargin;
        const int bottom = std::max(positions[last], picks[last]) + kMargin;
        return {from.top + top, piece.left, from.top + bottom + 1, piece.right};
    }

    void Sample(const AreaJob& job, ConstBlock pixels, Block result) const {
        const Rect& reach = job.Reach(0);
        if (axis == kHorizontal) {
            // The tables count from the source's edge but the block starts at the reach, so the
            // suite is told which source index the block begins with.
            const int origin = reach.left - from.left;
            if (method == kNearestNeighbor) {
                // The suite takes a table for both axes; this one leaves the rows where they are.
                std::vector<int> rows(result.rows);
                for (int row = 0; row < result.rows; ++row) rows[row] = row;
                return ResampleSuite::PickByTables(pixels, {0, origin}, result, rows.data(), picks.data());
            }
            return ResampleSuite::FilterAlongRows(pixels, origin, result, positions.data(), phases.data(),
                                                  kernel);
        }
        // Unlike the columns above, the rows of a job are only part of the destination, so the
        // tables are entered at the job's first row.
        const int first = job.area.top - to.top, origin = reach.top - from.top;
        if (method == kNearestNeighbor) {
            std::vector<int> columns(result.columns);
            for (int column = 0; column < result.columns; ++column) columns[column] = column;
            return ResampleSuite::PickByTables(pixels, {origin, 0}, result, &picks[first], columns.data());
        }
        ResampleSuite::FilterAlongColumns(pixels, origin, result, &positions[first], &phases[first], kernel);
    }

    const Rect from;
    const Rect to;
    const Axis axis;
    const int method;
    ResampleKernel kernel;
    std::vector<int> positions;  // the source pixel at or before each destination pixel's centre
    Bytes phases;
    std::vector<int> picks;
};

void Tilt(const TVMArray& source, TVMArray& destination, double a, double b, bool forceNearest, int outside,
          bool aboutVertical) {
    const Rect& s = source.Bounds();
    const Rect& d = destination.Bounds();
    const int method = forceNearest ? kNearestNeighbor : Preferences().interpolation;
    const Axis axis = aboutVertical ? kHorizontal : kVertical;
    // Already has the destination's length along the curve's axis and still the source's across
    // it. About a vertical axis, a source 80 wide and 100 high going to 40 by 60 has a middle 40
    // wide and 100 high.
    const Rect i =
        aboutVertical ? Rect{s.top, d.left, s.bottom, d.right} : Rect{d.top, s.left, d.bottom, s.right};
    const Owned<TVMArray> middle = NewVMArray(i, 8);
    {
        const ProgressPart part(0.5);
        CurvePass(s, i, a, b, method, axis).Run(source, *middle);
    }
    if (aboutVertical) {
        const double hd = d.Height(), hi = i.Height();
        // Offsets of the first and last column, then their scales. With a destination height of
        // 100, a middle height of 200, a = 1 and b = 0.5, the offsets are 0 and 25 and the scales
        // 0.5 and 0.25: the last column fills 50 rows, centred.
        ShearScaleColumns(*middle, destination, i, d,
                          {(1 - a) * 0.5 * hd, (1 - b) * 0.5 * hd, a * hd / hi, b * hd / hi}, method,
                          outside);
    } else {
        const double wd = d.Width(), wi = i.Width();
        ShearScaleRows(*middle, destination, i, d,
                       {(1 - a) * 0.5 * wd, (1 - b) * 0.5 * wd, a * wd / wi, b * wd / wi}, method, outside);
    }
}

}  // namespace

int PerspectivePosition(double a, double b, int index, int fromCount, int toCount) {
    const double t = (index + 0.5) / toCount;
    // Only the smaller edge enters the formula, and the larger counts as 1. For a = 1, b = 0.5 and
    // index 4 of 9 from 9 pixels, t is 0.5 and the fraction 0.25 / 0.75, a third, so the place is
    // 32 * (3 - 0.5) = 80: the larger end gets more room.
    if (a >= b) return int(std::lround(32 * (fromCount * (t * b / (1 - t * (1 - b))) - 0.5)));
    // The same curve measured from the other end. With a and b swapped in that example the
    // fraction is two thirds and the place 176.
    const double rest = 1 - t;
    return int(std::lround(32 * (fromCount * (1 - rest * a / (1 - rest * (1 - a))) - 0.5)));
}

void PerspectiveHorizontal(const TVMArray& source, TVMArray& destination, double a, double b,
                           bool forceNearest, int outside) {
    Tilt(source, destination, a, b, forceNearest, outside, true);
}

void PerspectiveVertical(const TVMArray& source, TVMArray& destination, double a, double b, bool forceNearest,
                         int outside) {
    Tilt(source, destination, a, b, forceNearest, outside, false);
}

}  // namespace kv
