/*
 * Keeps a path's chain of subpaths, draws it and finds what lies under a point. The chain owns the
 * subpaths, and the queries mostly work on the borrowed pointers that NonEmptySubPaths or
 * WorkingSubPaths hand out. Methods that take subpaths out of the chain also tell the path tools,
 * which remember subpaths of their own, to forget them. The transformed copies form a second chain
 * that is swapped with the first, so that drawing and hit testing work on the copies without
 * knowing of it.
 */
#include "select/paths/Path.h"

#include <algorithm>
#include <unordered_map>

#include "engine/geometry/SubPixel.h"
#include "engine/suites/PathSuite.h"

namespace kv {
namespace {

// Shared by the whole program and read by NewPath when a path is made; a change leaves existing
// paths as they are.
bool defaultWindingFill = false;

// Rows of the marks, the leftmost pixel in the top bit.
constexpr MarkPattern kLoneKnotMark{0x00, 0x44, 0x28, 0x10, 0x28, 0x44, 0x00};
constexpr MarkPattern kKnotMark{0x00, 0x7C, 0x44, 0x44, 0x44, 0x7C, 0x00};
constexpr MarkPattern kSelectedKnotMark{0x00, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C, 0x00};
constexpr MarkPattern kHandleMark{0x00, 0x10, 0x38, 0x7C, 0x38, 0x10, 0x00};

// Both knots of a segment carry a flag for it, and either can hide it. The index must be below
// SegmentCount, since NextIndex gives -1 past the end of an open subpath.
bool SegmentVisible(const TSubPath& subPath, int index) {
    return subPath.At(index).Has(kAfterSegmentVisible) &&
           subPath.At(subPath.NextIndex(index)).Has(kBeforeSegmentVisible);
}

void DrawSegments(const TSubPath& subPath, const MaskPort& port, const VRect& clip, const VRect& area) {
    if (!subPath.TouchesRect(area)) return;
    for (int index = 0; index < subPath.SegmentCount(); ++index)
        if (SegmentVisible(subPath, index) && Meet(subPath.SegmentBounds(index), area))
            PathSuite::DrawCurveSegment(port, clip, subPath.Segment(index));
}

void DrawHandles(const TSubPath& subPath, const MaskPort& port, const VRect& clip, const VRect& area) {
    if (!subPath.handlesShown) return;
    for (const Knot& knot : subPath.Knots()) {
        if (!knot.Has(kKnotVisible)) continue;
        const auto handle = [&](VPoint end, uint16_t shown, uint16_t segment, const VRect& bounds) {
            // HitTest applies the same conditions to handles, so that one that is not drawn cannot
            // be hit. Change the two together.
            if (!knot.Has(shown) || !knot.Has(segment) || end == knot.anchor || !Meet(bounds, area)) return;
            const VPoint line[] = {end, knot.anchor};
            PathSuite::DrawPolyline(port, clip, line, true);
            PathSuite::DrawMark(port, end, kHandleMark, kHandleMark);
        };
        handle(knot.before, kBeforeHandleShown, kBeforeSegmentVisible, knot.beforeBounds);
        handle(knot.after, kAfterHandleShown, kAfterSegmentVisible, knot.afterBounds);
    }
}

void DrawAnchors(const TSubPath& subPath, const MaskPort& port, const VRect& area) {
    if (!subPath.handlesShown) {
        // An open subpath of one knot has no segment to draw, so without this mark nothing of it
        // would show.
        if (subPath.Count() == 1 && !subPath.closed)
            PathSuite::DrawMark(port, subPath.At(0).anchor, kLoneKnotMark, kLoneKnotMark);
        return;
    }
    for (const Knot& knot : subPath.Knots()) {
        if (!knot.Has(kKnotVisible) || !InsideInclusive(knot.anchor, area)) continue;
        // The hollow mark clears what it surrounds, so that the curve does not run through it.
        PathSuite::DrawMark(port, knot.anchor, knot.Has(kKnotSelected) ? kSelectedKnotMark : kKnotMark,
                            kSelectedKnotMark);
    }
}

// Takes the candidate when it is strictly nearer than the tolerance, which then shrinks to its distance.
bool NearPoint(VPoint candidate, VPoint point, int& tolerance, VRect& testRect) {
    // The differences are taken in 64 bits, so that coordinates far apart cannot overflow.
    const int64_t dv = std::abs(int64_t{candidate.v} - point.v),
                  dh = std::abs(int64_t{candidate.h} - point.h);
    // The distance below is never less than the larger difference, so this early way out gives the
    // same answer.
    if (dv >= tolerance || dh >= tolerance) return false;
    // Approximates the length without a root: the larger difference plus about half the smaller.
    // For 6 and 4 it is 10 - 2 = 8, where the true length is about 7.2. A tolerance of 9 accepts
    // that and becomes 8; a tolerance of 8 rejects it.
    const int64_t distance = dv + dh - (std::min(dv, dh) >> 1);
    if (distance >= tolerance) return false;
    tolerance = int(distance);
    testRect = VRect{point.v - tolerance, point.h - tolerance, point.v + tolerance, point.h + tolerance};
    return true;
}

}  // namespace

bool DefaultWindingFill() {
    return defaultWindingFill;
}

void SetDefaultWindingFill(bool winding) {
    defaultWindingFill = winding;
}

TPath::TPath(std::string name, bool windingFill) : name(std::move(name)) {
    TPolygon::SetFillRule(windingFill ? FillRule::winding : FillRule::evenOdd);
}

Owned<TPath> NewPath(std::string name) {
    return New<TPath>(std::move(name), DefaultWindingFill());
}

void TPath::Destroy() {
    RemoveAllSubPaths();  // the pen lets go of them
    transformed.clear();
    InvalidatePathHitCache();
    TPolygon::Destroy();
}

// The chain

std::vector<TSubPath*> TPath::NonEmptySubPaths() const {
    // The pointers stay good only while the chain keeps the subpaths. The chain must hold no null
    // entry, since the entries are dereferenced here and elsewhere without a test.
    std::vector<TSubPath*> result;
    for (const Owned<TSubPath>& subPath : subPaths)
        if (!subPath->IsEmpty()) result.push_back(subPath.get());
    return result;
}

std::vector<TSubPath*> TPath::WorkingSubPaths() const {
    std::vector<TSubPath*> all = NonEmptySubPaths(), shown;
    std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
                 [](const TSubPath* subPath) { return subPath->handlesShown; });
    return shown.empty() ? all : shown;
}

