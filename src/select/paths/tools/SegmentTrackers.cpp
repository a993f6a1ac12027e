/*
 * Edits single segments of a path while the mouse is down: bending a segment, moving its two end
 * knots, and splitting it with a new knot or merging two segments by deleting the knot between
 * them. Setting up a tracker builds a small feedback path copied from the pressed part and a
 * command that names the knots of the real subpath. Moves then write the same new points into the
 * tracker's own changes, which drive the feedback, and into the command. Both lists are filled by
 * position, so the order in which the changes are added must match the indices used later. The
 * geometry helpers at the top work in image coordinates and know nothing of views.
 */
#include "select/paths/tools/SegmentTrackers.h"

#include "document/ImageView.h"
#include "document/Info.h"
#include "select/Overlay.h"
#include "select/paths/tools/PathGeometry.h"
#include "select/paths/tools/PathTool.h"

namespace kv {
namespace {

constexpr Fixed kFixedPi = 205887;

constexpr uint16_t kAddedKnotFlags =
    kKnotShown | kKnotSelected | kAfterHandleShown | kBeforeHandleShown | kKnotLinked;

// The two handles that face away from the segment play no part in its curve, so callers carry them
// along separately.
Cubic CurveOf(const KnotPoints& first, const KnotPoints& second) {
    return {first.anchor, first.after, second.before, second.anchor};
}

// The handle plus the drag, turned back onto the handle's line: its length changes, its line stays.
VPoint BendHandle(VPoint handle, VPoint drag) {
    // A collapsed handle has no line to keep, and a zero sum has no angle to turn, so both give a
    // collapsed handle.
    const VPoint sum = handle + drag;
    if (handle == VPoint{} || sum == VPoint{}) return {};
    Fixed turn = AngleOfVector(handle) - AngleOfVector(sum);
    // Past a quarter turn the sum points backwards along the line, and the extra half turn keeps
    // it there. With a handle of 10 to the right and a drag of 30 to the left, the result is 20 to
    // the left, not 20 to the right.
    if (FRACCOS(turn) < 0) turn += kFixedPi;
    return RotateVector(sum, turn);
}

// n / d as 16.16, rounded to the nearest. Wider than a Fixed: a short handle may have to grow many
// thousand times to carry a long drag.
int64_t FixedQuotient(__int128 n, __int128 d) {
    // A positive divisor lets the sign of the numerator alone choose the rounding direction below.
    // The divisor must not be zero; the caller tests its determinant first. 2 / 3 gives (131072 +
    // 1) / 3 = 43691, where plain division would cut to 43690.
    if (d < 0) n = -n, d = -d;
    const __int128 scaled = n * kFixedOne;
    return int64_t(
        std::clamp<__int128>((scaled >= 0 ? scaled + d / 2 : scaled - d / 2) / d, INT64_MIN, INT64_MAX));
}

VPoint Scaled(VPoint vector, int64_t factor) {
    // The factor is 16.16, and halves round away from zero. A coordinate of 3 times 0x0002AAAB is
    // 524289, which comes back as 8.
    const auto times = [factor](int coordinate) {
        const __int128 product = __int128{coordinate} * factor;
        const __int128 rounded =
            (product >= 0 ? product + kFixedOne / 2 : product - kFixedOne / 2) / kFixedOne;
        return int(std::clamp<__int128>(rounded, INT32_MIN / 2, INT32_MAX / 2));  // added to an anchor
    };
    return {times(vector.v), times(vector.h)};
}

void WriteKnot(Knot& knot, const KnotPoints& points) {
    SetKnotPoints(knot, points.before, points.anchor, points.after);
}

}  // namespace

SplitSegment SplitSegmentAt(const KnotPoints& first, const KnotPoints& second, Fract parameter) {
    // The left half ends and the right half starts at the new anchor, so the curve keeps its
    // shape. For points 0, 30, 60, 90 split at one half, the first knot's handle becomes 15, the
    // new knot is 30, 45, 60, and the second knot's handle becomes 75.
    const auto [left, right] = SplitCubicAt(CurveOf(first, second), parameter);
    return {left[1], {left[2], left[3], right[1]}, right[2]};
}

// The middle by parameter, not by length: the point where the two halves of the curve meet.
VPoint SegmentMiddle(const KnotPoints& first, const KnotPoints& second) {
    return SplitCubicAt(CurveOf(first, second), kFractOne / 2)[0][3];
}

// The middle of a segment is (P0 + 3 P1 + 3 P2 + P3) / 8, so the two handles together must grow by 8/3 of the
// offset. They keep their directions and only change length, unless they are nearly parallel or one is
// collapsed; then each bends along its own line.
void ReshapeSegmentMiddle(KnotPoints& first, KnotPoints& second, VPoint offset) {
    constexpr Fract kNearlyParallel = 0x3C000000;  // 0.9375
    constexpr Fixed kEightThirds = 0x0002AAAB;
    VPoint a = first.after - first.anchor, b = second.before - second.anchor;
    // The cross product of the two handles. It is zero when they lie on one line, and it is the
    // divisor for both factors below.
    const int64_t determinant = int64_t{a.h} * b.v - int64_t{b.h} * a.v;
    // The cosine's absolute value catches handles that point the same way and opposite ways,
    // within about 20 degrees. There the determinant is small for their length, and solving would
    // stretch them wildly for a slight drag.
    if (a == VPoint{} || b == VPoint{} || determinant == 0 ||
        std::abs(FRACCOS(AngleOfVector(a) - AngleOfVector(b))) > kNearlyParallel) {
        a = BendHandle(a, offset);
        b = BendHandle(b, offset);
    } else {
        // With a = (h 30, v 0), b = (h 0, v 30) and an offset of (h 3, v 6), the sum is (h 38, v
        // 46) and the determinant 900. So s = 1140 / 900 and u = 1380 / 900, the handles become 38
        // and 46 long, and the middle moves by 3/8 of (8, 16), which is the offset. A negative
        // factor turns a handle to the other side of its anchor.
        const VPoint sum = a + b + Scaled(offset, kEightThirds);
        // s a + u b = sum, by Cramer's rule.
        const int64_t s = FixedQuotient(__int128{sum.h} * b.v - __int128{b.h} * sum.v, determinant);
        const int64_t u = FixedQuotient(__int128{a.h} * sum.v - __int128{sum.h} * a.v, determinant);
        a = Scaled(a, s);
        b = Scaled(b, u);
    }
    // The anchors and the outward handles stay as they were.
    first.after = first.anchor + a;
    second.before = second.anchor + b;
}

// Segment commands

void TEditSegmentCommand::InitSegmentKnotsCommand(TImageView& view, TPath& path, TSubPath& subPath, int i,
                                                  int j) {
    InitKnotChangeListCommand(view, path);
    // Room for the two ends and for the deleted knot that the delete tracker adds. Entry 0 is the
    // segment's start and entry 1 its end, as SetSegmentHandles expects. Both may name the same
    // knot on a closed subpath, which works because one entry changes the after handle and the
    // other the before handle.
    changes.reserve(3);
    KnotChange& first = AddKnotChange(changes, subPath, i);
    first.changeAfter = first.showAfterOnDo = true;
    KnotChange& second = AddKnotChange(changes, subPath, j);
    second.changeBefore = second.showBeforeOnDo = true;
}

void TEditSegmentCommand::SetSegmentHandles(VPoint after, VPoint before) {
    changes[0].newPoints.after = after;
    changes[1].newPoints.before = before;
}

Owned<TKnotChangeListCommand> NewDeleteEndKnotCommand(TImageView& view, const PathHit& hit) {
    Owned<TKnotChangeListCommand> command = NewKnotChangeListCommand(view, *hit.path);
    TSubPath& subPath = *hit.subPath;
    // Its neighbour changes nothing, but is redrawn, and has its state back after an undo.
    const int neighbour = hit.isLast ? hit.knotIndex - 1 : hit.knotIndex + 1;
    // A subpath of one knot has no neighbour: a last knot at index 0 gives -1, and the command
    // then holds just the deletion.
    if (neighbour >= 0 && neighbour < subPath.Count()) {
        KnotChange& change = AddKnotChange(command->changes, subPath, neighbour);
        change.SetAllNewPoints(change.oldPoints);
    }
    AddDeletedKnot(command->changes, subPath, hit.knotIndex);
    return command;
}

// TEditSegmentTracker

void TEditSegmentTracker::InitEditSegmentTracker(TImageView& view, const TToolboxEvent& press,
                                                 const PathHit& pressed) {
    // This comes first because MakeFeedbackPath, which the subclass supplies, reads the hit.
    InitSubPathTracker(view, press, pressed);
    feedbackPath = MakeFeedbackPath();
    TSubPath& feedback = feedbackPath->EditSubPath();
    // The segment as it stands before the drag. TrackMove starts from these copies at every step,
    // so they must be taken before the feedback changes.
    firstKnot = PointsOf(feedbackPath->EditedKnot(0));
    secondKnot = PointsOf(feedbackPath->EditedKnot(1));
    AddKnotChange(changes, feedback, feedbackPath->EditedKnotIndex(0)).changeAfter = true;
    AddKnotChange(changes, feedback, feedbackPath->EditedKnotIndex(1)).changeBefore = true;
}

TImageTracker* TEditSegmentTracker::TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                                              const TrackingPoint& current, bool moved) {
    if (Cancelled()) return nullptr;
    if (!Steps(previous, current, moved)) return this;
    KnotPoints start = firstKnot, end = secondKnot;
    const VPoint middle = SegmentMiddle(start, end);
    // The offset runs from the press, not from the previous step, so rounding does not pile up and
    // dragging back restores the curve.
    ReshapeSegmentMiddle(start, end, DragOffset(first, current));
    start = ClampedKnot(start);
    end = ClampedKnot(end);
    changes[0].newPoints.after = start.after;
    changes[1].newPoints.before = end.before;
    SegmentCommand().SetSegmentHandles(start.after, end.before);
    // Shows how far the middle really went, which can differ from the mouse's offset when the
    // handles bend along their lines or are clamped.
    ShowDragInfo(View(), current.imagePoint, SegmentMiddle(start, end) - middle, InfoSpace::imageFine);
    return this;
}

