// An arbitrary set of pixels. Plain code: it works without a display.
#pragma once

#include <span>
#include <vector>

#include "host/Types.h"

namespace host {

// Kept as rows of rectangles, top to bottom and left to right, with equal neighbouring rows joined. A set
// of pixels has only one such form, so regions compare by value.
class Region {
public:
    Region() = default;
    Region(const RECT& rect);
    static Region Ellipse(const RECT& bounds);

    bool IsEmpty() const { return rects.empty(); }
    bool IsRectangular() const { return rects.size() <= 1; }
    const RECT& Bounds() const { return bounds; }  // all zeros when empty
    std::span<const RECT> Rects() const { return rects; }
    bool Contains(POINT point) const;

    void Offset(int dx, int dy);

    Region operator|(const Region& other) const;
    Region operator&(const Region& other) const;
    Region operator-(const Region& other) const;
    Region& operator|=(const Region& other) { return *this = *this | other; }
    Region& operator&=(const Region& other) { return *this = *this & other; }
    Region& operator-=(const Region& other) { return *this = *this - other; }
    bool operator==(const Region&) const = default;

private:
    class Builder;
    template <class Keep>
    Region Combine(const Region& other, Keep keep) const;

    std::vector<RECT> rects;
    RECT bounds;
};

// All zeros when they share no pixel.
RECT IntersectRect(const RECT& a, const RECT& b);

constexpr bool IsRectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

constexpr RECT OffsetRect(const RECT& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace host
