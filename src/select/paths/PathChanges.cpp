/*
 * Builds CShapeChange values, each pairing the rectangle an edit of a path will touch with a
 * function that makes the edit, and builds the edit path from copied or blank knots. The builders
 * of changes only measure: they collect rectangles in a Damage, and the path changes when the
 * receiver calls apply. Those functions hold the path and subpath by reference or pointer, so both
 * must outlive the change. A Damage with nothing in it still goes out with its function, and the
 * flag then says that there is no area.
 */
#include "select/paths/PathChanges.h"

namespace kv {
namespace {

// The bounds mean something only while any is true, which tells an area of no size from no area at
// all.
struct Damage {
    VRect bounds;
    bool any = false;

    void Add(const VRect& rect) {
        // The first rectangle replaces the default bounds instead of joining them, so the default
        // never widens the area.
        bounds = any ? ComputeRectUnion(bounds, rect) : rect;
        any = true;
    }
    void Add(const Damage& other) {
        if (other.any) Add(other.bounds);
    }
};

std::vector<TSubPath*> Targets(TPath& path, TSubPath* subPath) {
    return subPath ? std::vector<TSubPath*>{subPath} : path.NonEmptySubPaths();
}

CShapeChange MakeChange(TPath& path, const Damage& damage, std::function<void()> apply) {
    return {&path, damage.bounds, std::move(apply), damage.any};
}

// Per subpath: its bounds when the handles are to change.
Damage HandlesDamage(TPath& path, TSubPath* subPath, bool show) {
    Damage damage;
    for (TSubPath* each : Targets(path, subPath))
        if (each->handlesShown != show) damage.Add(each->GetBounds());
    return damage;
}

CShapeChange SetHandles(TPath& path, TSubPath* subPath, bool show) {
    // Targets runs again when the change is applied, so a null subPath then means the subpaths
    // that have knots at that moment, while the bounds date from when the change was built.
    return MakeChange(path, HandlesDamage(path, subPath, show), [&path, subPath, show] {
        for (TSubPath* each : Targets(path, subPath)) each->SetHandlesShown(show);
    });
}

// Hiding a knot also touches what joins it to its neighbours, so their facing sides count too: the
// after side of the previous knot and the before side of the next. A negative neighbour index
// means there is none and adds nothing.
Damage KnotDamage(const TSubPath& subPath, int index) {
    Damage damage;
    const Knot& knot = subPath.At(index);
    damage.Add(ComputeRectUnion(knot.beforeBounds, knot.afterBounds));
    if (const int previous = subPath.PreviousIndex(index); previous >= 0)
        damage.Add(subPath.At(previous).afterBounds);
    if (const int next = subPath.NextIndex(index); next >= 0) damage.Add(subPath.At(next).beforeBounds);
    return damage;
}

Damage SegmentDamage(const TSubPath& subPath, int index) {
    Damage damage;
    damage.Add(subPath.SegmentBounds(index));
    return damage;
}

}  // namespace

CShapeChange NewShowHandles(TPath& path, TSubPath* subPath) {
    return SetHandles(path, subPath, true);
}

CShapeChange NewHideHandles(TPath& path, TSubPath* subPath) {
    return SetHandles(path, subPath, false);
}

CShapeChange NewRestoreVisibility(TPath& path, TSubPath* subPath) {
    Damage damage;
    for (TSubPath* each : Targets(path, subPath))
        if (VRect hidden; each->HiddenPartsBounds(hidden)) damage.Add(hidden);
    return MakeChange(path, damage, [&path, subPath] {
        for (TSubPath* each : Targets(path, subPath)) each->RestoreVisibility();
    });
}

CShapeChange NewHideKnot(TPath& path, TSubPath& subPath, int index) {
    return MakeChange(path, KnotDamage(subPath, index), [&subPath, index] { subPath.HideKnot(index); });
}

CShapeChange NewHideSegment(TPath& path, TSubPath& subPath, int index) {
    return MakeChange(path, SegmentDamage(subPath, index), [&subPath, index] { subPath.HideSegment(index); });
}

CShapeChange NewDropPathSelection(TPath& path) {
    Damage damage;
    if (!path.IsEmpty()) damage.Add(path.GetBounds());
    return MakeChange(path, damage, [&path] { path.Deselect(); });
}

CShapeChange NewSelectKnot(TPath& path, TSubPath& subPath, int index, bool withHandles) {
    Damage damage = HandlesDamage(path, &subPath, true);
    const Knot& knot = subPath.At(index);
    // Without handles only the anchor's own spot is added, but that still sets the flag, so the
    // change counts as having an area.
    damage.Add(withHandles ? ComputeRectUnion(knot.beforeBounds, knot.afterBounds)
                           : VRect::At(knot.anchor, {}));
    return MakeChange(path, damage, [&subPath, index, withHandles] {
        subPath.SetHandlesShown(true);
        subPath.SelectKnot(index, withHandles);
    });
}

CShapeChange NewSelectSegment(TPath& path, TSubPath& subPath, int index) {
    Damage damage = HandlesDamage(path, &subPath, true);
    damage.Add(SegmentDamage(subPath, index));
    const Knot& first = subPath.At(index);
    // NextIndex is negative when no knot follows; the max turns that into 0 so that At gets an
    // index it can use.
    const Knot& second = subPath.At(std::max(subPath.NextIndex(index), 0));
    // These two handles point away from the segment, so they are added separately, and only where
    // the flags say they are shown.
    if (first.Has(kBeforeHandleShown)) damage.Add(first.beforeBounds);
    if (second.Has(kAfterHandleShown)) damage.Add(second.afterBounds);
    return MakeChange(path, damage, [&subPath, index] {
        subPath.SetHandlesShown(true);
        subPath.SelectSegment(index);
    });
}

CShapeChange NewSelectSubPath(TPath& path, TSubPath& subPath) {
    Damage damage;
    damage.Add(subPath.GetBounds());
    return MakeChange(path, damage, [&subPath] { subPath.SelectAllKnots(); });
}

CShapeChange NewSelectKnotAtHit(const PathHit& hit, bool withHandles) {
    return NewSelectKnot(*hit.path, *hit.subPath, hit.knotIndex, withHandles);
}

CShapeChange NewSelectSegmentAtHit(const PathHit& hit) {
    return NewSelectSegment(*hit.path, *hit.subPath, hit.knotIndex);
}

CShapeChange NewSelectSubPathAtHit(const PathHit& hit) {
    return NewSelectSubPath(*hit.path, *hit.subPath);
}

CShapeChange NewSwapTransformed(TPath& path) {
    Damage damage;
    if (!path.IsEmpty()) damage.Add(path.GetBounds());
    if (path.HasTransformedCopies()) damage.Add(path.TransformedBounds());
    return MakeChange(path, damage, [&path] { path.SwapTransformedCopies(); });
}

// The edit path

int TEditPath::EditedKnotIndex(int n) const {
    const TSubPath& subPath = *SubPaths().front();
    const int index = firstEditedKnot + n;
    if (index < subPath.Count()) return index;
    // A ring counts on from its start: with 5 knots and firstEditedKnot 0, an n of 6 gives knot 1.
    // In an open subpath of 3 knots with firstEditedKnot 1, an n of 1 gives 2 and an n of 2 gives
    // -1.
    return subPath.closed && subPath.Count() > 0 ? index % subPath.Count() : -1;
}

Knot& TEditPath::EditedKnot(int n) {
    return EditSubPath().Change(EditedKnotIndex(n));
}

TSubPath& TEditPath::EditSubPath() {
    TSubPath& subPath = *SubPaths().front();
    subPath.MarkChanged();
    return subPath;
}

Owned<TEditPath> NewEditPathFromRange(const TSubPath& source, int first, int count, bool withKnotBefore,
                                      bool withKnotAfter) {
    Owned<TEditPath> edit = New<TEditPath>();
    Owned<TSubPath> copy = New<TSubPath>(false);
    copy->SetHandlesShown(true);
    const int n = source.Count();
    int before = withKnotBefore ? 1 : 0, after = withKnotAfter ? 1 : 0;
    if (source.closed) {
        // If the range and its context reach right round the ring, the copy becomes a closed ring
        // of all n knots, each taken once, with the edited ones first. With n 5, first 3, count 3
        // and both context knots, before is 0 and after is 2, so the knots come in the order 3, 4,
        // 0, 1, 2.
        if (count + before + after >= n) {
            before = 0;
            count = std::min(count, n);
            after = n - count;
            copy->closed = true;
        }
    } else {
        before = std::min(before, first);
        after = std::max(std::min(after, n - first - count), 0);
    }
    const int total = count + before + after;
    copy->Reserve(total);
    for (int step = 0; step < total; ++step) {
        int index = first - before + step;
        // The index can be negative here: with first 0, before 1 and n 8 it starts at -1, which
        // becomes 7.
        if (source.closed) index = ((index % n) + n) % n;
        copy->AppendKnot(source.At(index));
    }
    // A context knot shows just the handle that faces the edited range, as only that one shapes
    // the segment between them. Flags are added and none removed, so those copied from the source
    // stay.
    for (int index = 0; index < total; ++index) {
        uint16_t& flags = copy->Change(index).flags;
        if (copy->closed || (index >= before && index < before + count)) {
            flags |= kAfterHandleShown | kBeforeHandleShown;
        } else if (index < before) {
            flags |= kAfterHandleShown;
        } else {
            flags |= kBeforeHandleShown;
        }
    }
    edit->firstEditedKnot = before;
    edit->InsertSubPath(std::move(copy));
    return edit;
}

Owned<TEditPath> NewEditPath(int count) {
    Owned<TEditPath> edit = New<TEditPath>();
    Owned<TSubPath> subPath = New<TSubPath>(false);
    subPath->SetHandlesShown(true);
    subPath->Reserve(count);
    for (int index = 0; index < count; ++index)
        subPath->AppendKnot(
            MakeKnot({}, {}, {}, kKnotShown | kKnotSelected | kAfterHandleShown | kBeforeHandleShown));
    edit->InsertSubPath(std::move(subPath));
    return edit;
}

}  // namespace kv
