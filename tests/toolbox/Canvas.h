// An off-screen port to draw into, and to read back as text.
#pragma once

#include <string>

#include "platform/toolbox/Offscreen.h"

namespace kv {

constexpr host::COLORREF kBlack = ToColorRef(kBlackColor);
constexpr host::COLORREF kWhite = ToColorRef(kWhiteColor);

// The screen has this depth for the length of the scope.
class SimulatedScreen {
public:
    explicit SimulatedScreen(int depth) { Start(depth); }
    ~SimulatedScreen() { Start(32); }

private:
    static void Start(int depth) {
        host::SimulateScreenDepth(depth);
        InitToolboxLayer();
    }
};

// White, with a white background, and current while it lives.
class Canvas {
public:
    explicit Canvas(const Rect& bounds, int depth = ScreenDepth())
        : port(CreateOffscreenDrawPort(depth, bounds)), selected(port.get()) {
        SetPortBackColor(kWhiteColor);
        FillRectWithBackColor(bounds);
    }

    DrawPort& Port() const { return *port; }
    const PixelMap& Map() const { return port->pixelMap; }
    host::COLORREF At(Point point) const { return host::GetPixel(port->Device(), ToHost(point)); }

    // Rows with a blank between them: # for black, . for white and ? for any other colour.
    std::string Picture() const {
        std::string picture;
        const Rect& bounds = port->portRect;
        for (int v = bounds.top; v < bounds.bottom; ++v) {
            if (v > bounds.top) picture += ' ';
            for (int h = bounds.left; h < bounds.right; ++h)
                picture += At({v, h}) == kBlack ? '#' : At({v, h}) == kWhite ? '.' : '?';
        }
        return picture;
    }

    // Around all that is not white.
    Rect InkBounds() const {
        Rect ink;
        const Rect& bounds = port->portRect;
        for (int v = bounds.top; v < bounds.bottom; ++v)
            for (int h = bounds.left; h < bounds.right; ++h)
                if (At({v, h}) != kWhite) ink = CombineAreas(ink, Rect::At({v, h}, {1, 1}));
        return ink;
    }

private:
    OwnedPort port;
    ScopedPort selected;
};

}  // namespace kv
