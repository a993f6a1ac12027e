// The tool that the selection tools turn into over the selection.
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/Tool.h"
#include "paint/move/DragPicture.h"
#include "paint/move/MoveCommand.h"
#include "select/SelectionCommands.h"

namespace kv {
namespace {

class TMoveTracker : public TStandardPinTracker {
public:
    explicit TMoveTracker(MoveKind kind) : kind(kind) { failureMessage = MoveFailureText(kind); }

    // Snapping comes after the clamping, so that the picture moves by whole image pixels, as the
    // selection will.
    void ClampToLimits(TrackingPoint& point) override {
        TStandardPinTracker::ClampToLimits(point);
        point.SnapToImagePixel();
    }

    void BeginFeedback(const TrackingPoint&) override {
        picture = MakeDragPicture(View(), pressPoint, kind != MoveKind::outline);
    }

    void ShowFeedback(const TrackingPoint& anchor, const TrackingPoint& point) override {
        // The offset is kept because hiding must use the one last shown, whatever points it is
        // given.
        shownAt = point.viewPoint - anchor.viewPoint;
        picture->Show(*shownAt);
        ShowDragInfo(View(), point.imagePoint, point.imagePoint - anchor.imagePoint, InfoSpace::imageFine);
    }

    void HideFeedback(const TrackingPoint&, const TrackingPoint&) override {
        if (shownAt) picture->Hide(*shownAt);
        // With the offset cleared, a second hiding does nothing, so TrackRelease can hide the
        // picture early.
        shownAt.reset();
    }

    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& last) override {
        if (View().Focus()) HideFeedback(anchor, last);  // extending the last move draws at once
        // A press without a drag is a click on the selection, which drops it.
        if (hasMoved)
            MoveSelectionBy(View(), last.ImagePixel() - anchor.ImagePixel(), kind, false);
        else
            PostDeselect(View());
        return nullptr;
    }

private:
    MoveKind kind;
    std::unique_ptr<DragPicture> picture;
    std::optional<VPoint> shownAt;
};

class TMoveTool : public TTool {
public:
    TMoveTool() : TTool({.cursor = 1004}) {}

    // A Control key that has turned the current tool into another does not count again.
    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        const ModifierState keys = ModifierStateFromEvent(event);
        // Control matters only together with Alt: it turns a copy into a move of the outline.
        const MoveKind kind = MoveKindForKeys(keys.alt, keys.control && ModifierTool() == CurrentTool());
        Owned<TMoveTracker> tracker = New<TMoveTracker>(kind);
        tracker->InitImageTrackerAt(view, event, false);
        // Copies, outlines and pixels that already float follow the pointer from the first pixel.
        // Pixels still to be cut from the image keep the tracker's usual threshold, so that a
        // slightly unsteady click does not lift them.
        if (kind != MoveKind::pixels || view.Document().FloatMatchesChannels(view.TargetChannels()))
            tracker->hysteresis = {1, 1};
        view.PostCommand(std::move(tracker));
    }
};

}  // namespace

TTool& MoveTool() {
    static TMoveTool tool;
    return tool;
}

}  // namespace kv
