/*
 * Changes the magnification of image views, from menu commands, keys, the mouse wheel, clicks and
 * marquees, and scrolls them with the hand. A magnification n of 1 or more enlarges n times and -n
 * reduces to one nth; 0 and -1 are not used, so -2 and 1 are neighbours. The routes work out a
 * wanted value, clamp it to the view's limits, set it and then scroll so that a chosen image point
 * lands where it should. That point is found before the change, because view coordinates depend on
 * the magnification. A resize mask decides for several kinds of zoom whether the window follows.
 */
#include <cstdlib>

#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageUpdates.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Info.h"
#include "document/Zoom.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/CoreSuite.h"
#include "framework/views/Scroller.h"
#include "platform/base/Commands.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Menus.h"
#include "resources/document.h"

namespace kv {
namespace {

// Each is the place of two bits in the resize mask: the window always follows this kind of zoom, or it does
// so when it has its ideal size.
enum class ZoomAction {
    marquee = 0,
    clickIn = 2,
    clickOut = 4,
    stepIn = 6,
    stepOut = 8,
    dialog = 10,
    smallest = 12
};

// Bits 6, 8, 10 and 12 are set: the window always follows the two steps, the dialog and the
// smallest size, and does not follow a marquee or a click.
constexpr uint32_t kDefaultResizeMask = 0x1540;

class CMagnificationModule : public CImageViewBehavior {
public:
    void InitializeModule() override {
        resizeMask = uint32_t(QueryProgramSetting("zoom"_cc, kDefaultResizeMask));
    }
    void EnableViewCommands(TImageView& view) override;
    bool DoViewCommand(int command, TImageView& view) override;
    bool DoViewKey(TToolboxEvent& key, TImageView& view) override;
    // A step of Zoom In or Zoom Out that keeps the pixel under the pointer where it is, and so the window's
    // size too.
    void ZoomAbout(TImageView& view, VPoint pointer, bool out);

    uint32_t resizeMask = kDefaultResizeMask;

private:
    void Zoom(TImageView& view, bool out, bool withAlt);
    int AskMagnification(int present);

    CKVDialogPoser poser{"zmfL"_cc};
};

CMagnificationModule& Module() {
    static CMagnificationModule module;
    return module;
}

bool ZoomResizesWindow(const TImageView& view, ZoomAction action) {
    // Brings the two bits of this action to the bottom. With the default mask, stepIn shifts by 6
    // and finds 1, so it resizes; clickIn shifts by 2 and finds 0. The second bit counts only for
    // a view in a window of ideal size.
    const uint32_t bits = Module().resizeMask >> int(action);
    return (bits & 1) || ((bits & 2) && view.ImageWindow() && view.ImageWindow()->IsWindowAtIdealSize());
}

int ClampMagnification(const TImageView& view, int magnification) {
    magnification = std::clamp(magnification, view.MinMagnification(), kMaxMagnification);
    // The two values that the scale leaves out become actual size.
    return magnification == -1 || magnification == 0 ? 1 : magnification;
}

void MagnifyAround(TImageView& view, VPoint imagePoint, int magnification, bool resizeWindow) {
    // The order matters: the image point is mapped at the new magnification, which gives the place
    // to scroll to.
    view.SetMagnification(magnification, resizeWindow);
    view.ScrollViewCenterTo(view.MapImagePointToView(imagePoint));
}

VRect CenteredOn(VPoint center, VPoint size) {
    return VRect::At(center - VPoint{size.v >> 1, size.h >> 1}, size);
}

void InvertFrame(const VRect& frame, const Pattern& pattern) {
    const PerScreenDrawing inverting;
    SetPenPattern(pattern);
    OutlineRect(frame);
}

// A frame grows from the part that will fill the view, or shrinks to where the view's contents will be.
void AnimateZoom(TImageView& view, VPoint click, int from, int to) {
    constexpr int kSteps = 8;
    constexpr int kTicksPerStep = 2;
    if (!view.Focus()) return;
    const VRect visible = view.GetVisibleRect();
    // The size, at the lower magnification, of the image part that fills the view at the higher
    // one. A view 400 wide going from 1 to 2 will show 200 image pixels, which now take up 200, so
    // the frame grows from 200 to 400.
    const VPoint smaller =
        ImageToViewPoint(ViewToImagePoint(visible.Size(), std::max(from, to)), std::min(from, to));
    const VRect start = CenteredOn(click, to > from ? smaller : visible.Size());
    // The distance each edge travels. Zooming out, the frame starts at full size around the click
    // and ends small around the view's centre.
    const VRect way = (to > from ? visible : CenteredOn(view.GetViewCenter(), smaller)) - start;

    uint32_t deadline = GetTicks();
    for (int step = 0; step <= kSteps; ++step) {
        // Multiplies before dividing, so step 0 gives exactly the start and step 8 exactly the
        // end.
        const auto part = [step](int whole) { return FloorDivide(whole * step, kSteps); };
        const VRect frame = start + VRect{part(way.top), part(way.left), part(way.bottom), part(way.right)};
        InvertFrame(frame, kBackgroundPattern);
        // The deadline advances from the last deadline and not from the present time, so a slow
        // step shortens the next wait. The signed difference below still works when the tick count
        // wraps.
        deadline += kTicksPerStep;
        while (int32_t(GetTicks() - deadline) < 0) GetMouseInPort();  // polling shows the frame
        // Inverting the same frame with the same pattern a second time restores what was under it.
        InvertFrame(frame, kBackgroundPattern);
    }
}

class THandTracker : public TTracker {
public:
    void DrawFeedback(const TrackStep&) override {}

