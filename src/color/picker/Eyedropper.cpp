/*
 * Samples colours from the image while the button is down. The shared tracker takes a sample at
 * the press and at each move, and TakeSample decides where the colour goes. The two functions at
 * the end set up a tracker completely and then post it to the view, which takes it over.
 */
#include "color/picker/Eyedropper.h"

#include "color/model/ActiveColors.h"
#include "color/picker/Upcalls.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"

namespace kv {
namespace {

// Samples the image from the press on, wherever the pointer goes.
class TSamplingTracker : public TImageTracker {
public:
    void InitSamplingTracker(TImageView& view, const TToolboxEvent& press) {
        InitImageTrackerAt(view, press, true);
        // Cleared after the base setup, so that small movements count as well.
        hysteresis = {};
    }

    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        SampleAt(anchor);
        return this;
    }

    TImageTracker* TrackMove(const TrackingPoint&, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        if (moved) SampleAt(current);
        return this;
    }

private:
    virtual void TakeSample(const ColorValue& color) = 0;

    void SampleAt(const TrackingPoint& point) {
        const auto sample = View().ColorUnderViewPoint(point.viewPoint);
        // Where the image gives no sample, the last colour stays.
        if (!sample) return;
        TakeSample(sample->value);
        // TakeSample may redraw other views at once, so the image view gets the focus back.
        View().Focus();
    }
};

class TEyedropperTracker : public TSamplingTracker {
public:
    ColorRole target = ColorRole::foreground;

private:
    void TakeSample(const ColorValue& color) override {
        // A feedback dialog that takes the sample keeps the active colour from changing.
        if (!SendSampleToFeedbackDialog(color)) SetActiveColor(target, color, Redraw::now);
    }
};

class TBWPointTracker : public TSamplingTracker {
public:
    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        // Each sample has set the foreground colour, so this is the last one taken. If there was
        // none, the colour from before the press is sent.
        SendPointSampleToFeedbackDialog(point, ForegroundColor());
        return nullptr;
    }

    TonePoint point = TonePoint::black;

private:
    void TakeSample(const ColorValue& color) override {
        SetActiveColor(ColorRole::foreground, color, Redraw::now);
    }
};

}  // namespace

void MakeEyedropperTracker(bool borrowed, TImageView& view, const TToolboxEvent& press) {
    Owned<TEyedropperTracker> tracker = New<TEyedropperTracker>();
    tracker->InitSamplingTracker(view, press);
    // A borrowed eyedropper keeps the default target, the foreground, whatever Alt says. The role
    // is settled at the press and does not change during the drag.
    if (!borrowed) tracker->target = press.IsAltKeyDown() ? OtherRole(ActiveColorRole()) : ActiveColorRole();
    view.PostCommand(std::move(tracker));
}

void MakePointTracker(TonePoint point, TImageView& view, const TToolboxEvent& press) {
    Owned<TBWPointTracker> tracker = New<TBWPointTracker>();
    tracker->InitSamplingTracker(view, press);
    // Set before posting, because the tracker is moved away there.
    tracker->point = point;
    view.PostCommand(std::move(tracker));
}

}  // namespace kv
