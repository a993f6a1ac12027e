// The trackers that reshape a segment, insert a knot into one and delete a knot from one, with their
// commands. A curved segment bends through the mouse; a straight one moves with both its anchors; an added
// knot splits the curve without changing it; a deleted knot leaves a segment that still passes where it
// stood.
#pragma once

#include "select/paths/tools/KnotTrackers.h"

namespace kv {

// The facing handles of the segment from knot i to knot j.
class TEditSegmentCommand : public TKnotChangeListCommand {
public:
    void InitSegmentKnotsCommand(TImageView& view, TPath& path, TSubPath& subPath, int i, int j);
    void SetSegmentHandles(VPoint after, VPoint before);
};

// The frame of segment edits: the two knots of the feedback path's segment at the press, and the segment
// rule.
class TEditSegmentTracker : public TSubPathTracker {
public:
    void InitEditSegmentTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

    TImageTracker* TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                             const TrackingPoint& current, bool moved) override;

    KnotPoints firstKnot;
    KnotPoints secondKnot;

protected:
    virtual Owned<TEditPath> MakeFeedbackPath() = 0;
    TEditSegmentCommand& SegmentCommand() const { return static_cast<TEditSegmentCommand&>(*Command()); }
};

// Bends a curved segment so that its middle follows the mouse.
class TSegmentDragTracker : public TEditSegmentTracker {
public:
    void InitSegmentDragTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

protected:
    Owned<TEditPath> MakeFeedbackPath() override;
};

// Removes an inner knot. The two segments become one that passes through the knot's anchor at its middle,
// and a drag then bends it.
class TDeleteKnotTracker : public TEditSegmentTracker {
public:
    void InitDeleteKnotTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

protected:
    Owned<TEditPath> MakeFeedbackPath() override;
    void HideEditedPart() override;
};

// Moves both anchors of a straight segment, with their handles.
class TDragSegmentAnchorsTracker : public TSubPathTracker {
public:
    void InitDragSegmentAnchorsTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

    TImageTracker* TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                             const TrackingPoint& current, bool moved) override;

protected:
    void HideEditedPart() override;
};

// Inserts a knot where the segment was pressed; a drag pulls symmetric handles out of it.
class TAddKnotTracker : public TSubPathTracker {
public:
    void InitAddKnotTracker(TImageView& view, const TToolboxEvent& press, const PathHit& hit);

    TImageTracker* TrackPress(const TrackingPoint& anchor) override;
    TImageTracker* TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                             const TrackingPoint& current, bool moved) override;

    VPoint splitAnchor;  // where the new knot lies on the curve
};

// Done at once: the end knot of an open subpath goes, and its neighbour keeps its points.
Owned<TKnotChangeListCommand> NewDeleteEndKnotCommand(TImageView& view, const PathHit& hit);

// The two parts of a segment's curve on either side of the parameter, and the point between.
struct SplitSegment {
    VPoint firstAfter;    // the first knot's new after handle
    KnotPoints added;     // the new knot
    VPoint secondBefore;  // the second knot's new before handle
};

SplitSegment SplitSegmentAt(const KnotPoints& first, const KnotPoints& second, Fract parameter);
// Changes the facing handles so that the segment's middle moves by the offset.
void ReshapeSegmentMiddle(KnotPoints& first, KnotPoints& second, VPoint offset);
VPoint SegmentMiddle(const KnotPoints& first, const KnotPoints& second);

}  // namespace kv
