/*
 * Converts 16-bit RGB colours to hue, saturation and lightness or brightness, and back. Both ways
 * to a hue measure it in sextants, sixths of a turn that start at red, and end in the same scaling
 * to 0 to 65535. HSL uses floating point in both directions, while the way back from HSB works in
 * 16.16 fixed point. Nothing is kept between calls.
 */
#include "platform/toolbox/ColorModels.h"

#include <algorithm>

#include "platform/base/Fixed.h"

namespace kv {
namespace {

constexpr float kFullScale = 65535;
constexpr int kHalfScale = 32768;

// Rounding errors can carry a value just past either end.
uint16_t Truncate(double value) {
    return uint16_t(std::clamp(value, 0.0, double{kFullScale}));
}

template <class Real>
uint16_t HueOfSextants(Real sextants) {
    // Reds that lean to blue come out below 0. Magenta gives -1, which becomes 5 and then a hue of
    // 54612.
    if (sextants < 0) sextants += 6;
    return Truncate(sextants / 6 * kFullScale);
}

uint16_t HSLComponent(float low, float high, float sextants) {
    // The callers add 2 for red and subtract 2 for blue, so the value can leave the turn by that
    // much at either end. Exactly 6 stays and yields low, just as 0 does.
    if (sextants > 6) sextants -= 6;
    if (sextants < 0) sextants += 6;
    if (sextants < 1) return Truncate(low + (high - low) * sextants);
    if (sextants < 3) return Truncate(high);
    if (sextants < 4) return Truncate(low + (high - low) * (4 - sextants));
    return Truncate(low);
}

}  // namespace

HSLColor RGBToHSL(const RGBColor& color, uint16_t hueOfGray) {
    const int red = color.red, green = color.green, blue = color.blue;
    const auto [least, most] = std::minmax({red, green, blue});
    const auto lightness = uint16_t(most / 2 + least / 2);
    if (most == least) return {hueOfGray, 0, lightness};

    const auto range = float(most - least);
    // The widest range that guns of this sum can have. It cannot be 0, since equal guns have
    // returned above.
    const auto room = float(lightness <= kHalfScale ? most + least : 2 * 65535 - most - least);
    const float sextants = red == most     ? float(green - blue) / range
                           : green == most ? 2 + float(blue - red) / range
                                           : 4 + float(red - green) / range;
    return {HueOfSextants(sextants), Truncate(range / room * kFullScale), lightness};
}

RGBColor HSLToRGB(const HSLColor& color) {
    if (color.saturation == 0) return {color.lightness, color.lightness, color.lightness};
    const float lightness = color.lightness, saturation = color.saturation;
    const float sextants = color.hue / kFullScale * 6;
    const float product = lightness * saturation / kFullScale;
    const float high =
        Truncate(color.lightness <= kHalfScale ? lightness + product : lightness + saturation - product);
    const float low = 2 * lightness - high;
    return {HSLComponent(low, high, sextants + 2), HSLComponent(low, high, sextants),
            HSLComponent(low, high, sextants - 2)};
}

HSBColor RGBToHSB(const RGBColor& color, uint16_t hueOfGray) {
    const int red = color.red, green = color.green, blue = color.blue;
    const auto [least, most] = std::minmax({red, green, blue});
    if (most == 0) return {};

    const auto range = float(most - least);
    const uint16_t saturation = Truncate(range / float(most) * kFullScale);
    // Past this line the range is above 0, so that lack can divide by it.
    if (saturation == 0) return {hueOfGray, 0, uint16_t(most)};

    // How far a gun lies below the top, as a share of the range. For yellow blue lacks 1 and green
    // 0, which makes 1 sextant and a hue of 10922.
    const auto lack = [range, top = most](int gun) -> double { return float(top - gun) / range; };
    const double sextants = red == most     ? lack(blue) - lack(green)
                            : green == most ? 2 + lack(red) - lack(blue)
                                            : 4 + lack(green) - lack(red);
    return {HueOfSextants(sextants), saturation, uint16_t(most)};
}

RGBColor HSBToRGB(const HSBColor& color) {
    constexpr Fixed kOne = 0x10000;
    const uint16_t top = color.brightness;
    if (color.saturation == 0) return {top, top, top};

    // A turn counts as 65536 here, so even the hue 65535 gives 0x5FFFA: sextant 5 with a fraction
    // of 0xFFFA. The switch never sees 6, and its default stands for 5 alone.
    const Fixed sextants = 6 * color.hue;
    const Fixed fraction = sextants & 0xFFFF;
    const auto dimmed = [top](Fixed by) { return uint16_t(FIXMUL(top, kOne - by)); };
    const uint16_t bottom = dimmed(color.saturation);
    const uint16_t falling = dimmed(FIXMUL(color.saturation, fraction));
    const uint16_t rising = dimmed(FIXMUL(color.saturation, kOne - fraction));
    switch (sextants >> 16) {
        case 0: return {top, rising, bottom};
        case 1: return {falling, top, bottom};
        case 2: return {bottom, top, rising};
        case 3: return {bottom, falling, top};
        case 4: return {rising, bottom, top};
        default: return {top, bottom, falling};
    }
}

}  // namespace kv
