/*
 * Measures, turns and shifts path vectors and knots; clamping goes through a temporary Knot, so
 * ClampKnot alone sets the limits.
 */
#include "select/paths/tools/PathGeometry.h"

namespace kv {

Fixed AngleOfVector(VPoint vector) {
    return FIXATAN2(vector.h, vector.v);
}

// VPoint takes v first: h 1, v 0 turned a quarter gives v 1, h 0.
VPoint RotateVector(VPoint vector, Fixed angle) {
    const Fract cosine = FRACCOS(angle), sine = FRACSIN(angle);
    return {FractMultiply(vector.h, sine) + FractMultiply(vector.v, cosine),
            FractMultiply(vector.h, cosine) - FractMultiply(vector.v, sine)};
}

KnotPoints MovedKnot(const KnotPoints& points, VPoint by) {
    return {points.before + by, points.anchor + by, points.after + by};
}

KnotPoints ClampedKnot(const KnotPoints& points) {
    Knot knot = MakeKnot(points.before, points.anchor, points.after);
    ClampKnot(knot);
    return PointsOf(knot);
}

}  // namespace kv
