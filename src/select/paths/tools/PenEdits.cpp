#include "select/paths/tools/PenEdits.h"

#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/Modifiers.h"
#include "resources/select.h"
#include "select/Overlay.h"
#include "select/paths/PathChanges.h"
#include "select/paths/tools/KnotTrackers.h"
#include "select/paths/tools/PathGeometry.h"

namespace kv {
namespace {

// Visible, selected, both handles shown, both segments visible, linked: a knot the pen has just put down.
constexpr uint16_t kNewKnotFlags = 0x7F;

KnotPoints Same(VPoint point) {
    return {point, point, point};
}

// The handles of a drag from the anchor: the after handle under the mouse, the before one mirrored.
KnotPoints Pulled(VPoint anchor, VPoint offset) {
    return ClampedKnot({anchor - offset, anchor, anchor + offset});
}

// A press off the path: a knot whose handles a drag pulls out, the after handle under the mouse.
class TNewSubPathTracker : public TPathTracker {
public:
    // The pen's cursor stays while it drags.
    TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current) override {
        return TImageTracker::TrackFirstMove(press, current);
    }

    void InitNewSubPathTracker(TImageView& view, const TToolboxEvent& press, TPath& path) {
        InitPathTracker(view, press, path);
        failureMessage = kStrDrawPath;
        feedbackPath = NewEditPath(1);
        AddKnotChange(changes, feedbackPath->EditSubPath(), 0).SetAllNewPoints({});
        command = NewNewSubPathCommand(view, path);
        postWithoutMove = true;
    }

    TImageTracker* TrackPress(const TrackingPoint& press) override {
        TrackMove(press, press, press, true);
        const KnotPoints& points = changes.front().newPoints;
        SetKnotPoints(feedbackPath->EditedKnot(0), points.before, points.anchor, points.after);
        return this;
    }

    TImageTracker* TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                             const TrackingPoint& current, bool moved) override {
        if (Cancelled()) return nullptr;
        if (!Steps(previous, current, moved)) return this;
        const VPoint offset = DragOffset(first, current);
        const KnotPoints points = Pulled(first.imagePoint, offset);
        command->SetNewSubPathKnot(points);
        changes.front().newPoints = points;
        ShowDragInfo(View(), current.imagePoint, offset, InfoSpace::imageFine);
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        if (!Cancelled() && command) View().PostCommand(std::move(command));
        return nullptr;
    }

private:
    Owned<TNewSubPathCommand> command;  // until it is posted
};

// A press off the path while the pen has a subpath: a knot after its last one.
class TAppendKnotTracker : public TPathTracker {
public:
    // The pen's cursor stays while it drags.
    TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current) override {
        return TImageTracker::TrackFirstMove(press, current);
    }

    void InitAppendKnotTracker(TImageView& view, const TToolboxEvent& press, TPath& path, TSubPath& subPath) {
        InitPathTracker(view, press, path);
        failureMessage = kStrDrawPath;
        const int last = subPath.Count() - 1;
        lastAnchor = subPath.At(last).anchor;
        feedbackPath = NewEditPathFromRange(subPath, last, 1, false, false);
        TSubPath& copy = feedbackPath->EditSubPath();
        copy.Change(0).flags &= uint16_t(~(kKnotSelected | kBeforeHandleShown));
        copy.InsertKnot(1, MakeKnot({}, {}, {}, kNewKnotFlags));
        AddKnotChange(changes, copy, 1).SetAllNewPoints({});
        Owned<TAppendKnotCommand> made = NewAppendKnotCommand(view, path, subPath);
        appendCommand = made.get();
        TakeCommand(std::move(made));
        postWithoutMove = true;
    }

    // With Shift the new anchor lies level, upright or diagonal from the one before.
    TImageTracker* TrackPress(const TrackingPoint& press) override {
        VPoint offset = press.imagePoint - lastAnchor;
        if (press.modifiers.shift) offset = ConstrainTo45Degrees(offset);
        const KnotPoints points = ClampedKnot(Same(lastAnchor + offset));
        SetAppendedKnot(points);
        SetKnotPoints(feedbackPath->EditSubPath().Change(1), points.before, points.anchor, points.after);
        return this;
    }

    // Once it is dragged, the anchor is where the press was, and only the handles keep to the angles.
    TImageTracker* TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                             const TrackingPoint& current, bool moved) override {
        if (Cancelled()) return nullptr;
        if (!Steps(previous, current, moved)) return this;
        const VPoint offset = DragOffset(first, current);
        SetAppendedKnot(Pulled(first.imagePoint, offset));
        ShowDragInfo(View(), current.imagePoint, offset, InfoSpace::imageFine);
        return this;
    }

