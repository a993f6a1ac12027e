// Small pieces of geometry that the path tools share: angles and turns of handles, and knots kept inside the
// knot box.
#pragma once

#include "platform/base/Fixed.h"
#include "select/paths/tools/KnotChanges.h"

namespace kv {

// atan2 of the vector, in 16.16 radians.
Fixed AngleOfVector(VPoint vector);
// Turned by the angle; its length stays, up to rounding.
VPoint RotateVector(VPoint vector, Fixed angle);
KnotPoints MovedKnot(const KnotPoints& points, VPoint by);
// As ClampKnot does it to a knot.
KnotPoints ClampedKnot(const KnotPoints& points);

}  // namespace kv