// TSegmentDragTracker

void TSegmentDragTracker::InitSegmentDragTracker(TImageView& view, const TToolboxEvent& press,
                                                 const PathHit& pressed) {
    InitEditSegmentTracker(view, press, pressed);
    Owned<TEditSegmentCommand> command = New<TEditSegmentCommand>();
    // After the last knot of a closed subpath the index wraps, so with four knots the segment from
    // knot 3 ends at knot 0.
    command->InitSegmentKnotsCommand(view, *hit.path, *hit.subPath, hit.knotIndex,
                                     hit.subPath->NextIndex(hit.knotIndex));
    TakeCommand(std::move(command));
}

Owned<TEditPath> TSegmentDragTracker::MakeFeedbackPath() {
    return NewEditPathFromRange(*hit.subPath, hit.knotIndex, 2, false, false);
}

// TDeleteKnotTracker

void TDeleteKnotTracker::InitDeleteKnotTracker(TImageView& view, const TToolboxEvent& press,
                                               const PathHit& pressed) {
    // Builds the feedback through MakeFeedbackPath below, so firstKnot and secondKnot are already
    // the neighbours with their merged handles.
    InitEditSegmentTracker(view, press, pressed);
    TSubPath& subPath = *hit.subPath;
    Owned<TEditSegmentCommand> command = New<TEditSegmentCommand>();
    command->InitSegmentKnotsCommand(view, *hit.path, subPath, subPath.PreviousIndex(hit.knotIndex),
                                     subPath.NextIndex(hit.knotIndex));
    // The neighbours' handles are set before the knot goes.
    AddDeletedKnot(command->changes, subPath, hit.knotIndex);
    // TrackMove may never take a step, so the command needs the merged handles from the start for
    // a plain click.
    command->SetSegmentHandles(firstKnot.after, secondKnot.before);
    TakeCommand(std::move(command));
    postWithoutMove = true;
}

