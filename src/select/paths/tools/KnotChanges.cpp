/*
 * Describes edits of knots as lists that can be applied forwards and taken back, and gives the
 * overlay the area that an edit affects. A change holds old and new points with marks for the
 * parts that differ; its index counts in the subpath as the earlier changes of the list have left
 * it. Bounds are therefore taken before the list is applied, and undoing runs from its end. The
 * last hit test and the current subpath are kept once for the whole program, so code that alters
 * or removes paths has to clear them.
 */
#include "select/paths/tools/KnotChanges.h"

#include <map>

#include "document/ImageView.h"
#include "platform/base/Commands.h"
#include "platform/base/Errors.h"
#include "select/Overlay.h"

namespace kv {
namespace {

// A knot that comes in, by insertion or by undoing a deletion, starts visible but not selected.
constexpr uint16_t kArrivingKnotFlags = kKnotVisible | kAfterSegmentVisible | kBeforeSegmentVisible;

// Bottom and right lie one past the larger coordinate, so a single point still has an area: (5, 5)
// alone gives 5, 5, 6, 6.
VRect Span(VPoint a, VPoint b) {
    return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v) + 1, std::max(a.h, b.h) + 1};
}

VRect Extend(const VRect& rect, VPoint point) {
    return ComputeRectUnion(rect, Span(point, point));
}

int Previous(const TSubPath& subPath, int index) {
    if (index - 1 >= 0) return index - 1;
    return subPath.closed && subPath.Count() > 0 ? subPath.Count() - 1 : -1;
}

int Next(const TSubPath& subPath, int index) {
    if (index + 1 < subPath.Count()) return index + 1;
    return subPath.closed && subPath.Count() > 0 ? 0 : -1;
}

// An insertion names a knot that does not exist yet, so nothing is read at its index and the
// caller fills in the new points. Other changes need an existing knot and start with old and new
// alike. Insertions and deletions mark all three points, since the whole knot comes or goes.
void InitKnotChange(KnotChange& change, TSubPath& subPath, int index, bool inserted, bool deleted) {
    change.subPath = &subPath;
    change.knotIndex = index;
    change.inserted = inserted;
    change.deleted = deleted;
    change.oldClosed = change.newClosed = subPath.closed;
    if (!inserted) {
        const Knot& knot = subPath.At(index);
        change.oldPoints = change.newPoints = PointsOf(knot);
        change.oldLinked = change.newLinked = knot.Has(kKnotLinked);
    } else {
        change.showBeforeOnDo = change.selectOnDo = change.showAfterOnDo = true;
    }
    if (inserted || deleted) change.changeBefore = change.changeAnchor = change.changeAfter = true;
}

// The bounds are taken before any change of the list is made, so a change after an insertion or a deletion
// may name a knot that is not there yet, or no longer: such a knot adds only the points the change gives it.
VRect KnotChangeBounds(bool forward, const KnotChange& change) {
    // The target is the state that the chosen direction leads to.
    const TSubPath& subPath = *change.subPath;
    const KnotPoints& target = forward ? change.newPoints : change.oldPoints;
    const int index = change.knotIndex;
    const int count = subPath.Count();
    const auto exists = [&](int knot) { return knot >= 0 && knot < count; };
    int previous = -1;
    int next = -1;
    VRect rect = Extend(Span(target.before, target.after), target.anchor);
    if ((change.inserted && forward) || (change.deleted && !forward)) {
        previous = index - 1 >= 0 ? index - 1 : (subPath.closed && count > 0 ? count - 1 : -1);
        next = index < count ? index : -1;
    } else if (!exists(index)) {
        // a knot that an earlier change of the list inserts or takes away
    } else if ((change.deleted && forward) || (change.inserted && !forward)) {
        // The knot is about to go, so the area has to cover its present points and not only the
        // recorded ones.
        const Knot& knot = subPath.At(index);
        rect = Extend(Span(knot.before, knot.after), knot.anchor);
        previous = Previous(subPath, index);
        next = Next(subPath, index);
    } else {
        const Knot& knot = subPath.At(index);
        // Covers the anchor where it is now and where it is going, so that both the old and the
        // new drawing lie within the area.
        rect = Span(target.anchor, knot.anchor);
        if (change.changeBefore) {
            rect = Extend(Extend(rect, knot.before), target.before);
            previous = Previous(subPath, index);
        }
        if (change.changeAfter) {
            rect = Extend(Extend(rect, knot.after), target.after);
            next = Next(subPath, index);
        }
    }
    if (exists(previous)) rect = ComputeRectUnion(rect, subPath.At(previous).afterBounds);
    if (exists(next)) rect = ComputeRectUnion(rect, subPath.At(next).beforeBounds);
    return rect;
}

