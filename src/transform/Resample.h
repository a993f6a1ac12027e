// Changes the size of a rectangle of pixels.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TVMArray;

// Interpolates as the preferences say, one axis after the other; 1-bit pixels are always picked. Not for 16
// bits. Reports progress, and can be cancelled.
void ResampleArrayRect(const TVMArray& source, TVMArray& destination, const Rect& sourceRect,
                       const Rect& destinationRect, bool forceNearest = false);

}  // namespace kv
