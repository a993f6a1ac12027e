// The depth of the screen behind a window, which decides how its views draw.
#pragma once

namespace kv {

class TWindow;
struct DrawPort;

struct DisplayMode {
    const DrawPort* port = nullptr;  // the window's; null without a window
    int depth = 0;                   // bits per pixel
    bool monochrome = false;         // it shows grays only: one bit, or up to eight with a gray palette

    bool operator==(const DisplayMode&) const = default;
};

DisplayMode GetPortDepth(const TWindow* window);

}  // namespace kv