// Whether every insertion of the list finds room, counting what the earlier changes add and take away.
bool ListFitsForward(const KnotChangeList& list) {
    std::map<const TSubPath*, int> counts;
    for (const KnotChange& change : list) {
        // The count is read when a subpath first turns up and then kept up to date. For a full
        // subpath, a deletion followed by an insertion fits, while the same two the other way
        // round do not.
        auto [place, added] = counts.try_emplace(change.subPath, change.subPath->Count());
        if (change.inserted && ++place->second > kMaxKnots) return false;
        if (change.deleted) --place->second;
    }
    return true;
}

class TSetCurrentSubPathCommand : public TImageCommand {
public:
    CurrentSubPathRecord wanted;

private:
    // Taken through CurrentSubPath, so a record whose view is gone is saved as an empty one.
    void Prepare() override { saved = CurrentSubPath(); }
    void DoChange() override;
    void UndoChange() override;
    void RedoChange() override { DoChange(); }

    CurrentSubPathRecord saved;
};

CurrentSubPathRecord& Current() {
    static CurrentSubPathRecord record;
    return record;
}

// A miss is kept as well as a hit; the hit means something only when found is true.
struct HitCache {
    VPoint point;
    int tolerance = 0;
    TPath* path = nullptr;  // null: empty
    PathHit hit;
    bool found = false;
};

HitCache& Cache() {
    static HitCache cache;
    return cache;
}

void TSetCurrentSubPathCommand::DoChange() {
    Current() = wanted;
}

void TSetCurrentSubPathCommand::UndoChange() {
    Current() = saved;
}

}  // namespace

KnotPoints PointsOf(const Knot& knot) {
    return {knot.before, knot.anchor, knot.after};
}

KnotChange& AddKnotChange(KnotChangeList& list, TSubPath& subPath, int index) {
    InitKnotChange(list.emplace_back(), subPath, index, false, false);
    return list.back();
}

KnotChange& AddInsertedKnot(KnotChangeList& list, TSubPath& subPath, int index) {
    InitKnotChange(list.emplace_back(), subPath, index, true, false);
    return list.back();
}

KnotChange& AddDeletedKnot(KnotChangeList& list, TSubPath& subPath, int index) {
    InitKnotChange(list.emplace_back(), subPath, index, false, true);
    return list.back();
}

// The recorded changes do nothing as they stand: a caller still has to set new points and mark
// which of them apply. A subpath whose handles are not shown is passed over even if its knots
// carry the selected flag.
void AccumulateSelectedKnots(TPath& path, KnotChangeList& list) {
    for (TSubPath* subPath : path.NonEmptySubPaths()) {
        if (!subPath->handlesShown) continue;
        for (int index = 0; index < subPath->Count(); ++index)
            if (subPath->At(index).Has(kKnotSelected)) AddKnotChange(list, *subPath, index);
    }
}

