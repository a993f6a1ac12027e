/*
 * Carries mouse, wheel, paint, scroll and activation messages from platform windows to the
 * framework's windows and views. Presses and wheel zooms run under HandleEventGuarded and process
 * the events they queued before they return. A shared capture flag makes pointer moves and wheel
 * zooms stand back while a view tracks the mouse. A shared reference to the active window lets an
 * activation deactivate the window before it.
 */
#include "platform/shell/ViewEvents.h"

#include "framework/application/Application.h"
#include "framework/views/Scroller.h"
#include "framework/views/Window.h"
#include "host/Windows.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

// A flag and not a count: captures do not nest, and the first EndMouseCapture ends them whatever
// number of begins came before.
bool viewHasCapture = false;

Ref<TWindow>& ActiveWindow() {
    static Ref<TWindow> window;
    return window;
}

void LeaveScreenPortCurrent() {
    SelectDrawPort(nullptr);
    ClearViewFocus();
}

// Keeps ActiveWindow in step before the window is told, so code that runs from Activate already
// finds the new state. Deactivating a window that is not the active one leaves the reference
// alone.
void SetWindowActive(TWindow& window, bool active) {
    const OnExit reset(LeaveScreenPortCurrent);
    DrawPort* port = window.GetPlatformWindow();
    if (active && port && port->palette) {
        // Copied first, so that the setter is not handed a pointer into the port it is changing.
        const PaletteRecord palette = *port->palette;
        SetPortPaletteRecord(port, &palette);
    }
    if (active)
        ActiveWindow() = &window;
    else if (ActiveWindow() == &window)
        ActiveWindow() = nullptr;
    window.Focus();
    window.Activate(active);
}

// The scroller that the window's bar belongs to.
TScroller* FindScroller(TView& view, Axis axis) {
    // The view itself is tried before its subviews, so the outermost scroller with a bar on this
    // axis is found first.
    if (auto* scroller = dynamic_cast<TScroller*>(&view); scroller && scroller->HasScrollBar(axis))
        return scroller;
    for (TView* subview : view.Subviews())
        if (TScroller* scroller = FindScroller(*subview, axis)) return scroller;
    return nullptr;
}

}  // namespace

void ViewMouseDown(TWindow& window, Point point, int clickCount) {
    HandleEventGuarded([&] {
        // Runs however the press ends, so a failure cannot leave the button flagged as down or the
        // port and focus on the window.
        const OnExit reset([] {
            LeaveScreenPortCurrent();
            ButtonDownFlag = false;
        });
        // An event of its own: a dialog that the press opens uses the shared one.
        const Owned<TToolboxEvent> event = New<TToolboxEvent>();
        // The framework takes the press in screen coordinates; the message gave it relative to the
        // view window.
        const Point where = point + ClientOrigin(window.ViewHandle());
        event->InitFromRecord(&Application(),
                              {.kind = kMouseDownEvent, .time = LastMessageTick(), .where = where});
        event->clickCount = clickCount;
        Application().HandleMouseDownEvent(window, *event);
        ProcessQueuedEvents();
    });
    MarkMenusDirty();
    // What the press did, as closing the pen's subpath, changes what lies under the pointer that now rests
    // where the button came up.
    RefreshCursorAtIdle();
    // Tested afresh, because the press and the queued events have run since the window was known
    // to be there.
    if (ApplicationExists()) Application().idlePhase = kIdleBegin;
}

void ViewMouseMoved(DocViewWindow& viewWindow, Point point) {
    if (viewHasCapture || IsPrintDocumentOpen() || !ApplicationExists()) return;
    if (ContextHelpMode())
        RestoreCursor();
    else
        Application().TrackCursor(point + ClientOrigin(viewWindow.Handle()));
}

void ViewWheelTurnedWithControl(TWindow& window, Point onScreen, int notches) {
    if (viewHasCapture || IsPrintDocumentOpen() || !ApplicationExists() || ContextHelpMode()) return;
    HandleEventGuarded([&] {
        ZoomAtPointer(window, onScreen, notches);
        ProcessQueuedEvents();
    });
    MarkMenusDirty();
}

// A paint can come in the middle of anything, so it leaves port and focus as it found them.
void PaintViewWindow(DocViewWindow& viewWindow) {
    // Comes before the early return, so that the update is taken from the host even when there is
    // nothing to draw with.
    const host::PAINTSTRUCT paint = host::BeginPaint(viewWindow.Handle());
    const Ref<TWindow> window = viewWindow.view;
    DrawPort* port = window ? window->GetPlatformWindow() : nullptr;
    if (!port || paint.region.IsEmpty()) return;

    const ScopedPort savedPort;
    const SavedViewFocus savedFocus;
    ClearViewFocus();
    // Declared after the saved port and focus and so run before they are restored: the focus is
    // cleared first, then the old one comes back. The port is touched only if the reference to its
    // window still holds after drawing.
    const OnExit finish([&] {
        if (window) port->updateRegion.Clear();
        ClearViewFocus();
    });
    const BorrowedDevice device(*port, paint.hdc);
    port->updateRegion = Region(paint.region);
    window->DrawUpdate(FromHost(paint.rcPaint));
}

void ScrollViewTo(TWindow& window, Axis axis, int position) {
    TScroller* scroller = FindScroller(window, axis);
    if (!scroller) return;
    VPoint amount;
    // ScrollBy wants a distance and the bar gives a position: from an origin of 40, position 100
    // scrolls by 60.
    amount[axis] = position - scroller->Origin()[axis];
    scroller->ScrollBy(amount, true);
}

void BeginMouseCapture(TView& view) {
    if (const TWindow* window = view.GetWindow()) host::SetCapture(window->ViewHandle());
    viewHasCapture = true;
}

void EndMouseCapture() {
    host::ReleaseCapture();
    viewHasCapture = false;
}

bool ViewHasMouseCapture() {
    return viewHasCapture;
}

void PumpInTabletMode() {
    if (!TabletMode) return;
    // A paint or a move dispatched below may change the focus that the tracking view is drawing
    // with.
    const SavedViewFocus focus;
    // The release stays in the queue, where the tracker looks for it.
    host::MSG message;
    // The id is both ends of the filter, so all waiting moves go out first, then the paints, and
    // other messages keep their place in the queue.
    for (const host::UINT id : {host::WM_MOUSEMOVE, host::WM_PAINT})
        while (host::PeekMessage(message, {}, id, id, host::PM_REMOVE)) host::DispatchMessage(message);
}

void FloatWindowActivated(TWindow* window, bool active) {
    if (!window || window->IsDestroyed() || IsPrintDocumentOpen()) return;
    MarkMenusDirty();
    // The old window is deactivated before the new one becomes active, so two windows are not
    // active at once. Activating the same window again skips this step.
    if (TWindow* before = ActiveWindow(); active && before && before != window)
        SetWindowActive(*before, false);
    SetWindowActive(*window, active);
}

void FloatWindowCaptionActivated(TWindow* window) {
    if (!window || window->IsDestroyed() || window != ActiveWindow()) return;
    DrawPort* port = window->GetPlatformWindow();
    if (!port || !port->palette) return;
    const PaletteRecord palette = *port->palette;
    SetPortPaletteRecord(port, &palette);
}

void FloatWindowsAppActivated(bool active) {
    if (!ApplicationExists() || !host::IsWindowVisible(FrameWindow())) return;
    MarkMenusDirty();
    if (!active) return Application().DeactivateApplication();
    // The screen gets its colours back before the application is told that it is in front.
    RealizeScreenPaletteFull();
    Application().ActivateApplication();
}

}  // namespace kv
