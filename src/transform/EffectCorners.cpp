/*
 * Keeps four corners in 1/32 pixel, draws the line through them with a handle at each, and tells
 * whether a view point lies on a handle, inside or outside. Changes to a shape come as
 * CShapeChange objects that pair the affected bounds with a function that makes the change, so the
 * owner of the overlay decides when it happens. Hit testing first brings the view point into image
 * units and then falls back on the even-odd test.
 */
#include "transform/EffectCorners.h"

#include "document/ImageView.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/PathSuite.h"

namespace kv {
namespace {

constexpr MarkPattern kHandle{0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE};
constexpr int kHandleReach = 8;  // screen pixels

// The right and bottom edges come in by one unit, so that the outline of a rectangle of pixels lies on its
// last column and row.
std::array<VPoint, 5> OutlinePoints(const QuadCorners& corners) {
    // The first corner is repeated to close the line. The inset goes by corner index, not by
    // position, so it is exact for an upright rectangle.
    std::array<VPoint, 5> points{corners[0], corners[1], corners[2], corners[3], corners[0]};
    points[1].h -= 1;
    points[2].h -= 1;
    points[2].v -= 1;
    points[3].v -= 1;
    return points;
}

}  // namespace

void TEffectCorners::InitQuadShape(const VRect& r) {
    corners = {VPoint{r.top, r.left}, VPoint{r.top, r.right}, VPoint{r.bottom, r.right},
               VPoint{r.bottom, r.left}};
}

void TEffectCorners::InitQuadShapeFromPixels(const VRect& pixels) {
    InitQuadShape(PixelRectToSubPixel(pixels));
}

VRect TEffectCorners::GetBounds() const {
    VRect bounds = VRect::At(corners[0], {});
    // The empty rectangle at corner 0 grows by the other three, so the corners may lie in any
    // order, even crossed.
    for (int i = 1; i < 4; ++i) bounds = ExtendRectToPoint(bounds, corners[i]);
    return bounds;
}

void TEffectCorners::DrawOutline(const MaskPort& port, const VRect& clip) const {
    const std::array<VPoint, 5> points = OutlinePoints(corners);
    PathSuite::DrawPolyline(port, clip, points, true);
    if (patternOn) {
        // The bounds are scaled to the view before they become pixels, and grow by one on every
        // side so that a line on the border still gets the pattern.
        const VRect area =
            Overlap(SubPixelRectToPixels(ScaleRectBy(GetBounds(), port.scale)).Inset(-1), clip);
        if (!area.IsEmpty()) PathSuite::AndPatternIntoPort(port, area, edgePattern);
    }
    for (int i = 0; i < 4; ++i) PathSuite::DrawMark(port, points[i], kHandle, kHandle);
}

void TEffectCorners::DrawOutlineScaled(EdgeTable& edges) const {
    const std::array<VPoint, 5> points{corners[0], corners[1], corners[2], corners[3], corners[0]};
    PathSuite::AddPolylineEdges(edges, points, true);
}

CShapeChange NewQuadSetCorners(TEffectCorners& target, const QuadCorners& corners) {
    // Covers the old and the new corners, since both outlines have to be redrawn.
    VRect bounds = target.GetBounds();
    for (const VPoint corner : corners) bounds = ExtendRectToPoint(bounds, corner);
    return {&target, bounds, [&target, corners] { target.SetCorners(corners); }};
}

CShapeChange NewEffectCornersShowHideEdges(TEffectCorners& target, bool shown) {
    return {&target, target.GetBounds(), [&target, shown] { target.edgesShown = shown; },
            target.edgesShown != shown};
}

CShapeChange NewEffectCornersSetPattern(TEffectCorners& target, const Pattern& pattern, bool on) {
    return {&target, target.GetBounds(), [&target, pattern, on] {
                target.edgePattern = pattern;
                target.patternOn = on;
            }};
}

QuadCorners CornersToPixels(QuadCorners corners) {
    for (VPoint& corner : corners) corner = SubPixelToPixelRound(corner);
    return corners;
}

QuadCorners CornersToSubPixels(QuadCorners corners) {
    for (VPoint& corner : corners) corner = PixelToSubPixel(corner);
    return corners;
}

// Counts the edges at or to the left of the point. The half-open range in v counts a shared corner
// once, and for an upright rectangle from 0 to 64 a point at h = 0 is inside and one at h = 64
// outside.
bool QuadContainsPoint(VPoint point, const QuadCorners& corners) {
    bool inside = false;
    for (int i = 0; i < 4; ++i) {
        VPoint p = corners[i], q = corners[(i + 1) % 4];
        if (p.v == q.v) continue;
        if (q.v < p.v) std::swap(p, q);
        if (point.v < p.v || point.v >= q.v) continue;
        const int64_t side =
            (int64_t{q.v} - p.v) * (int64_t{point.h} - p.h) - (int64_t{q.h} - p.h) * (int64_t{point.v} - p.v);
        if (side >= 0) inside = !inside;
    }
    return inside;
}

QuadHit HitTestQuad(const TImageView& view, VPoint viewPoint, const TEffectCorners& shape) {
    const int m = view.Magnification();
    VPoint point = PixelToSubPixel(viewPoint);
    if (m < -1 || m > 1) point = ScalePoint(point, -m);
    int64_t tolerance = kHandleReach * kSubPixelsPerPixel;
    // The reach is constant on the screen, so it grows in the image when zoomed out: 256 units
    // become 512 at -2, and 86, rounded up, at 3.
    if (m < -1) tolerance *= -m;
    if (m > 1) tolerance = (tolerance + m - 1) / m;

    QuadHit hit;
    for (int i = 0; i < 4; ++i) {
        const VPoint corner = shape.Corners()[i];
        const int64_t dv = std::abs(int64_t{corner.v} - point.v), dh = std::abs(int64_t{corner.h} - point.h);
        if (dv > tolerance || dh > tolerance) continue;
        // Longer side plus half the shorter stands in for the distance without a root: 200 and 150
        // give 275, a miss at a reach of 256.
        const int64_t distance = std::max(dv, dh) + (std::min(dv, dh) >> 1);
        if (distance > tolerance) continue;
        tolerance = distance;
        hit = {true, i, false};
    }
    if (!hit.onCorner) hit.inside = QuadContainsPoint(point, shape.Corners());
    return hit;
}

}  // namespace kv
