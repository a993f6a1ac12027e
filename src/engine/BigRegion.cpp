/*
 * Moves a region to a new origin and combines two regions once they share one.
 */
#include "engine/BigRegion.h"

namespace kv {

void TBigRegion::SetBigRegionOrigin(Point newOrigin) {
    if (newOrigin == origin) return;
    // With the origin moving from 100 to 120, a stored 50 becomes 30, still pixel 150.
    region = region.Moved(origin - newOrigin) & BigRegionClipBox;
    origin = newOrigin;
}

void TBigRegion::AddBigRegion(const TBigRegion& other) {
    SetBigRegionOrigin(other.origin);
    AddRegionToBigRegion(other.region);
}

void TBigRegion::SubtractBigRegion(const TBigRegion& other) {
    SetBigRegionOrigin(other.origin);
    SubtractRegionFromBigRegion(other.region);
}

Owned<TBigRegion> NewBigRegion() {
    return New<TBigRegion>();
}

}  // namespace kv
