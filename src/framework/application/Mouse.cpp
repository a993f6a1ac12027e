// The application's part in clicks, drags and the shape of the cursor.
#include "framework/application/Application.h"
#include "framework/events/Tracker.h"
#include "framework/views/Window.h"
#include "host/Windows.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/PointerRing.h"
#include "platform/shell/ViewEvents.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

// One drag of a tracker. The mouse is followed on the screen, so that scrolling does not count as moving.
class Drag {
public:
    explicit Drag(TTracker& tracker)
        : tracker(&tracker), view(tracker.View()), hasView(view != nullptr), capture(view) {
        step.anchor = step.previous = step.next = tracker.FirstPoint();
        mouse = view ? view->LocalToScreen(step.anchor) : step.anchor;
    }

    // The command to keep: the tracker, another one that the caller then owns, or null.
    TCommand* Run() {
        const OnFailure wipeFeedback([&] {
            if (view) view->InvalidateView();
        });
        Advance(TrackPhase::press);
        while (IsAlive() && IsMouseButtonStillDown()) {
            MoveMouseTo(FromHost(host::GetCursorPos()));
            if (step.moved || tracker->trackAlways) Advance(TrackPhase::move);
        }
        ToolboxEventRecord release;
        MoveMouseTo(PeekMouseEvent(kMouseUpMask, release) ? release.where : FromHost(host::GetCursorPos()));
        Advance(TrackPhase::release);
        if (!IsAlive()) return nullptr;
        return keepTracker ? tracker.get() : replacement.release();
    }

private:
    bool IsAlive() const { return tracker && (view || !hasView); }

    // Any call to the tracker may end it or its view, or focus another view.
    bool Prepare() const {
        if (view) view->Focus();
        return IsAlive();
    }

    void MoveMouseTo(Point where) { step.moved = std::exchange(mouse, where) != where; }

    void Advance(TrackPhase phase) {
        step.phase = phase;
        step.previous = step.next;
        step.next = view ? view->ScreenToLocal(mouse) : mouse;
        if (Prepare() && tracker->constrain) tracker->ConstrainPoint(step);
        if (Prepare() && drawn) tracker->DrawFeedback(*drawn);
        if (Prepare() && phase != TrackPhase::release) tracker->DrawFeedback(drawn.emplace(step));
        if (Prepare()) Keep(tracker->FollowMouse(step));
    }

    void Keep(TCommand* answer) {
        keepTracker = answer == tracker.get();
        if (!keepTracker && answer != replacement.get()) replacement = Owned<TCommand>(answer);
        if (keepTracker) replacement.reset();
    }

    Ref<TTracker> tracker;
    Ref<TView> view;
    bool hasView;
    MouseCapture capture;
    Point mouse;
    TrackStep step;
    std::optional<TrackStep> drawn;  // the feedback that is on the screen
    bool keepTracker = true;
    Owned<TCommand> replacement;  // what the last step answered in the tracker's place
};

TWindow* WindowWithViewsAt(Point where) {
    const host::HWND handle = host::WindowFromPoint(ToHost(where));
    const DocWindow* window = IsViewWindow(handle) ? DocWindow::FromHandle(handle) : nullptr;
    return window ? window->FrameworkWindow() : nullptr;
}

}  // namespace

TCommand* TApplication::RunTracker(TTracker& tracker) {
    const DeferredDeletion deferred;
    return Drag(tracker).Run();
}

void TApplication::HandleMouseDownEvent(TWindow& window, TToolboxEvent& event) {
    if (window.Focus()) window.HandleMouseDown(window.ScreenToLocal(event.record.where), event);
}

void TApplication::TrackCursor(Point where) {
    TWindow* window = WindowWithViewsAt(where);
    if (!window || !window->AdjustCursor(window->ScreenToLocal(where))) SetCursorById(kArrowCursor);

    TView* tipped = window ? window->ViewWithToolTipAt(window->ScreenToLocal(where)) : nullptr;
    if (!tipped) return host::SetToolTip({}, {}, ToHost(where));
    const VRect extent = tipped->GetExtent();
    const VPoint topLeft = tipped->LocalToScreen(extent.TopLeft());
    host::SetToolTip(tipped->ToolTipText(),
                     ToHost(VRect::At(topLeft, extent.BottomRight() - extent.TopLeft())), ToHost(where));
}

}  // namespace kv
