/*
 * Runs the marquee and lasso from the press to the command that changes the selection. The keys at
 * the press fix the mode, a tracker is set up with it and posted, and when the shape is finished
 * the tracker posts a command made from it. In replace mode PostTracker hides the old selection's
 * edges meanwhile, and a command that waits behind the others shows them again. The lasso lends
 * its polygon to the view's overlay, which must let go of it before the polygon is handed on or
 * destroyed.
 */
#include "select/SelectionTrackers.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "engine/geometry/SubPixel.h"
#include "platform/base/Commands.h"
#include "select/MaskCalculators.h"
#include "select/Overlay.h"

namespace kv {
namespace {

constexpr Point kLargestEllipse{65535, 65535};

// It waits behind the tracker, and behind the command that the tracker posts.
class TRevealSelectionCommand : public TCommand {
public:
    explicit TRevealSelectionCommand(TImageView& view) : view(view) { priority = kAfterOtherEvents; }

    void DoFirstTime() override { view.SetEdgesHidden(false); }

private:
    static constexpr int kAfterOtherEvents = 79;

    TImageView& view;  // the context, without which the command is dropped
};

// The outline of a selection that is about to be replaced goes at the press.
void PostTracker(Owned<TImageTracker> tracker, SelectionMode mode) {
    TImageView& view = tracker->View();
    // Edges that were hidden before the press get no reveal command, so they stay hidden
    // afterwards.
    if (mode == SelectionMode::replace && !view.edgesHidden) {
        Owned<TRevealSelectionCommand> reveal = New<TRevealSelectionCommand>(view);
        reveal->InitCommand(kCmdNone, &view, false, false, nullptr);
        view.PostCommand(std::move(reveal));
        view.SetEdgesHidden(true);
    }
    view.PostCommand(std::move(tracker));
}

// Replacing with nothing, or intersecting with it, leaves nothing selected. Adding or subtracting
// nothing leaves the selection as it was.
void SelectEmptyShape(TImageView& view, SelectionMode mode) {
    if (mode == SelectionMode::replace || mode == SelectionMode::intersect) PostDeselect(view);
}

template <class Tracker>
class TMarqueeSelectTracker : public Tracker {
public:
    // A Shift that was pressed to add does not also make the marquee square, until it has been let go.
    TImageTracker* TrackMove(const TrackingPoint&, const TrackingPoint&, const TrackingPoint& current,
                             bool) override {
        // Once set it is not taken back, so a Shift pressed again later in the same drag does
        // constrain.
        if (!current.modifiers.shift) this->rules.mayConstrain = true;
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& last) override {
        // A click without a drag has no rectangle and counts as an empty shape.
        if (this->hasMoved)
            Select(this->ComputeMarquee(anchor, last));
        else
            SelectEmptyShape(this->View(), mode);
        return nullptr;
    }

    SelectionMode mode = SelectionMode::replace;
    Fixed feather = 0;

protected:
    virtual void Select(const VRect& rect) = 0;

    void SelectShape(Owned<TShape> shape) {
        PostSelectionCommand(kCmdMarquee, this->View(), mode,
                             NewShapeMaskCalculator(std::move(shape), true, feather));
    }
};

class TRectangleSelectTracker : public TMarqueeSelectTracker<TRectangleTracker> {
public:
    TRectangleSelectTracker() { rules.clipToImage = true; }

private:
    void Select(const VRect& rect) override {
        // A sharp rectangle that replaces the selection needs neither blur nor combining, so a
        // constant mask is enough.
        if (mode == SelectionMode::replace && feather == 0)
            PostImageCommand(MakeSelectRectCommand(kCmdMarquee, View(), rect));
        else
            SelectShape(New<TRectangle>(PixelRectToSubPixel(rect)));
    }
};

class TEllipseSelectTracker : public TMarqueeSelectTracker<TEllipseTracker> {
public:
    // The ellipse is not clipped to the image, because a clipped rectangle would give a different
    // curve. Its mask is clipped later, in TMaskCommand.
    TEllipseSelectTracker() { rules.sizeCap = kLargestEllipse; }

private:
    void Select(const VRect& rect) override { SelectShape(New<TEllipse>(rect)); }
};

template <class Tracker>
void StartMarqueeTracker(TImageView& view, const TToolboxEvent& press, const MarqueeOptions& options,
                         Fixed feather) {
    const SelectionMode mode = SelectionModeForEvent(press, view);
    Owned<Tracker> tracker = New<Tracker>();
    tracker->mode = mode;
    tracker->feather = feather;
    tracker->rules.options = options;
    // When something is selected, a held Shift means add or intersect and must not constrain yet.
    // Replace with Shift held occurs when there is no selection, and then Shift constrains at
    // once.
    tracker->rules.mayConstrain = mode == SelectionMode::replace || !ModifierStateFromEvent(press).shift;
    tracker->rules.mayCenter = true;
    tracker->InitMarqueeTracker(view, TrackingPointFromEvent(view, press));
    PostTracker(std::move(tracker), mode);
}

// While Alt is held it goes on with the button up, and its last point is the loose end of a rubber band.
class TLassoTracker : public TImageTracker {
public:
    TLassoTracker(SelectionMode mode, const LassoOptions& options) : mode(mode), options(options) {
        useSampleRing = true;
    }

    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        waiting.push_back(anchor.imagePoint);
        return this;
    }

