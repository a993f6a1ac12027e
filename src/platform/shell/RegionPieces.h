// Covers a region with a few rectangles, for drawing that can only do rectangles.
#pragma once

#include <functional>

#include "platform/base/Geometry.h"

namespace kv {

class Region;

// The pieces do not overlap, but small ones may reach beyond the region.
void ForEachRegionPiece(const Region& region, const std::function<void(const Rect&)>& visit);

}  // namespace kv
