/*
 * Runs a mouse interaction in an image view from the first press until no tracker is left. Process
 * hands the tracker to TrackInImage, whose loop takes it through press, drag, release and hover,
 * and round again if it is still there. Each Track call returns the tracker to go on with: the
 * same one, a successor, or null to end. The loop owns the current tracker, keeps the anchor and
 * the previous point for it, and pairs the calls that show and hide its feedback.
 */
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Info.h"
#include "document/PointerSamples.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/Directory.h"
#include "framework/views/Scroller.h"
#include "platform/base/Commands.h"
#include "platform/shell/PointerRing.h"
#include "platform/shell/ViewEvents.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

// One interaction, from the first press until no tracker is left.
class TrackingLoop {
public:
    // The tracker leaves its Owned here, so from now on it must go through DiscardTracker. The
    // view and the use of the ring are taken from the first tracker and stay the same for its
    // successors.
    explicit TrackingLoop(Owned<TImageTracker> first)
        : tracker(first.release()), view(tracker->View()), useRing(tracker->useSampleRing) {}

    void Run() {
        const SuiteWork work;
        const MouseCapture capture(&view);
        try {
            Press();
            while (tracker) {
                Drag();
                Release();
                Hover();
                PressAgain();
            }
        } catch (...) {
            // With no tracker left there is no message to add, so the failure goes on unchanged.
            // Otherwise the message is copied first, because DiscardTracker gives the object away.
            if (!tracker) throw;
            const FailureMessage message = tracker->failureMessage;
            tracker->DiscardTracker();
            RaiseFailureWithDefault(CurrentFailure(), message);
        }
    }

private:
    void Press() {
        view.Focus();
        // press keeps the raw point, from which Drag measures the hysteresis, while the anchor may
        // be moved by the tracker's constraint.
        press = anchor = tracker->pressPoint;
        tracker->ConstrainFirstPoint(anchor);
        previous = anchor;
        Replace(tracker->TrackPress(anchor));
    }

    void Drag() {
        bool pastHysteresis = false;
        for (bool down = true; down && tracker;) {
            PumpInTabletMode();
            const std::optional<TrackingPoint> sample = NextDragSample(view, useRing);
            down = sample.has_value();
            TrackingPoint current = down ? *sample : ReleasePoint();
            if (down && current.isLatest) ReportPoint();
            if (down) BeginFeedback();

            const Point distance = current.screenPoint - press.screenPoint;
            // Until the pointer has gone far enough on one axis the tracker sees no move: with a
            // hysteresis of 3, a distance of 2 does nothing. A hysteresis of 0 is passed by the
            // first sample.
            if (!pastHysteresis && (std::abs(distance.v) >= tracker->hysteresis.v ||
                                    std::abs(distance.h) >= tracker->hysteresis.h)) {
                pastHysteresis = true;
                Replace(tracker->TrackFirstMove(press, current));
            }
            if (pastHysteresis && tracker) {
                // Only the latest sample scrolls, not those still queued behind it. ScrollToward
                // comes before the constraint because it shifts the point, and the tracker must
                // constrain the shifted one.
                const VPoint scroll = current.isLatest ? ScrollToward(current) : VPoint{};
                const bool moved = tracker->ConstrainMove(anchor, previous, current);
                Scroll(scroll);
                Replace(tracker->TrackMove(anchor, previous, current, moved));
                FinishStep(current, moved || scroll != VPoint{}, down);
            }
            // Kept up to date below the hysteresis too, where FinishStep does not run, so
            // TrackRelease sees the keys as they were at the end.
            previous.modifiers = current.modifiers;
        }
    }

    // Only peeks at the event, which Release takes from the queue afterwards.
    TrackingPoint ReleasePoint() const {
        ToolboxEventRecord release;
        if (!PeekMouseEvent(kMouseUpMask, release)) return previous;
        return TrackingPointFromRecord(view, release, previous.modifiers);
    }

    void Release() {
        ToolboxEventRecord release;
        TakeMouseEvent(kMouseUpMask, release);
        if (tracker) Replace(tracker->TrackRelease(anchor, previous));
        Continue();
    }

