/*
 * Runs the drags that reshape single knots. Each step computes a knot from its state at the press,
 * writes it into a change for the feedback path, which the overlay draws, and into a command for
 * the document's path, which stays unedited until the release posts that command. The base class
 * handles Escape, feedback and posting; the classes below it supply the command, the copy and the
 * arithmetic through virtual methods. The hit must be stored before the command and the copy are
 * made, because both are built from it.
 */
#include "select/paths/tools/KnotTrackers.h"

#include "document/ImageView.h"
#include "document/Info.h"
#include "framework/core/Upcalls.h"
#include "platform/toolbox/Cursors.h"
#include "resources/select.h"
#include "select/Overlay.h"
#include "select/paths/tools/PathGeometry.h"

namespace kv {

// A part that is neither handle yields the anchor. Callers reach the opposite handle with 2 -
// part, which relies on the two handle constants adding up to 2.
VPoint& PointOfPart(KnotPoints& points, int part) {
    return part == PathHit::kBeforeHandle  ? points.before
           : part == PathHit::kAfterHandle ? points.after
                                           : points.anchor;
}

VPoint PointOfPart(const KnotPoints& points, int part) {
    // The copy lets the const overload share the choice made above; the point is returned by
    // value, so no reference to the copy gets out.
    KnotPoints copy = points;
    return PointOfPart(copy, part);
}

// TPathTracker

void TPathTracker::InitPathTracker(TImageView& view, const TToolboxEvent& press, TPath& edited) {
    // Each path tracker shows the drag, with the pointer, in the info palette. Were the tracking loop to
    // report the pointer too, it would put the drag's readouts out at the next sample.
    InitImageTrackerAt(view, press, false);
    path = &edited;
    SetKnotBoxFromDocument(Document());
}

// The plain pointer is for updates during the drag, while the owner keeps the command alive until
// the release. It has to be read before the move empties the argument.
void TPathTracker::TakeCommand(Owned<TKnotChangeListCommand> made) {
    command = made.get();
    ownedCommand = std::move(made);
}

// Latches: Escape may be taken from the queue or released again before the button comes up, and
// TrackRelease must still know that the drag was cancelled.
bool TPathTracker::Cancelled() {
    if (!cancelled && (feedback::TakeQueuedEscape() || feedback::IsEscapeKeyDown())) cancelled = true;
    return cancelled;
}

bool TPathTracker::Steps(const TrackingPoint& previous, const TrackingPoint& current, bool moved) {
    // The modifiers count because pressing Shift with the mouse at rest changes the constrained
    // result.
    return moved || ModifierStatesDiffer(previous.modifiers, current.modifiers);
}

VPoint TPathTracker::DragOffset(const TrackingPoint& first, const TrackingPoint& current) {
    const VPoint offset = current.imagePoint - first.imagePoint;
    return current.modifiers.shift ? ConstrainTo45Degrees(offset) : offset;
}

TImageTracker* TPathTracker::TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current) {
    SetCursorById(kCursorDragKnots);
    return TImageTracker::TrackFirstMove(press, current);
}

TImageTracker* TPathTracker::TrackRelease(const TrackingPoint&, const TrackingPoint&) {
    // Nothing is posted after Escape, without a path or command, or for a click, unless the edit
    // was marked as one that a click makes.
    if (cancelled || !ownedCommand || !path || (!hasMoved && !postWithoutMove)) return nullptr;
    // Cleared before ownership passes on, so that Command() no longer reaches a command that the
    // tracker has given up.
    command = nullptr;
    View().PostCommand(std::move(ownedCommand));
    return nullptr;
}

void TPathTracker::BeginFeedback(const TrackingPoint&) {
    if (!feedbackPath || !path) return;
    View().overlay->SetShape(feedbackPath.get());
    showing = true;
    HideEditedPart();
}

void TPathTracker::ShowFeedback(const TrackingPoint&, const TrackingPoint&) {
    // These changes refer to the feedback path, not to the document's, so only the copy in the
    // overlay is altered.
    if (showing) View().overlay->ShapeChanged(NewSwapKnots(*feedbackPath, changes, true));
}

void TPathTracker::EndFeedback() {
    // The exchange makes a second call do nothing, as it does when feedback never began. The
    // overlay's shape is reset even if the document's path is gone, since the tracker owns the
    // copy it was drawing.
    if (!std::exchange(showing, false)) return;
    if (path) RestoreEditedPart();
    View().overlay->SetShape(nullptr);
}

