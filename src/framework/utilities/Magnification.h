// Between the pixels of an image and those of a view. A positive magnification m shows an image pixel as m
// screen pixels; a negative one shows -m image pixels as one. 0 is not a magnification.
#pragma once

#include <numeric>

#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

// Division rounds down, or with `ceiling` up, also left of and above the image: the margin beside its first
// pixel is not that pixel.
constexpr VPoint ImageToViewPoint(VPoint point, int magnification, bool ceiling = false) {
    if (magnification > 0) return {point.v * magnification, point.h * magnification};
    const auto divide = ceiling ? CeilingDivide<int> : FloorDivide<int>;
    return {divide(point.v, -magnification), divide(point.h, -magnification)};
}

constexpr VPoint ViewToImagePoint(VPoint point, int magnification, bool ceiling = false) {
    return ImageToViewPoint(point, -magnification, ceiling);
}

constexpr VRect ImageToViewRect(const VRect& rect, int magnification) {
    const VPoint first = ImageToViewPoint(rect.TopLeft(), magnification, true);
    const VPoint end = ImageToViewPoint(rect.BottomRight(), magnification, true);
    return {first.v, first.h, end.v, end.h};
}

// An image pixel that is partly covered counts.
constexpr VRect ViewToImageRect(const VRect& rect, int magnification) {
    const VPoint first = ViewToImagePoint(rect.TopLeft(), magnification);
    const VPoint last = ViewToImagePoint(rect.BottomRight() - VPoint{1, 1}, magnification);
    return {first.v, first.h, last.v + 1, last.h + 1};
}

}  // namespace kv