void TPath::InsertSubPath(Owned<TSubPath> subPath) {
    subPaths.insert(subPaths.begin(), std::move(subPath));
}

void TPath::InsertSubPathAt(Owned<TSubPath> subPath, size_t place) {
    // A place past the end appends: 7 in a chain of three goes in at 3. A negative number turned
    // into size_t is huge and so also lands at the end.
    subPaths.insert(subPaths.begin() + std::ptrdiff_t(std::min(place, subPaths.size())), std::move(subPath));
}

int TPath::PlaceOfSubPath(const TSubPath& subPath) const {
    const auto place = std::find(subPaths.begin(), subPaths.end(), &subPath);
    return place == subPaths.end() ? -1 : int(place - subPaths.begin());
}

Owned<TSubPath> TPath::UnlinkSubPath(TSubPath& subPath) {
    const auto place = std::find(subPaths.begin(), subPaths.end(), &subPath);
    if (place == subPaths.end()) return nullptr;
    // Ownership moves here first, so that the subpath outlives its entry and still exists when the
    // tools are told to forget it.
    Owned<TSubPath> taken = std::move(*place);
    subPaths.erase(place);
    ForgetCurrentSubPath(subPath);
    InvalidatePathHitCache();
    return taken;
}

std::vector<Owned<TSubPath>> TPath::UnlinkSubPaths(const std::vector<TSubPath*>& wanted,
                                                   std::vector<int>& places) {
    // The map lets one walk of the chain find all the places. For a chain A, B, C and the request
    // C, A, C, the places are 2, 0, 2, the result is C, A, null, and B stays. A subpath that the
    // chain does not hold gets -1 and null.
    std::unordered_map<const TSubPath*, int> placeOf;
    placeOf.reserve(wanted.size());
    for (const TSubPath* subPath : wanted) placeOf.emplace(subPath, -1);
    for (size_t place = 0; place < subPaths.size(); ++place) {
        const auto found = placeOf.find(subPaths[place].get());
        if (found != placeOf.end() && found->second < 0) found->second = int(place);
    }
    places.clear();
    for (const TSubPath* subPath : wanted) places.push_back(placeOf[subPath]);
    std::vector<Owned<TSubPath>> taken;
    for (TSubPath* subPath : wanted) {
        // Asked for twice, a subpath is unlinked once, as when it is looked for again.
        int& place = placeOf[subPath];
        // Moving out leaves an empty entry behind, so the places found earlier stay valid until
        // all the empty entries are erased together below.
        taken.push_back(place < 0 ? nullptr : std::move(subPaths[size_t(place)]));
        place = -1;
    }
    std::erase_if(subPaths, [](const Owned<TSubPath>& subPath) { return !subPath; });
    for (const Owned<TSubPath>& subPath : taken)
        if (subPath) ForgetCurrentSubPath(*subPath);
    InvalidatePathHitCache();
    return taken;
}

