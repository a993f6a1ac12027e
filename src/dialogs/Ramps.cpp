/*
 * Draws bands of colour and a patch that shows one colour. A ramp has its subclass fill pixels in
 * the components of the drawing mode, converts them for the display and keeps the result, so later
 * draws only copy it until MarkStale empties the cache. The band's setters call MarkStale when a
 * change affects its pixels. The patch holds its colour directly and goes through the picker to
 * change it.
 */
#include "dialogs/Ramps.h"

#include "dialogs/Upcalls.h"
#include "framework/utilities/DisplayConversion.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr uint8_t kNeutral = 128;  // of a and b

int ComponentCount(ImageMode mode) {
    return mode == kModeCMYK ? 4 : mode == kModeRGB || mode == kModeLab || mode == kModeHSB ? 3 : 1;
}

// The display conversion takes CMYK as it is, and three components after an unused byte.
RampPixel ToDisplayPixel(const RampPixel& pixel, ImageMode mode) {
    if (mode == kModeCMYK) return pixel;
    if (ComponentCount(mode) == 3) return {0, pixel[0], pixel[1], pixel[2]};
    return {0, pixel[0], pixel[0], pixel[0]};
}

PixelMap MapOf(std::vector<RampPixel>& pixels, const VRect& bounds) {
    return {pixels.front().data(), bounds.Width() * int(sizeof(RampPixel)), bounds};
}

// The colour that a lone channel varies around.
RampPixel PlainBase(ImageMode mode) {
    if (mode == kModeRGB) return {};
    if (mode == kModeLab) return {180, kNeutral, kNeutral, 0};
    return {255, 255, 255, 255};
}

}  // namespace

VRect TColorRamp::RampRect() const {
    return GetViewExtent().Inset(framed ? 1 : 0);
}

void TColorRamp::Draw(const VRect&) {
    const VRect bounds = RampRect();
    // An empty ramp must stop here, since MapOf takes the address of the first pixel.
    if (bounds.IsEmpty()) return;
    // The cache is refilled when it is empty or when a resize has changed the number of pixels.
    if (std::ssize(screenPixels) != bounds.Area()) {
        std::vector<RampPixel> pixels(bounds.Area());
        FillRamp(pixels, bounds.Size());
        for (RampPixel& pixel : pixels) pixel = ToDisplayPixel(pixel, drawingMode);
        // A single component has by now been copied into three equal ones, so it is converted as
        // RGB.
        const bool converted = ComponentCount(drawingMode) > 1;
        PixelMap map = MapOf(pixels, bounds);
        ConvertPixelsForDisplay(map, map.pixels, converted ? drawingMode : kModeRGB, 32, false, kNoError,
                                false);
        screenPixels = std::move(pixels);
    }
    TransferBitmap(MapOf(screenPixels, bounds), GetCurrentDrawPort().pixelMap, bounds, bounds,
                   kTransferDither);
    if (framed) DrawWellFrame(GetViewExtent());
    if (!IsViewOperable(*this)) DimRect(GetViewExtent());
}

void TColorRamp::MarkStale() {
    screenPixels.clear();
    TBufferedControl::MarkStale();
}

void TColorRamp::SetDrawingMode(ImageMode mode) {
    drawingMode = mode;
    MarkStale();
}

void TBandRamp::SetMode(ImageMode mode, int newChannel) {
    if (mode == kModeIndexed) mode = kModeRGB;
    // A channel that the mode lacks selects the composite: channel 4 of CMYK, or channel 0 of a
    // gray mode, gives plain grays.
    const bool colored = ComponentCount(mode) > 1 && newChannel >= 0 && newChannel < ComponentCount(mode);
    channel = colored ? newChannel : kGrays;
    SetDrawingMode(colored ? mode : kModeGrayscale);
}

void TBandRamp::SetRampAscending(bool on) {
    if (std::exchange(ascending, on) != on) MarkStale();
}

void TBandRamp::SetRampBaseColor(RampPixel color) {
    // While the ramp does not follow the colour, the exchange is not reached and the stored base
    // stays as it is.
    if (followsColor && std::exchange(baseColor, color) != color) MarkStale();
}

void TBandRamp::SetFollowsColor(bool on) {
    followsColor = on;
    // Without a base colour, ColorAtLevel falls back to PlainBase, so a redraw is needed only if
    // there was one.
    if (!on && std::exchange(baseColor, std::nullopt)) MarkStale();
}

RampPixel TBandRamp::ColorAtLevel(uint8_t level) const {
    if (channel == kGrays) return {level, level, level, level};
    RampPixel color = baseColor.value_or(PlainBase(DrawingMode()));
    color[channel] = level;
    return color;
}

void TBandRamp::FillRamp(std::span<RampPixel> pixels, Point size) {
    const bool upright = size.v > size.h;
    // At least 1, so that a ramp one pixel long does not divide by zero. A square ramp runs
    // horizontally.
    const int last = std::max(std::max(size.v, size.h) - 1, 1);
    for (int row = 0; row < size.v; ++row) {
        for (int column = 0; column < size.h; ++column) {
            // Rounds to the nearest level and reaches both 0 and 255. In a ramp 101 wide, last is
            // 100 and column 50 gets (12750 + 50) / 100 = 128.
            const int level = ((upright ? last - row : column) * 255 + last / 2) / last;
            pixels[row * size.h + column] = ColorAtLevel(uint8_t(ascending ? level : 255 - level));
        }
    }
}

void TColorPatch::Draw(const VRect&) {
    if (!IsColorValueUndefined(color)) FillRectWithColor(GetViewExtent(), GetColorValueScreenRGB16(color));
    DrawWellFrame(GetViewExtent());
    if (!IsViewOperable(*this)) DimRect(GetViewExtent());
}

void TColorPatch::MouseDownInView(VPoint, TToolboxEvent& event) {
    PressedByKey(&event);
}

void TColorPatch::PressedByKey(TToolboxEvent* event) {
    ColorValue picked = color;
    // The picker starts from the present colour, and choosing that same colour again counts as no
    // change.
    if (prompt == 0 || !PickPatchColor(prompt, picked, offersBooks) || picked == color) return;
    // The colour is set before the notice, so a receiver that calls GetColor gets the new one.
    SetColor(picked);
    DeliverNotice(kNoticeColorChanged, this, event);
}

void TColorPatch::SetColor(const ColorValue& newColor) {
    color = newColor;
    MarkStale();
}

}  // namespace kv
