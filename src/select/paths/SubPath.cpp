/*
 * Keeps the knots of a subpath and does the geometry, selection and visibility work on them.
 * Points count 1/32 pixel, and a knot carries two boxes, one around each handle and the anchor,
 * from which the bounds of segments and of the whole subpath are put together. Selection lives in
 * knot flags, but the queries for a whole subpath also need handlesShown to be set. Clamping works
 * against a box shared by the whole program, so SetKnotBox has to run for the right image before
 * ClampKnot does. Code that alters the knots marks the bounds dirty, and GetBounds works them out
 * again when next asked.
 */
#include <cmath>

#include "document/ImageDocument.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/PathSuite.h"
#include "platform/base/Errors.h"
#include "select/paths/Path.h"

namespace kv {
namespace {

// The same box twice, here in 1/32 pixel and below in pixels: 16 * 32 = 512. SetKnotBox has to set
// both, since Transform clamps against one and then the other.
VRect knotBox{-512, -512, 512, 512};
RealRect realKnotBox{-16, -16, 16, 16};

// Grown by one on each side, so that a handle lying on its anchor, or straight above or beside it,
// still has a box with an area.
VRect SpannedBy(VPoint a, VPoint b) {
    return VRect::FromCorners(a, b).Inset(-1);
}

// A Bezier curve stays within the hull of its four control points, so this box holds all of it,
// though often with room to spare.
VRect CubicBox(const Cubic& c) {
    VRect box = VRect::At(c[0], {});
    for (const VPoint p : c) box = ComputeRectUnion(box, VRect::At(p, {}));
    return box;
}

// Adding one before the shift rounds halves up, for negative values too: 3 and 4 give 4, -3 and -4
// give -3.
VPoint Average(VPoint a, VPoint b) {
    return {(a.v + b.v + 1) >> 1, (a.h + b.h + 1) >> 1};
}

VPoint Average3(VPoint a, VPoint b, VPoint c) {
    return {(a.v + 2 * b.v + c.v + 2) >> 2, (a.h + 2 * b.h + c.h + 2) >> 2};
}

// The curve's point at its middle, with weights 1, 3, 3 and 1 over 8. It is rounded once, from the
// control points themselves: 0, 10, 20 and 30 give (120 + 4) >> 3 = 15.
VPoint Average4(VPoint a, VPoint b, VPoint c, VPoint d) {
    return {(a.v + 3 * b.v + 3 * c.v + d.v + 4) >> 3, (a.h + 3 * b.h + 3 * c.h + d.h + 4) >> 3};
}

// De Casteljau's split at the middle. Both halves hold the very same middle point, so rounding
// opens no gap between them.
std::array<Cubic, 2> Halve(const Cubic& c) {
    const VPoint middle = Average4(c[0], c[1], c[2], c[3]);
    return {Cubic{c[0], Average(c[0], c[1]), Average3(c[0], c[1], c[2]), middle},
            Cubic{middle, Average3(c[1], c[2], c[3]), Average(c[2], c[3]), c[3]}};
}

// Returns whether the point had to move, which lets ClampKnot use it on a copy as a test for lying
// outside.
bool ClampPoint(VPoint& p, const VRect& box) {
    const VPoint old = p;
    p.v = std::clamp(p.v, box.top, box.bottom);
    p.h = std::clamp(p.h, box.left, box.right);
    return p != old;
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp has to come before the
// cast, as converting a double that does not fit an int is undefined.
int RoundAway(double value) {
    return int(std::clamp(std::round(value), double(INT32_MIN), double(INT32_MAX)));
}

RealPoint ToPixels(VPoint p) {
    return {p.v / 32.0, p.h / 32.0};
}

}  // namespace

Knot MakeKnot(VPoint before, VPoint anchor, VPoint after, uint16_t flags) {
    Knot knot;
    SetKnotPoints(knot, before, anchor, after);
    knot.flags = flags;
    return knot;
}

// Points and boxes have to change together, or bounds and hit tests would go by the old position.
// The flags are left alone.
void SetKnotPoints(Knot& knot, VPoint before, VPoint anchor, VPoint after) {
    knot.before = before;
    knot.anchor = anchor;
    knot.after = after;
    knot.beforeBounds = SpannedBy(before, anchor);
    knot.afterBounds = SpannedBy(anchor, after);
}

// Flags do not count, and the boxes need no test since they follow from the points.
bool KnotsEqual(const Knot& a, const Knot& b) {
    return a.before == b.before && a.anchor == b.anchor && a.after == b.after;
}

// Bits other than the ones handled here are dropped from the result.
uint16_t SwapKnotSideFlags(uint16_t flags) {
    uint16_t swapped = flags & (kKnotVisible | kKnotSelected | kKnotLinked);
    if (flags & kAfterHandleShown) swapped |= kBeforeHandleShown;
    if (flags & kBeforeHandleShown) swapped |= kAfterHandleShown;
    if (flags & kAfterSegmentVisible) swapped |= kBeforeSegmentVisible;
    if (flags & kBeforeSegmentVisible) swapped |= kAfterSegmentVisible;
    return swapped;
}

void ReverseKnot(Knot& knot) {
    std::swap(knot.before, knot.after);
    std::swap(knot.beforeBounds, knot.afterBounds);
    knot.flags = SwapKnotSideFlags(knot.flags);
}

// The box reaches 16 image sizes each way from the origin, wherever the bounds themselves lie: an
// image 100 pixels high gets rows -51200 to 51200, which is 1600 pixels. Height and width may be
// at most 4194303, or 512 times the value no longer fits an int.
void SetKnotBox(const VRect& imageBounds) {
    const int h = imageBounds.Height(), w = imageBounds.Width();
    knotBox = {-512 * h, -512 * w, 512 * h, 512 * w};
    realKnotBox = {-16.0 * h, -16.0 * w, 16.0 * h, 16.0 * w};
}

void SetKnotBoxFromDocument(const TImageDocument& document) {
    SetKnotBox(document.GetImageBounds());
}

// The anchor is clamped first and its handles move along with it, which keeps the curve's shape at
// the knot. A handle that is still outside is then cut along its line to the anchor, so it gets
// shorter but keeps its direction. With the right edge at 512, an anchor at 600 moves by -88, and
// its handle at 700 goes to 612 and is then cut back to the edge.
void ClampKnot(Knot& knot) {
    VPoint anchor = knot.anchor;
    ClampPoint(anchor, knotBox);
    const VPoint shift = anchor - knot.anchor;
    VPoint before = knot.before + shift, after = knot.after + shift;
    // The clamped copy serves only as a test and is thrown away; clamping the handle itself would
    // turn it.
    if (VPoint inside = before; ClampPoint(inside, knotBox))
        before = ClipSegmentToVRect(knotBox, before, anchor);
    if (VPoint inside = after; ClampPoint(inside, knotBox))
        after = ClipSegmentToVRect(knotBox, after, anchor);
    SetKnotPoints(knot, before, anchor, after);
}

namespace {

// The same on real points in pixels.
void ClampRealKnot(RealPoint& before, RealPoint& anchor, RealPoint& after) {
    const RealRect& box = realKnotBox;
    const RealPoint clamped{std::clamp(anchor.v, box.top, box.bottom),
                            std::clamp(anchor.h, box.left, box.right)};
    const RealPoint shift = clamped - anchor;
    anchor = clamped;
    before += shift;
    after += shift;
    const auto outside = [&](RealPoint p) {
        return p.v < box.top || p.v > box.bottom || p.h < box.left || p.h > box.right;
    };
    if (outside(before)) before = ClipSegmentToRealRect(box, before, anchor);
    if (outside(after)) after = ClipSegmentToRealRect(box, after, anchor);
}

}  // namespace

// Geometry of segments

std::vector<Cubic> SplitMonotone(const Cubic& segment) {
    // Pieces that run one way in both directions are what PieceTouchesRect needs to stop early. On
    // a curve that doubles back, the middle could fall on an end with a wide detour in between.
    return SplitCurvesAtHorizontalExtrema(SplitCurvesAtVerticalExtrema({segment}));
}

bool PieceTouchesRect(const Cubic& piece, const VRect& rect) {
    if (InsideInclusive(piece[0], rect) || InsideInclusive(piece[3], rect)) return true;
    // Halving down to 30 levels at most; the depth bounds the stack.
    struct Entry {
        Cubic piece;
        int depth;
    };
    std::vector<Entry> stack{{piece, 0}};
    while (!stack.empty()) {
        const Entry top = stack.back();
        stack.pop_back();
        // The box holds the whole piece, so a piece whose box misses the rectangle cannot touch
        // it.
        if (!Meet(CubicBox(top.piece), rect)) continue;
        // A piece still undecided after 30 halvings counts as touching.
        if (top.depth >= 30) return true;
        const std::array<Cubic, 2> halves = Halve(top.piece);
        const VPoint split = halves[0][3];
        if (InsideInclusive(split, rect)) return true;
        // The middle has been rounded onto an end, so halving no longer gets anywhere, and neither
        // end of the piece was found inside.
        if (split == top.piece[0] || split == top.piece[3]) continue;
        stack.push_back({halves[0], top.depth + 1});
        stack.push_back({halves[1], top.depth + 1});
    }
    return false;
}

bool SegmentTouchesRect(const Cubic& segment, const VRect& rect) {
    for (const Cubic& piece : SplitMonotone(segment))
        if (PieceTouchesRect(piece, rect)) return true;
    return false;
}

// Storage

int TSubPath::NextIndex(int index) const {
    if (index + 1 < Count()) return index + 1;
    return closed && Count() > 0 ? 0 : -1;
}

int TSubPath::PreviousIndex(int index) const {
    if (index > 0) return index - 1;
    return closed && Count() > 0 ? Count() - 1 : -1;
}

// For the last knot of an open subpath, the curve returns to that knot instead of reading past the
// end.
Cubic TSubPath::Segment(int index) const {
    const Knot& first = At(index);
    const Knot& second = At(NextIndex(index) < 0 ? index : NextIndex(index));
    return {first.anchor, first.after, second.before, second.anchor};
}

// The two boxes hold all four control points, and so the curve.
VRect TSubPath::SegmentBounds(int index) const {
    const int next = NextIndex(index) < 0 ? index : NextIndex(index);
    return ComputeRectUnion(At(index).afterBounds, At(next).beforeBounds);
}

// The clamp keeps a negative count from turning into a huge size_t, and a large one from reserving
// more than a subpath may hold.
void TSubPath::Reserve(int count) {
    knots.reserve(size_t(std::clamp(count, 0, kMaxKnots)));
}

void TSubPath::InsertKnot(int index, const Knot& knot) {
    // Checked before anything changes, so a full subpath stays as it was. An index outside the
    // range is clamped, so one past the end appends.
    if (Count() >= kMaxKnots) RaiseFailure(kErrRegionTooLarge);
    // Room grows by 64 knots at a time. References to knots do not outlive a call that moves the
    // storage.
    if (knots.size() == knots.capacity()) knots.reserve(knots.size() + 64);
    knots.insert(knots.begin() + std::clamp(index, 0, Count()), knot);
    boundsDirty = true;
}

void TSubPath::DeleteKnot(int index) {
    if (index < 0 || index >= Count()) return;
    knots.erase(knots.begin() + index);
    boundsDirty = true;
}

Owned<TSubPath> TSubPath::Copy() const {
    Owned<TSubPath> copy = New<TSubPath>(closed);
    copy->knots.assign(knots.begin(), knots.end());
    copy->handlesShown = handlesShown;
    copy->savedHandlesShown = savedHandlesShown;
    return copy;
}

// Turning the order round is not enough: the handles of each knot have to change sides as well, or
// the curves would take another shape.
void TSubPath::Reverse() {
    std::reverse(knots.begin(), knots.end());
    for (Knot& knot : knots) ReverseKnot(knot);
    boundsDirty = true;
}

void TSubPath::AppendKnots(const TSubPath& source, bool reversed) {
    // The sum is taken in 64 bits so that it cannot overflow, and the limit is tested before any
    // knot is added.
    if (int64_t{Count()} + source.Count() > kMaxKnots) RaiseFailure(kErrRegionTooLarge);
    const std::vector<Knot> copies = source.knots;  // the source may be this subpath
    knots.reserve(knots.size() + copies.size());
    if (reversed) {
        // Walks the copies from the last and turns each one, which gives the knots that Reverse
        // would, without touching the source.
        for (auto knot = copies.rbegin(); knot != copies.rend(); ++knot) {
            knots.push_back(*knot);
            ReverseKnot(knots.back());
        }
    } else {
        knots.insert(knots.end(), copies.begin(), copies.end());
    }
    boundsDirty = true;
}

void TSubPath::Transform(const VRect& imageBounds, const AffineTransform& transform) {
    // This changes the box for the whole program, and it stays so after the call.
    SetKnotBox(imageBounds);
    const auto back = [](RealPoint p) { return VPoint{RoundAway(p.v * 32), RoundAway(p.h * 32)}; };
    for (Knot& knot : knots) {
        RealPoint before = TransformRealPoint(transform, ToPixels(knot.before));
        RealPoint anchor = TransformRealPoint(transform, ToPixels(knot.anchor));
        RealPoint after = TransformRealPoint(transform, ToPixels(knot.after));
        // Clamped while still real numbers: a strongly enlarged handle would otherwise run into
        // RoundAway's limits, which cut v and h separately and so bend its direction.
        ClampRealKnot(before, anchor, after);
        const uint16_t flags = knot.flags;
        SetKnotPoints(knot, back(before), back(anchor), back(after));
        ClampKnot(knot);
        knot.flags = flags;
    }
    boundsDirty = true;
}

// The result is kept until boundsDirty is set again. It covers the outer handles of an open
// subpath too, so it may reach beyond the drawn curve.
VRect TSubPath::GetBounds() const {
    if (boundsDirty) {
        bounds = knots.empty() ? VRect{} : knots.front().afterBounds;
        for (const Knot& knot : knots)
            bounds = ComputeRectUnion(bounds, ComputeRectUnion(knot.afterBounds, knot.beforeBounds));
        boundsDirty = false;
    }
    return bounds;
}

bool TSubPath::TouchesRect(const VRect& rect) const {
    return !knots.empty() && Meet(GetBounds(), rect);
}

// Selection and visibility

bool TSubPath::KnotSelected(int index) const {
    return index >= 0 && index < Count() && At(index).Has(kKnotSelected);
}

// The last knot of an open subpath starts no segment, so its index gives false.
bool TSubPath::SegmentSelected(int index) const {
    if (index < 0 || index >= SegmentCount()) return false;
    return At(index).Has(kKnotSelected | kAfterHandleShown) &&
           At(NextIndex(index)).Has(kKnotSelected | kBeforeHandleShown);
}

// Counts no further than two, which is enough to tell none, one and several apart: seven selected
// knots give 2.
int TSubPath::CountSelectedKnots() const {
    if (!handlesShown) return 0;
    int count = 0;
    for (const Knot& knot : knots)
        if (knot.Has(kKnotSelected) && ++count == 2) break;
    return count;
}

bool TSubPath::AnySegmentSelected() const {
    if (!handlesShown) return false;
    for (int index = 0; index < SegmentCount(); ++index)
        if (SegmentSelected(index)) return true;
    return false;
}

bool TSubPath::HasSelection() const {
    return handlesShown && (CountSelectedKnots() > 0 || AnySegmentSelected());
}

// True for a subpath without knots as long as handlesShown is set.
bool TSubPath::AllKnotsSelected() const {
    return handlesShown &&
           std::all_of(knots.begin(), knots.end(), [](const Knot& knot) { return knot.Has(kKnotSelected); });
}

// Only adds flags. Until handlesShown is set as well, CountSelectedKnots still gives 0.
void TSubPath::SelectKnot(int index, bool withHandles) {
    if (index < 0 || index >= Count()) return;
    knots[size_t(index)].flags |=
        withHandles ? kKnotSelected | kAfterHandleShown | kBeforeHandleShown : kKnotSelected;
}

// A knot that already shows the handle of its other segment becomes selected instead of showing
// both. Selecting segment 0 shows knot 1's before handle; selecting segment 1 then clears that
// flag and selects knot 1, which now stands for both sides.
void TSubPath::SelectSegment(int index) {
    if (index < 0 || index >= SegmentCount()) return;
    Knot& first = knots[size_t(index)];
    if (!first.Has(kKnotSelected | kAfterHandleShown)) {
        if (first.Has(kBeforeHandleShown)) {
            first.flags = uint16_t((first.flags & ~kBeforeHandleShown) | kKnotSelected);
        } else {
            first.flags |= kAfterHandleShown;
        }
    }
    Knot& second = knots[size_t(NextIndex(index))];
    if (!second.Has(kKnotSelected | kBeforeHandleShown)) {
        if (second.Has(kAfterHandleShown)) {
            second.flags = uint16_t((second.flags & ~kAfterHandleShown) | kKnotSelected);
        } else {
            second.flags |= kBeforeHandleShown;
        }
    }
}

void TSubPath::SelectAllKnots() {
    for (Knot& knot : knots)
        knot.flags = uint16_t((knot.flags | kKnotSelected) & ~(kAfterHandleShown | kBeforeHandleShown));
    handlesShown = true;
}

void TSubPath::Deselect() {
    for (Knot& knot : knots)
        knot.flags &= uint16_t(~(kKnotSelected | kAfterHandleShown | kBeforeHandleShown));
    handlesShown = false;
}

// Adds to the selection that is there. With whole set, the first knot or segment found is enough
// to select all knots. Otherwise knots inside are selected first, and then segments that touch the
// area show handles at those ends whose knot is not selected, so the knots have to come first.
void TSubPath::SelectInRect(const VRect& area, bool whole) {
    const VRect rect{area.top, area.left, area.bottom + 1, area.right + 1};
    bool hit = false;
    for (Knot& knot : knots) {
        if (!InsideInclusive(knot.anchor, rect)) continue;
        hit = true;
        if (whole) break;
        knot.flags = uint16_t((knot.flags | kKnotSelected) & ~(kAfterHandleShown | kBeforeHandleShown));
    }
    if (!hit || !whole) {
        for (int index = 0; index < SegmentCount(); ++index) {
            // The boxes are compared first, as splitting and halving a curve costs far more.
            if (!Meet(SegmentBounds(index), rect) || !SegmentTouchesRect(Segment(index), rect)) continue;
            hit = true;
            if (whole) break;
            Knot& first = knots[size_t(index)];
            Knot& second = knots[size_t(NextIndex(index))];
            if (!first.Has(kKnotSelected)) first.flags |= kAfterHandleShown;
            if (!second.Has(kKnotSelected)) second.flags |= kBeforeHandleShown;
        }
    }
    if (hit && whole) SelectAllKnots();
    if (hit && !whole) handlesShown = true;
}

void TSubPath::HideKnot(int index) {
    if (index >= 0 && index < Count()) knots[size_t(index)].flags &= uint16_t(~kKnotShown);
}

// A segment is recorded at both ends, so both flags are cleared together.
void TSubPath::HideSegment(int index) {
    if (index < 0 || index >= SegmentCount()) return;
    knots[size_t(index)].flags &= uint16_t(~kAfterSegmentVisible);
    knots[size_t(NextIndex(index))].flags &= uint16_t(~kBeforeSegmentVisible);
}

void TSubPath::RestoreVisibility() {
    handlesShown = savedHandlesShown;
    for (Knot& knot : knots) knot.flags |= kKnotShown;
}

void TSubPath::ClearKnotMarks() {
    for (Knot& knot : knots) knot.flags &= uint16_t(~kKnotMarks);
}

// When nothing is hidden, this returns false and leaves the area untouched. A change in whether
// handles show affects the whole subpath, so its full bounds are given.
bool TSubPath::HiddenPartsBounds(VRect& area) const {
    if (savedHandlesShown != handlesShown) {
        area = GetBounds();
        return true;
    }
    bool any = false;
    const auto add = [&](const VRect& rect) {
        area = any ? ComputeRectUnion(area, rect) : rect;
        any = true;
    };
    for (int index = 0; index < Count(); ++index) {
        const Knot& knot = At(index);
        if (!knot.Has(kKnotVisible) || !knot.Has(kBeforeSegmentVisible)) {
            add(knot.beforeBounds);
            // A segment's bounds are shared between two knots, so the neighbour's box is needed to
            // cover it.
            if (const int previous = PreviousIndex(index); previous >= 0) add(At(previous).afterBounds);
        }
        if (!knot.Has(kKnotVisible) || !knot.Has(kAfterSegmentVisible)) {
            add(knot.afterBounds);
            if (const int next = NextIndex(index); next >= 0) add(At(next).beforeBounds);
        }
    }
    return any;
}

// Only rows limit the work; columns stay open because what lies to the left still decides whether
// a pixel is inside. With four sub-samples to a pixel, table row 8 is at 8 * 32 / 4 = 64, and the
// extra row on each side errs on the wide side. The column limits are halved so that their
// difference still fits 32 bits.
void TSubPath::AddEdges(EdgeTable& edges) const {
    if (knots.empty()) return;
    // The table's rows are in sub-samples; these are its rows in 1/32 pixel.
    const VRect rows{FloorDivide(edges.bounds.top * kSubPixelsPerPixel, edges.factor.v) - 1, INT32_MIN / 2,
                     CeilingDivide(edges.bounds.bottom * kSubPixelsPerPixel, edges.factor.v) + 1,
                     INT32_MAX / 2};
    if (!Meet(GetBounds(), rows)) return;
    for (int index = 0; index < SegmentCount(); ++index)
        if (Meet(SegmentBounds(index), rows)) PathSuite::AddCurveSegmentEdges(edges, Segment(index));
    // A fill needs a closed outline, so an open subpath gets a straight line from its last anchor
    // back to its first.
    if (!closed) {
        const VPoint closing[] = {knots.back().anchor, knots.front().anchor};
        PathSuite::AddPolylineEdges(edges, closing, true);
    }
}

}  // namespace kv
