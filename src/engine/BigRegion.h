// A region in view coordinates, kept as a screen region around an origin. What would lie more than 30000
// pixels from the origin is dropped. Rectangles are absolute; plain regions count from the origin.
#pragma once

#include "framework/core/Object.h"
#include "platform/toolbox/Region.h"

namespace kv {

constexpr Rect BigRegionClipBox{-30000, -30000, 30000, 30000};

class TBigRegion : public TObject {
public:
    Point Origin() const { return origin; }
    const Region& Shape() const { return region; }

    Rect GetBigRegionBounds() const { return region.Bounds() + origin; }
    bool BigRegionIsEmpty() const { return region.IsEmpty(); }
    bool BigRegionIsRect() const { return region.IsRectangular(); }
    Region BigRegionPartInRect(const Rect& rect) const { return region & Cut(rect); }
    Rect BigRegionBoundsInRect(const Rect& rect) const { return BigRegionPartInRect(rect).Bounds() + origin; }

    // The pixels stay where they are.
    void SetBigRegionOrigin(Point newOrigin);

    void MakeBigRegionEmpty() { region.Clear(); }
    void SetBigRegionToRect(const Rect& rect) { region = Cut(rect); }
    void AddRectToBigRegion(const Rect& rect) { region |= Cut(rect); }
    void SubtractRectFromBigRegion(const Rect& rect) { region -= Cut(rect); }

    void AddRegionToBigRegion(const Region& other) { region |= other & BigRegionClipBox; }
    void SubtractRegionFromBigRegion(const Region& other) { region -= other; }
    void IntersectBigRegionWithRegion(const Region& other) { region &= other; }

    // These two take the other's origin.
    void AddBigRegion(const TBigRegion& other);
    void SubtractBigRegion(const TBigRegion& other);

private:
    Region Cut(const Rect& rect) const { return Overlap(rect - origin, BigRegionClipBox); }

    Point origin;
    Region region;
};

Owned<TBigRegion> NewBigRegion();

}  // namespace kv
