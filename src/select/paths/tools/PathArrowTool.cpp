// The path arrow, which selects knots, segments and subpaths and drags them: anchors move with their handles,
// a handle turns a smooth knot's other handle with it, a curved segment bends and a straight one moves.
#include <set>
#include <unordered_set>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "framework/core/Upcalls.h"
#include "framework/events/Event.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Cursors.h"
#include "resources/select.h"
#include "select/Overlay.h"
#include "select/PathTools.h"
#include "select/paths/tools/PathGeometry.h"
#include "select/paths/tools/PathTool.h"
#include "select/paths/tools/SegmentTrackers.h"

namespace kv {
namespace {

constexpr ToolIdentity kPathArrow{.code = "ptha"_cc, .number = kFirstPathToolNumber, .cursor = 0};

// Keeps no memory of the key, so each tracker that sees it clears whatever its release would act
// on.
bool EscapePressed() {
    return feedback::TakeQueuedEscape() || feedback::IsEscapeKeyDown();
}

VPoint DragOffset(const TrackingPoint& first, const TrackingPoint& current) {
    return current.imagePoint - first.imagePoint;
}

// Moves the selected knots by an offset from where they stood when it was made. A drag or a nudge of the same
// selection in the same view continues it while it is the last command, so that one undo takes back the run.
class TDragAnchorsCommand : public TKnotChangeListCommand {
public:
    void InitDragAnchorsCommand(TImageView& view, TPath& path) {
        InitKnotChangeListCommand(view, path);
        // The set of knots and their old points are fixed here. A later change of selection does
        // not alter them; it only stops the command from being continued.
        AccumulateSelectedKnots(path, changes);
        for (KnotChange& change : changes) change.SetAllNewPoints(change.oldPoints);
    }

    // The offset is a total, not a step: after a nudge of 5, a further 3 is passed as 8. Since
    // each call starts from the old points, knots held back by the clamping recover their shape
    // when the offset shrinks again.
    void SetDragOffset(VPoint offset) {
        for (KnotChange& change : changes)
            change.newPoints = ClampedKnot(MovedKnot(change.oldPoints, offset));
        // Kept as asked for, before clamping, so that a continued run adds to the full distance.
        dragOffset = offset;
    }

    // Whether the selected knots of the path are exactly the knots it moves.
    bool ChangesMatchSelection(const TImageView& view, TPath& path) const {
        if (&View() != &view || &Path() != &path) return false;
        // Marks the knots that the command moves, then compares marks with selection in both
        // directions. If it moves knots 1 and 2 while 1, 2 and 3 are selected, knot 3 is selected
        // without a mark and the answer is false.
        path.ClearKnotMarks();
        // Looked up in a set: a path traced from a selection may hold tens of thousands of subpaths.
        const std::vector<TSubPath*> subPaths = path.NonEmptySubPaths();
        const std::unordered_set<const TSubPath*> held(subPaths.begin(), subPaths.end());
        for (const KnotChange& change : changes) {
            // The change does not own its subpath, so the pointer is looked up by address before
            // it is followed, and the index is checked against the present count.
            if (!held.contains(change.subPath) || change.knotIndex >= change.subPath->Count()) return false;
            change.subPath->Change(change.knotIndex).flags |= kKnotMarks;
        }
        for (const TSubPath* subPath : subPaths)
            for (const Knot& knot : subPath->Knots())
                if (knot.Has(kKnotMarks) != knot.Has(kKnotSelected)) return false;
        return true;
    }

    bool InEffect() const { return ChangeIsInEffect(); }

