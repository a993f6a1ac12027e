// Affine transforms, and where a line leaves a rectangle.
#pragma once

#include "engine/geometry/RealGeometry.h"

namespace kv {

// With x for h and y for v: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const AffineTransform&) const = default;
};

// The first, then the second.
AffineTransform ConcatTransforms(const AffineTransform& first, const AffineTransform& second);
AffineTransform MakeTranslation(RealPoint by);
AffineTransform MakeScaling(double sx, double sy);
AffineTransform MakeRotation(double radians);
// An empty source raises kErrCannotTransform.
AffineTransform MakeRectMapping(const RealRect& source, const RealRect& destination);

RealPoint TransformRealPoint(const AffineTransform& transform, RealPoint point);

// Where the line from the start toward the target, continued if need be, meets the edge that lies ahead.
RealPoint ClipSegmentToRealRect(const RealRect& rect, RealPoint target, RealPoint start);
VPoint ClipSegmentToVRect(const VRect& rect, VPoint target, VPoint start);

}  // namespace kv
