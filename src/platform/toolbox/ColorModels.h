// Hue, saturation and brightness or lightness, each 0 to 65535. A hue of 65535 is a full turn from red.
#pragma once

#include "platform/base/RGBColor.h"

namespace kv {

struct HSBColor {
    uint16_t hue = 0;
    uint16_t saturation = 0;
    uint16_t brightness = 0;

    bool operator==(const HSBColor&) const = default;
};

struct HSLColor {
    uint16_t hue = 0;
    uint16_t saturation = 0;
    uint16_t lightness = 0;

    bool operator==(const HSLColor&) const = default;
};

// A gray has no hue of its own and gets the given one; only black in HSB always gets 0.
HSBColor RGBToHSB(const RGBColor& color, uint16_t hueOfGray = 0);
HSLColor RGBToHSL(const RGBColor& color, uint16_t hueOfGray = 0);

RGBColor HSBToRGB(const HSBColor& color);
RGBColor HSLToRGB(const HSLColor& color);

}  // namespace kv
