// Paths: named chains of subpaths, each an open or closed run of knots joined by cubic segments.
//
// Coordinates are in 1/32 pixel of the image. A path owns its subpaths; a subpath owns its knots. The
// document's path list owns its saved paths and each image view its work path.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/geometry/Cubic.h"
#include "engine/geometry/Transform.h"
#include "select/Shapes.h"

namespace kv {

class TImageDocument;

enum KnotFlags : uint16_t {
    kKnotVisible = 0x01,
    kKnotSelected = 0x02,      // both handles shown
    kAfterHandleShown = 0x04,  // the knot ends a selected segment on its leaving side
    kBeforeHandleShown = 0x08,
    kAfterSegmentVisible = 0x10,
    kBeforeSegmentVisible = 0x20,
    kKnotLinked = 0x40,   // its handles move together
    kKnotMarks = 0xFF80,  // scratch bits of the path tools
    kKnotShown = kKnotVisible | kAfterSegmentVisible | kBeforeSegmentVisible,
};

constexpr int kMaxKnots = 16000;  // in a subpath, as the path records can hold
constexpr int kMaxSavedPaths = 998;

struct Knot {
    VPoint before;  // the handle of the segment that ends here
    VPoint anchor;
    VPoint after;  // the handle of the segment that starts here
    // Spanned by the anchor and each handle, grown by 1: the segments lie within their handles' boxes.
    VRect beforeBounds;
    VRect afterBounds;
    uint16_t flags = 0;

    bool Has(uint16_t bits) const { return (flags & bits) != 0; }
};

Knot MakeKnot(VPoint before, VPoint anchor, VPoint after, uint16_t flags = kKnotShown);
void SetKnotPoints(Knot& knot, VPoint before, VPoint anchor, VPoint after);
bool KnotsEqual(const Knot& a, const Knot& b);
uint16_t SwapKnotSideFlags(uint16_t flags);  // drops the marks
void ReverseKnot(Knot& knot);

// The bounds of knots and segments are inclusive: rectangles whose edges touch meet, and a point on an edge
// lies inside.
inline bool Meet(const VRect& a, const VRect& b) {
    return a.top <= b.bottom && b.top <= a.bottom && a.left <= b.right && b.left <= a.right;
}
inline bool InsideInclusive(VPoint p, const VRect& r) {
    return r.top <= p.v && p.v <= r.bottom && r.left <= p.h && p.h <= r.right;
}

// No knot may lie outside 16 image sizes around the origin. Tools and transforms set it first.
void SetKnotBox(const VRect& imageBounds);
void SetKnotBoxFromDocument(const TImageDocument& document);
// Pulls the anchor into the box, handles following, and cuts handles back along their lines.
void ClampKnot(Knot& knot);

class TSubPath : public TObject {
public:
    explicit TSubPath(bool closed = false) : closed(closed) {}

    int Count() const { return int(knots.size()); }
    bool IsEmpty() const { return knots.empty(); }
    int SegmentCount() const { return closed ? Count() : std::max(Count() - 1, 0); }
    // Wraps on closed subpaths; -1 past the end of an open one.
    int NextIndex(int index) const;
    int PreviousIndex(int index) const;
    Cubic Segment(int index) const;  // from knot index to the next
    // The convex hull of the segment's control points lies within it.
    VRect SegmentBounds(int index) const;

    const Knot& At(int index) const { return knots[size_t(index)]; }
    // Changes mark the bounds as stale.
    Knot& Change(int index) {
        boundsDirty = true;
        return knots[size_t(index)];
    }
    const std::vector<Knot>& Knots() const { return knots; }

    void Reserve(int count);
    // Fails with kErrRegionTooLarge before the 16001st knot, with nothing moved.
    void InsertKnot(int index, const Knot& knot);
    void AppendKnot(const Knot& knot) { InsertKnot(Count(), knot); }
    void DeleteKnot(int index);
    void Compact() { knots.shrink_to_fit(); }
    Owned<TSubPath> Copy() const;
    void Reverse();
    void AppendKnots(const TSubPath& source, bool reversed);
    void Transform(const VRect& imageBounds, const AffineTransform& transform);
    void MarkChanged() { boundsDirty = true; }

    VRect GetBounds() const;
    bool TouchesRect(const VRect& rect) const;

    // Selection and visibility. Index operations answer false for an index outside the knots.
    bool KnotSelected(int index) const;
    bool SegmentSelected(int index) const;
    int CountSelectedKnots() const;  // 0, 1, or 2 for two or more
    bool AnySegmentSelected() const;
    bool HasSelection() const;
    bool AllKnotsSelected() const;
    void SelectKnot(int index, bool withHandles);
    void SelectSegment(int index);
    void SelectAllKnots();
    void Deselect();
    void SelectInRect(const VRect& rect, bool whole);
    void SetHandlesShown(bool shown) { handlesShown = shown; }
    void SaveHandlesShown() { savedHandlesShown = handlesShown; }
    void HideKnot(int index);
    void HideSegment(int index);
    void RestoreVisibility();
    void ClearKnotMarks();
    // What hiding or restoring would redraw. False when nothing.
    bool HiddenPartsBounds(VRect& bounds) const;