private:
    void SetAppendedKnot(const KnotPoints& points) {
        changes.front().newPoints = points;
        if (Command()) appendCommand->SetAppendedKnot(points);
    }

    VPoint lastAnchor;
    TAppendKnotCommand* appendCommand = nullptr;  // the tracker's command
};

// The pen's drags from an end knot of an open subpath. The pen's cursor stays while they drag, and the
// handle follows the mouse only once it has moved.
class TPenEndTracker : public TControlDragTracker {
public:
    TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current) override {
        return TImageTracker::TrackFirstMove(press, current);
    }

protected:
    // Pulls the handle `part` out of the pressed knot's anchor; with Alt the knot stays a corner, which a
    // press alone makes. Answers whether the knot's handles stay linked.
    bool InitPenEndTracker(TImageView& view, const TToolboxEvent& press, const PathHit& pressed,
                           PathHit::Part part, bool reversed) {
        PathHit onHandle = pressed;
        onHandle.part = part;
        const bool corner = ModifierStateFromEvent(press).alt;
        const bool linked = !corner && pressed.subPath->At(pressed.knotIndex).Has(kKnotLinked);
        InitControlDragTracker(view, press, onHandle, false, linked);
        failureMessage = kStrDrawPath;
        reverseDrag = reversed;
        PointOfPart(originalKnot, part) = originalKnot.anchor;
        if (corner) {
            currentKnot = originalKnot;
            postWithoutMove = true;
        }
        return linked;
    }

    void ComputeKnot(const TrackingPoint& first, const TrackingPoint& current) override {
        if (hasMoved) TControlDragTracker::ComputeKnot(first, current);
    }

    PathHit AnchorHit() const {
        PathHit onAnchor = hit;
        onAnchor.part = PathHit::kAnchor;
        return onAnchor;
    }
};

// A drag from the first knot of the pen's subpath closes it; its before handle moves against the mouse.
class TCloseSubPathTracker : public TPenEndTracker {
public:
    void InitCloseSubPathTracker(TImageView& view, const TToolboxEvent& press, const PathHit& pressed) {
        TSubPath& subPath = *pressed.subPath;
        // Closed meanwhile, so that the copy has the last knot before the first.
        const OnExit reopen([&] { subPath.closed = false; });
        subPath.closed = true;
        InitPenEndTracker(view, press, pressed, PathHit::kBeforeHandle, true);
    }

protected:
    void MakeKnotCommand() override { TakeCommand(NewCloseSubPathCommand(View(), AnchorHit())); }
};

// A press on an end of an open subpath makes it the pen's subpath, that end last. A drag pulls the end's
// outgoing handle out under the mouse.
class TPickUpSubPathTracker : public TPenEndTracker {
public:
    void InitPickUpSubPathTracker(TImageView& view, const TToolboxEvent& press, const PathHit& pressed) {
        reverse = !pressed.isLast;
        InitPenEndTracker(view, press, pressed, reverse ? PathHit::kBeforeHandle : PathHit::kAfterHandle,
                          false);
        postWithoutMove = true;
    }

protected:
    void MakeKnotCommand() override { TakeCommand(NewPickUpSubPathCommand(View(), AnchorHit(), reverse)); }

private:
    bool reverse = false;  // the first knot was hit, so the subpath turns round
};

// A drag, or an Alt press, on an end of another open subpath welds the pen's subpath to it. The copy is the
// knot where they meet, in the welded subpath, with its neighbours.
class TWeldSubPathsTracker : public TPenEndTracker {
public:
    void InitWeldSubPathsTracker(TImageView& view, const TToolboxEvent& press, TSubPath& current,
                                 const PathHit& pressed) {
        currentSubPath = &current;
        linked = InitPenEndTracker(view, press, pressed, PathHit::kBeforeHandle, true);
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        if (!Cancelled() && weldCommand && (hasMoved || postWithoutMove))
            View().PostCommand(std::move(weldCommand));
        return nullptr;
    }

protected:
    void MakeKnotCommand() override {
        weldCommand =
            NewWeldSubPathsCommand(View(), *hit.path, *currentSubPath, *hit.subPath, !hit.isFirst, linked);
    }