    VPoint dragOffset;
};

// The last command when it can go on with this selection, else a new one.
TDragAnchorsCommand* GetDragAnchorsCommand(TImageView& view, TPath& path, Owned<TDragAnchorsCommand>& made) {
    // An undone command is not in effect, so it is left alone and a new one is started. The result
    // is borrowed either way; whether made was filled tells the caller if there is a command to
    // post.
    if (auto* last = dynamic_cast<TDragAnchorsCommand*>(GetLastCommand());
        last && last->InEffect() && last->ChangesMatchSelection(view, path))
        return last;
    made = New<TDragAnchorsCommand>();
    made->InitDragAnchorsCommand(view, path);
    return made.get();
}

// Moves the selected knots of the document's path by the pointer's offset from the press, with Shift at
// multiples of 45 degrees. Escape puts them back.
class TDragAnchorsTracker : public TStandardPinTracker {
public:
    void InitDragAnchorsTracker(TImageView& view, const TToolboxEvent& press, TPath& target) {
        InitImageTrackerAt(view, press, false);  // the drag's readouts have the pointer's
        path = &target;
        SetKnotBoxFromDocument(Document());
        command = GetDragAnchorsCommand(view, target, ownedCommand);
        // Not zero when an earlier run is continued, so the drag adds to that run.
        startOffset = command->dragOffset;
    }

    TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current) override {
        SetCursorById(kCursorDragKnots);
        return TStandardPinTracker::TrackFirstMove(press, current);
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        // The path may go away during the drag; the tracker then ends without touching it.
        if (!path) return nullptr;
        if (EscapePressed()) {
            PutBack();
            return nullptr;
        }
        if (moved) {
            const VPoint offset = DragOffset(anchor, current);
            // If an earlier run ended at 12 and the pointer is now 5 from the press, the knots
            // stand 17 from their old points.
            command->SetDragOffset(startOffset + offset);
            // The edit is made in the document's path itself at each step, not in a copy for the
            // overlay.
            command->ApplyAgain();
            ShowDragInfo(View(), current.imagePoint, offset, InfoSpace::imageFine);
            dragged = true;
        }
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        // A continued command is the last one already and holds the new offset, so there is
        // nothing to post. Without a move or after Escape, dragged is false and a new command is
        // dropped.
        if (path && dragged && ownedCommand) View().PostCommand(std::move(ownedCommand));
        return nullptr;
    }

    void BeginFeedback(const TrackingPoint&) override {
        if (!path) return;
        // Saved before the handles are hidden, so that EndFeedback can show the same ones again.
        path->SaveAllHandlesShown();
        ShowPathChanges(View(), {NewHideHandles(*path, nullptr)});
        hidden = true;
    }

    void EndFeedback() override {
        // The flag is cleared as it is read, so the handles are restored once, and only if this
        // tracker hid them.
        if (path && std::exchange(hidden, false))
            ShowPathChanges(View(), {NewRestoreVisibility(*path, nullptr)});
    }

private:
    // A new command is simply taken back. A continued one returns to the offset it had at the
    // press, because taking it back would also undo the earlier run. Clearing dragged keeps the
    // release from posting.
    void PutBack() {
        if (!std::exchange(dragged, false)) return;
        if (ownedCommand) return command->TakeBack();
        command->SetDragOffset(startOffset);
        command->ApplyAgain();
    }

    Ref<TPath> path;
    TDragAnchorsCommand* command = nullptr;
    Owned<TDragAnchorsCommand> ownedCommand;  // unless it continues the last command
    VPoint startOffset;
    bool dragged = false;
    bool hidden = false;
};

// The Alt drag: copies of the selected parts go into the path at the first move, selected, and follow the
// mouse. Undoing the command takes them out again; redoing puts them back where they were dropped.
class TDuplicateDragTracker : public TStandardPinTracker {
public:
    // Makes no copies yet. They wait for the first move, so an Alt click duplicates nothing.
    void Start(TImageView& view, const TToolboxEvent& press, TPath& target) {
        InitImageTrackerAt(view, press, false);  // the drag's readouts have the pointer's
        path = &target;
        SetKnotBoxFromDocument(Document());
    }

    TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current) override {
        SetCursorById(kCursorDuplicateSubPaths);
        if (path) Duplicate();
        return TStandardPinTracker::TrackFirstMove(press, current);
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        // Goes on without effect when there was nothing to duplicate, since Duplicate then leaves
        // the command empty.
        if (!path || !command) return this;
        if (EscapePressed()) {
            // The copies go back to where they were made while they are still in the path; only
            // then does the undo take them out. With the command gone, the release does nothing.
            ShowPathChanges(View(), {NewSwapKnots(*path, changes, false)});
            command->Undo();
            command.reset();
            return nullptr;
        }
        if (!moved) return this;
        const VPoint offset = DragOffset(anchor, current);
        // Computed from each copy's points when it was made, so the steps do not accumulate.
        for (KnotChange& change : changes)
            change.SetAllNewPoints(ClampedKnot(MovedKnot(change.oldPoints, offset)));
        ShowPathChanges(View(), {NewSwapKnots(*path, changes, true)});
        ShowDragInfo(View(), current.imagePoint, offset, InfoSpace::imageFine);
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        if (!path || !command) return nullptr;
        // Brings back what the drag hid, by the saved flags that Duplicate set: handles appear on
        // the copies and stay off the originals.
        ShowPathChanges(View(), {NewRestoreVisibility(*path, nullptr)});
        View().PostCommand(std::move(command));
        return nullptr;
    }

private:
    void Duplicate() {
        const std::vector<TSubPath*> before = path->NonEmptySubPaths();
        // Taken before duplicating, as the copies are recognised below by not being in this set.
        const std::set<TSubPath*> originals(before.begin(), before.end());
        Owned<TSubPathListCommand> made = NewDuplicateSubPathsCommand(kCmdMoveCopy, View(), *path);
        path->SaveAllHandlesShown();
        // Done here directly, because the copies must be in the path while they follow the mouse.
        // The same command is posted at the release.
        made->DoFirstTime();
        // Neither a subpath to install nor a higher count means that nothing was copied. The
        // command is undone and not kept, which turns the rest of the drag into an empty one.
        if (made->InstallsNothing() && path->NonEmptySubPaths().size() == before.size()) {
            made->Undo();  // the pen keeps its subpath
            return;
        }
        command = std::move(made);
        // The originals give up their selection to the copies, also once the release brings back what the
        // drag hid.
        ShowPathChanges(View(), {NewHideHandles(*path, nullptr)});
        for (TSubPath* subPath : path->NonEmptySubPaths()) {
            if (originals.contains(subPath)) {
                subPath->Deselect();
                // Overrides the state saved above, which would show the original's handles again.
                subPath->savedHandlesShown = false;
                continue;
            }
            // The copies did not exist when the handles were saved, so their flag is set by hand.
            subPath->savedHandlesShown = true;
            // Takes in all knots of a copy, whether selected or not, so the copy moves as a whole.
            for (int index = 0; index < subPath->Count(); ++index)
                AddKnotChange(changes, *subPath, index).SetAllNewPoints(PointsOf(subPath->At(index)));
        }
    }

    Ref<TPath> path;
    Owned<TImageCommand> command;
    KnotChangeList changes;
};

// Selects the knots within the rectangle that the drag spans; with Alt, whole subpaths.
class TPathSelectRectTracker : public TImageTracker {
public:
    void Start(TImageView& view, const TToolboxEvent& press, TPath* target) {
        InitImageTrackerAt(view, press, false);  // the rectangle's readouts have the pointer's
        path = target;
        // Both keys are read at the press, so letting go of them during the drag changes nothing.
        // The target may be null, in which case the rectangle is drawn but selects nothing.
        whole = ModifierStateFromEvent(press).alt;
        extend = ModifierStateFromEvent(press).shift;
    }

    TImageTracker* TrackFirstMove(const TrackingPoint&, const TrackingPoint&) override {
        View().overlay->SetShape(&frame);
        showing = true;
        // Set here because the base method is not called; the release uses it to tell a drag from
        // a click.
        hasMoved = true;
        return this;
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        if (EscapePressed()) {
            // Letting go of the path makes the release return early, so the old selection survives
            // Escape.
            path = nullptr;
            return nullptr;
        }
        if (moved && showing) {
            const VRect spanned = Spanned(anchor, current);
            View().overlay->ShapeChanged(NewRectangleSetRect(frame, spanned));
            ShowRectInfo(View(), current.imagePoint, anchor.imagePoint, spanned.Size(), InfoSpace::imageFine);
        }
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& previous) override {
        // Takes the rectangle off the overlay before the selection changes. A further call finds
        // showing cleared and does nothing.
        EndFeedback();
        if (!path || !View().PathDisplayOn()) return nullptr;
        TImageView& view = View();
        // Comes before the new selection, which it would otherwise wipe out. It runs for a click
        // as well, so a click off the path deselects unless Shift was held at the press.
        if (!extend) ShowPathChanges(view, {NewDropPathSelection(*path)});
        if (hasMoved) ShowPathChanges(view, {NewPathSelectRect(*path, Spanned(anchor, previous), whole)});
        return nullptr;
    }

