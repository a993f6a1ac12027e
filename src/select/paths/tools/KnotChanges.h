// Edits of knots, described before they are made. A tracker applies its list again and again while the mouse
// moves; the finished list becomes a command, whose undo applies it backwards.
#pragma once

#include <vector>

#include "select/paths/PathCommands.h"

namespace kv {

struct KnotPoints {
    VPoint before;
    VPoint anchor;
    VPoint after;
};

KnotPoints PointsOf(const Knot& knot);

// One edit of one knot. A point whose flag is off keeps whatever the knot holds when the change is applied.
struct KnotChange {
    TSubPath* subPath = nullptr;  // not owned
    int knotIndex = 0;
    bool oldLinked = false;
    bool newLinked = false;
    KnotPoints oldPoints;
    KnotPoints newPoints;
    bool inserted = false;
    bool deleted = false;
    bool changeBefore = false;
    bool changeAnchor = false;
    bool changeAfter = false;
    // Applied forwards, a change also shows these; undoing clears no flag.
    bool showBeforeOnDo = false;
    bool selectOnDo = false;
    bool showAfterOnDo = false;
    bool oldClosed = false;
    bool newClosed = false;

    void SetAllNewPoints(const KnotPoints& points) {
        newPoints = points;
        changeBefore = changeAnchor = changeAfter = true;
    }
};

using KnotChangeList = std::vector<KnotChange>;

KnotChange& AddKnotChange(KnotChangeList& list, TSubPath& subPath, int index);
KnotChange& AddInsertedKnot(KnotChangeList& list, TSubPath& subPath, int index);
KnotChange& AddDeletedKnot(KnotChangeList& list, TSubPath& subPath, int index);
// Every selected knot of the subpaths whose handles are shown, in chain order.
void AccumulateSelectedKnots(TPath& path, KnotChangeList& list);

void ApplyKnotChange(bool forward, const KnotChange& change);
// Applies them first to last. Fails with kErrRegionTooLarge, with nothing changed, when an insertion would
// take a subpath past the knot limit.
void ApplyKnotChangesForward(const KnotChangeList& list);
void ApplyKnotChangesBackward(const KnotChangeList& list);
// Asked before the change is applied: what it redraws, with the neighbouring segments. False for none.
bool GetKnotChangesBounds(VRect& bounds, bool forward, const KnotChangeList& list);

CShapeChange NewSwapKnots(TPath& path, const KnotChangeList& list, bool forward);
// Sets the points of one knot without keeping the old ones, for feedback that is never undone.
CShapeChange NewSetKnot(TPath& path, TSubPath& subPath, int index, const KnotPoints& points);
CShapeChange NewPathSelectRect(TPath& path, const VRect& rect, bool wholeSubPaths);

// The base of every undoable knot edit.
class TKnotChangeListCommand : public TPathCommand {
public:
    void InitKnotChangeListCommand(TImageView& view, TPath& path);
    KnotChangeList changes;

    // For a drag that shows its edit in the document's path before the command is done, or that continues
    // a command which is done: applies the new points again, or puts the old ones back.
    void ApplyAgain() {
        applied = false;
        SwapKnotChanges(true);
    }
    void TakeBack() { SwapKnotChanges(false); }

protected:
    void DoChange() override { SwapKnotChanges(true); }
    void UndoChange() override { SwapKnotChanges(false); }
    void RedoChange() override { SwapKnotChanges(true); }

private:
    void SwapKnotChanges(bool forward);

    bool applied = false;  // the path holds the new state
};

Owned<TKnotChangeListCommand> NewKnotChangeListCommand(TImageView& view, TPath& path);

// The last hit test of the path tools, which pointing and a press at the same place share.
bool HitTestPathCached(TPath& path, VPoint point, int tolerance, PathHit& hit);

// The open subpath that the pen extends with its next click. Each reference empties when its object ends,
// as a path that a command let go of does with its subpaths.
struct CurrentSubPathRecord {
    Ref<TImageView> view;  // empties when the view closes
    Ref<TPath> path;
    Ref<TSubPath> subPath;
};

const CurrentSubPathRecord& CurrentSubPath();
// Undo and redo move the pen's subpath with the edit that chains it.
Owned<TImageCommand> NewSetCurrentSubPathCommand(TImageView& view, TPath* path, TSubPath* subPath);

}  // namespace kv