Owned<TEditPath> TDeleteKnotTracker::MakeFeedbackPath() {
    const TSubPath& subPath = *hit.subPath;
    const VPoint deleted = subPath.At(hit.knotIndex).anchor;
    Owned<TEditPath> edit =
        NewEditPathFromRange(subPath, subPath.PreviousIndex(hit.knotIndex), 3, false, false);
    // From here on, edited knot 1 is the one that followed the deleted knot.
    edit->EditSubPath().DeleteKnot(edit->EditedKnotIndex(1));
    KnotPoints first = PointsOf(edit->EditedKnot(0)), second = PointsOf(edit->EditedKnot(1));
    // Pulls the middle of the merged segment towards the place of the deleted knot, so that the
    // curve still passes near it.
    ReshapeSegmentMiddle(first, second, deleted - SegmentMiddle(first, second));
    first = ClampedKnot(first);
    second = ClampedKnot(second);
    // On a closed subpath of two knots, the one left ends and starts the merged segment.
    Knot& start = edit->EditedKnot(0);
    SetKnotPoints(start, start.before, first.anchor, first.after);
    Knot& end = edit->EditedKnot(1);
    // The after handle is read from the path at this point, not from second: if both ends are one
    // knot, it is the handle just written to start, and second still holds the old one.
    SetKnotPoints(end, second.before, second.anchor, end.after);
    return edit;
}

