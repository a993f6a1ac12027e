// Outlines drawn as bits, polygons and curves filled into coverage or regions, and curves fitted to points.
//
// Points are in sub-pixels (geometry/SubPixel.h), rectangles in pixels. Ports and edge tables are values of
// the caller, and the routines find their own work memory, so the slots that would manage those stay empty.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/geometry/Cubic.h"
#include "engine/suites/Suite.h"
#include "host/Region.h"
#include "platform/base/Bytes.h"

namespace kv {

// A 1-bit drawing surface over memory of the caller.
struct MaskPort {
    VPoint origin;      // of the top-left pixel
    Point scale{1, 1};  // from the caller's coordinates to the port's, as for ScalePointBy
    Block bits;

    VRect Bounds() const { return VRect::At(origin, bits.Size()); }
    Block Bits(const VRect& area) const { return bits.Part(area - origin); }
};

// A line as the tracer takes it: ends nudged off the pixel edges, and the pixels where its visible part
// starts and ends.
struct ClippedLine {
    VPoint start;
    VPoint end;
    VPoint firstPixel;
    VPoint lastPixel;
};

// For each row of sub-samples, where edges cross it.
struct EdgeTable {
    VRect bounds;        // in sub-samples
    Point factor{1, 1};  // sub-samples a pixel; their product stays below 256
    // (column from the left) x 2, plus 1 for an edge that runs down. Once finished: the columns at which the
    // row enters and leaves the shape by turns.
    std::vector<std::vector<int>> rows;
};

// Turns the counts of RenderEdgeCoverage into weights.
LookUpTable MakeCoverageTable(Point factor);

// It starts where the one before it ended.
struct FittedSegment {
    int firstIndex = 0;
    bool smoothStart = false;
    bool smoothEnd = false;
    VPoint firstHandle;
    VPoint secondHandle;
    VPoint end;
};

// Rows of 7 pixels, the leftmost in the top bit.
using MarkPattern = std::array<uint8_t, 7>;

// The curve as a polyline, from its start point on. Only what lies inside the clip is followed closely.
std::vector<VPoint> FlattenCurveSegment(const Cubic& curve, const VRect& clip);

namespace PathSuite {

// Appends how many steps the 4-connected line takes along each row (or column) that it crosses.
using Trace = void(const ClippedLine& line, std::vector<int>& runs);
// Leaves out the last pixel.
using Plot = void(const MaskPort& port, VPoint firstPixel, VPoint lastPixel, std::span<int> runs);
// The area is cut to both ports and widened to whole bytes. The ports' left edges agree modulo 8.
using Combine = void(const MaskPort& source, const MaskPort& destination, VRect& area);

KV_SUITE("path"_cc, 33);

// The clip's bottom row and right column count as inside. False when nothing is visible.
KV_SLOT(0, ClipLine, bool(VPoint start, VPoint end, const VRect& clip, ClippedLine& line));
KV_SLOT(1, TraceRowRuns, Trace);
KV_SLOT(2, TraceColumnRuns, Trace);
KV_SLOT(3, ReverseRuns, void(std::span<int> runs));

// Adds the margin that drawing needs, and aligns to 32 columns and 16 rows.
KV_SLOT(4, AlignPortRect, void(VRect& area));
// Enough for an area of the size, once aligned.
KV_SLOT(5, PortBufferSize, int64_t(VPoint size));
KV_SLOT(6, OpenPort, MaskPort(const VRect& area, Point scale, uint8_t* memory));
// Leaves in the area what it erased: whole bytes.
KV_SLOT(10, ErasePortRect, void(const MaskPort& port, VRect& area));
// Inverts the current drawing port where bits are set, moved by the offset. Main thread only.
KV_SLOT(11, DrawPortToDevice, void(const MaskPort& port, const VRect& area, VPoint offset));
KV_SLOT(12, AndBitmapIntoPort,
        void(const MaskPort& port, const VRect& clip, ConstBlock bitmap, VPoint place));
KV_SLOT(31, AndPatternIntoPort,
        void(const MaskPort& port, const VRect& area, const std::array<uint8_t, 8>& pattern));
KV_SLOT(13, XorPortIntoPort, Combine);
KV_SLOT(14, OrPortIntoPort, Combine);
KV_SLOT(15, ClearPortWithPort, Combine);

KV_SLOT(16, PlotRowRuns, Plot);
KV_SLOT(17, PlotColumnRuns, Plot);
KV_SLOT(18, SetPortPixel, void(const MaskPort& port, VPoint pixel));
KV_SLOT(19, DrawMark,
        void(const MaskPort& port, VPoint center, const MarkPattern& bits, const MarkPattern& mask));
KV_SLOT(21, DrawPolyline,
        void(const MaskPort& port, const VRect& clip, std::span<const VPoint> points, bool scaled));
// Appends the points after the curve's start. This clip is in sub-pixels.
KV_SLOT(28, FlattenCubic, void(const Cubic& curve, const VRect& clip, std::vector<VPoint>& points));
KV_SLOT(29, DrawCurveSegment, void(const MaskPort& port, const VRect& clip, const Cubic& curve));

KV_SLOT(23, InitEdgeTable, void(EdgeTable& edges, const VRect& area, Point factor));
KV_SLOT(24, AddPolylineEdges, void(EdgeTable& edges, std::span<const VPoint> points, bool scaled));
KV_SLOT(30, AddCurveSegmentEdges, void(EdgeTable& edges, const Cubic& curve));
// By the non-zero winding rule, or else by the even-odd rule.
KV_SLOT(25, FinishEdgeTable, void(EdgeTable& edges, bool winding));
// Adds to each byte the number of its pixel's sub-samples that are inside.
KV_SLOT(26, RenderEdgeCoverage, void(const EdgeTable& edges, Block counts, VPoint place));
// For a table with one sub-sample a pixel.
KV_SLOT(27, EdgeTableToRegion, host::Region(const EdgeTable& edges, const VRect& clip));

// Fits a closed polygon within the tolerance, 16.16 in sub-pixels. Answers the code of a failure, one of the
// callback's included, and kErrUserCancelled for a cancel. Main thread only.
KV_SLOT(32, FitCurves,
        ErrorCode(std::span<const VPoint> polygon, Fixed tolerance,
                  const std::function<void(const FittedSegment&)>& take));

}  // namespace PathSuite
}  // namespace kv