    void EndFeedback() override {
        if (std::exchange(showing, false)) View().overlay->SetShape(nullptr);
    }

private:
    // Sorts each axis by itself, so the drag may run in any direction: from v 80, h 10 to v 20, h
    // 50 the result is top 20, left 10, bottom 80, right 50.
    static VRect Spanned(const TrackingPoint& a, const TrackingPoint& b) {
        const VPoint p = a.imagePoint;
        const VPoint q = b.imagePoint;
        return {std::min(p.v, q.v), std::min(p.h, q.h), std::max(p.v, q.v), std::max(p.h, q.h)};
    }

    Ref<TPath> path;
    TRectangle frame;
    bool whole = false;
    bool extend = false;
    bool showing = false;
};

// Fills a slot in a fixed list of changes when a condition asks for none.
CShapeChange NoChange(TPath& path) {
    return {&path, {}, [] {}, false};
}

CShapeChange DropUnless(TPath& path, bool keep) {
    return keep ? NoChange(path) : NewDropPathSelection(path);
}

// Straight means that the two handles facing each other lie on their anchors. Handles that merely
// lie along the line do not count. The index must have a next knot, which PressOnSegment checks
// beforehand.
bool SegmentIsStraight(const TSubPath& subPath, int index) {
    const Knot& first = subPath.At(index);
    const Knot& second = subPath.At(subPath.NextIndex(index));
    return first.after == first.anchor && second.before == second.anchor;
}

// The tracker's class is deduced from the member pointer. A pointer to an inherited method has the
// base's type, so the method given must be declared in the very class that is to be created.
template <class Tracker, class... Arguments>
void PostTracker(TImageView& view, void (Tracker::*init)(Arguments...), auto&&... arguments) {
    Owned<Tracker> tracker = New<Tracker>();
    ((*tracker).*init)(arguments...);
    view.PostCommand(std::move(tracker));
}