    Owned<TEditPath> MakeFeedbackPath() override {
        return NewEditPathFromRange(*weldCommand->NewSubPath(), weldCommand->JoinIndex(), 1, true, true);
    }

    void UpdateKnotCommand() override {
        if (weldCommand) weldCommand->SetJoinKnot(currentKnot);
    }

private:
    Owned<TWeldSubPathsCommand> weldCommand;  // until it is posted
    TSubPath* currentSubPath = nullptr;
    bool linked = false;
};

}  // namespace

void TNewSubPathCommand::InitNewSubPathCommand(TImageView& view, TPath& path) {
    InitPathCommand(kCmdEditPath, view, path);
    Owned<TSubPath> subPath = New<TSubPath>(false);
    subPath->InsertKnot(0, MakeKnot({}, {}, {}, kNewKnotFlags));
    subPath->SetHandlesShown(true);
    newSubPath = subPath.get();
    AddToInstallList(std::move(subPath));
    ChainImageCommand(NewSetCurrentSubPathCommand(view, &path, newSubPath));
    // Shown at once, so that the view shows the path while the first knot is dragged. Undone, the command
    // shows again what the view showed before.
    Owned<TImageCommand> show = NewSetPathCommand(view, &path);
    show->DoFirstTime();
    ChainImageCommand(std::move(show));
}

void TNewSubPathCommand::SetNewSubPathKnot(const KnotPoints& points) {
    SetKnotPoints(newSubPath->Change(0), points.before, points.anchor, points.after);
}

Owned<TNewSubPathCommand> NewNewSubPathCommand(TImageView& view, TPath& path) {
    Owned<TNewSubPathCommand> command = New<TNewSubPathCommand>();
    command->InitNewSubPathCommand(view, path);
    return command;
}

void TAppendKnotCommand::InitAppendKnotCommand(TImageView& view, TPath& path, TSubPath& subPath) {
    InitKnotChangeListCommand(view, path);
    const int count = subPath.Count();
    changes.reserve(2);
    KnotChange& previous = AddKnotChange(changes, subPath, count - 1);
    previous.changeAfter = true;
    previous.showAfterOnDo = true;
    AddInsertedKnot(changes, subPath, count).newLinked = true;
}

void TAppendKnotCommand::SetAppendedKnot(const KnotPoints& points) {
    changes[1].newPoints = points;
}

Owned<TAppendKnotCommand> NewAppendKnotCommand(TImageView& view, TPath& path, TSubPath& subPath) {
    Owned<TAppendKnotCommand> command = New<TAppendKnotCommand>();
    command->InitAppendKnotCommand(view, path, subPath);
    return command;
}

void TCloseSubPathCommand::InitCloseSubPathCommand(TImageView& view, const PathHit& hit) {
    InitSetKnotCommand(view, hit);
    TSubPath& subPath = *hit.subPath;
    const int count = subPath.Count();
    if (count >= 2) {
        changes.reserve(3);
        KnotChange& last = AddKnotChange(changes, subPath, count - 1);
        last.changeAfter = last.showAfterOnDo = true;
        KnotChange& second = AddKnotChange(changes, subPath, 1);
        second.changeBefore = second.showBeforeOnDo = true;
    }
    for (KnotChange& change : changes) {
        change.oldClosed = false;
        change.newClosed = true;
    }
    ChainImageCommand(NewSetCurrentSubPathCommand(view, hit.path, nullptr));
}

Owned<TCloseSubPathCommand> NewCloseSubPathCommand(TImageView& view, const PathHit& hit) {
    Owned<TCloseSubPathCommand> command = New<TCloseSubPathCommand>();
    command->InitCloseSubPathCommand(view, hit);
    return command;
}

void TPickUpSubPathCommand::InitPickUpSubPathCommand(TImageView& view, const PathHit& hit, bool turn) {
    InitSetKnotCommand(view, hit);
    ChainImageCommand(NewSetCurrentSubPathCommand(view, hit.path, hit.subPath));
    subPath = hit.subPath;
    reverse = turn;
}

