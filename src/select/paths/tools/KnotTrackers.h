// The trackers that reshape a path under the mouse, and the command that sets one knot.
//
// A path tracker shows an edited copy of a few knots as the tool outline of the view's overlay, while the
// document's path hides the part being edited. It keeps a command up to date with the edit, and posts it when
// the button comes up. Escape ends the drag and leaves the path as it was.
#pragma once

#include "document/ImageTracker.h"
#include "select/paths/PathChanges.h"
#include "select/paths/tools/KnotChanges.h"

namespace kv {

// The point of a knot that a hit part names: the before handle, the anchor or the after handle.
VPoint& PointOfPart(KnotPoints& points, int part);
VPoint PointOfPart(const KnotPoints& points, int part);

class TPathTracker : public TImageTracker {
public:
    void InitPathTracker(TImageView& view, const TToolboxEvent& press, TPath& path);

    TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current) override;
    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& previous) override;
    void BeginFeedback(const TrackingPoint& anchor) override;
    void ShowFeedback(const TrackingPoint& anchor, const TrackingPoint& point) override;
    void EndFeedback() override;

    TPath& Path() const { return *path; }

    Owned<TEditPath> feedbackPath;  // what the overlay shows during the drag
    KnotChangeList changes;         // of the feedback path
    // Performed even when the mouse never moved: a click is an edit.
    bool postWithoutMove = false;

protected:
    // While the feedback shows: the document's path hides the part that the copy stands for.
    virtual void HideEditedPart() {}
    virtual void RestoreEditedPart() {}

    // True once Escape has been pressed; the step that sees it answers null, and nothing is posted.
    bool Cancelled();
    // A step that neither moves the pointer nor changes the modifiers leaves the edit as it is.
    static bool Steps(const TrackingPoint& previous, const TrackingPoint& current, bool moved);
    // The pointer's offset from the press, with Shift at multiples of 45 degrees.
    static VPoint DragOffset(const TrackingPoint& first, const TrackingPoint& current);

    void TakeCommand(Owned<TKnotChangeListCommand> made);
    TKnotChangeListCommand* Command() const { return command; }

private:
    Ref<TPath> path;
    TKnotChangeListCommand* command = nullptr;
    Owned<TKnotChangeListCommand> ownedCommand;  // until it is posted
    bool showing = false;
    bool cancelled = false;
};

// Remembers what the press hit, and hides that knot or segment while the copy is dragged.
class TSubPathTracker : public TPathTracker {
public:
    void InitSubPathTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

    PathHit hit;

protected:
    void HideEditedPart() override;
    void RestoreEditedPart() override;
};

// The frame of every edit of the one knot that the hit names. Edited knot 0 of the feedback path is the
// copy of that knot, and the first change of the tracker's list writes all its points.
class TKnotTracker : public TSubPathTracker {
public:
    void InitKnotTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

    TImageTracker* TrackPress(const TrackingPoint& anchor) override;
    TImageTracker* TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                             const TrackingPoint& current, bool moved) override;

    KnotPoints originalKnot;  // at the press
    KnotPoints currentKnot;   // as the drag makes it
    bool originalLinked = false;
    bool newLinked = false;

protected:
    virtual void ComputeKnot(const TrackingPoint& /*first*/, const TrackingPoint& /*current*/) {}
    // Makes the command, and hands it to TakeCommand.
    virtual void MakeKnotCommand() = 0;
    virtual Owned<TEditPath> MakeFeedbackPath() = 0;
    virtual void UpdateKnotCommand() {}
    virtual void ShowKnotInfo(const TrackingPoint& /*current*/) {}
};

// Sets the three points and the linked state of one knot. Done, it shows the handles that the hit part
// names (an anchor: both, and the knot is selected).
class TSetKnotCommand : public TKnotChangeListCommand {
public:
    void InitSetKnotCommand(TImageView& view, const PathHit& hit);
    void SetKnotCommandValue(const KnotPoints& points, bool linked);
};

Owned<TSetKnotCommand> NewSetKnotCommand(TImageView& view, const PathHit& hit);

// A knot tracker whose command is a TSetKnotCommand; the feedback is the knot with its two neighbours.
class TSetKnotTracker : public TKnotTracker {
protected:
    void MakeKnotCommand() override;
    Owned<TEditPath> MakeFeedbackPath() override;
    void UpdateKnotCommand() override;
    void ShowKnotInfo(const TrackingPoint& current) override;

    TSetKnotCommand& SetKnotCommand() const { return static_cast<TSetKnotCommand&>(*Command()); }
};

// The drag of one handle. A linked knot's other handle turns with it and keeps its length; a symmetric one
// mirrors it; a corner's stays where it is.
class TControlDragTracker : public TSetKnotTracker {
public:
    void InitControlDragTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit,
                                bool symmetric, bool linked);

    Fixed referenceAngle = 0;  // of the dragged handle at the press, in radians
    bool symmetric = false;
    bool reverseDrag = false;  // the handle moves against the mouse

protected:
    void ComputeKnot(const TrackingPoint& first, const TrackingPoint& current) override;
};

// The convert tool on an anchor: a click leaves a corner without handles, a drag pulls out a smooth knot's
// handles, the after handle under the mouse.
class TConvertAnchorTracker : public TControlDragTracker {
public:
    void InitConvertAnchorTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

protected:
    void ComputeKnot(const TrackingPoint& first, const TrackingPoint& current) override;
    void MakeKnotCommand() override;
};

}  // namespace kv
