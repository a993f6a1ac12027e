#include "framework/utilities/DisplayDepth.h"

#include "framework/views/Window.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {

// There is one screen, and every window is on it.
DisplayMode GetPortDepth(const TWindow* window) {
    const int depth = ScreenDepth();
    return {.port = window ? window->GetPlatformWindow() : nullptr,
            .depth = depth,
            .monochrome = depth == 1 || (depth <= 8 && ScreenIsGray())};
}

}  // namespace kv
