// An arbitrary set of pixels, as a value: a | b unites, a & b intersects, a - b subtracts.
#pragma once

#include <utility>
#include <vector>

#include "host/Region.h"
#include "platform/base/Geometry.h"

namespace kv {

class Region {
public:
    Region() = default;
    Region(const Rect& rect) : shape(ToHost(rect)) {}
    explicit Region(host::Region shape) : shape(std::move(shape)) {}

    bool IsEmpty() const { return shape.IsEmpty(); }
    bool IsRectangular() const { return shape.IsRectangular(); }  // also when empty
    Rect Bounds() const { return FromHost(shape.Bounds()); }      // all zeros when empty
    bool Contains(Point point) const { return shape.Contains(ToHost(point)); }
    const host::Region& Shape() const { return shape; }

    // Disjoint, top to bottom and left to right.
    std::vector<Rect> Rects() const {
        std::vector<Rect> rects;
        for (const host::RECT& rect : shape.Rects()) rects.push_back(FromHost(rect));
        return rects;
    }

    void Clear() { shape = {}; }
    void Move(Point by) { shape.Offset(by.h, by.v); }
    Region Moved(Point by) const {
        Region moved = *this;
        moved.Move(by);
        return moved;
    }

    friend Region operator|(const Region& a, const Region& b) { return Region(a.shape | b.shape); }
    friend Region operator&(const Region& a, const Region& b) { return Region(a.shape & b.shape); }
    Region operator-(const Region& other) const { return Region(shape - other.shape); }
    Region& operator|=(const Region& other) { return *this = *this | other; }
    Region& operator&=(const Region& other) { return *this = *this & other; }
    Region& operator-=(const Region& other) { return *this = *this - other; }
    bool operator==(const Region&) const = default;

private:
    host::Region shape;
};

}  // namespace kv
