// Following the pointer in a control, from its MouseDownInView.
#pragma once

#include <functional>

#include "framework/views/View.h"

namespace kv {

// Calls the step with the press, then about once a millisecond with where the pointer is, in the view's
// coordinates, and last with where the button went up. What a step invalidates in the window is drawn.
void FollowPointer(TView& view, VPoint start, const std::function<void(VPoint)>& step);

// Calls the step at once and, after a pause, again and again while the button is held.
void RepeatWhilePressed(TView& view, const std::function<void()>& step);

}  // namespace kv
