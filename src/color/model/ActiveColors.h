// The foreground and the background colour. Whatever shows them follows every change.
#pragma once

#include "color/model/ColorValue.h"

namespace kv {

enum class ColorRole { foreground, background };

constexpr ColorRole OtherRole(ColorRole role) {
    return role == ColorRole::foreground ? ColorRole::background : ColorRole::foreground;
}

// A tracker, which keeps the program from its idle work, wants the palettes drawn at once.
enum class Redraw { later, now };

// Each is in the space in which it was set.
ColorValue ForegroundColor();
ColorValue BackgroundColor();
ColorValue GetForeOrBackColor(ColorRole role);

void SetActiveColor(ColorRole role, const ColorValue& color, Redraw redraw = Redraw::later);
void SetForeAndBackColors(const ColorValue& foreground, const ColorValue& background,
                          Redraw redraw = Redraw::later);
void SwapColors(Redraw redraw = Redraw::later);
// Black on white.
void ResetDefaultColors(Redraw redraw = Redraw::later);
// Sets the colour, while the sliders and the gamut warning of the colours palette show the preview.
void SetColorWithPreview(ColorRole role, const ColorValue& preview, const ColorValue& color,
                         Redraw redraw = Redraw::now);

// The foreground, unless the colours palette is shown with its background square active.
ColorRole ActiveColorRole();
ColorValue GetActiveColor();

// Lets the user choose it in the colour picker.
void PickForeOrBackColor(ColorRole role);

// For when the colours look different though they are the same: after a change of the current view, its
// channels, the monitor, the inks or the separation. It covers the tools palette and the colours palette.
void RefreshColorControls();

}  // namespace kv
