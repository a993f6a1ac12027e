// From the messages of platform windows to the framework's windows and views.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class DocViewWindow;
class TView;
class TWindow;

// Points are in the view window.
void ViewMouseDown(TWindow& window, Point point, int clickCount);
void ViewMouseMoved(DocViewWindow& viewWindow, Point point);
void ViewWheelTurnedWithControl(TWindow& window, Point onScreen, int notches);
void PaintViewWindow(DocViewWindow& viewWindow);
void ScrollViewTo(TWindow& window, Axis axis, int position);

void BeginMouseCapture(TView& view);
void EndMouseCapture();
bool ViewHasMouseCapture();

// Without a view it does nothing.
class [[nodiscard]] MouseCapture {
public:
    explicit MouseCapture(TView* view) : active(view != nullptr) {
        if (view) BeginMouseCapture(*view);
    }
    MouseCapture(const MouseCapture&) = delete;
    ~MouseCapture() {
        if (active) EndMouseCapture();
    }

private:
    bool active;
};

// For tracking loops: in tablet mode, lets waiting messages through.
void PumpInTabletMode();

void FloatWindowActivated(TWindow* window, bool active);
// The frame is active again, as when a dialog has gone that may have given the screen colours of its own: the
// active window asks for its colours again. Another window does nothing.
void FloatWindowCaptionActivated(TWindow* window);
void FloatWindowsAppActivated(bool active);

}  // namespace kv