    TCommand* FollowMouse(TrackStep& step) override {
        // Returning this object keeps the tracking going.
        if (step.next == step.previous) return this;
        const VPoint before = Scroller()->Origin();
        // The content moves with the hand, so the origin moves against it.
        Scroller()->ScrollBy(step.previous - step.next, true);
        Scroller()->UpdateNow();
        // Points are measured in the scrolled content, so the same mouse position has new
        // coordinates after a scroll. A drag from 100 to 110 moves the origin by -10 and next goes
        // back to 100. At the end of the scroll range the origin stays, and so does next.
        step.next += Scroller()->Origin() - before;
        return this;
    }
};

// Carries a finished marquee out of the tracker, so that the zoom runs as a posted command of its
// own.
class TZoomInMarqueeCommand : public TCommand {
public:
    void InitZoomInMarqueeCommand(TImageView& zoomed, const VRect& imageRect) {
        InitCommand(kCmdNone, &zoomed, false, false, nullptr);
        view = &zoomed;
        area = imageRect;
    }

    void DoFirstTime() override {
        ZoomToRect(*view, area, ZoomResizesWindow(*view, ZoomAction::marquee), true);
    }

private:
    TImageView* view = nullptr;  // the context, without which the command is dropped
    VRect area;
};

class TZoomInMarquee : public TImageTracker {
public:
    void DrawFeedbackShape(const TrackingPoint& anchor, const TrackingPoint& point) override {
        // Drawing twice at the same phase removes the frame, so phase may change only together
        // with the redraw in IdleFeedback.
        InvertFrame(Marquee(anchor, point), MarchingPattern(phase));
    }

    void ShowFeedback(const TrackingPoint& anchor, const TrackingPoint& point) override {
        DrawFeedbackShape(anchor, point);
        ShowRectInfo(View(), point.viewPoint, anchor.viewPoint, Marquee(anchor, point).Size(),
                     InfoSpace::viewPixels);
    }

    void IdleFeedback(const TrackingPoint& anchor, const TrackingPoint& point) override {
        if (GetTicks() - lastStepTime < kOutlineStepTicks) return;
        lastStepTime = GetTicks();
        // The phase advances first; the step pattern then inverts the difference from the pattern
        // on the screen, and the frame ends up as DrawFeedbackShape would draw it now.
        phase = (phase + 1) % kOutlinePhases;
        InvertFrame(Marquee(anchor, point), MarchingStepPattern(phase));
    }

    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& last) override {
        // The marquee is in view coordinates and may reach over the surround. Clipping leaves the
        // part on the image, and a marquee wholly beside it is empty and zooms nothing.
        const VRect area = Document().ClipToImageBounds(View().MapViewRectToImage(Marquee(anchor, last)));
        if (area.IsEmpty()) return nullptr;
        Owned<TZoomInMarqueeCommand> command = New<TZoomInMarqueeCommand>();
        command->InitZoomInMarqueeCommand(View(), area);
        View().PostCommand(std::move(command));
        return nullptr;
    }

private:
    static VRect Marquee(const TrackingPoint& anchor, const TrackingPoint& point) {
        // Takes in the pixel under the lower right corner, so a drag straight across, with both
        // ends at 10, is still one pixel high.
        return VRect::FromCorners(anchor.viewPoint, point.viewPoint) + VRect{0, 0, 1, 1};
    }

