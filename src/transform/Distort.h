// Mapping a channel's rectangle onto any convex quadrilateral, as if it were a plane seen in perspective.
#pragma once

#include <array>

#include "platform/base/Geometry.h"

namespace kv {

class TVMArray;

// The corners are where the source's top-left, top-right, bottom-right and bottom-left corners land, in the
// destination's coordinates; the destination's bounds hold them. Beyond the quadrilateral lies `outside`
// (kRepeatEdges or a byte). Raises kErrNothingToMerge (code 1) when three of them lie on one line. 8 bits.
// Interpolates as the preferences say unless told to pick; reports progress, and can be cancelled.
void DistortArray(const TVMArray& source, TVMArray& destination, const std::array<VPoint, 4>& corners,
                  bool forceNearest, int outside);

// The area of the quadrilateral, shoelace-wise.
double QuadArea(const std::array<VPoint, 4>& corners);

}  // namespace kv
