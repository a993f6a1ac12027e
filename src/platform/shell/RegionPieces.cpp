/*
 * Splits a region by halving its bounds and intersecting it with each part, until a part is empty,
 * rectangular or small. The visitor then gets the bounds of what is left.
 */
#include "platform/shell/RegionPieces.h"

#include "platform/toolbox/Region.h"

namespace kv {
namespace {

constexpr int kSmallArea = 1024;  // not worth cutting
constexpr int kLongSide = 40;

std::vector<Rect> CutInPieces(const Rect& r) {
    const int middleV = (r.top + r.bottom) / 2;
    const int middleH = (r.left + r.right) / 2;
    // A low, wide piece is cut across its width only: 100 by 30 gives two of 50 by 30, and each,
    // still above 1024, two of 25 by 30.
    if (r.Height() <= kLongSide)
        return {{r.top, r.left, r.bottom, middleH}, {r.top, middleH, r.bottom, r.right}};
    if (r.Width() <= kLongSide)
        return {{r.top, r.left, middleV, r.right}, {middleV, r.left, r.bottom, r.right}};
    return {{r.top, r.left, middleV, middleH},
            {r.top, middleH, middleV, r.right},
            {middleV, r.left, r.bottom, middleH},
            {middleV, middleH, r.bottom, r.right}};
}

}  // namespace

void ForEachRegionPiece(const Region& region, const std::function<void(const Rect&)>& visit) {
    if (region.IsEmpty()) return;
    const Rect bounds = region.Bounds();
    if (region.IsRectangular() || bounds.Area() <= kSmallArea) return visit(bounds);
    for (const Rect& piece : CutInPieces(bounds)) ForEachRegionPiece(region & piece, visit);
}

}  // namespace kv
