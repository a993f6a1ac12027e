// Cubic Bezier segments with integer control points. A parameter is a 2.30 fraction.
#pragma once

#include <array>
#include <vector>

#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

// The start, its handle, the end's handle, the end.
using Cubic = std::array<VPoint, 4>;

// As ScalePointBy.
Cubic ScaleCubicBy(Cubic curve, Point factor);

std::array<Cubic, 2> SplitCubicAt(const Cubic& curve, Fract parameter);

// Into pieces that only rise or only fall along that axis.
std::vector<Cubic> SplitCurvesAtVerticalExtrema(const std::vector<Cubic>& curves);
std::vector<Cubic> SplitCurvesAtHorizontalExtrema(const std::vector<Cubic>& curves);

// Moves the handles so that the middle of the segment follows a drag.
void DragCurveSegment(Cubic& curve, VPoint drag);

Fract NearestPointOnCurve(const Cubic& curve, VPoint point);

}  // namespace kv
