/*
 * Turns pointer events into calls on a paint method and its command. StartPainting prepares the
 * tool's source and posts a tracker, which goes on with the last paint command or holds a new one.
 * The press begins the stroke, moves and rests add dabs, and the release finishes it and posts the
 * command if it is new. A tracker destroyed in mid-stroke goes through the same ending.
 */
#include "paint/stroke/PaintTracker.h"

#include "document/ImageView.h"
#include "engine/suites/PressureSuite.h"
#include "framework/core/Progress.h"
#include "paint/PaintingTools.h"
#include "paint/stroke/PaintCommand.h"
#include "platform/shell/PointerRing.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

class TPaintTracker : public TImageTracker {
public:
    void InitPaintTracker(const MethodSetup& setup, const TrackingPoint& press) {
        InitImageTracker(setup.view, press, true);
        const StrokeKind kind = setup.tool.Kind();
        // Must be tried before a new command is made, since making one commits the last command
        // and would leave nothing to go on with.
        command = ContinuePaintCommand(setup, kind.command);
        if (!command) {
            newCommand = MakePaintCommand(kind.command, setup.tool.NewMethod(setup));
            command = newCommand.get();
        }
        hysteresis = {};
        // Without a brush, TrackMove paints at the latest point alone, so the samples in between
        // would be of no use.
        useSampleRing = Method().HasBrush();
        failureMessage = kind.failureText;
        repeatTicks = kind.repeatTicks;
    }

    TImageTracker* TrackPress(const TrackingPoint& press) override {
        SetBusyBehavior(keepCursor.get());
        Method().PrepareStroke(press, StrokeStart::press);
        command->BeginStroke();
        // Set once BeginStroke has succeeded, so that Destroy does not try to finish a stroke that
        // never began.
        painting = true;
        // A Shift-press joins on to the stroke before it, which takes an earlier stroke and a
        // method that can step along a path.
        if (press.modifiers.shift && !command->IsFirstStroke() && Method().HasBrush())
            Method().StepAlongPath(press.imagePoint, PressureOf(press));
        else
            Method().DabAtPoint(press.imagePoint, PressureOf(press), false);
        lastDab = GetTicks();
        return this;
    }

    // Shift keeps the stroke to the axis along which it set out.
    bool ConstrainMove(const TrackingPoint& anchor, const TrackingPoint& previous,
                       TrackingPoint& current) override {
        ClampToLimits(current);
        // Both directions stay open until one leads by more than the threshold, and the choice
        // then holds for the stroke. With thresholds of 4, a way of 10 across and 3 down rules out
        // vertical (3 + 4 < 10) and keeps horizontal. While undecided, Shift pins both coordinates
        // to the anchor.
        if (IsUndecided()) {
            const VPoint way = current.viewPoint - anchor.viewPoint;
            mayBeVertical = std::abs(way.v) + kDragThreshold.v >= std::abs(way.h);
            mayBeHorizontal = std::abs(way.h) + kDragThreshold.h >= std::abs(way.v);
        }
        if (current.modifiers.shift) {
            if (mayBeVertical) current.imagePoint.h = anchor.imagePoint.h;
            if (mayBeHorizontal) current.imagePoint.v = anchor.imagePoint.v;
            current.UpdateViewPoint();
        }
        return current.imagePoint != previous.imagePoint;
    }

    TImageTracker* TrackMove(const TrackingPoint&, const TrackingPoint&, const TrackingPoint& point,
                             bool moved) override {
        if (moved) {
            if (Method().HasBrush())
                Method().StepAlongPath(point.imagePoint, PressureOf(point));
            else if (point.isLatest)
                Method().DabAtPoint(point.imagePoint, PressureOf(point), false);
            lastDab = GetTicks();
        } else if (point.isLatest && IsRepeatDue() && !(point.modifiers.shift && IsUndecided())) {
            Method().DabAtPoint(point.imagePoint, PressureOf(point), true);
            lastDab = GetTicks();
        }
        // Older samples are painted without a screen update, which waits for the newest one.
        if (point.isLatest) command->UpdateScreen();
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        EndStroke();
        return nullptr;
    }

    void ShowFeedback(const TrackingPoint&, const TrackingPoint&) override { Method().DrawFeedback(); }
    void IdleFeedback(const TrackingPoint&, const TrackingPoint&) override { Method().DrawFeedback(); }
    void MoveFeedback(const TrackingPoint&, const TrackingPoint&, const TrackingPoint&) override {
        Method().DrawFeedback();
    }
    void HideFeedback(const TrackingPoint&, const TrackingPoint&) override { Method().HideFeedback({}); }

private:
    TPaintMethod& Method() const { return command->Method(); }
    bool IsUndecided() const { return mayBeVertical && mayBeHorizontal; }
    bool IsRepeatDue() const { return repeatTicks && GetTicks() - lastDab >= repeatTicks; }

    int PressureOf(const TrackingPoint& point) const {
        return Method().pressureActive ? std::clamp(point.pressure, 0, kFullPressure) : kFullPressure;
    }

    // The painting flag is cleared after FinishStroke and before posting. If finishing throws,
    // Destroy still sees a stroke under way; if posting throws, it does not finish the stroke a
    // second time.
    void EndStroke() {
        Method().HideFeedback({});
        command->FinishStroke();
        painting = false;
        if (newCommand) PostImageCommand(std::move(newCommand));
    }

    // What a stroke has painted before it failed stays, and can be undone.
    void Destroy() override {
        if (painting && command) CatchFailure([&] { EndStroke(); });
        // Still painting here means that EndStroke failed before it could post the new command.
        if (painting && newCommand) CatchFailure([&] { PostImageCommand(std::move(newCommand)); });
        newCommand.reset();
        ClearBusyBehavior();
        ClearBusyTimer();
        TImageTracker::Destroy();
    }

    Ref<TPaintCommand> command;
    Owned<TPaintCommand> newCommand;                                         // until its first stroke is over
    const Owned<TMoveHandsBehavior> keepCursor = New<TMoveHandsBehavior>();  // in place of the busy one
    bool painting = false;
    uint32_t lastDab = 0;
    uint32_t repeatTicks = 0;
    bool mayBeVertical = true;
    bool mayBeHorizontal = true;
};

}  // namespace

void StartPainting(TImageView& view, const TToolboxEvent& event, TPaintingTool& tool) {
    RejectSixteenBitImage(view);
    view.Focus();
    const TrackingPoint press = TrackingPointFromEvent(view, event);
    // Done before the tracker looks for a command, so that a failure here leaves the last command
    // uncommitted.
    tool.PrepareSource(view, press, StrokeStart::press);

    const bool withPen =
        PressureSuite::PressureAvailable() &&
        (CurrentPenPressure() != kNoPressure || PressureSuite::CurrentPressure() != kNoPressure);
    Owned<TPaintTracker> tracker = New<TPaintTracker>();
    tracker->InitPaintTracker({view, tool, withPen}, press);
    view.PostCommand(std::move(tracker));
}

}  // namespace kv