    TImageTracker* TrackMove(const TrackingPoint&, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        // Points are just collected here. They join the polygon in FlushLassoPoints, so that a run
        // of samples costs one redraw.
        if (moved) waiting.push_back(current.imagePoint);
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint& last) override {
        if (!last.modifiers.alt) return FinishLasso();
        // This extra point becomes the loose end that TrackHover moves, while the corner before it
        // stays in place.
        waiting.push_back(last.imagePoint);
        FlushLassoPoints();
        return this;
    }

    TImageTracker* TrackHover(const TrackingPoint& corner, const TrackingPoint&, const TrackingPoint& hover,
                              bool moved) override {
        const bool goesOn = hover.modifiers.alt;
        // When Alt is let go, the loose end returns to the last corner even if the mouse has not
        // moved, so the stretch out to the mouse does not become part of the shape.
        if (moved || !goesOn)
            View().overlay->ShapeChanged(
                NewSimplePolygonChangeLastPoint(*polygon, (goesOn ? hover : corner).imagePoint));
        return goesOn ? this : FinishLasso();
    }

    void BeginFeedback(const TrackingPoint&) override {
        overlay = View().overlay.get();
        overlay->SetShape(polygon.get());
    }
    void ShowFeedback(const TrackingPoint&, const TrackingPoint&) override { FlushLassoPoints(); }
    void MoveFeedback(const TrackingPoint& anchor, const TrackingPoint&,
                      const TrackingPoint& current) override {
        IdleFeedback(anchor, current);
    }
    // Samples that have queued up are drawn together.
    void IdleFeedback(const TrackingPoint&, const TrackingPoint& point) override {
        if (point.isLatest) FlushLassoPoints();
    }
    void EndFeedback() override {
        // The exchange lets this be called again without effect, as happens when Destroy follows
        // FinishLasso.
        if (TOverlay* const showing = std::exchange(overlay, nullptr)) showing->SetShape(nullptr);
    }

private:
    void FlushLassoPoints() {
        // Uses the view's overlay and not the member, which is null once the feedback has ended.
        // The overlay then adds the points without drawing.
        if (!waiting.empty()) View().overlay->ShapeChanged(NewSimplePolygonAppendPoints(*polygon, waiting));
        waiting.clear();
    }

    TImageTracker* FinishLasso() {
        // The outline goes first, because removing it renders the polygon as it was last shown,
        // and because the calculator may take the polygon over below.
        EndFeedback();
        FlushLassoPoints();
        polygon->Close();
        // Fewer than three points enclose no area, so a plain click with the lasso acts like an
        // empty marquee.
        if (polygon->CountPoints() < 3)
            SelectEmptyShape(View(), mode);
        else
            PostSelectionCommand(
                kCmdLasso, View(), mode,
                NewShapeMaskCalculator(std::move(polygon), options.antiAliased, options.feather), nullptr,
                options.drop);
        return nullptr;
    }

    void Destroy() override {
        // If tracking breaks off, the overlay may still refer to the polygon, so the outline goes
        // before the polygon does. A failure on the way is caught so that the rest of the clean-up
        // still runs.
        CatchFailure([&] { EndFeedback(); });
        polygon.reset();
        TImageTracker::Destroy();
    }

    SelectionMode mode;
    LassoOptions options;
    Owned<TSimplePolygon> polygon = New<TSimplePolygon>();
    std::vector<VPoint> waiting;  // not in the polygon yet
    Ref<TOverlay> overlay;        // while it shows the polygon
};

}  // namespace

SelectionMode SelectionModeForEvent(const TToolboxEvent& press, const TImageView& view) {
    RejectSixteenBitImage(view, kStrMakeSelection);
    // With nothing selected the keys do not matter: Control and Shift both start a new selection.
    if (!view.Document().HasSelection()) return SelectionMode::replace;
    const ModifierState keys = ModifierStateFromEvent(press);
    if (keys.control) return keys.shift ? SelectionMode::intersect : SelectionMode::subtract;
    return keys.shift ? SelectionMode::add : SelectionMode::replace;
}

void StartMarquee(TImageView& view, const TToolboxEvent& press, MarqueeShape shape,
                  const MarqueeOptions& options, Fixed feather) {
    if (shape == MarqueeShape::rectangle)
        StartMarqueeTracker<TRectangleSelectTracker>(view, press, options, feather);
    else
        StartMarqueeTracker<TEllipseSelectTracker>(view, press, options, feather);
}

void StartLasso(TImageView& view, const TToolboxEvent& press, const LassoOptions& options) {
    // Settled before a tracker exists, so an image that is rejected here leaves nothing posted and
    // its edges still showing.
    const SelectionMode mode = SelectionModeForEvent(press, view);
    Owned<TLassoTracker> tracker = New<TLassoTracker>(mode, options);
    tracker->InitImageTrackerAt(view, press, true);
    PostTracker(std::move(tracker), mode);
}

}  // namespace kv