    void Hover() {
        for (bool pressed = false; !pressed && tracker;) {
            ToolboxEventRecord record;
            pressed = TakeMouseEvent(kMouseDownMask, record);
            if (pressed)
                press = TrackingPointFromRecord(view, record, ReadModifierState());
            else
                ReportPoint();
            TrackingPoint hover = pressed ? press : HoverSample(view);
            BeginFeedback();

            const VPoint scroll = ScrollToward(hover);
            if (pressed) tracker->ConstrainFirstPoint(hover);
            // On a press the constrained point is compared directly. HoverMoved is asked only
            // while the button is up.
            const bool moved = pressed ? hover.imagePoint != previous.imagePoint
                                       : tracker->HoverMoved(anchor, previous, hover);
            Scroll(scroll);
            Replace(tracker->TrackHover(anchor, previous, hover, moved));
            FinishStep(hover, moved || scroll != VPoint{}, true);
        }
    }

    void PressAgain() {
        if (tracker) Replace(tracker->TrackPress(previous));
        Continue();
    }

    // The next leg starts where the last one ended. FeedbackContinues is called first, while the
    // anchor is still the old one.
    void Continue() {
        if (tracker && begun) tracker->FeedbackContinues(anchor, previous);
        anchor = previous;
    }

    // The old feedback is hidden while its own tracker is still current. EndFeedback is called
    // only when no tracker follows, so a successor takes over feedback that has begun. The Owned
    // keeps the successor from being lost if one of these calls throws.
    void Replace(TImageTracker* next) {
        if (next == tracker) return;
        Owned<TImageTracker> successor(next);
        HideFeedback();
        if (!next && begun && view.Focus()) {
            begun = false;
            tracker->EndFeedback();
        }
        std::exchange(tracker, successor.release())->DiscardTracker();
    }

    void ReportPoint() const {
        if (TImageWindow* window = view.ImageWindow())
            window->ReportPointInfo(tracker->reportPointInfo);
        else
            ShowNoPointInfo();
    }

    void BeginFeedback() {
        if (begun || !view.Focus()) return;
        tracker->BeginFeedback(anchor);
        begun = true;
    }

    void HideFeedback() {
        if (!shown || !view.Focus()) return;
        tracker->HideFeedback(anchor, previous);
        shown = false;
    }

    // Feedback not yet shown is shown, except on the release step of a drag. Once shown, it moves
    // if the point or the keys changed and idles otherwise. The previous point is replaced last,
    // since MoveFeedback needs the old one to erase.
    void FinishStep(const TrackingPoint& point, bool moved, bool mayShow) {
        if (tracker && view.Focus()) {
            if (!shown && mayShow) {
                tracker->ShowFeedback(anchor, point);
                shown = true;
            } else if (shown && (moved || point.modifiers != previous.modifiers)) {
                tracker->MoveFeedback(anchor, previous, point);
            } else if (shown) {
                tracker->IdleFeedback(anchor, point);
            }
        }
        previous = point;
    }

    // How far to scroll for a point outside the window: by its overshoot, once a tick. The point moves along.
    VPoint ScrollToward(TrackingPoint& point) {
        const TScroller* const scroller = view.GetScroller();
        if (!scroller || !tracker->autoScroll) return {};
        // The amount is cut to what is left to scroll: with an origin of 30 and a limit of 100 it
        // stays between -30 and 70.
        VPoint amount = scroller->ConstrainScroll(scroller->RootToLocal(view.LocalToRoot(point.viewPoint)));
        for (const Axis axis : kBothAxes)
            amount[axis] = std::clamp(amount[axis], -scroller->Origin()[axis],
                                      scroller->ScrollLimit()[axis] - scroller->Origin()[axis]);
        if (amount == VPoint{}) return {};
        if (const uint32_t now = GetTicks(); std::exchange(lastScrollTime, now) == now) return {};

        point.viewPoint += amount;
        point.UpdateImagePoint();
        return amount;
    }

    // Feedback that cannot stay during a scroll is hidden first, while the image is still where it
    // was drawn.
    void Scroll(VPoint amount) {
        if (amount == VPoint{}) return;
        if (tracker->hideWhileScrolling) HideFeedback();
        view.GetScroller()->ScrollBy(amount, true);
        view.UpdateNow();
        view.Focus();
    }

    TImageTracker* tracker;  // ours until it is discarded
    TImageView& view;
    const bool useRing;
    TrackingPoint press;  // as it was sampled
    TrackingPoint anchor;
    TrackingPoint previous;
    bool begun = false;  // the feedback
    bool shown = false;
    uint32_t lastScrollTime = 0;
};

class CImageTrackerModule : public CModule {
public:
    void InitializeModule() override { OpenPointingDrivers(); }
    void TerminateModule() override { ClosePointingDrivers(); }
};

}  // namespace

