/*
 * Runs the loops that keep a control busy while the mouse button is down, redrawing the view
 * between steps and holding the mouse capture until the loop ends, even by an exception.
 */
#include "dialogs/Tracking.h"

#include "framework/views/Window.h"
#include "host/Messages.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr uint32_t kFirstRepeatTicks = 20;
constexpr uint32_t kRepeatTicks = 4;

}  // namespace

void FollowPointer(TView& view, VPoint start, const std::function<void(VPoint)>& step) {
    host::SetCapture(view.GetWindow()->ViewHandle());
    const OnExit release(host::ReleaseCapture);
    step(start);
    // A step may destroy the view, so the loop asks before it touches the view again.
    for (bool held = true; held && !view.IsDestroyed();) {
        view.UpdateNow();
        held = IsMouseButtonStillDown();
        step(view.ScreenToLocal(FromHost(host::GetCursorPos())));
    }
}

void RepeatWhilePressed(TView& view, const std::function<void()>& step) {
    step();
    uint32_t last = GetTicks();
    uint32_t pause = kFirstRepeatTicks;
    FollowPointer(view, {}, [&](VPoint) {
        if (GetTicks() - last < pause) return;
        step();
        last = GetTicks();
        pause = kRepeatTicks;
    });
}

}  // namespace kv