// TSubPathTracker

void TSubPathTracker::InitSubPathTracker(TImageView& view, const TToolboxEvent& press,
                                         const PathHit& pressed) {
    InitPathTracker(view, press, *pressed.path);
    hit = pressed;
}

void TSubPathTracker::HideEditedPart() {
    // Saved before the hiding, so that RestoreEditedPart has a state to bring back.
    hit.subPath->SaveHandlesShown();
    View().overlay->ShapeChanged(hit.part == PathHit::kSegment
                                     ? NewHideSegment(Path(), *hit.subPath, hit.knotIndex)
                                     : NewHideKnot(Path(), *hit.subPath, hit.knotIndex));
    // A remembered hit could name a part that has just been hidden; the same holds in reverse when
    // it is restored.
    InvalidatePathHitCache();
}

void TSubPathTracker::RestoreEditedPart() {
    View().overlay->ShapeChanged(NewRestoreVisibility(Path(), hit.subPath));
    InvalidatePathHitCache();
}

// TKnotTracker

void TKnotTracker::InitKnotTracker(TImageView& view, const TToolboxEvent& press, const PathHit& pressed) {
    // Must come first: it stores the hit that MakeKnotCommand and MakeFeedbackPath read.
    InitSubPathTracker(view, press, pressed);
    MakeKnotCommand();
    feedbackPath = MakeFeedbackPath();
    const Knot& knot = feedbackPath->EditedKnot(0);
    originalKnot = currentKnot = PointsOf(knot);
    originalLinked = newLinked = knot.Has(kKnotLinked);
    // The tracker's first change covers all three points, and TrackMove rewrites it through
    // front() at each step.
    AddKnotChange(changes, feedbackPath->EditSubPath(), feedbackPath->EditedKnotIndex(0))
        .SetAllNewPoints(originalKnot);
}

// Runs one step with the press as first, previous and current point. Passing true for moved gets
// it past the idle test, so a click is computed too. The result is then written straight into the
// copy, so the first display already shows it.
TImageTracker* TKnotTracker::TrackPress(const TrackingPoint& anchor) {
    TImageTracker* const next = TrackMove(anchor, anchor, anchor, true);
    Knot& knot = feedbackPath->EditedKnot(0);
    SetKnotPoints(knot, currentKnot.before, currentKnot.anchor, currentKnot.after);
    return next;
}

TImageTracker* TKnotTracker::TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                                       const TrackingPoint& current, bool moved) {
    if (Cancelled()) return nullptr;
    if (!Steps(previous, current, moved)) return this;
    ComputeKnot(first, current);
    changes.front().newPoints = currentKnot;
    UpdateKnotCommand();
    // A changed linked state is an edit in itself. The mark is not taken back by later steps.
    if (newLinked != originalLinked) postWithoutMove = true;
    ShowKnotInfo(current);
    return this;
}

// Setting one knot

void TSetKnotCommand::InitSetKnotCommand(TImageView& view, const PathHit& hit) {
    InitKnotChangeListCommand(view, *hit.path);
    KnotChange& change = AddKnotChange(changes, *hit.subPath, hit.knotIndex);
    // Starts with the old points as new ones, so that all three are written and, before any
    // update, none would move.
    change.SetAllNewPoints(change.oldPoints);
    change.showBeforeOnDo = hit.part == PathHit::kBeforeHandle || hit.part == PathHit::kAnchor;
    change.selectOnDo = hit.part == PathHit::kAnchor;
    change.showAfterOnDo = hit.part == PathHit::kAnchor || hit.part == PathHit::kAfterHandle;
}

void TSetKnotCommand::SetKnotCommandValue(const KnotPoints& points, bool linked) {
    changes.front().newPoints = points;
    changes.front().newLinked = linked;
}

Owned<TSetKnotCommand> NewSetKnotCommand(TImageView& view, const PathHit& hit) {
    Owned<TSetKnotCommand> command = New<TSetKnotCommand>();
    command->InitSetKnotCommand(view, hit);
    return command;
}

void TSetKnotTracker::MakeKnotCommand() {
    TakeCommand(NewSetKnotCommand(View(), hit));
}