CModule& UImageTracker() {
    static CImageTrackerModule module;
    return module;
}

void TrackInImage(Owned<TImageTracker> tracker) {
    const DeferredDeletion deferred;
    TrackingLoop(std::move(tracker)).Run();
}

VPoint ViewPointToImageFine(const TImageView& view, VPoint point) {
    return ScalePoint(PixelToSubPixel(point), -view.Magnification());
}

// Snaps to the nearer of horizontal, vertical and diagonal, changing over where one side is twice
// the other. Down 10 and across 30 gives 0 and 30; down 20 and across 30 gives 20 and 20, the
// shorter side.
VPoint ConstrainTo45Degrees(VPoint offset) {
    const int down = std::abs(offset.v);
    const int across = std::abs(offset.h);
    if (2 * down <= across) return {0, offset.h};
    if (2 * across <= down) return {offset.v, 0};
    const int side = std::min(down, across);
    return {offset.v < 0 ? -side : side, offset.h < 0 ? -side : side};
}

void TrackingPoint::UpdateImagePoint() {
    imagePoint = ViewPointToImageFine(*view, viewPoint);
}

void TrackingPoint::UpdateViewPoint() {
    viewPoint = SubPixelToPixelRound(ScalePoint(imagePoint, view->Magnification()));
}

void TrackingPoint::SnapToImagePixel() {
    imagePoint = PixelToSubPixel(ImagePixel());
    UpdateViewPoint();
}

void TImageTracker::InitImageTracker(TImageView& tracked, const TrackingPoint& press, bool report) {
    view = &tracked;
    const VRect bounds = Document().GetImageBounds();
    // The limits reach 16 image sizes each way from the top left corner: for an image 100 pixels
    // wide at 0, from -1600 to 1600, then in subpixels.
    limits = PixelRectToSubPixel(VRect::At(bounds.TopLeft(), {}).Inset(-ScalePoint(bounds.Size(), 16)));
    reportPointInfo = report;
    pressPoint = press;
    InitCommand(kCmdTrackScrolling, &Document(), false, false, &Document());
}

void TImageTracker::InitImageTrackerAt(TImageView& tracked, const TToolboxEvent& press, bool report) {
    tracked.Focus();
    InitImageTracker(tracked, TrackingPointFromEvent(tracked, press), report);
}

TImageDocument& TImageTracker::Document() const {
    return view->Document();
}

void TImageTracker::Process() {
    if (view)
        TrackInImage(Owned<TImageTracker>(this));
    else
        DiscardTracker();
}

// Gives this object away, so nothing of it may be used after the call.
void TImageTracker::DiscardTracker() {
    DisposeEvent(Owned<TEvent>(this));
}

void TImageTracker::ClampToLimits(TrackingPoint& point) {
    const VPoint clamped{std::clamp(point.imagePoint.v, limits.top, limits.bottom),
                         std::clamp(point.imagePoint.h, limits.left, limits.right)};
    // The view point is worked out again only if the clamp changed something, so other points keep
    // the pixel at which they were sampled.
    if (std::exchange(point.imagePoint, clamped) != clamped) point.UpdateViewPoint();
}

bool TImageTracker::ConstrainMove(const TrackingPoint&, const TrackingPoint& previous,
                                  TrackingPoint& current) {
    ClampToLimits(current);
    // Only whole view pixels count as a move here. The Shift variant below also counts a change of
    // the image point alone.
    return current.viewPoint != previous.viewPoint;
}

bool TImageTracker::ConstrainMoveWithShift(const TrackingPoint& anchor, const TrackingPoint& previous,
                                           TrackingPoint& current) {
    ClampToLimits(current);
    if (current.modifiers.shift) {
        current.imagePoint = anchor.imagePoint + ConstrainTo45Degrees(current.imagePoint - anchor.imagePoint);
        current.UpdateViewPoint();
    }
    return current.imagePoint != previous.imagePoint || current.viewPoint != previous.viewPoint;
}

TImageTracker* TImageTracker::TrackFirstMove(const TrackingPoint&, const TrackingPoint&) {
    hasMoved = true;
    return this;
}

void TImageTracker::MoveFeedback(const TrackingPoint& anchor, const TrackingPoint& previous,
                                 const TrackingPoint& current) {
    HideFeedback(anchor, previous);
    ShowFeedback(anchor, current);
}

}  // namespace kv
