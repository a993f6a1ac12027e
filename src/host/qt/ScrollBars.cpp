// Scroll bars, and the wheel that works them.
#include <QWheelEvent>
#include <algorithm>

#include "host/qt/ControlWidgets.h"

namespace host {
namespace {

constexpr int kWheelAnglePerLine = 40;  // in eighths of a degree: three lines a notch

// A bar that has something to scroll is enabled. A window filling the screen hides its bars, and they still
// take the turn; those of a minimised window do not.
ScrollBar* BarOf(HWND window, Qt::Orientation orientation) {
    for (; IsWindow(window); window = GetWindowStyle(window) & WS_CHILD ? GetParent(window) : HWND{}) {
        if (!IsWindowVisible(window) || IsIconic(window)) continue;
        for (const HWND child : ChildWindows(window)) {
            ScrollBar* bar = WidgetOf<ScrollBar>(child);
            if (bar && bar->orientation() == orientation && IsWindowEnabled(child)) return bar;
        }
    }
    return nullptr;
}

void Turn(ScrollBar* bar, int& angle) {
    const int lines = angle / kWheelAnglePerLine;
    angle %= kWheelAnglePerLine;
    if (!bar || lines == 0) return;
    for (int line = 0; line < std::abs(lines); ++line) bar->Report(lines > 0 ? SB_LINEUP : SB_LINEDOWN);
    bar->Report(SB_ENDSCROLL);
}

}  // namespace

ScrollBar::ScrollBar(HWND control, Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), control(control) {
    setRange(0, 0);
    connect(this, &QScrollBar::actionTriggered, [this](int action) { OnAction(action); });
    connect(this, &QScrollBar::sliderReleased, [this] {
        trackPosition = sliderPosition();
        Report(SB_THUMBPOSITION);
        Report(SB_ENDSCROLL);
    });
}

void ScrollBar::Report(int code) {
    PostMessage(GetParent(control), orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL, WPARAM(code),
                MAKELPARAM(trackPosition, int(control)));
}

void ScrollBar::SetPosition(int to) {
    position = std::clamp(to, minimum(), maximum());
    if (!isSliderDown()) setValue(position);
}

void ScrollBar::OnAction(int action) {
    if (action == SliderMove) {
        trackPosition = sliderPosition();
        if (isSliderDown()) Report(SB_THUMBTRACK);
        return;
    }
    setSliderPosition(position);
    switch (action) {
        case SliderSingleStepSub: return Report(SB_LINEUP);
        case SliderSingleStepAdd: return Report(SB_LINEDOWN);
        case SliderPageStepSub: return Report(SB_PAGEUP);
        case SliderPageStepAdd: return Report(SB_PAGEDOWN);
        case SliderToMinimum: return Report(SB_TOP);
        case SliderToMaximum: return Report(SB_BOTTOM);
    }
}

void TurnWheel(HWND window, QPoint angle) {
    static QPoint rest;  // a touchpad turns by less than a line
    rest += angle;
    if (ScrollBar* bar = WidgetOf<ScrollBar>(window)) {
        // A bar under the pointer takes the turn along it, and a bar across takes either turn. What it
        // does not take is gone: kept, it would move the other bar at the next turn elsewhere.
        int along = rest.y() + (bar->orientation() == Qt::Horizontal ? rest.x() : 0);
        Turn(bar, along);
        rest = {0, along};
        return;
    }
    Turn(BarOf(window, Qt::Vertical), rest.ry());
    Turn(BarOf(window, Qt::Horizontal), rest.rx());
}

void TurnWheelWithControl(HWND window, QPoint angle, POINT onScreen) {
    static int rest = 0;
    rest += angle.y();
    const int notches = rest / QWheelEvent::DefaultDeltasPerStep;
    rest -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches) PostMessage(window, WM_MOUSEWHEEL, notches, MAKELPARAM(onScreen.x, onScreen.y));
}

void SetScrollRange(HWND control, int minimum, int maximum) {
    ScrollBar* bar = WidgetOf<ScrollBar>(control);
    if (!bar) return;
    bar->setRange(minimum, maximum);
    bar->SetPosition(bar->position);
}

void SetScrollPage(HWND control, int page) {
    if (ScrollBar* bar = WidgetOf<ScrollBar>(control)) bar->setPageStep(std::max(1, page));
}

void SetScrollPos(HWND control, int position) {
    if (ScrollBar* bar = WidgetOf<ScrollBar>(control)) bar->SetPosition(position);
}

int GetScrollPos(HWND control) {
    const ScrollBar* bar = WidgetOf<ScrollBar>(control);
    return bar ? bar->position : 0;
}

int GetScrollTrackPos(HWND control) {
    const ScrollBar* bar = WidgetOf<ScrollBar>(control);
    return bar ? bar->trackPosition : 0;
}

}  // namespace host
