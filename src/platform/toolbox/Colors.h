// The colours of the theme and of the current port, and the screen's palette.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "host/Graphics.h"
#include "platform/toolbox/ColorTable.h"

namespace kv {

struct DrawPort;

// From levels of 0 to 255.
constexpr RGBColor MakeRGBColor(int red, int green, int blue) {
    return {uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
}
constexpr RGBColor FromColorRef(host::COLORREF color) {
    return MakeRGBColor(host::GetRValue(color), host::GetGValue(color), host::GetBValue(color));
}
constexpr host::COLORREF ToColorRef(const RGBColor& color) {
    return host::RGB(color.red >> 8, color.green >> 8, color.blue >> 8);
}
constexpr RGBColor ThemeColor(host::SysColor color) {
    return FromColorRef(host::GetSysColor(color));
}

constexpr RGBColor kBlackColor{};
constexpr RGBColor kWhiteColor{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kBlendedGrayColor{0x7FFF, 0x7FFF, 0x7FFF};

constexpr RGBColor kFaceColor = ThemeColor(host::COLOR_BTNFACE);       // a new port's background
constexpr RGBColor kShadowColor = ThemeColor(host::COLOR_BTNSHADOW);   // outlines and dividers
constexpr RGBColor kFrameColor = ThemeColor(host::COLOR_WINDOWFRAME);  // stronger outlines
constexpr RGBColor kTextColor = ThemeColor(host::COLOR_BTNTEXT);
constexpr RGBColor kDimTextColor = ThemeColor(host::COLOR_GRAYTEXT);
constexpr RGBColor kFieldColor = ThemeColor(host::COLOR_WINDOW);
constexpr RGBColor kAccentColor = ThemeColor(host::COLOR_HIGHLIGHT);
constexpr RGBColor kAccentTextColor = ThemeColor(host::COLOR_HIGHLIGHTTEXT);
constexpr RGBColor kChosenColor = ThemeColor(host::COLOR_BTNPRESSED);  // behind a chosen row or button

void SetPortForeColor(const RGBColor& color);
void SetPortBackColor(const RGBColor& color);
RGBColor GetPortForeColor();
RGBColor GetPortBackColor();

// What the screen shows for the colour, and what a port does.
host::COLORREF MapColorToDevice(host::COLORREF color);
host::COLORREF MapColorToPort(const DrawPort& port, const RGBColor& color);

// The desktop's colour chooser. Empty when the user cancels.
std::optional<RGBColor> PickColorWithSystemDialog(const RGBColor& initial);

// ---- Palettes. Only an 8-bit screen changes its colours.

using PaletteRecord = std::vector<RGBColor>;

enum PaletteId { kTwoColorPalette = 0, kStandardPalette = 1000, kSmallDialogPalette, kLargeDialogPalette };

PaletteRecord BuildPaletteRecord(int count, const ColorTable* table);
PaletteRecord MakePaletteRecordById(int id);

// On an 8-bit screen, a record of up to 236 colours is placed between the static colours.
std::vector<host::COLORREF> MakeGdiPalette(const PaletteRecord& record);

// The port keeps a copy, and a window's becomes the screen's palette. Null brings the default one back.
void SetPortPaletteRecord(DrawPort* port, const PaletteRecord* record);

// For the toolbox's start: makes the default palette, the colour cube, and gives it to the screen.
void InitScreenPalette();
// Gives the screen the program's palette again.
void RealizeScreenPaletteFull();
bool ScreenHasDefaultPalette();
bool ScreenIsGray();  // all its colours are

// The defaults of the video suite: red, green and blue ramps of 0 to 65535.
using ColorRamps = std::array<std::array<uint16_t, 256>, 3>;
bool IsScreenEightBit();
void ReadSystemPaletteToPlanes(ColorRamps& planes);
void SetScreenPaletteFromPlanes(const ColorRamps& planes);

}  // namespace kv
