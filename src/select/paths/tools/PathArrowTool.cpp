// The path tools' base and the path arrow, which selects knots, segments and subpaths and drags them.
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "framework/core/Module.h"
#include "framework/events/Event.h"
#include "select/Overlay.h"
#include "select/PathTools.h"
#include "select/paths/PathChanges.h"
#include "select/paths/tools/KnotChanges.h"

namespace kv {
namespace {

constexpr int kHitTolerance = 160;  // 5 screen pixels, in 1/32 pixel
constexpr int kNudgeStep = 32;
constexpr int kLargeNudgeStep = 320;

constexpr ToolIdentity kPathArrow{.code = "ptha"_cc, .number = kFirstPathToolNumber, .cursor = 0};

VPoint Offset(VPoint point, VPoint by) {
    return {point.v + by.v, point.h + by.h};
}

KnotPoints Moved(const KnotPoints& points, VPoint by) {
    return {Offset(points.before, by), Offset(points.anchor, by), Offset(points.after, by)};
}

// Within about five screen pixels at every magnification.
int HitTolerance(const TImageView& view) {
    const int m = view.Magnification();
    if (m < -1) return kHitTolerance * -m;
    if (m > 1) return (kHitTolerance + m - 1) / m;
    return kHitTolerance;
}

void ShowChanges(TImageView& view, std::initializer_list<CShapeChange> changes) {
    view.overlay->ShapeChanged(std::span<const CShapeChange>(changes.begin(), changes.size()));
    InvalidatePathHitCache();
}

// Moves a list of knots by the pointer's offset from the press, and leaves the move as a command.
class TKnotDragTracker : public TImageTracker {
public:
    void Start(TImageView& view, const TToolboxEvent& press, TPath& target) {
        InitImageTrackerAt(view, press, true);
        path = &target;
    }

    KnotChangeList changes;
    // Which points of each change the drag moves; the others stay as they are.
    bool moveBefore = true;
    bool moveAnchor = true;
    bool moveAfter = true;

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        if (moved && path)
            MoveTo({current.imagePoint.v - anchor.imagePoint.v, current.imagePoint.h - anchor.imagePoint.h});
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        if (!path || !dragged) return nullptr;
        Owned<TKnotChangeListCommand> command = NewKnotChangeListCommand(View(), *path);
        command->changes = changes;
        View().PostCommand(std::move(command));
        return nullptr;
    }

private:
    void MoveTo(VPoint offset) {
        for (KnotChange& change : changes) {
            const KnotPoints moved = Moved(change.oldPoints, offset);
            if (moveBefore) change.newPoints.before = moved.before;
            if (moveAnchor) change.newPoints.anchor = moved.anchor;
            if (moveAfter) change.newPoints.after = moved.after;
            change.changeBefore = moveBefore;
            change.changeAnchor = moveAnchor;
            change.changeAfter = moveAfter;
        }
        View().overlay->ShapeChanged(NewSwapKnots(*path, changes, true));
        InvalidatePathHitCache();
        dragged = true;
    }

    Ref<TPath> path;
    bool dragged = false;
};

// Selects the knots within the rectangle that the drag spans; with Alt, whole subpaths.
class TPathSelectRectTracker : public TImageTracker {
public:
    void Start(TImageView& view, const TToolboxEvent& press, TPath* target) {
        InitImageTrackerAt(view, press, true);
        path = target;
        whole = ModifierStateFromEvent(press).alt;
        extend = ModifierStateFromEvent(press).shift;
    }

    TImageTracker* TrackFirstMove(const TrackingPoint&, const TrackingPoint&) override {
        View().overlay->SetShape(&frame);
        showing = true;
        hasMoved = true;
        return this;
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        if (moved && showing)
            View().overlay->ShapeChanged(NewRectangleSetRect(frame, Spanned(anchor, current)));
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& previous) override {
        EndFeedback();
        if (!path) return nullptr;
        TImageView& view = View();
        if (!extend) ShowChanges(view, {NewDropPathSelection(*path)});
        if (hasMoved) ShowChanges(view, {NewPathSelectRect(*path, Spanned(anchor, previous), whole)});
        return nullptr;
    }

    void EndFeedback() override {
        if (std::exchange(showing, false)) View().overlay->SetShape(nullptr);
    }

private:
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

class TPathTool : public TSelectionTool {
public:
    using TSelectionTool::TSelectionTool;

    bool IsPathTool() const override { return true; }

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent& event) override {
        PathHit hit;
        TPath* path = view.GetShownPath();
        if (!path || !HitTestPathCached(*path, ViewPointToImageFine(view, point), HitTolerance(view), hit))
            PressOffPath(view, event);
        else if (hit.part == PathHit::kAnchor)
            PressOnAnchor(view, event, hit);
        else if (hit.part == PathHit::kSegment)
            PressOnSegment(view, event, hit);
        else
            PressOnHandle(view, event, hit);
    }