class TPathArrowTool : public TPathTool {
public:
    TPathArrowTool() : TPathTool(kPathArrow) {}

    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        TTool& tool = TPathTool::ToolForModifiers(modifiers);
        if (&tool != this) return tool;
        return modifiers.control && modifiers.alt ? GetAddDeleteKnotTool() : *this;
    }

    TTool& ToolOverAnchor(TImageView&, VPoint, const PathHit&) override { return *this; }
    TTool& ToolOverHandle(TImageView&, VPoint, const PathHit&) override { return *this; }
    TTool& ToolOverSegment(TImageView&, VPoint, const PathHit&) override { return *this; }

    void PressOnAnchor(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        const ModifierState keys = ModifierStateFromEvent(event);
        TPath& path = *hit.path;
        // Read before the changes below alter it. A selected knot keeps the whole selection, so
        // the group can be dragged; an unselected one replaces it, or joins it with Shift. Shift
        // on a selected knot changes nothing before the drag.
        const bool selected = hit.subPath->KnotSelected(hit.knotIndex);
        if (!(keys.shift && selected)) {
            // The overlay makes them from the last: drop, show, select the subpath, select the knot.
            ShowPathChanges(view,
                            {NewSelectKnotAtHit(hit, !keys.alt && !selected),
                             keys.alt ? NewSelectSubPathAtHit(hit) : NoChange(path),
                             NewShowHandles(path, hit.subPath), DropUnless(path, keys.shift || selected)});
        }
        // Has to follow the selection changes: both kinds of drag act on what is selected, and the
        // anchor drag gathers its knots as it is set up.
        if (keys.alt) return DuplicateDrag(view, event, path);
        PostTracker(view, &TDragAnchorsTracker::InitDragAnchorsTracker, view, event, path);
    }

    void PressOnHandle(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        // The present state is passed on unchanged, so a click without movement is not an edit and
        // posts nothing.
        const bool linked = hit.subPath->At(hit.knotIndex).Has(kKnotLinked);
        PostTracker(view, &TControlDragTracker::InitControlDragTracker, view, event, hit, false, linked);
    }

    void PressOnSegment(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        const ModifierState keys = ModifierStateFromEvent(event);
        TPath& path = *hit.path;
        TSubPath& subPath = *hit.subPath;
        const int next = subPath.NextIndex(hit.knotIndex);
        // A negative index means that no knot follows, so there is no segment to act on.
        if (next < 0) return;
        const bool segmentSelected = subPath.SegmentSelected(hit.knotIndex);
        // Without Alt, a group needs one end of the segment selected and exactly two selected
        // knots in this subpath. For the segment from 1 to 2, the selections {1, 2} and {2, 5}
        // qualify, while {1, 2, 3} does not.
        const bool group = keys.alt || ((subPath.KnotSelected(hit.knotIndex) || subPath.KnotSelected(next)) &&
                                        subPath.CountSelectedKnots() == 2);
        if (group && keys.alt) {
            ShowPathChanges(view,
                            {NewSelectSubPathAtHit(hit), DropUnless(path, keys.shift || segmentSelected)});
            return DuplicateDrag(view, event, path);
        }
        if (group) {
            // The selection is left as it is, and all its knots move, including those in other
            // subpaths.
            return PostTracker(view, &TDragAnchorsTracker::InitDragAnchorsTracker, view, event, path);
        }
        // The drop comes first, as the list runs from its end; a segment that was selected already
        // keeps the rest of the selection.
        ShowPathChanges(view, {NewSelectSegmentAtHit(hit), DropUnless(path, keys.shift || segmentSelected)});
        if (SegmentIsStraight(subPath, hit.knotIndex))
            PostTracker(view, &TDragSegmentAnchorsTracker::InitDragSegmentAnchorsTracker, view, event, hit);
        else
            PostTracker(view, &TSegmentDragTracker::InitSegmentDragTracker, view, event, hit);
    }

    void PressOffPath(TImageView& view, TToolboxEvent& event) override {
        Owned<TPathSelectRectTracker> tracker = New<TPathSelectRectTracker>();
        // The shown path may be null; the tracker checks for that at the release.
        tracker->Start(view, event, view.GetShownPath());
        view.PostCommand(std::move(tracker));
    }

private:
    static void DuplicateDrag(TImageView& view, TToolboxEvent& event, TPath& path) {
        Owned<TDuplicateDragTracker> tracker = New<TDuplicateDragTracker>();
        tracker->Start(view, event, path);
        view.PostCommand(std::move(tracker));
    }
};

}  // namespace

std::unique_ptr<TPathTool> NewPathArrowTool() {
    return std::make_unique<TPathArrowTool>();
}

// Answers whether there was something to nudge, which is not the same as whether a knot has moved.
bool NudgeSelectedKnots(TImageView& view, TPath& path, VPoint by) {
    if (path.CountSelectedKnots() == 0) return false;
    if (by == VPoint{}) return true;  // a step of the screen too small for the grid of knots
    SetKnotBoxFromDocument(view.Document());
    Owned<TDragAnchorsCommand> made;
    TDragAnchorsCommand* const command = GetDragAnchorsCommand(view, path, made);
    // Can be empty although knots are selected, since the command gathers only those in subpaths
    // whose handles are shown. The new command is then dropped without being posted.
    if (command->changes.empty()) return false;
    // Three nudges of 1 leave a single command with an offset of 3.
    command->SetDragOffset(command->dragOffset + by);
    // A new command is posted to be done. A continued one has been done before, so its larger
    // offset is applied in place.
    if (made)
        PostImageCommand(std::move(made));
    else
        command->ApplyAgain();
    return true;
}

}  // namespace kv
