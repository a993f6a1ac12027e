// Lines are traced by rows or by columns, whichever they cross fewer of. A polyline keeps one way for as
// long as it keeps its direction, so that its short segments join without steps.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/geometry/SubPixel.h"

namespace kv {

struct Chain {
    std::span<const VPoint> points;
    bool horizontal = false;
};

std::vector<Chain> SplitIntoChains(std::span<const VPoint> points);

// Follows a polyline step by step, as SplitIntoChains does.
class ChainSplitter {
public:
    // True when the step turns from the way of the chain so far: a new chain starts at the point before it.
    bool BeginsChain(VPoint step);
    bool Horizontal() const { return way[2] > 0; }

private:
    std::array<int, 3> way{};  // the signs of down, of right, and of flatter than a diagonal
};

std::vector<VPoint> ScalePoints(std::span<const VPoint> points, Point factor);

// A point on a pixel's corner stands for that pixel's middle.
constexpr VPoint kToPixelCenter{kSubPixelsPerPixel / 2, kSubPixelsPerPixel / 2};

}  // namespace kv
