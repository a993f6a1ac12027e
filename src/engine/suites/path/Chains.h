// Lines are traced by rows or by columns, whichever they cross fewer of. A polyline keeps one way for as
// long as it keeps its direction, so that its short segments join without steps.
#pragma once

#include <span>
#include <vector>

#include "engine/geometry/SubPixel.h"

namespace kv {

struct Chain {
    std::span<const VPoint> points;
    bool horizontal = false;
};

std::vector<Chain> SplitIntoChains(std::span<const VPoint> points);

std::vector<VPoint> ScalePoints(std::span<const VPoint> points, Point factor);

// A point on a pixel's corner stands for that pixel's middle.
constexpr VPoint kToPixelCenter{kSubPixelsPerPixel / 2, kSubPixelsPerPixel / 2};

}  // namespace kv
