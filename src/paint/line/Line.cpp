/*
 * Turns a line with optional arrowheads into a closed outline of eleven points and draws it as a
 * polygon. ComputeLineOutline does the geometry, measuring from either end through an EndFrame.
 * TLine keeps the result beside its geometry and bounds and drawing read only that, so the two
 * must change together.
 */
#include "paint/line/Line.h"

#include <span>

#include "engine/geometry/SubPixel.h"
#include "engine/suites/PathSuite.h"
#include "platform/base/Fixed.h"

namespace kv {
namespace {

// There must be at least one point, as the first one seeds the bounds.
VRect BoundsOf(std::span<const VPoint> points) {
    VRect bounds = VRect::At(points[0], {});
    for (const VPoint point : points) bounds = ExtendRectToPoint(bounds, point);
    return bounds;
}

// Offsets across the line and along it, from one of its ends toward the other.
struct EndFrame {
    VPoint origin;
    Fract sine, cosine;

    // For a line running right, sine is 0 and cosine 1, so across moves down and along moves
    // right.
    VPoint At(int across, int along) const {
        return {origin.v + FRACMUL(across, cosine) + FRACMUL(along, sine),
                origin.h + FRACMUL(along, cosine) - FRACMUL(across, sine)};
    }
};

// How far from the tip the body's side meets the back of the arrowhead, which runs straight from the tip of
// a wing to the point on the axis that the concavity has moved.
int BodyCorner(int lineWidth, int headWidth, int headLength, int concavity) {
    // With line width 10, head width 30, length 60 and concavity 50, the notch is 30 and the
    // corner lies at 60 - 30 + 10 = 40. Without concavity it lies at the full head length.
    const int notch = (headLength * concavity + 50) / 100;
    return headLength - notch + FIXMUL(FIXDIV(lineWidth, headWidth), notch);
}

}  // namespace

LineOutline ComputeLineOutline(const LineGeometry& line) {
    LineOutline points;
    // A line without length has no direction, so all points fall together.
    if (line.start == line.end) {
        points.fill(line.start);
        return points;
    }
    const Fixed angle = FIXATAN2(line.end.h - line.start.h, line.end.v - line.start.v);
    const EndFrame start{line.start, FRACSIN(angle), FRACCOS(angle)};
    // Negating both turns this frame to face back along the line. It swaps the sides too, so half
    // at the start meets -half at the end.
    const EndFrame end{line.end, -start.sine, -start.cosine};
    const int half = line.width / 2;
    const int startBody = BodyCorner(line.width, line.startWidth, line.startLength, line.concavity);
    const int endBody = BodyCorner(line.width, line.endWidth, line.endLength, line.concavity);
    // The points run up one side to the end's tip and back along the other. GetPaintedBounds picks
    // points by index, so their order is fixed.
    points = {line.start,
              start.At(line.startWidth / 2, line.startLength),
              start.At(half, startBody),
              end.At(-half, endBody),
              end.At(-line.endWidth / 2, line.endLength),
              line.end,
              end.At(line.endWidth / 2, line.endLength),
              end.At(half, endBody),
              start.At(-half, startBody),
              start.At(-line.startWidth / 2, line.startLength),
              line.start};
    return points;
}

TLine::TLine(const LineGeometry& geometry) : geometry(geometry), outline(ComputeLineOutline(geometry)) {
    SetFillRule(FillRule::winding);
}

void TLine::SetEnds(VPoint start, VPoint end) {
    geometry.start = start;
    geometry.end = end;
    outline = ComputeLineOutline(geometry);
}

VRect TLine::GetBounds() const {
    return BoundsOf(outline);
}

VRect TLine::GetPaintedBounds() const {
    // A body of no width paints nothing, so only heads count: points 8, 9, 0, 1 and 2 at the
    // start, 3 to 7 at the end. Without heads the result is empty.
    if (geometry.width != 0) return GetBounds();
    const LineOutline& at = outline;
    const VPoint startHead[] = {at[8], at[9], at[0], at[1], at[2]};
    const std::span<const VPoint> endHead = std::span(at).subspan(3, 5);
    if (geometry.startLength == 0) return geometry.endLength == 0 ? VRect{} : BoundsOf(endHead);
    if (geometry.endLength == 0) return BoundsOf(startHead);
    return ComputeRectUnion(BoundsOf(startHead), BoundsOf(endHead));
}

void TLine::DrawOutline(const MaskPort& port, const VRect& clip) const {
    PathSuite::DrawPolyline(port, clip, outline, true);
}

void TLine::DrawOutlineScaled(EdgeTable& edges) const {
    PathSuite::AddPolylineEdges(edges, outline, true);
}

CShapeChange NewSetLineEndPoints(TLine& line, VPoint start, VPoint end) {
    // Works on a copy, so the line itself moves only when the returned action runs. The area
    // covers the old and new outlines, and the action refers to the line, which must still exist
    // then.
    LineGeometry moved = line.Geometry();
    moved.start = start;
    moved.end = end;
    return {&line, ComputeRectUnion(line.GetBounds(), BoundsOf(ComputeLineOutline(moved))),
            [&line, start, end] { line.SetEnds(start, end); }};
}

}  // namespace kv
