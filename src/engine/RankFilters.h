// Minimum, maximum, median and contour tracing of one 8-bit channel or mask over an area, on all workers,
// with progress and Escape. The filters use them, and so do the commands that grow, shrink or outline a
// selection.
//
// Each writes the area of the destination, which is another array than the source. `edges` stands for the
// pixels outside the source, as in LoadBlock: kRepeatEdges (what the filters pass), or a level. A mask is
// grown or shrunk with edges 0, so that what lies outside the image counts as unselected; with repeated
// edges a selection that touches the image's edge would never shrink from it.
#pragma once

#include "engine/AreaBuffer.h"
#include "engine/suites/FilterSuite.h"

namespace kv {

// The smallest or largest level within `radius` of each pixel. Without `alternate` that is over the
// (2 radius + 1) square; with it the shape is nearer an octagon, as passes over the 3 x 3 square and over
// the plus of the pixel and its four sides take turns (the minimum starts with the plus, the maximum with
// the square). A radius of 0 copies.
void RunMinOrMax(const TVMArray& source, TVMArray& destination, const Rect& area, int radius, int edges,
                 Extreme extreme, bool alternate);

inline void RunMinimum(const TVMArray& source, TVMArray& destination, const Rect& area, int radius, int edges,
                       bool alternate) {
    RunMinOrMax(source, destination, area, radius, edges, Extreme::minimum, alternate);
}

inline void RunMaximum(const TVMArray& source, TVMArray& destination, const Rect& area, int radius, int edges,
                       bool alternate) {
    RunMinOrMax(source, destination, area, radius, edges, Extreme::maximum, alternate);
}

// The median of the (2 radius + 1) square around each pixel; radius 1 or more.
void RunMedian(const TVMArray& source, TVMArray& destination, const Rect& area, int radius,
               int edges = kRepeatEdges);

// Fills the area with the background level, and draws the line level on each pixel at or above the rising
// level that has one of its four sides below it, and on each pixel at or below the falling level that has
// one of its sides above it. A negative level is not traced.
void RunTraceContour(const TVMArray& source, TVMArray& destination, const Rect& area,
                     const ContourSettings& settings, int edges);

}  // namespace kv