void TDeleteKnotTracker::HideEditedPart() {
    TSubPath& subPath = *hit.subPath;
    // Saved before the changes below alter what the subpath shows.
    subPath.SaveHandlesShown();
    ShowPathChanges(
        View(), {NewHideSegment(Path(), subPath, hit.knotIndex), NewHideKnot(Path(), subPath, hit.knotIndex),
                 NewHideSegment(Path(), subPath, subPath.PreviousIndex(hit.knotIndex))});
}

// TDragSegmentAnchorsTracker

void TDragSegmentAnchorsTracker::InitDragSegmentAnchorsTracker(TImageView& view, const TToolboxEvent& press,
                                                               const PathHit& pressed) {
    InitSubPathTracker(view, press, pressed);
    TSubPath& subPath = *hit.subPath;
    feedbackPath = NewEditPathFromRange(subPath, hit.knotIndex, 2, true, true);
    TSubPath& feedback = feedbackPath->EditSubPath();
    // Starting from the old points leaves both knots in place until the first step.
    for (int n = 0; n < 2; ++n) {
        KnotChange& change = AddKnotChange(changes, feedback, feedbackPath->EditedKnotIndex(n));
        change.SetAllNewPoints(change.oldPoints);
    }
    Owned<TKnotChangeListCommand> command = NewKnotChangeListCommand(view, *hit.path);
    for (const int index : {hit.knotIndex, subPath.NextIndex(hit.knotIndex)}) {
        KnotChange& change = AddKnotChange(command->changes, subPath, index);
        change.SetAllNewPoints(change.oldPoints);
    }
    TakeCommand(std::move(command));
}

TImageTracker* TDragSegmentAnchorsTracker::TrackMove(const TrackingPoint& first,
                                                     const TrackingPoint& previous,
                                                     const TrackingPoint& current, bool moved) {
    if (Cancelled()) return nullptr;
    if (!Steps(previous, current, moved)) return this;
    const VPoint offset = DragOffset(first, current);
    // The offset is added to the old points, so steps of 10 and then 15 end at 15, not 25. It also
    // means that a knot listed twice, as on a closed subpath of one knot, moves just once.
    for (KnotChangeList* list : {&changes, &Command()->changes})
        for (KnotChange& change : *list) change.newPoints = ClampedKnot(MovedKnot(change.oldPoints, offset));
    ShowDragInfo(View(), current.imagePoint, offset, InfoSpace::imageFine);
    return this;
}

void TDragSegmentAnchorsTracker::HideEditedPart() {
    TSubPath& subPath = *hit.subPath;
    subPath.SaveHandlesShown();
    ShowPathChanges(View(), {NewHideKnot(Path(), subPath, hit.knotIndex),
                             NewHideKnot(Path(), subPath, subPath.NextIndex(hit.knotIndex))});
}

