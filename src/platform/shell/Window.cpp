/*
 * Ties each window of the shell's classes to its C++ object and hands its messages to that
 * object's WindowProc. Dispatch makes the link at WM_CREATE and cuts it at WM_NCDESTROY; between
 * the two, FromHandle finds the object.
 */
#include "platform/shell/Window.h"

#include "framework/core/EntryGuard.h"
#include "host/Windows.h"
#include "platform/shell/WindowHelpers.h"

namespace kv {

using namespace host;

Window* Window::FromHandle(HWND window) {
    // The procedure is compared before the cast, since the object slot of another class's window
    // need not hold a Window.
    return GetWindowProc(window) == &Dispatch ? static_cast<Window*>(GetWindowObject(window)) : nullptr;
}

Rect Window::ScreenBounds() const {
    return WindowBounds(handle);
}

Point Window::ClientSize() const {
    return ClientBounds(handle).Size();
}

CommandMessage CommandMessage::Decode(const WindowMessage& message) {
    // A parameter of 0x00050012 gives sender 0x12 and notification 5, so each must fit in 16 bits
    // to survive PostCommand.
    return {.id = int(message.wParam),
            .sender = HWND(LOWORD(message.lParam)),
            .notification = HIWORD(message.lParam)};
}

void PostCommand(HWND window, const CommandMessage& command) {
    PostMessage(window, WM_COMMAND, WPARAM(command.id),
                MAKELPARAM(unsigned(command.sender), unsigned(command.notification)));
}

LRESULT Window::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* object = reinterpret_cast<Window*>(lParam);
        object->handle = window;
        SetWindowObject(window, object);
        return 0;
    }
    Window* object = FromHandle(window);
    // Messages that come before WM_CREATE or after WM_NCDESTROY have no object and get the host's
    // default handling.
    if (!object) return DefWindowProc(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        object->handle = {};
        SetWindowObject(window, nullptr);
        return 0;
    }

    LRESULT result = 0;
    RunEntryGuarded([&] { result = object->WindowProc({window, message, wParam, lParam}); });
    return result;
}

LRESULT Window::WindowProc(const WindowMessage& message) {
    return DefWindowProc(message.window, message.id, message.wParam, message.lParam);
}

void Window::Destroy() {
    // The host's window goes first, so that its WM_NCDESTROY still finds the object alive.
    DestroyWindow(handle);
    TObject::Destroy();
}

}  // namespace kv
