// A colour as the numbers that the palette and the picker show for it. A model is one of the five spaces
// that have such numbers: RGB, HSB, CMYK, Lab and gray.
#pragma once

#include "color/model/ColorValue.h"

namespace kv {

using WholeValues = std::array<int, 4>;

bool IsColorModel(ColorSpace space);

WholeValues GetWholeValues(const ColorValue& color, ColorSpace model);
// The result is in the model's space.
ColorValue WithWholeValue(const ColorValue& color, ColorSpace model, int component, int value);

// The same components as bytes, as a ramp takes them.
std::array<uint8_t, 4> GetLevels(const ColorValue& color, ColorSpace model);

// The inks that come nearest to the colour.
ColorValue PrintableColor(const ColorValue& color);

}  // namespace kv