void ApplyKnotChange(bool forward, const KnotChange& change) {
    TSubPath& subPath = *change.subPath;
    const int index = change.knotIndex;
    if ((change.inserted && forward) || (change.deleted && !forward)) {
        // An empty knot makes room first; the code below then fills it in from the change.
        subPath.InsertKnot(index, Knot{});
        subPath.Change(index).flags = kArrivingKnotFlags;
    } else if ((change.deleted && forward) || (change.inserted && !forward)) {
        subPath.DeleteKnot(index);
        // The knot is gone, so there is nothing left to fill in.
        return;
    }
    const KnotPoints& source = forward ? change.newPoints : change.oldPoints;
    Knot& knot = subPath.Change(index);
    // Parts that are not marked keep the knot's present position instead of the recorded one, so a
    // change that moves only a handle leaves the anchor where it is.
    const VPoint before = change.changeBefore ? source.before : knot.before;
    const VPoint anchor = change.changeAnchor ? source.anchor : knot.anchor;
    const VPoint after = change.changeAfter ? source.after : knot.after;
    SetKnotPoints(knot, before, anchor, after);
    const bool linked = forward ? change.newLinked : change.oldLinked;
    knot.flags = linked ? knot.flags | kKnotLinked : knot.flags & ~kKnotLinked;
    // Undoing does not take these flags away from a knot that stays.
    if (forward) {
        if (change.showBeforeOnDo) knot.flags |= kBeforeHandleShown;
        if (change.selectOnDo) knot.flags |= kKnotSelected;
        if (change.showAfterOnDo) knot.flags |= kAfterHandleShown;
    }
    subPath.closed = forward ? change.newClosed : change.oldClosed;
    subPath.MarkChanged();
}

void ApplyKnotChangesForward(const KnotChangeList& list) {
    // The check covers the whole list before the first change, so a list without room fails with
    // all subpaths as they were.
    if (!ListFitsForward(list)) RaiseFailure(kErrRegionTooLarge);
    for (const KnotChange& change : list) ApplyKnotChange(true, change);
}

// The last change has to go first, as later indices build on earlier changes. After insertions at
// 2 and then at 3, deleting 3 and then 2 is right; deleting 2 first would move the second new knot
// to 2, and deleting 3 would then remove an old one.
void ApplyKnotChangesBackward(const KnotChangeList& list) {
    for (auto change = list.rbegin(); change != list.rend(); ++change) ApplyKnotChange(false, *change);
}

// Has to run before the list is applied in that direction. For an empty list, it returns false and
// leaves the bounds untouched.
bool GetKnotChangesBounds(VRect& bounds, bool forward, const KnotChangeList& list) {
    if (list.empty()) return false;
    bounds = KnotChangeBounds(forward, list.front());
    for (const KnotChange& change : list)
        bounds = ComputeRectUnion(bounds, KnotChangeBounds(forward, change));
    return true;
}

// The change refers to the list instead of copying it, so the list has to live on, unaltered,
// until the change has been carried out. The bounds are fixed now, from the knots as they stand.
CShapeChange NewSwapKnots(TPath& path, const KnotChangeList& list, bool forward) {
    // Undoing never adds knots, so only the forward way needs room, and it is checked before anything moves.
    if (forward && !ListFitsForward(list)) RaiseFailure(kErrRegionTooLarge);
    VRect bounds;
    const bool any = GetKnotChangesBounds(bounds, forward, list);
    return {&path, bounds,
            [&list, forward] { forward ? ApplyKnotChangesForward(list) : ApplyKnotChangesBackward(list); },
            any};
}

// The points are copied into the change, but the subpath is held by reference and the knot by its
// index, so both have to stay valid until it runs. The last value tells whether any point differs
// at all.
CShapeChange NewSetKnot(TPath& path, TSubPath& subPath, int index, const KnotPoints& points) {
    const Knot& knot = subPath.At(index);
    const bool beforeDiffers = points.before != knot.before;
    const bool anchorDiffers = points.anchor != knot.anchor;
    const bool afterDiffers = points.after != knot.after;
    VRect rect = Span(knot.anchor, points.anchor);
    if (beforeDiffers) rect = Extend(Extend(rect, knot.before), points.before);
    if (afterDiffers) rect = Extend(Extend(rect, knot.after), points.after);
    // Moving the anchor reshapes the segments on both sides, moving a handle only the one on its
    // own side. The neighbour's box completes the bounds of such a segment.
    if (const int previous = Previous(subPath, index); previous >= 0 && (anchorDiffers || beforeDiffers))
        rect = ComputeRectUnion(rect, subPath.At(previous).afterBounds);
    if (const int next = Next(subPath, index); next >= 0 && (anchorDiffers || afterDiffers))
        rect = ComputeRectUnion(rect, subPath.At(next).beforeBounds);
    return {&path, rect,
            [&subPath, index, points] {
                Knot& changed = subPath.Change(index);
                SetKnotPoints(changed, points.before, points.anchor, points.after);
            },
            beforeDiffers || anchorDiffers || afterDiffers};
}