// Turning a subpath round changes nothing that is drawn.
void TPickUpSubPathCommand::DoChange() {
    TSetKnotCommand::DoChange();
    if (reverse && !reversed) {
        subPath->Reverse();
        reversed = true;
        InvalidatePathHitCache();
    }
}

void TPickUpSubPathCommand::UndoChange() {
    if (reversed) {
        subPath->Reverse();
        reversed = false;
        InvalidatePathHitCache();
    }
    TSetKnotCommand::UndoChange();
}

Owned<TPickUpSubPathCommand> NewPickUpSubPathCommand(TImageView& view, const PathHit& hit, bool reverse) {
    Owned<TPickUpSubPathCommand> command = New<TPickUpSubPathCommand>();
    command->InitPickUpSubPathCommand(view, hit, reverse);
    return command;
}

void TWeldSubPathsCommand::InitWeldSubPathsCommand(TImageView& view, TPath& path, TSubPath& current,
                                                   TSubPath& other, bool reverse, bool linked) {
    InitPathCommand(kCmdEditPath, view, path);
    ChainImageCommand(NewSetCurrentSubPathCommand(view, &path, nullptr));
    Owned<TSubPath> welded = current.Copy();
    welded->AppendKnots(other, reverse);
    joinIndex = current.Count();
    welded->Deselect();
    welded->SetHandlesShown(true);

    const auto setFlags = [&](int index, uint16_t bits) {
        if (index >= 0) welded->Change(index).flags |= bits;
    };
    Knot& join = welded->Change(joinIndex);
    join.flags |= kKnotShown | kKnotSelected | kAfterHandleShown | kBeforeHandleShown;
    join.flags = linked ? join.flags | kKnotLinked : join.flags & ~kKnotLinked;
    setFlags(welded->PreviousIndex(joinIndex), kAfterHandleShown);
    setFlags(welded->NextIndex(joinIndex), kBeforeHandleShown);

    newSubPath = welded.get();
    AddToInstallList(std::move(welded));
    AddToRemoveList(current);
    AddToRemoveList(other);
}

void TWeldSubPathsCommand::SetJoinKnot(const KnotPoints& points) {
    SetKnotPoints(newSubPath->Change(joinIndex), points.before, points.anchor, points.after);
}

Owned<TWeldSubPathsCommand> NewWeldSubPathsCommand(TImageView& view, TPath& path, TSubPath& current,
                                                   TSubPath& other, bool reverse, bool linked) {
    Owned<TWeldSubPathsCommand> command = New<TWeldSubPathsCommand>();
    command->InitWeldSubPathsCommand(view, path, current, other, reverse, linked);
    return command;
}

void PostNewSubPathTracker(TImageView& view, const TToolboxEvent& press, TPath& path) {
    Owned<TNewSubPathTracker> tracker = New<TNewSubPathTracker>();
    tracker->InitNewSubPathTracker(view, press, path);
    view.PostCommand(std::move(tracker));
}

void PostAppendKnotTracker(TImageView& view, const TToolboxEvent& press, TPath& path, TSubPath& subPath) {
    Owned<TAppendKnotTracker> tracker = New<TAppendKnotTracker>();
    tracker->InitAppendKnotTracker(view, press, path, subPath);
    view.PostCommand(std::move(tracker));
}

void PostCloseSubPathTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit) {
    Owned<TCloseSubPathTracker> tracker = New<TCloseSubPathTracker>();
    tracker->InitCloseSubPathTracker(view, press, hit);
    view.PostCommand(std::move(tracker));
}

void PostPickUpSubPathTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit) {
    Owned<TPickUpSubPathTracker> tracker = New<TPickUpSubPathTracker>();
    tracker->InitPickUpSubPathTracker(view, press, hit);
    view.PostCommand(std::move(tracker));
}

void PostWeldSubPathsTracker(TImageView& view, const TToolboxEvent& press, TSubPath& current,
                             const PathHit& hit) {
    Owned<TWeldSubPathsTracker> tracker = New<TWeldSubPathsTracker>();
    tracker->InitWeldSubPathsTracker(view, press, current, hit);
    view.PostCommand(std::move(tracker));
}

}  // namespace kv