Owned<TEditPath> TSetKnotTracker::MakeFeedbackPath() {
    return NewEditPathFromRange(*hit.subPath, hit.knotIndex, 1, true, true);
}

void TSetKnotTracker::UpdateKnotCommand() {
    SetKnotCommand().SetKnotCommandValue(currentKnot, newLinked);
}

void TSetKnotTracker::ShowKnotInfo(const TrackingPoint& current) {
    // Reads out the handle as a vector from its anchor, not the way the pointer has gone: a handle
    // 30 to the right of its anchor shows 30 at the press already.
    ShowDragInfo(View(), current.imagePoint, PointOfPart(currentKnot, hit.part) - currentKnot.anchor,
                 InfoSpace::imageFine);
}

// Handle drags

void TControlDragTracker::InitControlDragTracker(TImageView& view, const TToolboxEvent& press,
                                                 const PathHit& pressed, bool mirror, bool linked) {
    InitKnotTracker(view, press, pressed);
    symmetric = mirror;
    // Set after InitKnotTracker, which has just filled it with the knot's present state.
    newLinked = linked;
    if (!symmetric && linked) {
        // A collapsed handle of a smooth knot points away from the other one.
        VPoint handle = PointOfPart(originalKnot, hit.part) - originalKnot.anchor;
        if (handle == VPoint{}) handle = originalKnot.anchor - PointOfPart(originalKnot, 2 - hit.part);
        // With both handles collapsed the angle stays 0, which does no harm, as ComputeKnot then
        // has no other handle to turn.
        if (handle != VPoint{}) referenceAngle = AngleOfVector(handle);
    }
    reverseDrag = false;
}

// Starts from the knot at the press each time, so steps do not add up. For a linked knot, a handle
// pressed at 30 degrees and now at 75 turns the other by 45, at its old length.
void TControlDragTracker::ComputeKnot(const TrackingPoint& first, const TrackingPoint& current) {
    KnotPoints knot = originalKnot;
    const int part = hit.part;
    VPoint drag = current.imagePoint - first.imagePoint;
    if (reverseDrag) drag = -drag;
    VPoint& dragged = PointOfPart(knot, part);
    VPoint& opposite = PointOfPart(knot, 2 - part);
    dragged = dragged + drag;
    VPoint handle = dragged - knot.anchor;
    // Shift constrains the handle's direction from the anchor, not the mouse's offset from the
    // press.
    if (current.modifiers.shift) {
        handle = ConstrainTo45Degrees(handle);
        dragged = knot.anchor + handle;
    }
    if (symmetric) {
        opposite = knot.anchor - handle;
    } else if (newLinked && handle != VPoint{}) {
        const VPoint other = PointOfPart(originalKnot, 2 - part) - originalKnot.anchor;
        if (other != VPoint{})
            opposite = knot.anchor + RotateVector(other, AngleOfVector(handle) - referenceAngle);
    }
    currentKnot = ClampedKnot(knot);
}

void TConvertAnchorTracker::InitConvertAnchorTracker(TImageView& view, const TToolboxEvent& press,
                                                     const PathHit& pressed) {
    // Poses as a hit on the after handle, so that the mirrored handle drag does the work.
    PathHit onAfterHandle = pressed;
    onAfterHandle.part = PathHit::kAfterHandle;
    InitControlDragTracker(view, press, onAfterHandle, true, false);
    // Collapsed only after the command has recorded the knot with its handles, so undo brings them
    // back. A drag of 30 then gives an after handle of 30 and a before handle of -30 from the
    // anchor.
    originalKnot.before = originalKnot.after = originalKnot.anchor;
    currentKnot = originalKnot;
    postWithoutMove = true;
}

void TConvertAnchorTracker::ComputeKnot(const TrackingPoint& first, const TrackingPoint& current) {
    // Decided anew at each step: the press leaves a corner, and movement makes the knot smooth.
    newLinked = hasMoved;
    TControlDragTracker::ComputeKnot(first, current);
}

void TConvertAnchorTracker::MakeKnotCommand() {
    // The command gets the anchor as its part, so that doing it shows both handles and selects the
    // knot.
    PathHit onAnchor = hit;
    onAnchor.part = PathHit::kAnchor;
    TakeCommand(NewSetKnotCommand(View(), onAnchor));
}

}  // namespace kv
