/*
 * Routes presses and pointer lookups on the shown path through one cached hit test, so the tool
 * shown and the press that follows judge a point alike. A hit's part picks the virtual method that
 * subclasses override; whatever is neither anchor nor segment goes to the handle method. Code that
 * alters the drawn path reports it through ShowPathChanges, which also drops that cache.
 */
#include "select/paths/tools/PathTool.h"

#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "select/Overlay.h"
#include "select/paths/tools/KnotChanges.h"

namespace kv {
namespace {

constexpr int kHitTolerance = 160;  // 5 screen pixels, in 1/32 pixel

}  // namespace

// Zoomed out, the tolerance grows: -2 gives 320. Zoomed in, it is divided and rounded up, so 3
// gives 54 and it never reaches zero.
int PathHitTolerance(const TImageView& view) {
    const int m = view.Magnification();
    if (m < -1) return kHitTolerance * -m;
    if (m > 1) return (kHitTolerance + m - 1) / m;
    return kHitTolerance;
}

bool HitTestAtViewPoint(TImageView& view, VPoint viewPoint, PathHit& hit) {
    TPath* const path = view.GetShownPath();
    return path &&
           HitTestPathCached(*path, ViewPointToImageFine(view, viewPoint), PathHitTolerance(view), hit);
}

void ShowPathChanges(TImageView& view, std::initializer_list<CShapeChange> changes) {
    view.overlay->ShapeChanged(std::span<const CShapeChange>(changes.begin(), changes.size()));
    // Without this, the next hit test could answer from the path's former shape.
    InvalidatePathHitCache();
}

void TPathTool::MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent& event) {
    PathHit hit;
    if (!HitTestAtViewPoint(view, point, hit))
        PressOffPath(view, event);
    else if (hit.part == PathHit::kAnchor)
        PressOnAnchor(view, event, hit);
    else if (hit.part == PathHit::kSegment)
        PressOnSegment(view, event, hit);
    else
        PressOnHandle(view, event, hit);
}

TTool& TPathTool::ToolAtPoint(TImageView& view, VPoint point) {
    PathHit hit;
    if (!HitTestAtViewPoint(view, point, hit)) return ToolOffPath(view, point);
    if (hit.part == PathHit::kAnchor) return ToolOverAnchor(view, point, hit);
    if (hit.part == PathHit::kSegment) return ToolOverSegment(view, point, hit);
    return ToolOverHandle(view, point, hit);
}

TTool& TPathTool::ToolOverAnchor(TImageView&, VPoint, const PathHit&) {
    return GetPathArrowTool();
}

TTool& TPathTool::ToolOverHandle(TImageView&, VPoint, const PathHit&) {
    return GetPathArrowTool();
}

TTool& TPathTool::ToolOverSegment(TImageView&, VPoint, const PathHit&) {
    return GetPathArrowTool();
}

TTool& TPathTool::ToolOffPath(TImageView& view, VPoint point) {
    const TPath* const path = view.GetShownPath();
    if ((!path || path->IsEmpty()) && view.Document().HasSelection()) {
        TTool& over = TSelectionTool::ToolAtPoint(view, point);
        // If the inherited lookup answers this very tool, the path arrow is used instead.
        if (&over != this) return over;
    }
    return GetPathArrowTool();
}

}  // namespace kv
