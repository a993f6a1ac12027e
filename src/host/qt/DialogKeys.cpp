// Working a dialog from the keyboard.
#include <algorithm>

#include "host/qt/ControlWidgets.h"
#include "host/qt/Input.h"
#include "host/qt/Menu.h"

namespace host {
namespace {

// Tests the control's own style bit and its enabled state. Both NextOf and the walks built on it
// depend on this, so neither Tab, an arrow nor a mnemonic lands on a hidden or disabled control.
bool IsUsable(HWND control) {
    return GetWindowStyle(control) & WS_VISIBLE && IsWindowEnabled(control);
}

ControlKind KindOf(HWND control) {
    const WindowRef window = Lookup(control);
    return window ? window->control : ControlKind::kNone;
}

bool IsRadio(HWND control) {
    return WidgetOf<QRadioButton>(control);
}

// The button type is a number in the low style bits, not a set of flags: plain is 0 and default is
// 1, so one comparison takes both.
bool IsPushButton(HWND control) {
    return KindOf(control) == ControlKind::kButton &&
           (GetWindowStyle(control) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
}

// The first after `from` that passes, going round; `from` itself is tried last.
HWND NextOf(std::vector<HWND> controls, HWND from, bool previous, const std::function<bool(HWND)>& passes) {
    // With A B C D and `from` B, the order tried is C D A B; backwards it is A D C B. A `from`
    // that is not in the list, such as an empty handle, leaves the order unrotated.
    if (previous) std::ranges::reverse(controls);
    if (const auto at = std::ranges::find(controls, from); at != controls.end())
        std::ranges::rotate(controls, at + 1);
    const auto found = std::ranges::find_if(controls, [&](HWND one) { return IsUsable(one) && passes(one); });
    return found != controls.end() ? *found : HWND{};
}

// The empty start makes the search begin at the group's first control. A marked button that is
// hidden or disabled is not found, and IsTabStop then falls back to WS_TABSTOP.
HWND MarkedRadioOf(HWND radio) {
    return NextOf(GetDlgGroup(radio), {}, false,
                  [](HWND one) { return IsRadio(one) && SendMessage(one, BM_GETCHECK); });
}

// Of a group of radio buttons, Tab stops at the marked one.
bool IsTabStop(HWND control) {
    const HWND marked = IsRadio(control) ? MarkedRadioOf(control) : HWND{};
    return marked != HWND{} ? marked == control : GetWindowStyle(control) & WS_TABSTOP;
}

// An empty handle does nothing, so callers pass on what a search returned without checking it.
void GoTo(HWND control) {
    const WindowRef window = Lookup(control);
    if (!window) return;
    window->widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);  // the style then shows the focus
    SetFocus(control);
    if (window->control == ControlKind::kEdit) Edit_SetSel(control, 0, -1);
}

// Without a button the command still goes out under `otherwise`, so Escape reaches a dialog that
// has no Cancel button. A disabled button swallows the key instead.
void SendButtonCommand(HWND dialog, HWND button, int otherwise) {
    if (button == HWND{}) button = GetDlgItem(dialog, otherwise);
    if (button != HWND{} && !IsWindowEnabled(button)) return;
    SendMessage(dialog, WM_COMMAND, WPARAM(button != HWND{} ? GetDlgCtrlID(button) : otherwise),
                MAKELPARAM(button, BN_CLICKED));
}

// A focused push button takes precedence over the one styled as default. An empty result makes
// SendButtonCommand look for IDOK.
HWND DefaultButton(HWND dialog, HWND focus) {
    if (IsPushButton(focus)) return focus;
    for (const HWND child : ChildWindows(dialog))
        if (IsPushButton(child) && GetWindowStyle(child) & BS_DEFPUSHBUTTON) return child;
    return {};
}

bool IsOwnerDrawn(HWND control) {
    return KindOf(control) == ControlKind::kButton && (GetWindowStyle(control) & BS_TYPEMASK) == BS_OWNERDRAW;
}

// The arrows in a control that the program draws are the program's.
bool MoveInGroup(HWND focus, bool previous) {
    // False hands the arrow on to the control itself, as an edit field needs for its caret.
    if (KindOf(focus) != ControlKind::kButton || IsOwnerDrawn(focus)) return false;
    const HWND next = NextOf(GetDlgGroup(focus), focus, previous, [&](HWND one) {
        return KindOf(one) == ControlKind::kButton && !IsOwnerDrawn(one) && IsRadio(one) == IsRadio(focus);
    });
    GoTo(next);
    // Moving to a radio button also marks it, through a click; other buttons only get the focus.
    if (next != focus && IsRadio(next)) SendMessage(next, BM_CLICK);
    return true;
}

bool GoToMnemonic(HWND dialog, HWND focus, char32_t character) {
    const std::vector<HWND> controls = ChildWindows(dialog);
    // Starting after the focus lets a repeated mnemonic go round the controls that share it.
    const HWND found = NextOf(controls, focus, false, [&](HWND one) {
        const bool labelled = KindOf(one) == ControlKind::kButton || KindOf(one) == ControlKind::kGroupBox ||
                              (KindOf(one) == ControlKind::kLabel && !(GetWindowStyle(one) & SS_NOPREFIX));
        return labelled && MnemonicOf(GetWindowText(one)) == character;
    });
    if (found == HWND{}) return false;
    if (KindOf(found) != ControlKind::kButton) {
        // A label or group box passes the focus to the next tab stop after it.
        GoTo(GetNextDlgTabItem(dialog, found));
    } else {
        if (!IsPushButton(found)) GoTo(found);  // as a click, a push button's mnemonic leaves the focus
        SendMessage(found, BM_CLICK);
    }
    return true;
}

bool HandleKey(HWND dialog, HWND focus, int key) {
    switch (key) {
        case VK_TAB: GoTo(GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0)); return true;
        case VK_ESCAPE: SendButtonCommand(dialog, {}, IDCANCEL); return true;
        case VK_RETURN:
            // Return belongs to such a text box, but with Ctrl held, or from the keypad, it
            // presses the default button.
            if (KindOf(focus) == ControlKind::kTextBox && GetWindowStyle(focus) & ES_WANTRETURN &&
                GetKeyState(VK_CONTROL) >= 0 && !(LastTaken().modifiers & Qt::KeypadModifier))
                return false;
            SendButtonCommand(dialog, DefaultButton(dialog, focus), IDOK);
            return true;
        case VK_LEFT:
        case VK_UP: return MoveInGroup(focus, true);
        case VK_RIGHT:
        case VK_DOWN: return MoveInGroup(focus, false);
        default: return false;
    }
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND from, bool previous) {
    return NextOf(ChildWindows(dialog), from, previous, IsTabStop);
}

// A group starts at a WS_GROUP control and ends before the next. If A and C of A B C D have the
// style, B gives A B, and D gives C D, as reaching C drops what was gathered.
std::vector<HWND> GetDlgGroup(HWND control) {
    std::vector<HWND> group;
    bool found = false;
    for (const HWND sibling : ChildWindows(GetParent(control))) {
        if (GetWindowStyle(sibling) & WS_GROUP) {
            if (found) break;
            group.clear();
        }
        group.push_back(sibling);
        found |= sibling == control;
    }
    return group;
}

// True means the message is used up, whether as a dialog key or by the dispatch below, so the
// caller must not dispatch it again.
bool IsDialogMessage(HWND dialog, const MSG& message) {
    if (!IsWindow(dialog) || (message.hwnd != dialog && !IsChild(dialog, message.hwnd))) return false;
    if (message.message == WM_KEYDOWN && HandleKey(dialog, message.hwnd, int(message.wParam))) return true;
    if (message.message == WM_SYSCHAR &&
        GoToMnemonic(dialog, message.hwnd, MnemonicOfKey(char32_t(message.wParam))))
        return true;
    TranslateMessage(message);
    DispatchMessage(message);
    return true;
}

}  // namespace host