CShapeChange NewPathSelectRect(TPath& path, const VRect& rect, bool wholeSubPaths) {
    bool any = false;
    VRect bounds;
    const VRect near = rect.Inset(-2);
    for (TSubPath* subPath : path.NonEmptySubPaths()) {
        const VRect subPathBounds = subPath->GetBounds();
        // A subpath that already has a selection counts even when it lies far from the rectangle.
        if (!ComputeRectIntersection(near, subPathBounds).IsEmpty() || subPath->HasSelection()) {
            bounds = any ? ComputeRectUnion(bounds, subPathBounds) : subPathBounds;
            any = true;
        }
    }
    return {&path, bounds, [&path, rect, wholeSubPaths] { path.SelectInRect(rect, wholeSubPaths); }, any};
}

void TKnotChangeListCommand::InitKnotChangeListCommand(TImageView& view, TPath& path) {
    InitPathCommand(kCmdEditPath, view, path);
}

void TKnotChangeListCommand::SwapKnotChanges(bool forward) {
    // Keeps a list from being applied or taken back twice, which would insert or delete knots
    // again.
    if (applied == forward) return;
    View().overlay->ShapeChanged(NewSwapKnots(Path(), changes, forward));
    InvalidatePathHitCache();
    // Set only after the change went through, so a failure for lack of room leaves the command in
    // its former state.
    applied = forward;
    ShowCommandPath();
}

Owned<TKnotChangeListCommand> NewKnotChangeListCommand(TImageView& view, TPath& path) {
    Owned<TKnotChangeListCommand> command = New<TKnotChangeListCommand>();
    command->InitKnotChangeListCommand(view, path);
    return command;
}

// The cache knows a path only by its address and does not notice edits, so InvalidatePathHitCache
// has to follow any change of a path's shape or its removal.
bool HitTestPathCached(TPath& path, VPoint point, int tolerance, PathHit& hit) {
    HitCache& cache = Cache();
    if (cache.path != &path || cache.tolerance != tolerance || cache.point != point) {
        // The cache counts as empty until the test has finished; a failure in HitTest thus cannot
        // leave the new point paired with an old answer.
        cache.path = nullptr;
        cache.point = point;
        cache.tolerance = tolerance;
        cache.found = path.HitTest(cache.hit, tolerance, point);
        cache.path = &path;
    }
    // On a miss, the caller's hit stays as it was.
    if (cache.found) hit = cache.hit;
    return cache.found;
}

void InvalidatePathHitCache() {
    Cache().path = nullptr;
}

// Once the view is null, the record is emptied, so a caller does not get the path and subpath left
// over from it.
const CurrentSubPathRecord& CurrentSubPath() {
    // The subpath belongs to the view's paths, so it goes with the view.
    if (!Current().view) Current() = {};
    return Current();
}

void ClearCurrentSubPath() {
    Current() = {};
}

// Compares addresses only, and leaves the record alone when another subpath is current.
void ForgetCurrentSubPath(const TSubPath& subPath) {
    if (Current().subPath == &subPath) ClearCurrentSubPath();
}

// The wanted record is fixed here, but the one to return to is read when the command prepares, so
// it is whatever is current at that time.
Owned<TImageCommand> NewSetCurrentSubPathCommand(TImageView& view, TPath* path, TSubPath* subPath) {
    Owned<TSetCurrentSubPathCommand> command = New<TSetCurrentSubPathCommand>();
    command->InitImageCommand(kCmdEditPath, view, CommandEffect::undoableNoChange);
    command->wanted = {&view, path, subPath};
    return command;
}

}  // namespace kv
