// Points and rectangles with real coordinates.
#pragma once

#include <cmath>

#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

// Aggregate order is v before h, so a braced pair gives the vertical coordinate first.
struct RealPoint {
    double v = 0;
    double h = 0;

    // Any axis other than kVertical selects h. The reference lets a caller write the coordinate in
    // place.
    constexpr double& operator[](Axis axis) { return axis == kVertical ? v : h; }
    constexpr double operator[](Axis axis) const { return axis == kVertical ? v : h; }

    constexpr RealPoint operator+(RealPoint other) const { return {v + other.v, h + other.h}; }
    constexpr RealPoint operator-(RealPoint other) const { return {v - other.v, h - other.h}; }
    constexpr RealPoint operator-() const { return {-v, -h}; }
    constexpr RealPoint operator*(double factor) const { return {v * factor, h * factor}; }
    constexpr RealPoint& operator+=(RealPoint other) { return *this = *this + other; }
    constexpr RealPoint& operator-=(RealPoint other) { return *this = *this - other; }
    // Compares exactly, with no tolerance, so results that differ only by rounding are unequal.
    bool operator==(const RealPoint&) const = default;

    // With itself this gives the squared length, which is enough to compare distances without a
    // root, as NearestPointOnCurve does.
    constexpr double Dot(RealPoint other) const { return v * other.v + h * other.h; }
    double Length() const { return std::sqrt(Dot(*this)); }
};

struct RealRect {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr RealPoint TopLeft() const { return {top, left}; }
    constexpr RealPoint BottomRight() const { return {bottom, right}; }
    // A rectangle without height or width counts as empty, and so does one with its edges swapped.
    constexpr bool IsEmpty() const { return bottom <= top || right <= left; }

    constexpr RealRect operator+(RealPoint by) const {
        return {top + by.v, left + by.h, bottom + by.v, right + by.h};
    }
    constexpr RealRect operator-(RealPoint by) const { return *this + -by; }
    bool operator==(const RealRect&) const = default;
};

// A vector of no length stays as it is.
inline RealPoint NormalizeRealPoint(RealPoint vector) {
    const double length = vector.Length();
    // The test keeps 0 / 0 out of the result. A vector so tiny that its squares underflow has
    // length 0 too and comes back unscaled. For example, {3, 4} has length 5 and becomes {0.6,
    // 0.8}.
    return length == 0 ? vector : RealPoint{vector.v / length, vector.h / length};
}

constexpr RealPoint PointToRealPoint(Point p) {
    return {double(p.v), double(p.h)};
}

constexpr RealRect RectToRealRect(const Rect& r) {
    return {double(r.top), double(r.left), double(r.bottom), double(r.right)};
}

// Halves go away from zero.
inline VPoint RealPointToVPoint(RealPoint p) {
    // The half takes the sign of the coordinate: 2.5 becomes 3.0 and -2.5 becomes -3.0 before the
    // conversion, where adding 0.5 to both would turn -2.5 into -2.0.
    const auto nearest = [](double c) { return X2LONG(c < 0 ? c - 0.5 : c + 0.5); };
    return {nearest(p.v), nearest(p.h)};
}

}  // namespace kv
