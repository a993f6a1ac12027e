// Turning a channel by any angle: the whole quarter and half turns exactly, the rest by two shears.
#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"
#include "transform/Flip.h"

namespace kv {

class TVMArray;

// In hundredths of a degree, clockwise on the screen.
using Angle = int32_t;

struct SplitAngle {
    Flips turn;           // the exact quarter or half turn, if any
    Angle remainder = 0;  // -4500 to 4500
};

SplitAngle SplitRotationAngle(Angle angle);

// The size (rows, columns) of the array that holds a width x height rectangle turned by the angle. Raises
// kErrRotatedTooLarge when a side would pass 30000 pixels.
Point RotatedSize(int width, int height, Angle angle);

// Fills the destination, which has the RotatedSize of the source, with the whole source turned about its
// centre. The corners show `outside`: kRepeatEdges or a byte. Exact turns take 1 or 8 bits, others 8 only.
// Interpolates as the preferences say unless told to pick. Reports progress, and can be cancelled.
void RotateArray(const TVMArray& source, TVMArray& destination, Angle angle, bool forceNearest, int outside);

}  // namespace kv
