/*
 * Holds the foreground and background colours and has the palette and the selectors redrawn when
 * they change. The setters store first and refresh afterwards, because the selectors read the
 * colours back from here as they draw. Setting what is already stored redraws nothing, except when
 * a preview comes with it.
 */
#include "color/model/ActiveColors.h"

#include "color/picker/ColorControls.h"
#include "color/picker/ColorsPalette.h"
#include "color/picker/PickColor.h"
#include "platform/base/Resources.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr ColorValue kDefaultForeground = RGBColorValue(0, 0, 0);
constexpr ColorValue kDefaultBackground = RGBColorValue(255, 255, 255);

ColorValue foregroundColor = kDefaultForeground;
ColorValue backgroundColor = kDefaultBackground;

ColorValue& StoredColor(ColorRole role) {
    return role == ColorRole::foreground ? foregroundColor : backgroundColor;
}

// The palette is drawn with its selector.
void ShowColors(Redraw redraw, const std::optional<ColorValue>& preview = {}) {
    if (TColorsPalette* palette = ColorsPalette()) palette->UpdateForActiveColor(preview);
    RefreshColorSelectors(redraw);
}

}  // namespace

ColorValue ForegroundColor() {
    return foregroundColor;
}

ColorValue BackgroundColor() {
    return backgroundColor;
}

ColorValue GetForeOrBackColor(ColorRole role) {
    return StoredColor(role);
}

void SetActiveColor(ColorRole role, const ColorValue& color, Redraw redraw) {
    if (StoredColor(role) == color) return;
    StoredColor(role) = color;
    ShowColors(redraw);
}

// Both colours are stored before the one refresh, so a mixture of an old and a new colour is not
// shown.
void SetForeAndBackColors(const ColorValue& foreground, const ColorValue& background, Redraw redraw) {
    if (foregroundColor == foreground && backgroundColor == background) return;
    foregroundColor = foreground;
    backgroundColor = background;
    ShowColors(redraw);
}

void SwapColors(Redraw redraw) {
    // The getters return copies. With references, the first assignment would overwrite the
    // foreground before the background had received it.
    SetForeAndBackColors(BackgroundColor(), ForegroundColor(), redraw);
}

void ResetDefaultColors(Redraw redraw) {
    SetForeAndBackColors(kDefaultForeground, kDefaultBackground, redraw);
}

// There is no test for equality here, since the preview may have changed while the stored colour
// has not. Only the palette is given the preview; the selectors get no word of it.
void SetColorWithPreview(ColorRole role, const ColorValue& preview, const ColorValue& color, Redraw redraw) {
    StoredColor(role) = color;
    ShowColors(redraw, preview);
}

ColorRole ActiveColorRole() {
    // The palette's choice counts only while it is shown; otherwise the foreground is the active
    // colour.
    return IsColorsPaletteShown() ? ColorsPalette()->ActiveRole() : ColorRole::foreground;
}

ColorValue GetActiveColor() {
    return StoredColor(ActiveColorRole());
}

void PickForeOrBackColor(ColorRole role) {
    // The dialog works on a copy, so the stored colour stays as it was unless the choice is
    // confirmed.
    ColorValue color = StoredColor(role);
    const IndexedString prompt = role == ColorRole::foreground ? kStrPickForeground : kStrBackgroundPrompt;
    // Either may be a colour of a book already, taken from a swatch.
    if (PickColor(GetIndexedString(prompt), color, {.allowBooks = true})) SetActiveColor(role, color);
}

void RefreshColorControls() {
    if (TColorsPalette* palette = ColorsPalette()) palette->UpdateForDocument();
    RefreshColorSelectors(Redraw::later);
}

}  // namespace kv