    TTool& ToolAtPoint(TImageView& view, VPoint point) override {
        TPath* path = view.GetShownPath();
        if ((!path || path->IsEmpty()) && view.Document().HasSelection()) {
            TTool& over = TSelectionTool::ToolAtPoint(view, point);
            if (&over != this) return over;
        }
        return *this;
    }

protected:
    virtual void PressOnAnchor(TImageView&, TToolboxEvent&, const PathHit&) {}
    virtual void PressOnHandle(TImageView&, TToolboxEvent&, const PathHit&) {}
    virtual void PressOnSegment(TImageView&, TToolboxEvent&, const PathHit&) {}
    virtual void PressOffPath(TImageView&, TToolboxEvent&) {}
};

class TPathArrowTool : public TPathTool {
public:
    TPathArrowTool() : TPathTool(kPathArrow) {}

private:
    void PressOnAnchor(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        const ModifierState keys = ModifierStateFromEvent(event);
        TPath& path = *hit.path;
        const bool selected = hit.subPath->KnotSelected(hit.knotIndex);
        if (!(keys.shift && selected)) {
            // The overlay makes them from the last: drop, show, select the subpath, select the knot.
            if (keys.alt)
                ShowChanges(view, {NewSelectKnotAtHit(hit, !selected), NewSelectSubPathAtHit(hit),
                                   NewShowHandles(path, hit.subPath), NewDropOrNothing(path, keys.shift)});
            else
                ShowChanges(view, {NewSelectKnotAtHit(hit, !selected), NewShowHandles(path, hit.subPath),
                                   NewDropOrNothing(path, keys.shift || selected)});
        }
        Owned<TKnotDragTracker> tracker = New<TKnotDragTracker>();
        tracker->Start(view, event, path);
        AccumulateSelectedKnots(path, tracker->changes);
        view.PostCommand(std::move(tracker));
    }

    void PressOnHandle(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        Owned<TKnotDragTracker> tracker = New<TKnotDragTracker>();
        tracker->Start(view, event, *hit.path);
        AddKnotChange(tracker->changes, *hit.subPath, hit.knotIndex);
        tracker->moveAnchor = false;
        tracker->moveBefore = hit.part == PathHit::kBeforeHandle;
        tracker->moveAfter = hit.part == PathHit::kAfterHandle;
        view.PostCommand(std::move(tracker));
    }

    // Drags the two anchors of the segment, which it selects, with their handles.
    void PressOnSegment(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        const ModifierState keys = ModifierStateFromEvent(event);
        TPath& path = *hit.path;
        TSubPath& subPath = *hit.subPath;
        const int next = subPath.NextIndex(hit.knotIndex);
        if (next < 0) return;
        if (!subPath.SegmentSelected(hit.knotIndex))
            ShowChanges(view, {NewSelectSegmentAtHit(hit), NewDropOrNothing(path, keys.shift)});
        Owned<TKnotDragTracker> tracker = New<TKnotDragTracker>();
        tracker->Start(view, event, path);
        AddKnotChange(tracker->changes, subPath, hit.knotIndex);
        if (next != hit.knotIndex) AddKnotChange(tracker->changes, subPath, next);
        view.PostCommand(std::move(tracker));
    }

    void PressOffPath(TImageView& view, TToolboxEvent& event) override {
        Owned<TPathSelectRectTracker> tracker = New<TPathSelectRectTracker>();
        tracker->Start(view, event, view.GetShownPath());
        view.PostCommand(std::move(tracker));
    }

    static CShapeChange NewDropOrNothing(TPath& path, bool keep) {
        return keep ? CShapeChange{&path, {}, [] {}, false} : NewDropPathSelection(path);
    }
};

class CPathToolsModule : public CModule {
public:
    CPathToolsModule() : CModule("patt"_cc, 8, 0) {}

    TPathArrowTool arrow;
};

CPathToolsModule& Module() {
    static CPathToolsModule module;
    return module;
}

}  // namespace

CModule& UPathTools() {
    return Module();
}

TTool* PathArrowTool() {
    return &Module().arrow;
}

TTool* PathToolOfNumber(int number) {
    return number == kFirstPathToolNumber ? &Module().arrow : PenOrKnotToolOfNumber(number);
}

bool NudgeSelectedKnots(TImageView& view, TPath& path, TToolboxEvent& key) {
    const int step = ModifierStateFromEvent(key).shift ? kLargeNudgeStep : kNudgeStep;
    VPoint by;
    switch (key.character) {
        case kLeftArrowKey: by = {0, -step}; break;
        case kRightArrowKey: by = {0, step}; break;
        case kUpArrowKey: by = {-step, 0}; break;
        case kDownArrowKey: by = {step, 0}; break;
        default: return false;
    }
    Owned<TKnotChangeListCommand> command = NewKnotChangeListCommand(view, path);
    AccumulateSelectedKnots(path, command->changes);
    if (command->changes.empty()) return false;
    for (KnotChange& change : command->changes) change.SetAllNewPoints(Moved(change.oldPoints, by));
    PostImageCommand(std::move(command));
    return true;
}

}  // namespace kv