    // Filling treats open subpaths as closed.
    void AddEdges(EdgeTable& edges) const;

    bool closed = false;
    bool handlesShown = false;  // off: no anchors or handles are shown, and the subpath is not selected
    bool savedHandlesShown = false;
    double dabStep = 0;  // the length between dabs of a stroke, in 1/32 pixel
    int dabCount = 0;    // still to place

private:
    std::vector<Knot> knots;
    mutable VRect bounds;
    mutable bool boundsDirty = true;
};

// Monotone pieces of a segment, so that each can be tested against a rectangle.
std::vector<Cubic> SplitMonotone(const Cubic& segment);
bool SegmentTouchesRect(const Cubic& segment, const VRect& rect);
bool PieceTouchesRect(const Cubic& piece, const VRect& rect);

class TPath;

struct PathHit {
    enum Part : int16_t { kSegment = -1, kBeforeHandle = 0, kAnchor = 1, kAfterHandle = 2 };

    TPath* path = nullptr;
    TSubPath* subPath = nullptr;  // null when nothing was hit
    Part part = kAnchor;
    int knotIndex = 0;         // for a segment, its first knot
    Fixed curveParameter = 0;  // along a hit segment
    bool isFirst = false;      // the first knot of an open subpath
    bool isLast = false;       // its last knot, also of a one-knot subpath
};

class TPath : public TPolygon {
public:
    TPath(std::string name, bool windingFill);

    const std::string& Name() const { return name; }
    bool WindingFill() const { return GetFillRule() == FillRule::winding; }

    // The chain, first to last. Some subpaths may be empty for a while.
    const std::deque<Owned<TSubPath>>& SubPaths() const { return subPaths; }
    // The subpaths with knots.
    std::vector<TSubPath*> NonEmptySubPaths() const;
    // Those whose handles are shown when there are any, else all; none empty.
    std::vector<TSubPath*> WorkingSubPaths() const;
    void InsertSubPath(Owned<TSubPath> subPath);  // at the front of the chain
    void InsertSubPathAt(Owned<TSubPath> subPath, size_t place);
    // Its place in the chain, from the front; -1 when the path does not hold it.
    int PlaceOfSubPath(const TSubPath& subPath) const;
    Owned<TSubPath> UnlinkSubPath(TSubPath& subPath);
    // The same for many at once, in one walk of the chain: each place as PlaceOfSubPath gives it, taken
    // before any is unlinked, and each subpath as UnlinkSubPath gives it, in the order asked for.
    std::vector<Owned<TSubPath>> UnlinkSubPaths(const std::vector<TSubPath*>& wanted,
                                                std::vector<int>& places);
    // Puts each subpath at its place, as InsertSubPathAt would one after the other in order of the places
    // (a negative one at the end), in one walk of the chain.
    void InsertSubPathsAt(std::vector<std::pair<int, Owned<TSubPath>>> placed);
    bool Holds(const TSubPath& subPath) const;
    void RemoveAllSubPaths();
    void RemoveEmptySubPaths();
    void Compact();
    // In reverse order, deselected.
    Owned<TPath> Copy(std::string newName) const;

    bool IsEmpty() const;
    bool CanBeStroked() const;
    bool AnySubPathShown() const;
    bool AllSubPathsShown() const;
    int CountShownSubPaths() const;  // 0, 1, or 2 for two or more
    int CountSelectedKnots() const;  // the same
    bool HasSelection() const;

    void Deselect();
    void SelectInRect(const VRect& rect, bool whole);
    void SaveAllHandlesShown();
    void RestoreVisibility();
    void ClearKnotMarks();

    VRect GetBounds() const override;
    VRect OutsetBounds(const VRect& viewRect) const override { return viewRect.Inset(-4); }

    // The tolerance is in 1/32 pixel. Nearer candidates win, and of equal ones the first.
    bool HitTest(PathHit& hit, int tolerance, VPoint point);

    // For the transforms: copies that can be shown in place of the subpaths, and back.
    void MakeTransformedCopies(const VRect& imageBounds, const AffineTransform& transform);
    void SwapTransformedCopies();
    void ClearTransformedCopies();
    bool HasTransformedCopies() const { return !transformed.empty(); }
    VRect TransformedBounds() const;

protected:
    void DrawOutline(const MaskPort& port, const VRect& clip) const override;
    void DrawOutlineScaled(EdgeTable& edges) const override;
    void Destroy() override;

private:
    std::string name;
    std::deque<Owned<TSubPath>> subPaths;  // subpaths go in at the front
    std::deque<Owned<TSubPath>> transformed;
};

// With the default fill rule of new paths.
Owned<TPath> NewPath(std::string name);
bool DefaultWindingFill();
void SetDefaultWindingFill(bool winding);

// The path tools keep what they last hit and the pen's subpath; these tell them that paths changed.
void InvalidatePathHitCache();
void ForgetCurrentSubPath(const TSubPath& subPath);
void ClearCurrentSubPath();

}  // namespace kv
