// The edits of the pen: a new subpath, a knot appended to the pen's subpath, and two open subpaths welded
// into one. Each press makes one tracker, which follows the mouse, keeps its command up to date and posts it
// when the button comes up. Every command that changes the pen's subpath chains the change, so that undo and
// redo move the pen's subpath with the edit.
#pragma once

#include "select/paths/PathCommands.h"
#include "select/paths/tools/KnotChanges.h"
#include "select/paths/tools/KnotTrackers.h"

namespace kv {

class TToolboxEvent;

// A one-knot subpath, put in at the front of the path. It becomes the pen's subpath, and the view shows the
// path from the press on; undone, the view shows what it showed before.
class TNewSubPathCommand : public TSubPathListCommand {
public:
    void InitNewSubPathCommand(TImageView& view, TPath& path);
    void SetNewSubPathKnot(const KnotPoints& points);

    TSubPath* NewSubPath() const { return newSubPath; }

private:
    TSubPath* newSubPath = nullptr;  // in the install list, or in the path
};

Owned<TNewSubPathCommand> NewNewSubPathCommand(TImageView& view, TPath& path);

// A linked knot after the last knot of the subpath, which shows the after handle of the knot before it.
class TAppendKnotCommand : public TKnotChangeListCommand {
public:
    void InitAppendKnotCommand(TImageView& view, TPath& path, TSubPath& subPath);
    void SetAppendedKnot(const KnotPoints& points);
};

Owned<TAppendKnotCommand> NewAppendKnotCommand(TImageView& view, TPath& path, TSubPath& subPath);

// Closes the pen's subpath at its first knot, which it sets, and shows the handles that face that knot. The
// pen has no subpath afterwards; undone, the subpath is open and the pen's again.
class TCloseSubPathCommand : public TSetKnotCommand {
public:
    void InitCloseSubPathCommand(TImageView& view, const PathHit& hit);
};

Owned<TCloseSubPathCommand> NewCloseSubPathCommand(TImageView& view, const PathHit& hit);

// Makes an open subpath the pen's, and sets the hit end knot. When the first knot of several was hit, the
// subpath turns round so that the pen continues from it. The changes name the knots as they were before.
class TPickUpSubPathCommand : public TSetKnotCommand {
public:
    void InitPickUpSubPathCommand(TImageView& view, const PathHit& hit, bool reverse);

private:
    void DoChange() override;
    void UndoChange() override;
    void RedoChange() override { DoChange(); }

    TSubPath* subPath = nullptr;
    bool reverse = false;
    bool reversed = false;  // as the path holds it now
};

Owned<TPickUpSubPathCommand> NewPickUpSubPathCommand(TImageView& view, const PathHit& hit, bool reverse);

// One subpath of the current one's knots followed by the other's, from the end that was hit. It replaces
// both, and leaves the pen without a subpath.
class TWeldSubPathsCommand : public TSubPathListCommand {
public:
    void InitWeldSubPathsCommand(TImageView& view, TPath& path, TSubPath& current, TSubPath& other,
                                 bool reverse, bool linked);
    // The knot where the two meet.
    void SetJoinKnot(const KnotPoints& points);

    TSubPath* NewSubPath() const { return newSubPath; }
    int JoinIndex() const { return joinIndex; }

private:
    TSubPath* newSubPath = nullptr;
    int joinIndex = 0;
};

Owned<TWeldSubPathsCommand> NewWeldSubPathsCommand(TImageView& view, TPath& path, TSubPath& current,
                                                   TSubPath& other, bool reverse, bool linked);

// The trackers of a pen press, posted for the view. The path is the one the press edits.
void PostNewSubPathTracker(TImageView& view, const TToolboxEvent& press, TPath& path);
void PostAppendKnotTracker(TImageView& view, const TToolboxEvent& press, TPath& path, TSubPath& subPath);

void PostCloseSubPathTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);
void PostPickUpSubPathTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);
void PostWeldSubPathsTracker(TImageView& view, const TToolboxEvent& press, TSubPath& current,
                             const PathHit& hit);

}  // namespace kv
