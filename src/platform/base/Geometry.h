// Points and rectangles. The vertical coordinate always comes first.
#pragma once

#include <algorithm>

#include "host/Types.h"

namespace kv {

enum Axis { kVertical, kHorizontal };
inline constexpr Axis kBothAxes[] = {kVertical, kHorizontal};

struct Point {
    int v = 0;
    int h = 0;

    constexpr int& operator[](Axis axis) { return axis == kVertical ? v : h; }
    constexpr int operator[](Axis axis) const { return axis == kVertical ? v : h; }

    constexpr Point operator+(Point other) const { return {v + other.v, h + other.h}; }
    constexpr Point operator-(Point other) const { return {v - other.v, h - other.h}; }
    constexpr Point operator-() const { return {-v, -h}; }
    constexpr Point& operator+=(Point other) { return *this = *this + other; }
    constexpr Point& operator-=(Point other) { return *this = *this - other; }
    bool operator==(const Point&) const = default;
};

// Bottom and right lie outside.
struct Rect {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    static constexpr Rect At(Point topLeft, Point size) {
        return {topLeft.v, topLeft.h, topLeft.v + size.v, topLeft.h + size.h};
    }
    // From any two opposite corners.
    static constexpr Rect FromCorners(Point a, Point b) { return Rect{a.v, a.h, b.v, b.h}.Normalized(); }

    constexpr int Height() const { return bottom - top; }
    constexpr int Width() const { return right - left; }
    constexpr int Extent(Axis axis) const { return axis == kVertical ? Height() : Width(); }
    constexpr int64_t Area() const { return IsEmpty() ? 0 : int64_t{Height()} * Width(); }
    constexpr Point Size() const { return {Height(), Width()}; }
    constexpr Point TopLeft() const { return {top, left}; }
    constexpr Point BottomRight() const { return {bottom, right}; }

    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsValid() const { return right >= left && bottom >= top; }
    constexpr bool Contains(Point p) const {
        return top <= p.v && p.v < bottom && left <= p.h && p.h < right;
    }
    // Edges may touch.
    constexpr bool Contains(const Rect& inner) const {
        const Rect r = inner.Normalized();
        return top <= r.top && r.bottom <= bottom && left <= r.left && r.right <= right;
    }

    constexpr Rect Normalized() const {
        return {std::min(top, bottom), std::min(left, right), std::max(top, bottom), std::max(left, right)};
    }
    // A negative amount grows the rectangle.
    constexpr Rect Inset(Point by) const { return {top + by.v, left + by.h, bottom - by.v, right - by.h}; }
    constexpr Rect Inset(int by) const { return Inset(Point{by, by}); }

    constexpr Rect operator+(Point by) const {
        return {top + by.v, left + by.h, bottom + by.v, right + by.h};
    }
    constexpr Rect operator-(Point by) const { return *this + -by; }
    constexpr Rect& operator+=(Point by) { return *this = *this + by; }
    constexpr Rect& operator-=(Point by) { return *this = *this - by; }

    // Edge by edge, for margins.
    constexpr Rect operator+(const Rect& r) const {
        return {top + r.top, left + r.left, bottom + r.bottom, right + r.right};
    }
    constexpr Rect operator-(const Rect& r) const {
        return {top - r.top, left - r.left, bottom - r.bottom, right - r.right};
    }
    bool operator==(const Rect&) const = default;
};

// The same types, by the names that say "in view or image coordinates".
using VPoint = Point;
using VRect = Rect;

// An empty rectangle counts with its place. CombineAreas leaves it out.
constexpr Rect ComputeRectUnion(const Rect& a, const Rect& b) {
    return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
            std::max(a.right, b.right)};
}

constexpr Rect CombineAreas(const Rect& a, const Rect& b) {
    return a.IsEmpty() ? b : b.IsEmpty() ? a : ComputeRectUnion(a, b);
}

// Rectangles that only touch give their common edge; those apart give all zeros.
constexpr Rect ComputeRectIntersection(const Rect& a, const Rect& b) {
    const Rect common{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                      std::min(a.right, b.right)};
    return common.IsValid() ? common : Rect{};
}

// The pixels in both; all zeros when there are none.
constexpr Rect Overlap(const Rect& a, const Rect& b) {
    const Rect common = ComputeRectIntersection(a, b);
    return common.IsEmpty() ? Rect{} : common;
}

// The host puts the horizontal coordinate first.
constexpr host::POINT ToHost(Point p) {
    return {p.h, p.v};
}
constexpr host::RECT ToHost(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}
constexpr Point FromHost(host::POINT p) {
    return {p.y, p.x};
}
constexpr Rect FromHost(const host::RECT& r) {
    return {r.top, r.left, r.bottom, r.right};
}

}  // namespace kv