void TPath::InsertSubPathsAt(std::vector<std::pair<int, Owned<TSubPath>>> placed) {
    // The merge below runs forward through the places and needs them ascending. Null results of
    // UnlinkSubPaths must be left out by the caller, as they would enter the chain.
    std::ranges::stable_sort(placed, {}, &std::pair<int, Owned<TSubPath>>::first);
    std::deque<Owned<TSubPath>> merged;
    size_t next = 0;
    for (auto& [place, subPath] : placed) {
        // Those of no place come first, and so go in at the end of the chain as it was.
        if (place < 0) {
            subPaths.push_back(std::move(subPath));
            continue;
        }
        // Places count in the finished chain. Putting X at 1 and Y at 3 into A, B, C copies A,
        // adds X, copies B, adds Y and ends with C: A, X, B, Y, C.
        while (merged.size() < size_t(place) && next < subPaths.size())
            merged.push_back(std::move(subPaths[next++]));
        merged.push_back(std::move(subPath));
    }
    while (next < subPaths.size()) merged.push_back(std::move(subPaths[next++]));
    subPaths = std::move(merged);
}

bool TPath::Holds(const TSubPath& subPath) const {
    return std::find(subPaths.begin(), subPaths.end(), &subPath) != subPaths.end();
}

void TPath::RemoveAllSubPaths() {
    // The tools are told before the chain is cleared, while the subpaths still exist.
    for (const Owned<TSubPath>& subPath : subPaths) ForgetCurrentSubPath(*subPath);
    subPaths.clear();
    InvalidatePathHitCache();
}

void TPath::RemoveEmptySubPaths() {
    std::erase_if(subPaths, [](const Owned<TSubPath>& subPath) {
        if (!subPath->IsEmpty()) return false;
        // Must happen inside the test, because the subpath is destroyed once erase_if drops its
        // entry.
        ForgetCurrentSubPath(*subPath);
        return true;
    });
}

void TPath::Compact() {
    RemoveEmptySubPaths();
    for (const Owned<TSubPath>& subPath : subPaths) subPath->Compact();
}

// Inserting each copy at the front is what reverses the order. The fill rule is carried over;
// empty subpaths and transformed copies are not.
Owned<TPath> TPath::Copy(std::string newName) const {
    Owned<TPath> copy = New<TPath>(std::move(newName), WindingFill());
    for (TSubPath* subPath : NonEmptySubPaths()) copy->InsertSubPath(subPath->Copy());
    copy->Deselect();
    return copy;
}

// Queries

bool TPath::IsEmpty() const {
    return NonEmptySubPaths().empty();
}

// An open subpath of one knot has no length to stroke. If such subpaths are the only ones shown,
// the answer is false even when hidden ones could be stroked.
bool TPath::CanBeStroked() const {
    for (const TSubPath* subPath : WorkingSubPaths())
        if (subPath->closed || subPath->Count() > 1) return true;
    return false;
}

bool TPath::AnySubPathShown() const {
    return CountShownSubPaths() > 0;
}

// True for a path without knots, where AnySubPathShown is false.
bool TPath::AllSubPathsShown() const {
    for (const TSubPath* subPath : NonEmptySubPaths())
        if (!subPath->handlesShown) return false;
    return true;
}

int TPath::CountShownSubPaths() const {
    int count = 0;
    for (const TSubPath* subPath : NonEmptySubPaths())
        if (subPath->handlesShown && ++count == 2) break;
    return count;
}

