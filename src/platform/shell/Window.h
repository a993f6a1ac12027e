// The objects behind the host's windows of our own classes.
#pragma once

#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

// One message to a window.
struct WindowMessage {
    host::HWND window{};
    unsigned id = 0;
    host::WPARAM wParam = 0;
    host::LPARAM lParam = 0;
};

// A WM_COMMAND as the windows see it. The host packs a control's window and what happened to it into the
// halves of the message's parameter; only this record and PostCommand know that.
struct CommandMessage {
    int id = 0;            // the command, or the control's id
    host::HWND sender{};   // the control, or the window that asks; null for a menu item or a key
    int notification = 0;  // what happened to the control

    static CommandMessage Decode(const WindowMessage& message);
};

// Posts a command to the window, in the host's packing.
void PostCommand(host::HWND window, const CommandMessage& command);

class Window : public TObject {
public:
    // Null for a window that is not one of ours, or has lost its object.
    static Window* FromHandle(host::HWND window);

    host::HWND Handle() const { return handle; }
    Rect ScreenBounds() const;  // with frame and caption
    Point GetSize() const { return ScreenBounds().Size(); }
    Point GetPosition() const { return ScreenBounds().TopLeft(); }
    Point ClientSize() const;

    // The procedure of all our window classes, and an entry guard. A window is made with its object as the
    // creation parameter.
    static host::LRESULT Dispatch(host::HWND window, unsigned message, host::WPARAM wParam,
                                  host::LPARAM lParam);

protected:
    virtual host::LRESULT WindowProc(const WindowMessage& message);
    void Destroy() override;  // with the host's window

    void* CreationParameter() { return this; }

private:
    host::HWND handle{};
};

}  // namespace kv