    int phase = 0;
    uint32_t lastStepTime = 0;
};

class TZoomInTracker : public TImageTracker {
public:
    // Three times the usual slack, so that a slightly shaky click is not taken for a marquee.
    TZoomInTracker() { hysteresis = ScalePoint(hysteresis, 3); }

    // Once the mouse has really moved, a marquee tracker takes over from the original press point.
    // Without such a move this tracker stays and TrackRelease treats the press as a click.
    TImageTracker* TrackFirstMove(const TrackingPoint& press, const TrackingPoint&) override {
        Owned<TZoomInMarquee> marquee = New<TZoomInMarquee>();
        marquee->InitImageTracker(View(), press, false);
        return marquee.release();
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint& last) override {
        ZoomAtPoint(View(), last.viewPoint, false);
        return nullptr;
    }
};

class TZoomOutTracker : public TImageTracker {
public:
    // Acts on the press itself and ends the tracking, as zooming out has no marquee to wait for.
    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        ZoomAtPoint(View(), anchor.viewPoint, true);
        return nullptr;
    }
};

template <class Tracker>
void PostZoomTracker(TImageView& view, const TToolboxEvent& press) {
    Owned<Tracker> tracker = New<Tracker>();
    tracker->InitImageTrackerAt(view, press, true);
    view.PostCommand(std::move(tracker));
}

void CMagnificationModule::EnableViewCommands(TImageView& view) {
    // Stays enabled at the largest magnification, where a plain step changes nothing but Alt still
    // opens the dialog.
    EnableCommand(kCmdZoomIn);
    EnableCommand(kCmdZoomOut, view.Magnification() > view.MinMagnification());
}

bool CMagnificationModule::DoViewCommand(int command, TImageView& view) {
    if (command != kCmdZoomIn && command != kCmdZoomOut) return false;
    Zoom(view, command == kCmdZoomOut, CurrentModifiers().alt);
    return true;
}

bool CMagnificationModule::DoViewKey(TToolboxEvent& key, TImageView& view) {
    if (key.character != '+' && key.character != '-') return false;
    const ModifierState modifiers = ModifierStateFromEvent(key);
    // Without Control the key is reported as not handled and is left to others.
    if (modifiers.control) Zoom(view, key.character == '-', modifiers.alt);
    return modifiers.control;
}

void CMagnificationModule::ZoomAbout(TImageView& view, VPoint pointer, bool out) {
    const int present = view.Magnification();
    const int wanted = ClampMagnification(view, StepMagnification(present, out));
    if (wanted == present) return;
    const VPoint pixel = view.MapViewPointToImage(pointer);
    // Keeps the pointer's distance from the centre. If it was 30 to the right and the pixel maps
    // to 500 after the change, the centre goes to 470 and the pixel is again under the pointer.
    const VPoint fromCenter = pointer - view.GetViewCenter();
    view.SetMagnification(wanted, false);
    view.ScrollViewCenterTo(view.MapImagePointToView(pixel) - fromCenter);
}

void CMagnificationModule::Zoom(TImageView& view, bool out, bool withAlt) {
    using enum ZoomAction;
    const int present = view.Magnification();
    // The dialog opens only for Zoom In with Alt; Alt with Zoom Out goes straight to the smallest.
    // A failure in the dialog leaves before anything has changed.
    const int wanted = ClampMagnification(view, !withAlt ? StepMagnification(present, out)
                                                : out    ? view.MinMagnification()
                                                         : AskMagnification(present));
    const ZoomAction action = withAlt ? (out ? smallest : dialog) : (out ? stepOut : stepIn);
    if (wanted != present) SetMagnificationKeepingCenter(view, wanted, ZoomResizesWindow(view, action));
}

int CMagnificationModule::AskMagnification(int present) {
    enum { kEnlarge = 1, kReduce };
    const ScopedDialog<> dialog(kViewZoomFactor);
    auto& factor = dialog.Item<TFixedPoint>("fact"_cc);
    TView& kind = dialog.Item("kind"_cc);
    // The sign is held by the radio buttons and the field has just the factor: -3 shows as 3 with
    // reduction chosen. A reduction by 1 comes back as -1, which ClampMagnification turns into 1.
    factor.SetValue(std::abs(present));
    SelectRadioByIndex(kind, present < 0 ? kReduce : kEnlarge);

    PoseDialogOrFail(*dialog, poser);
    return GetSelectedRadioIndex(kind) == kReduce ? -factor.GetValue() : factor.GetValue();
}

}  // namespace

CModule& UMagnification() {
    return Module();
}

