/*
 * Answers questions about keys, mouse and clock from the host's present state, except that in
 * tablet mode a release of the button is looked for in the message queue. FlushInputMessages
 * empties that queue, and the two tick functions turn milliseconds into a common count, so their
 * results can be compared.
 */
#include "platform/toolbox/Input.h"

#include "host/CommonDialogs.h"
#include "host/Messages.h"
#include "host/System.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

// The host reports a key that is down in the sign bit.
bool IsDown(int virtualKey) {
    return host::GetAsyncKeyState(virtualKey) < 0;
}

// A message that is not listed here is lost in a flush, among them keys, mouse buttons and timers.
bool KeepsWindowsInOrder(host::UINT message) {
    using namespace host;
    switch (message) {
        case WM_CREATE:
        case WM_DESTROY:
        case WM_MOVE:
        case WM_SIZE:
        case WM_ACTIVATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE:
        case WM_SETTEXT:
        case WM_PAINT:
        case WM_CLOSE:
        case WM_ACTIVATEAPP:
        case WM_FONTCHANGE:
        case WM_CANCELMODE:
        case WM_SETCURSOR:
        case WM_GETMINMAXINFO:
        case WM_NCDESTROY:
        case WM_NCHITTEST:
        case WM_NCACTIVATE:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_INITMENU: return true;
        default: return false;
    }
}

}  // namespace

bool IsShiftKeyDown() {
    return IsDown(host::VK_SHIFT);
}

bool IsControlKeyDown() {
    return IsDown(host::VK_CONTROL);
}

bool IsAltKeyDown() {
    return IsDown(host::VK_MENU);
}

bool IsSpaceKeyDown() {
    return IsDown(host::VK_SPACE);
}

bool IsEscapeDown() {
    return IsDown(host::VK_ESCAPE);
}

bool IsCapsLockOn() {
    // The lowest bit is the toggle, not whether the key is held.
    return host::GetKeyState(host::VK_CAPITAL) & 1;
}

bool IsLeftButtonDown() {
    return IsDown(host::VK_LBUTTON);
}

bool IsMouseButtonStillDown() {
    if (!TabletMode) return IsLeftButtonDown();
    host::MSG release;
    // The release stays in the queue for whoever handles it.
    return ButtonDownFlag && !host::PeekMessage(release, {}, host::WM_LBUTTONUP, host::WM_LBUTTONUP,
                                                host::PM_NOREMOVE | host::PM_NOYIELD);
}

Point GetMouseInPort() {
    return ScreenPointToPort(FromHost(host::GetCursorPos()));
}

void FlushInputMessages() {
    host::MSG message;
    // The peek has already removed WM_QUIT, so it is posted again with its exit code. The loop
    // must end there, or it would fetch the same message for ever.
    while (host::PeekMessage(message, {}, 0, 0, host::PM_REMOVE)) {
        // The main loop must still get its request to end.
        if (message.message == host::WM_QUIT) return host::PostQuitMessage(int(message.wParam));
        if (KeepsWindowsInOrder(message.message)) host::DispatchMessage(message);
    }
}

// From the whole clock: the ticks of its low 32 bits would wrap round at 2^28, which differences of ticks
// cannot survive.
uint32_t GetTicks() {
    return uint32_t(host::GetTickCount() >> 4);
}

// Takes the message's age from the full clock, which also works when the low 32 bits have wrapped:
// with a clock of 0x100000010 and a time of 0xFFFFFFF0 the age is 32, which leads back to
// 0xFFFFFFF0. The signed age allows a time slightly ahead of the clock.
uint32_t TicksOfMessageTime(uint32_t time) {
    const int64_t now = host::GetTickCount();
    return uint32_t((now - int32_t(uint32_t(now) - time)) >> 4);
}

void BeepFourTimes() {
    for (int i = 0; i < 4; ++i) host::MessageBeep();
}

}  // namespace kv
