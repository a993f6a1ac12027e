// Changes of what a path shows, described before they are made, so that the overlay redraws only where they
// act; and the edit path, the rubber-band copy of the knots that a tool drags.
#pragma once

#include "select/paths/Path.h"

namespace kv {

// A subpath of null acts on every subpath of the path that has knots.
CShapeChange NewShowHandles(TPath& path, TSubPath* subPath);
CShapeChange NewHideHandles(TPath& path, TSubPath* subPath);
CShapeChange NewRestoreVisibility(TPath& path, TSubPath* subPath);
CShapeChange NewHideKnot(TPath& path, TSubPath& subPath, int index);
CShapeChange NewHideSegment(TPath& path, TSubPath& subPath, int index);
CShapeChange NewDropPathSelection(TPath& path);
// These show the subpath's handles as well.
CShapeChange NewSelectKnot(TPath& path, TSubPath& subPath, int index, bool withHandles);
CShapeChange NewSelectSegment(TPath& path, TSubPath& subPath, int index);
CShapeChange NewSelectSubPath(TPath& path, TSubPath& subPath);
CShapeChange NewSelectKnotAtHit(const PathHit& hit, bool withHandles);
CShapeChange NewSelectSegmentAtHit(const PathHit& hit);
CShapeChange NewSelectSubPathAtHit(const PathHit& hit);
// Shows the transformed copies in place of the subpaths, or the other way.
CShapeChange NewSwapTransformed(TPath& path);

// One subpath of copies of a range of knots, with a knot of context on either side where there is one.
class TEditPath : public TPath {
public:
    TEditPath() : TPath({}, false) {}

    // The subpath index of the n-th edited knot; -1 past the end of an open subpath.
    int EditedKnotIndex(int n) const;
    Knot& EditedKnot(int n);
    // Marked as changed, for callers that write knots directly.
    TSubPath& EditSubPath();

    int firstEditedKnot = 0;
};

Owned<TEditPath> NewEditPathFromRange(const TSubPath& source, int first, int count, bool withKnotBefore,
                                      bool withKnotAfter);
// An open subpath of so many selected knots, all shown, whose points the caller sets.
Owned<TEditPath> NewEditPath(int count);

}  // namespace kv