// Walks the scale -3, -2, 1, 2, 3 one place at a time, jumping over -1 and 0.
int StepMagnification(int magnification, bool out) {
    if (out) return magnification == 1 ? -2 : magnification - 1;
    return magnification == -2 ? 1 : magnification + 1;
}

// Doubles or halves the scale, with odd factors rounded up: out takes 5 to 3 and 1 to -2, in takes
// -5 to -3 and -2 to 1. Because of the rounding, in does not always undo out: 3 goes to 2 and then
// to 4.
int DoubleMagnification(int magnification, bool out) {
    if (out) return magnification == 1 ? -2 : magnification < 0 ? 2 * magnification : (magnification + 1) / 2;
    return magnification == -2 ? 1 : magnification > 0 ? 2 * magnification : -((1 - magnification) / 2);
}

int MagnificationToFit(Point size, Point room) {
    // Finds the tighter axis by comparing the ratios of size to room, multiplied crosswise in 64
    // bits to avoid fractions and overflow. A size of 100 by 300 in a room of 400 by 600 compares
    // 60000 with 120000, so the width decides.
    const Axis axis = int64_t{size.v} * room.h >= int64_t{size.h} * room.v ? kVertical : kHorizontal;
    const int side = std::max(1, size[axis]);
    const int space = std::max(1, room[axis]);
    // Rounds towards the smaller picture so that it fits: 300 in 600 gives 2, and 1000 in 600
    // gives -2. Empty sides were raised to 1 above, so neither division meets zero.
    return side <= space ? space / side : -CeilingDivide(side, space);
}

void SetMagnificationKeepingCenter(TImageView& view, int magnification, bool resizeWindow) {
    MagnifyAround(view, view.MapViewPointToImage(view.GetViewCenter()), magnification, resizeWindow);
}

void ZoomAtPointer(TWindow& window, Point onScreen, int notches) {
    auto* imageWindow = dynamic_cast<TImageWindow*>(&window);
    if (!imageWindow) return;
    TImageView& view = imageWindow->ImageView();
    // The pointer is converted afresh for each notch, because the notch before has changed the
    // view's coordinates. Negative notches zoom out.
    for (int notch = 0; notch < std::abs(notches); ++notch)
        Module().ZoomAbout(view, view.ScreenToLocal(onScreen), notches < 0);
}

void ZoomAtPoint(TImageView& view, VPoint point, bool out) {
    const int present = view.Magnification();
    const int wanted = ClampMagnification(view, DoubleMagnification(present, out));
    // At a limit there is no animation either.
    if (wanted == present) return;
    // Runs while the view still has its old magnification, in whose coordinates the point and the
    // frames are given.
    AnimateZoom(view, point, present, wanted);
    MagnifyAround(view, view.MapViewPointToImage(point), wanted,
                  ZoomResizesWindow(view, out ? ZoomAction::clickOut : ZoomAction::clickIn));
}

void ZoomToRect(TImageView& view, const VRect& imageRect, bool resizeWindow, bool marquee) {
    const TImageWindow* const window = view.ImageWindow();
    // If the window may grow, the rectangle is fitted to the area it could reach, otherwise to
    // what the scroller shows now. A view without a window uses its visible part.
    const Point room = !window        ? view.GetVisibleRect().Size()
                       : resizeWindow ? window->GetGrowableImageArea()
                                      : window->GetVisibleImageArea();
    int wanted = ClampMagnification(view, MagnificationToFit(imageRect.Size(), room));
    // A marquee that asks for the present magnification would seem to do nothing, so it goes one
    // step further in.
    if (marquee && wanted == view.Magnification()) wanted = StepMagnification(wanted, false);
    MagnifyAround(view, {(imageRect.top + imageRect.bottom) >> 1, (imageRect.left + imageRect.right) >> 1},
                  wanted, resizeWindow);
}

void MakeHandTracker(TImageView& view, VPoint press) {
    // THandTracker works through the scroller throughout, so a view without one gets no tracker.
    if (!view.GetScroller()) return;
    Owned<THandTracker> tracker = New<THandTracker>();
    tracker->InitTracker(kCmdTrackScrolling, &view, false, false, nullptr, &view, view.GetScroller(), press);
    view.PostCommand(std::move(tracker));
}

void MakeZoomInTracker(TImageView& view, const TToolboxEvent& press) {
    PostZoomTracker<TZoomInTracker>(view, press);
}

void MakeZoomOutTracker(TImageView& view, const TToolboxEvent& press) {
    PostZoomTracker<TZoomOutTracker>(view, press);
}

}  // namespace kv
