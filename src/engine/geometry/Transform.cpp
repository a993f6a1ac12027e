#include "engine/geometry/Transform.h"

#include "platform/base/Failure.h"

namespace kv {

AffineTransform ConcatTransforms(const AffineTransform& first, const AffineTransform& second) {
    const RealPoint offset = TransformRealPoint(second, {first.ty, first.tx});
    return {first.a * second.a + first.b * second.c,
            first.a * second.b + first.b * second.d,
            first.c * second.a + first.d * second.c,
            first.c * second.b + first.d * second.d,
            offset.h,
            offset.v};
}

AffineTransform MakeTranslation(RealPoint by) {
    return {.tx = by.h, .ty = by.v};
}

AffineTransform MakeScaling(double sx, double sy) {
    return {.a = sx, .d = sy};
}

AffineTransform MakeRotation(double radians) {
    return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians)};
}

AffineTransform MakeRectMapping(const RealRect& source, const RealRect& destination) {
    if (source.IsEmpty()) RaiseFailure(kErrCannotTransform);
    const RealPoint from = source.BottomRight() - source.TopLeft(),
                    to = destination.BottomRight() - destination.TopLeft();
    return ConcatTransforms(
        ConcatTransforms(MakeTranslation(-source.TopLeft()), MakeScaling(to.h / from.h, to.v / from.v)),
        MakeTranslation(destination.TopLeft()));
}

RealPoint TransformRealPoint(const AffineTransform& t, RealPoint point) {
    return {t.b * point.h + t.d * point.v + t.ty, t.a * point.h + t.c * point.v + t.tx};
}

RealPoint ClipSegmentToRealRect(const RealRect& rect, RealPoint target, RealPoint start) {
    const RealPoint way = target - start;
    const RealPoint corner{way.v < 0 ? rect.top : rect.bottom, way.h < 0 ? rect.left : rect.right};
    const RealPoint room = corner - start;
    if (std::abs(room.v * way.h) <= std::abs(room.h * way.v))
        return {corner.v, way.v != 0 ? start.h + std::round(room.v * way.h / way.v) : start.h};
    return {way.h != 0 ? start.v + std::round(room.h * way.v / way.h) : start.v, corner.h};
}

VPoint ClipSegmentToVRect(const VRect& rect, VPoint target, VPoint start) {
    return RealPointToVPoint(
        ClipSegmentToRealRect(RectToRealRect(rect), PointToRealPoint(target), PointToRealPoint(start)));
}

}  // namespace kv
