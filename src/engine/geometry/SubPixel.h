// Positions in 1/32 of a pixel, held in ordinary points and rectangles, and scaling by whole factors.
#pragma once

#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

constexpr int kSubPixelBits = 5;
constexpr int kSubPixelsPerPixel = 1 << kSubPixelBits;

constexpr VPoint SubPixelToPixelFloor(VPoint p) {
    return {p.v >> kSubPixelBits, p.h >> kSubPixelBits};
}

// Halves go up.
constexpr VPoint SubPixelToPixelRound(VPoint p) {
    return SubPixelToPixelFloor(p + VPoint{kSubPixelsPerPixel / 2, kSubPixelsPerPixel / 2});
}

constexpr VPoint SubPixelToPixelCeiling(VPoint p) {
    return SubPixelToPixelFloor(p + VPoint{kSubPixelsPerPixel - 1, kSubPixelsPerPixel - 1});
}

constexpr VPoint PixelToSubPixel(VPoint p) {
    return {p.v * kSubPixelsPerPixel, p.h * kSubPixelsPerPixel};
}

// The smallest rectangle of pixels that encloses it.
constexpr VRect SubPixelRectToPixels(const VRect& r) {
    const VPoint first = SubPixelToPixelFloor(r.TopLeft()), last = SubPixelToPixelCeiling(r.BottomRight());
    return {first.v, first.h, last.v, last.h};
}

constexpr VRect PixelRectToSubPixel(const VRect& r) {
    return VRect::At(PixelToSubPixel(r.TopLeft()), PixelToSubPixel(r.Size()));
}

// A negative factor divides: points toward zero, rectangles outward.
constexpr VPoint ScalePointBy(VPoint p, Point factor) {
    for (Axis axis : kBothAxes)
        p[axis] = factor[axis] >= 0 ? p[axis] * factor[axis] : p[axis] / -factor[axis];
    return p;
}

constexpr VRect ScaleRectBy(const VRect& r, Point factor) {
    const auto down = [](int c, int f) { return f >= 0 ? c * f : FloorDivide(c, -f); };
    const auto up = [](int c, int f) { return f >= 0 ? c * f : CeilingDivide(c, -f); };
    return {down(r.top, factor.v), down(r.left, factor.h), up(r.bottom, factor.v), up(r.right, factor.h)};
}

constexpr VPoint ScalePoint(VPoint p, int factor) {
    return ScalePointBy(p, {factor, factor});
}

constexpr VRect ScaleRect(const VRect& r, int factor) {
    return ScaleRectBy(r, {factor, factor});
}

// The point may end up on the bottom or right edge.
constexpr VRect ExtendRectToPoint(const VRect& r, VPoint p) {
    return ComputeRectUnion(r, VRect::At(p, {}));
}

}  // namespace kv
