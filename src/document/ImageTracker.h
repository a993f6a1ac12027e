// The base of everything that follows the mouse over an image.
//
// A tool makes a tracker, initialises it at the press and posts it. The tracker then has the mouse until one
// of its Track steps answers null. A step that answers `this` goes on, and one that answers a new tracker
// (released from its Owned) hands over to that. If TrackRelease goes on, the tracker follows the mouse with
// the button up, until the next press. A tracker changes the image by posting or executing a command.
#pragma once

#include "framework/events/Command.h"
#include "framework/events/Tracker.h"
#include "platform/shell/Modifiers.h"

namespace kv {

class TImageDocument;
class TImageView;

constexpr int kHoverPressure = -1;

// One place of the mouse, in three systems of coordinates.
struct TrackingPoint {
    Point screenPoint;
    VPoint viewPoint;
    VPoint imagePoint;  // in 1/32 pixel
    ModifierState modifiers;
    int pressure = 255;     // 255 without a pen; kHoverPressure while the button is up
    bool isLatest = false;  // no newer sample is waiting
    TImageView* view = nullptr;

    // After one of the two points has been changed, the other must follow.
    void UpdateImagePoint();
    void UpdateViewPoint();
    // The nearest whole pixel.
    VPoint ImagePixel() const { return {(imagePoint.v + 16) >> 5, (imagePoint.h + 16) >> 5}; }
    void SnapToImagePixel();
};

TrackingPoint TrackingPointFromEvent(TImageView& view, const TToolboxEvent& event);
TrackingPoint HoverSample(TImageView& view);

// Into 1/32 pixel of the image. It serves for lengths as well.
VPoint ViewPointToImageFine(const TImageView& view, VPoint point);
// The nearest level, upright or diagonal offset.
VPoint ConstrainTo45Degrees(VPoint offset);

class TImageTracker : public TCommand {
public:
    // With `report`, the info palette shows the point under the mouse; without, the tracker reports for
    // itself.
    void InitImageTracker(TImageView& view, const TrackingPoint& press, bool report);
    void InitImageTrackerAt(TImageView& view, const TToolboxEvent& press, bool report);

    void Process() override;

    TImageView& View() const { return *view; }
    TImageDocument& Document() const;

    // Ends a tracker that has been replaced or is finished, unless freeWhenDone is off.
    virtual void DiscardTracker();

    // These three may change the point. The anchor is the press, and `previous` the point of the last step.
    virtual void ClampToLimits(TrackingPoint& point);
    virtual void ConstrainFirstPoint(TrackingPoint& point) { ClampToLimits(point); }
    // True when the point has moved.
    virtual bool ConstrainMove(const TrackingPoint& anchor, const TrackingPoint& previous,
                               TrackingPoint& current);

    virtual TImageTracker* TrackPress(const TrackingPoint& /*anchor*/) { return this; }
    // The mouse has left the hysteresis square. The press is as it was before it was constrained.
    virtual TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint& current);
    // From then on at every step, whether or not the mouse has moved.
    virtual TImageTracker* TrackMove(const TrackingPoint& /*anchor*/, const TrackingPoint& /*previous*/,
                                     const TrackingPoint& /*current*/, bool /*moved*/) {
        return this;
    }
    virtual TImageTracker* TrackRelease(const TrackingPoint& /*anchor*/, const TrackingPoint& /*previous*/) {
        return nullptr;
    }

    // The same two steps with the button up.
    virtual bool HoverMoved(const TrackingPoint& anchor, const TrackingPoint& previous,
                            TrackingPoint& hover) {
        return ConstrainMove(anchor, previous, hover);
    }
    virtual TImageTracker* TrackHover(const TrackingPoint& /*anchor*/, const TrackingPoint& /*previous*/,
                                      const TrackingPoint& /*hover*/, bool /*moved*/) {
        return this;
    }

    // Feedback is drawn with the view focused. By default it is one shape that is inverted.
    virtual void BeginFeedback(const TrackingPoint& /*anchor*/) {}
    virtual void DrawFeedbackShape(const TrackingPoint& /*anchor*/, const TrackingPoint& /*point*/) {}
    virtual void ShowFeedback(const TrackingPoint& anchor, const TrackingPoint& point) {
        DrawFeedbackShape(anchor, point);
    }
    virtual void HideFeedback(const TrackingPoint& anchor, const TrackingPoint& point) {
        DrawFeedbackShape(anchor, point);
    }
    virtual void MoveFeedback(const TrackingPoint& anchor, const TrackingPoint& previous,
                              const TrackingPoint& current);
    // Nothing has changed since the last step.
    virtual void IdleFeedback(const TrackingPoint& /*anchor*/, const TrackingPoint& /*point*/) {}
    // Tracking goes on after a release or a new press.
    virtual void FeedbackContinues(const TrackingPoint& /*anchor*/, const TrackingPoint& /*previous*/) {}
    virtual void EndFeedback() {}

    TrackingPoint pressPoint;
    Point hysteresis = kDragThreshold;  // screen pixels; with 0 the drag starts at once
    VRect limits;                       // of the image point; bottom and right are inside
    bool hasMoved = false;
    bool autoScroll = true;
    bool hideWhileScrolling = true;
    bool useSampleRing = false;  // every place that the pointer has passed, smoothed, and not just the last
    bool reportPointInfo = false;
    FailureMessage failureMessage;  // for a failure that has none

protected:
    // A ConstrainMove that keeps to multiples of 45 degrees while Shift is down.
    bool ConstrainMoveWithShift(const TrackingPoint& anchor, const TrackingPoint& previous,
                                TrackingPoint& current);

private:
    Ref<TImageView> view;
};

class TStandardPinTracker : public TImageTracker {
public:
    bool ConstrainMove(const TrackingPoint& anchor, const TrackingPoint& previous,
                       TrackingPoint& current) override {
        return ConstrainMoveWithShift(anchor, previous, current);
    }
};

// Runs the tracker now, and owns it meanwhile. Feedback is not removed when a step fails.
void TrackInImage(Owned<TImageTracker> tracker);

}  // namespace kv