int TPath::CountSelectedKnots() const {
    int count = 0;
    // Each subpath answers 2 at most, so the sum can reach 3, as with 1 + 2, and is cut back to 2.
    for (const TSubPath* subPath : NonEmptySubPaths())
        if ((count += subPath->CountSelectedKnots()) >= 2) return 2;
    return count;
}

bool TPath::HasSelection() const {
    for (const TSubPath* subPath : NonEmptySubPaths())
        if (subPath->HasSelection()) return true;
    return false;
}

void TPath::Deselect() {
    for (const Owned<TSubPath>& subPath : subPaths) subPath->Deselect();
}

void TPath::SelectInRect(const VRect& rect, bool whole) {
    for (TSubPath* subPath : NonEmptySubPaths()) subPath->SelectInRect(rect, whole);
}

// Each subpath has room for one saved state, so a second save overwrites the first.
void TPath::SaveAllHandlesShown() {
    for (const Owned<TSubPath>& subPath : subPaths) subPath->SaveHandlesShown();
}

void TPath::RestoreVisibility() {
    for (const Owned<TSubPath>& subPath : subPaths) subPath->RestoreVisibility();
}

void TPath::ClearKnotMarks() {
    for (const Owned<TSubPath>& subPath : subPaths) subPath->ClearKnotMarks();
}

// As a shape

VRect TPath::GetBounds() const {
    VRect bounds;
    // Lets the first subpath set the bounds outright, so that the rectangle's initial value is
    // never merged in. It is returned as it is when there are no knots.
    bool any = false;
    for (const TSubPath* subPath : NonEmptySubPaths()) {
        bounds = any ? ComputeRectUnion(bounds, subPath->GetBounds()) : subPath->GetBounds();
        any = true;
    }
    return bounds;
}

void TPath::DrawOutline(const MaskPort& port, const VRect& clip) const {
    // Takes the clip back from view pixels to the path's own coordinates, so that bounds can be
    // compared without scaling them. The outset of 4 view pixels is applied before the scaling,
    // and so covers the same width on screen at any zoom.
    const VRect area = ScaleRectBy(ScaleRect(OutsetBounds(Overlap(clip, port.Bounds())), kSubPixelsPerPixel),
                                   {-port.scale.v, -port.scale.h});
    const std::vector<TSubPath*> drawn = NonEmptySubPaths();
    // Three passes over all the subpaths, rather than one pass for each, keep the anchors above
    // the handles and curves of every subpath.
    for (const TSubPath* subPath : drawn) DrawSegments(*subPath, port, clip, area);
    for (const TSubPath* subPath : drawn) DrawHandles(*subPath, port, clip, area);
    for (const TSubPath* subPath : drawn) DrawAnchors(*subPath, port, area);
}

void TPath::DrawOutlineScaled(EdgeTable& edges) const {
    for (const TSubPath* subPath : WorkingSubPaths())
        if (subPath->closed || subPath->Count() > 1) subPath->AddEdges(edges);
}

// Hit testing