// TAddKnotTracker

void TAddKnotTracker::InitAddKnotTracker(TImageView& view, const TToolboxEvent& press,
                                         const PathHit& pressed) {
    InitSubPathTracker(view, press, pressed);
    TSubPath& subPath = *hit.subPath;
    feedbackPath = NewEditPathFromRange(subPath, hit.knotIndex, 2, false, false);
    // The segment's second knot is its first again on a closed subpath of one knot.
    feedbackPath->EditedKnot(0).flags &= ~kBeforeHandleShown;
    feedbackPath->EditedKnot(1).flags &= ~kAfterHandleShown;
    TSubPath& feedback = feedbackPath->EditSubPath();
    // A placeholder between the segment's ends. TrackPress gives it its position.
    feedback.InsertKnot(1, MakeKnot({}, {}, {}, kAddedKnotFlags));
    AddKnotChange(changes, feedback, 1).SetAllNewPoints(PointsOf(feedback.At(1)));

    Owned<TKnotChangeListCommand> command = NewKnotChangeListCommand(view, *hit.path);
    // TrackPress and TrackMove rely on this order: the segment's start, its end, then the inserted
    // knot at index 2.
    command->changes.reserve(3);
    const int i = hit.knotIndex;
    KnotChange& first = AddKnotChange(command->changes, subPath, i);
    first.changeAfter = first.showAfterOnDo = true;
    KnotChange& second = AddKnotChange(command->changes, subPath, subPath.NextIndex(i));
    second.changeBefore = second.showBeforeOnDo = true;
    // After the last knot of a closed subpath, at its end.
    AddInsertedKnot(command->changes, subPath, i + 1).newLinked = true;
    TakeCommand(std::move(command));
    postWithoutMove = true;
}

TImageTracker* TAddKnotTracker::TrackPress(const TrackingPoint& anchor) {
    TSubPath& feedback = feedbackPath->EditSubPath();
    // Index 2, or 0 when the subpath is closed and had one knot, since the knot after the new one
    // is then the first again.
    const int end = feedback.NextIndex(1);
    Knot& start = feedback.Change(0);
    Knot& stop = feedback.Change(end);
    KnotPoints first = PointsOf(start), second = PointsOf(stop);
    const SplitSegment split =
        SplitSegmentAt(first, second, NearestPointOnCurve(CurveOf(first, second), anchor.imagePoint));
    // Kept for TrackMove, where the drag shapes the handles and the knot itself stays on the old
    // curve.
    splitAnchor = split.added.anchor;
    first.after = split.firstAfter;
    // The one knot of a closed subpath is both ends of the segment.
    if (end == 0) first.before = split.secondBefore;
    second.before = split.secondBefore;
    WriteKnot(start, first);
    // Skipped when both ends are one knot: second still has the old after handle and would
    // overwrite the one just split.
    if (end != 0) WriteKnot(stop, second);
    changes.front().newPoints = split.added;
    WriteKnot(feedback.Change(1), split.added);

    KnotChangeList& edits = Command()->changes;
    edits[0].newPoints.after = split.firstAfter;
    edits[1].newPoints.before = split.secondBefore;
    edits[2].newPoints = split.added;
    return this;
}

TImageTracker* TAddKnotTracker::TrackMove(const TrackingPoint& first, const TrackingPoint& previous,
                                          const TrackingPoint& current, bool moved) {
    if (Cancelled()) return nullptr;
    if (!Steps(previous, current, moved)) return this;
    const VPoint offset = DragOffset(first, current);
    // The handles mirror each other about the knot: an anchor at 100 and a drag of 20 give 80 and
    // 120. The neighbours keep the handles that the split gave them.
    const KnotPoints added = ClampedKnot({splitAnchor - offset, splitAnchor, splitAnchor + offset});
    changes.front().newPoints = added;
    Command()->changes[2].newPoints = added;
    ShowDragInfo(View(), current.imagePoint, offset, InfoSpace::imageFine);
    return this;
}

}  // namespace kv
