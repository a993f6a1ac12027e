// The path suite: drawing into mask ports, and combining them.
#include <cstdlib>

#include "engine/suites/DisplaySuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PathSuite.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/path/Chains.h"

namespace kv::PathSuite {
namespace {

// Draws into one-bit masks, each a rectangle of pixels with its own origin, and combines masks
// with each other. Polylines are scaled, split into chains, clipped, traced into runs and plotted;
// curves are flattened into polylines first. Bitmaps and patterns only take pixels away. Erasing
// and combining work on whole bytes: the area is cut to the port, then widened to multiples of 8
// columns counted from the port's left edge, so columns 3 to 13 become 0 to 16, and the caller
// gets the widened area back.
VRect WidenToBytes(const MaskPort& port, const VRect& area) {
    if (area.IsEmpty()) return {};
    const VRect local = area - port.origin;
    return VRect{local.top, local.left & ~7, local.bottom, (local.right + 7) & ~7} + port.origin;
}

// Pixels beside the requested area that share its bytes are combined too, which is why the area is
// updated. It comes back empty when the ports do not meet there.
template <class Operation>
void CombinePorts(const MaskPort& source, const MaskPort& destination, VRect& area, Operation operation) {
    area = WidenToBytes(destination, Overlap(area, Overlap(source.Bounds(), destination.Bounds())));
    if (area.IsEmpty()) return;
    ForEachPixel([=](uint8_t& to, uint8_t from) { to = uint8_t(operation(to, from)); },
                 destination.Bits(area).AsBytes(), source.Bits(area));
}

// Pixels outside the port are dropped, so callers may pass any position.
void PutPixel(const MaskPort& port, VPoint pixel, bool set) {
    if (port.Bounds().Contains(pixel))
        SetBit(port.bits.Row(pixel.v - port.origin.v), pixel.h - port.origin.h, set);
}

// Clears the pixels of the area for which keep(pixel) is false.
template <class Keep>
void Mask(const MaskPort& port, const VRect& area, Keep keep) {
    const VRect inside = Overlap(area, port.Bounds());
    for (VPoint at{inside.top, 0}; at.v < inside.bottom; ++at.v) {
        uint8_t* row = port.bits.Row(at.v - port.origin.v);
        for (at.h = inside.left; at.h < inside.right; ++at.h) {
            const int bit = at.h - port.origin.h;
            // Jumps to the last bit of an empty byte, and the loop's own step enters the next:
            // from bit 10 it adds 5 and goes on at 16.
            if (row[bit >> 3] == 0) {
                at.h += ~bit & 7;  // outlines are mostly empty
            } else if (!keep(at)) {
                SetBit(row, bit, false);
            }
        }
    }
}

// Plots toward growing coordinates, one pixel for each step along, and leaves out the pixel at the
// far end, where the next segment of a chain goes on. Runs 2, 2 from row 0, column 0 set columns 0
// and 1 in row 0, then 2 and 3 in row 1, but not column 4. A line that comes the other way has its
// ends swapped and its runs reversed in place, so the caller's runs change.
void PlotRuns(const MaskPort& port, VPoint from, VPoint to, std::span<int> runs, Axis along) {
    const Axis across = along == kHorizontal ? kVertical : kHorizontal;
    if (to[along] < from[along]) {
        std::swap(from, to);
        PathSuite::ReverseRuns(runs);
    }
    const int step = to[across] < from[across] ? -1 : 1;
    for (int run : runs) {
        for (; run > 0; --run, ++from[along]) PutPixel(port, from, true);
        from[across] += step;
    }
}

// An end is drawn when it lies within the diamond around its pixel's middle.
void PlotEndPixel(const MaskPort& port, const VRect& clip, VPoint point) {
    const VPoint pixel = SubPixelToPixelFloor(point);
    const VPoint offset = point - PixelToSubPixel(pixel) - kToPixelCenter;
    if (clip.Contains(pixel) && std::abs(offset.v) + std::abs(offset.h) <= kSubPixelsPerPixel / 2)
        PathSuite::SetPortPixel(port, pixel);
}

}  // namespace

// Leaves a margin of at least 8 rows and 16 columns on each side, then rounds outward to multiples
// of 16 rows and 32 columns. An area from 0, 0 to 100, 100 becomes -16, -32 to 112, 128.
void builtin::AlignPortRect(VRect& area) {
    area = {(area.top - 8) & ~15, (area.left - 16) & ~31, (area.bottom + 23) & ~15, (area.right + 47) & ~31};
}

// An upper bound for an area of this size at any position after AlignPortRect: 46 is two margins
// of 8 plus two roundings of up to 15, and 94 is two of 16 plus two of up to 31. For 100 by 100 it
// gives 144 rows of 24 bytes, where the example above needs 128 rows of 20.
int64_t builtin::PortBufferSize(VPoint size) {
    return int64_t{(size.v + 46) & ~15} * (((size.h + 94) & ~31) / 8);
}

// Rows take whole groups of 4 bytes, so 33 columns take 8. The memory is not cleared here.
MaskPort builtin::OpenPort(const VRect& area, Point scale, uint8_t* memory) {
    return {area.TopLeft(), scale, {memory, area.Height(), area.Width(), (area.Width() + 31) / 32 * 4, 1}};
}

void builtin::ErasePortRect(const MaskPort& port, VRect& area) {
    area = WidenToBytes(port, Overlap(area, port.Bounds()));
    if (!area.IsEmpty()) MemorySuite::FillBlock(port.Bits(area).AsBytes(), 0);
}

void builtin::DrawPortToDevice(const MaskPort& port, const VRect& area, VPoint offset) {
    const VRect inside = Overlap(area, port.Bounds());
    if (!inside.IsEmpty())
        DisplaySuite::TransferBitmapPlain(InitBitMapRecord(port.Bounds(), port.bits.data), inside,
                                          inside + offset, nullptr);
}

// Pixels of the port outside the bitmap's rectangle stay as they are; they are not cleared.
void builtin::AndBitmapIntoPort(const MaskPort& port, const VRect& clip, ConstBlock bitmap, VPoint place) {
    Mask(port, Overlap(clip, VRect::At(place, bitmap.Size())),
         [&](VPoint at) { return TestBit(bitmap.Row(at.v - place.v), bitmap.bitOffset + at.h - place.h); });
}

// The pattern's rows are tied to absolute row numbers, its columns to the port's left edge. Ports
// whose left edges differ by a multiple of 8 therefore show it in step.
void builtin::AndPatternIntoPort(const MaskPort& port, const VRect& area,
                                 const std::array<uint8_t, 8>& pattern) {
    Mask(port, area, [&](VPoint at) { return TestBit(&pattern[at.v & 7], (at.h - port.origin.h) & 7); });
}

void builtin::XorPortIntoPort(const MaskPort& source, const MaskPort& destination, VRect& area) {
    CombinePorts(source, destination, area, std::bit_xor());
}

void builtin::OrPortIntoPort(const MaskPort& source, const MaskPort& destination, VRect& area) {
    CombinePorts(source, destination, area, std::bit_or());
}

void builtin::ClearPortWithPort(const MaskPort& source, const MaskPort& destination, VRect& area) {
    // A pixel stays set only where the source is clear: 1100 with source 1010 leaves 0100.
    CombinePorts(source, destination, area, [](int to, int from) { return to & ~from; });
}

void builtin::PlotRowRuns(const MaskPort& port, VPoint firstPixel, VPoint lastPixel, std::span<int> runs) {
    PlotRuns(port, firstPixel, lastPixel, runs, kHorizontal);
}

void builtin::PlotColumnRuns(const MaskPort& port, VPoint firstPixel, VPoint lastPixel, std::span<int> runs) {
    PlotRuns(port, firstPixel, lastPixel, runs, kVertical);
}

void builtin::SetPortPixel(const MaskPort& port, VPoint pixel) {
    PutPixel(port, pixel, true);
}

// A pixel in bits is set, one only in mask is cleared, and the others are left alone. The center
// is given before scaling and falls on the fourth row and column of the mark.
void builtin::DrawMark(const MaskPort& port, VPoint center, const MarkPattern& bits,
                       const MarkPattern& mask) {
    constexpr int kSide = 7;
    const VPoint corner =
        SubPixelToPixelFloor(ScalePointBy(center, port.scale)) - VPoint{kSide / 2, kSide / 2};
    for (VPoint at; at.v < kSide; ++at.v) {
        for (at.h = 0; at.h < kSide; ++at.h) {
            const bool set = TestBit(&bits[at.v], at.h);
            if (set || TestBit(&mask[at.v], at.h)) PutPixel(port, corner + at, set);
        }
    }
}

void builtin::DrawPolyline(const MaskPort& port, const VRect& clip, std::span<const VPoint> points,
                           bool scaled) {
    const VRect inside = Overlap(clip, port.Bounds());
    // The chains are views into this vector, so it has to outlive the loop over them.
    const std::vector<VPoint> inPort = ScalePoints(points, scaled ? port.scale : Point{1, 1});
    std::vector<int> runs;
    for (const Chain& chain : SplitIntoChains(inPort)) {
        for (size_t index = 1; index < chain.points.size(); ++index) {
            ClippedLine line;
            if (!PathSuite::ClipLine(chain.points[index - 1] + kToPixelCenter,
                                     chain.points[index] + kToPixelCenter, inside, line))
                continue;
            // The tracers append, so runs of the segment before would be plotted again without
            // this.
            runs.clear();
            (chain.horizontal ? PathSuite::TraceRowRuns : PathSuite::TraceColumnRuns)(line, runs);
            (chain.horizontal ? PathSuite::PlotRowRuns : PathSuite::PlotColumnRuns)(port, line.firstPixel,
                                                                                    line.lastPixel, runs);
        }
        PlotEndPixel(port, inside, chain.points.front());
        PlotEndPixel(port, inside, chain.points.back());
    }
}

// Scaled before it is flattened, so that flatness is judged in the port's pixels; DrawPolyline is
// then told not to scale again.
void builtin::DrawCurveSegment(const MaskPort& port, const VRect& clip, const Cubic& curve) {
    const VRect inside = Overlap(clip, port.Bounds());
    if (!inside.IsEmpty())
        PathSuite::DrawPolyline(port, inside, FlattenCurveSegment(ScaleCubicBy(curve, port.scale), inside),
                                false);
}

}  // namespace kv::PathSuite
