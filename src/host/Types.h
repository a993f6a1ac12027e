// The handles and small records that all of the host's calls share.
#pragma once

#include <cstdint>

namespace host {

// Window and menu handles are table indexes, because they travel in halves of a message parameter.
// A value-initialised handle, as in HWND{}, names nothing.
enum class HWND : uint16_t {};
enum class HMENU : uint16_t {};

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

// Drawing objects, made and deleted through host/Graphics.h.
using HDC = struct DeviceContext*;
using HBITMAP = struct BitmapObject*;
using HBRUSH = struct BrushObject*;
using HCURSOR = struct CursorObject*;
using HFONT = struct FontObject*;
using HPALETTE = struct PaletteObject*;
using HPEN = struct PenObject*;
using HRGN = struct RegionObject*;

using COLORREF = uint32_t;  // red in the low byte, then green and blue

constexpr COLORREF RGB(int red, int green, int blue) {
    return COLORREF(red & 0xFF) | COLORREF(green & 0xFF) << 8 | COLORREF(blue & 0xFF) << 16;
}

struct POINT {
    int x = 0;
    int y = 0;

    bool operator==(const POINT&) const = default;
};

// Right and bottom lie outside.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    bool operator==(const RECT&) const = default;
};

}  // namespace host