bool TPath::HitTest(PathHit& hit, int tolerance, VPoint point) {
    // Resets all the fields of an earlier hit; subPath stays null until take is called, and the
    // result is read from that.
    hit = {.path = this};
    VRect testRect{point.v - tolerance, point.h - tolerance, point.v + tolerance, point.h + tolerance};
    const std::vector<TSubPath*> candidates = NonEmptySubPaths();
    const auto take = [&](TSubPath* subPath, PathHit::Part part, int index, bool first, bool last) {
        hit.subPath = subPath;
        hit.part = part;
        hit.knotIndex = index;
        hit.isFirst = first;
        hit.isLast = last;
    };

    // The ends of open subpaths come first, even when their handles are not shown. The next pass
    // meets the same knots at the same distance, which is not strictly nearer, so isFirst and
    // isLast survive.
    for (TSubPath* subPath : candidates) {
        // An exact hit brings the tolerance to 0, and nothing can be nearer than that.
        if (tolerance <= 0) break;
        if (subPath->closed || !subPath->TouchesRect(testRect)) continue;
        const int count = subPath->Count();
        if (NearPoint(subPath->At(0).anchor, point, tolerance, testRect))
            take(subPath, PathHit::kAnchor, 0, true, count == 1);
        // A single knot was tested above and is already marked as both first and last.
        if (count > 1 && tolerance > 0 &&
            NearPoint(subPath->At(count - 1).anchor, point, tolerance, testRect))
            take(subPath, PathHit::kAnchor, count - 1, false, true);
    }
    for (TSubPath* subPath : candidates) {
        if (tolerance <= 0) break;
        if (!subPath->handlesShown || !subPath->TouchesRect(testRect)) continue;
        for (int index = 0; index < subPath->Count() && tolerance > 0; ++index) {
            const Knot& knot = subPath->At(index);
            if (knot.Has(kKnotVisible) && NearPoint(knot.anchor, point, tolerance, testRect))
                take(subPath, PathHit::kAnchor, index, false, false);
        }
    }
    // Handles replace an anchor only when strictly nearer, so a handle at the same distance loses
    // to it.
    for (TSubPath* subPath : candidates) {
        if (tolerance <= 0) break;
        if (!subPath->handlesShown || !subPath->TouchesRect(testRect)) continue;
        for (int index = 0; index < subPath->Count() && tolerance > 0; ++index) {
            const Knot& knot = subPath->At(index);
            if (!knot.Has(kKnotVisible)) continue;
            if (knot.Has(kBeforeHandleShown) && knot.Has(kBeforeSegmentVisible) &&
                knot.before != knot.anchor && NearPoint(knot.before, point, tolerance, testRect))
                take(subPath, PathHit::kBeforeHandle, index, false, false);
            if (knot.Has(kAfterHandleShown) && knot.Has(kAfterSegmentVisible) && knot.after != knot.anchor &&
                NearPoint(knot.after, point, tolerance, testRect))
                take(subPath, PathHit::kAfterHandle, index, false, false);
        }
    }
    // Segments are tried only when no knot or handle was within reach; otherwise a curve running
    // through an anchor could win over it. The tolerance is still the caller's at this point.
    if (!hit.subPath) {
        for (TSubPath* subPath : candidates) {
            if (tolerance <= 0 || !subPath->TouchesRect(testRect)) continue;
            for (int index = 0; index < subPath->SegmentCount() && tolerance > 0; ++index) {
                if (!SegmentVisible(*subPath, index) || !Meet(subPath->SegmentBounds(index), testRect))
                    continue;
                const Cubic segment = subPath->Segment(index);
                // Tests the curve itself before the nearest point is worked out; the bounds tested
                // above may touch where the curve does not.
                if (!SegmentTouchesRect(segment, testRect)) continue;
                const Fract parameter = NearestPointOnCurve(segment, point);
                // The last control point of the first part is the point on the curve at the
                // parameter.
                if (NearPoint(SplitCubicAt(segment, parameter)[0][3], point, tolerance, testRect)) {
                    take(subPath, PathHit::kSegment, index, false, false);
                    hit.curveParameter = FRAC2FIX(parameter);
                }
            }
        }
    }
    return hit.subPath != nullptr;
}

// Transformed copies

void TPath::MakeTransformedCopies(const VRect& imageBounds, const AffineTransform& transform) {
    // Copies are appended, so any left from before should be cleared first. If one fails, all
    // copies are dropped and the chain is left as it was.
    try {
        for (TSubPath* subPath : NonEmptySubPaths()) {
            Owned<TSubPath> copy = subPath->Copy();
            copy->Transform(imageBounds, transform);
            transformed.push_back(std::move(copy));  // in the same order, so that swapping keeps it
        }
    } catch (...) {
        ClearTransformedCopies();
        throw;
    }
}

void TPath::SwapTransformedCopies() {
    // The pen's subpath may belong to the chain that is about to be set aside. A second swap
    // brings the first chain back.
    ClearCurrentSubPath();
    std::swap(subPaths, transformed);
}

void TPath::ClearTransformedCopies() {
    // After a swap this drops the former subpaths, and the copies stay in the chain for good.
    transformed.clear();
}

VRect TPath::TransformedBounds() const {
    VRect bounds;
    bool any = false;
    for (const Owned<TSubPath>& subPath : transformed) {
        // MakeTransformedCopies leaves empty subpaths out, but after a swap this is the former
        // chain, which may hold some.
        if (subPath->IsEmpty()) continue;
        bounds = any ? ComputeRectUnion(bounds, subPath->GetBounds()) : subPath->GetBounds();
        any = true;
    }
    return bounds;
}

}  // namespace kv
