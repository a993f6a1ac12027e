// The active window and the keyboard focus.
#include "host/Controls.h"
#include "host/qt/Desktop.h"

namespace host {
namespace {

HWND activeWindow{};
HWND focusWindow{};

bool Holds(HWND ancestor, HWND window) {
    return ancestor == window || IsChild(ancestor, window);
}

bool CanTakeFocus(HWND window) {
    return IsWindowVisible(window) && IsWindowEnabled(window);
}

HWND NextToActivate(HWND leaving) {
    for (const HWND popup : WindowsInZOrder({}))
        if (popup != leaving && Lookup(popup)->IsDialog() && IsWindowVisible(popup)) return popup;
    return GetFrameWindow();
}

// A click on a palette's button leaves the keys with the image.
bool ClickTakesFocus(const Window& control) {
    switch (control.control) {
        case ControlKind::kEdit:
        case ControlKind::kTextBox: return true;
        case ControlKind::kButton:
            // A push button leaves the focus where it was, so that Return still means the default after it.
            if ((GetWindowStyle(control.handle) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON) return false;
            [[fallthrough]];
        case ControlKind::kCombo:
        case ControlKind::kList: return !(GetWindowStyle(TopLevelOf(control.handle)) & WS_PALETTE);
        default: return false;
    }
}

}  // namespace

HWND TopLevelOf(HWND window) {
    while (GetWindowStyle(window) & WS_CHILD) window = GetParent(window);
    return window;
}

HWND GetActiveWindow() {
    return IsWindow(activeWindow) ? activeWindow : HWND{};
}

void SetActiveWindow(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window || handle == activeWindow || !(window->IsFrame() || window->IsDialog())) return;
    const HWND previous = std::exchange(activeWindow, handle);
    if (window->IsDialog()) Restack(*window);
    SendMessage(previous, WM_NCACTIVATE, false, LPARAM(handle));
    SendMessage(previous, WM_ACTIVATE, false, LPARAM(handle));
    SendMessage(handle, WM_NCACTIVATE, true, LPARAM(previous));
    SendMessage(handle, WM_ACTIVATE, true, LPARAM(previous));
    if (activeWindow == handle && TopLevelOf(focusWindow) != handle)
        SetFocus(CanTakeFocus(window->lastFocus) ? window->lastFocus : handle);
}

HWND GetFocus() {
    return IsWindow(focusWindow) ? focusWindow : HWND{};
}

HWND SetFocus(HWND handle) {
    const HWND previous = GetFocus();
    const WindowRef window = Lookup(handle);
    if (handle == previous || (!window && handle != HWND{})) return previous;
    if (const WindowRef top = Lookup(TopLevelOf(handle))) {
        top->lastFocus = handle;
        // A dialog that is being filled takes the focus when it is shown, and the frame when the
        // dialog over it has gone.
        if (top->IsDialog() ? !top->Has(WS_VISIBLE) : top->Has(WS_DISABLED) && top->handle != activeWindow)
            return previous;
    }

    FinishComposing(previous);
    focusWindow = handle;
    if (QWidget* widget = window && window->IsControl() ? window->widget : ScreenWidget()) {
        widget->setFocus(Qt::OtherFocusReason);
        // The style draws a focus frame only once a key has moved the focus, which would leave the
        // first item of a dialog without one until Tab is pressed.
        if (window && window->IsControl() && Lookup(TopLevelOf(handle))->IsDialog())
            widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    SendMessage(previous, WM_KILLFOCUS, WPARAM(handle));
    if (focusWindow == handle && IsWindowVisible(handle)) SetActiveWindow(TopLevelOf(handle));
    if (focusWindow == handle) SendMessage(handle, WM_SETFOCUS, WPARAM(previous));
    return previous;
}

void GiveUpFocus(Window& leaving) {
    if (Holds(leaving.handle, GetCapture())) ReleaseCapture();
    if (leaving.handle == activeWindow) SetActiveWindow(NextToActivate(leaving.handle));
    if (!Holds(leaving.handle, GetFocus())) return;
    const HWND top = TopLevelOf(leaving.handle);
    SetFocus(top != leaving.handle && !(GetWindowStyle(top) & WS_PALETTE) ? top : GetActiveWindow());
}

bool ActivateByClick(HWND handle, int hit) {
    // A click elsewhere ends the composing of a field, also where it leaves the focus there, as a push
    // button's does: the dialog that the button answers would read the field without it.
    if (handle != GetFocus()) FinishComposing(GetFocus());
    const WindowRef window = Lookup(handle);
    const HWND top = TopLevelOf(handle);
    const bool palette = GetWindowStyle(top) & WS_PALETTE;
    const LRESULT answer = SendMessage(handle, WM_MOUSEACTIVATE, WPARAM(top), hit);
    if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) {
        for (WindowRef holder = window; holder; holder = Lookup(holder->parent))
            if (holder->mdiChild) ActivateMdiChild(holder->handle);
        if (palette) BringWindowToTop(top);
        if (top != GetFrameWindow() || NextToActivate({}) == top) SetActiveWindow(top);
    }
    if (window && ClickTakesFocus(*window)) {
        SetFocus(handle);
    } else if (GetWindowStyle(TopLevelOf(GetFocus())) & WS_PALETTE) {
        SetFocus(GetActiveWindow());
    }
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

}  // namespace host
