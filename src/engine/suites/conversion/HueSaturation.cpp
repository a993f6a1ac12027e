// The conversion suite: changes of hue, saturation and lightness.
#include <cstdlib>

#include "engine/suites/ConversionSuite.h"
#include "engine/suites/PixelLoop.h"

namespace kv::ConversionSuite {
namespace {

constexpr int kSide = 256;  // hues in a sixth of the RGB circle, and positions on a side of a Lab ring

int LightnessOf(int red, int green, int blue) {
    return (std::max({red, green, blue}) + std::min({red, green, blue})) / 2;
}

// Neighbouring sixths count in opposite directions from the even multiples of kSide, so the hue
// runs on without a jump. Red 200, green 100, blue 0 gives along 128 and hue 128; with red and
// green exchanged it is 512 - 128 = 384.
int HueOf(int red, int green, int blue) {
    const int high = std::max({red, green, blue}), low = std::min({red, green, blue});
    // A gray has no range to divide by. Which hue it gets does not matter to
    // AdjustHueSaturationRGB, where its zero range cancels the table entries.
    if (high == low) return 0;
    const int middle = red + green + blue - high - low;
    const int along = ((middle - low) * kSide + (high - low) / 2) / (high - low);
    if (red >= green && green >= blue) return along;
    if (green > red && red >= blue) return 2 * kSide - along;
    if (green >= blue && blue > red) return 2 * kSide + along;
    if (blue > green && green > red) return 4 * kSide - along;
    if (blue > red) return 4 * kSide + along;
    return (kHueSteps - along) % kHueSteps;
}

// The sum and the range are those of the largest and the smallest component.
std::array<int, 3> ColorOfHue(int hue, int sum, int range) {
    const int sixth = hue / kSide;
    // The middle component rises through even sixths and falls through odd ones, which undoes
    // HueOf: hue 384 with sum 200 and range 100 gives along 128 and the levels 100, 150, 50.
    const int along = sixth % 2 ? (sixth + 1) * kSide - hue : hue - sixth * kSide;
    const int low = (sum - range) >> 1, middle = low + ((along * range + 127) >> 8), high = low + range;
    switch (sixth) {
        case 0: return {high, middle, low};
        case 1: return {middle, high, low};
        case 2: return {low, high, middle};
        case 3: return {low, middle, high};
        case 4: return {middle, low, high};
        default: return {high, low, middle};
    }
}

struct RingPlace {
    int side;  // its first position
    int ring;
    int position;
};

// Rings are squares around neutral, and a tie between the axes goes to side 0 or 2. The caller
// must keep out x and y both zero, which would divide by zero. For x 50, y 25 the side is 3, the
// ring 50, across -25 and the position 768 + 128 + 63 = 959.
RingPlace PlaceOnRing(int x, int y) {
    const bool upright = std::abs(x) > std::abs(y);
    const int side = upright ? (x > 0 ? 3 : 1) : (y > 0 ? 0 : 2);
    const int ring = std::abs(upright ? x : y);
    const int across = upright ? (x > 0 ? -y : y) : (y > 0 ? x : -x);
    return {side * kSide, ring, side * kSide + 128 - (across * 128 + ring / 2) / ring};
}

std::array<int, 2> PointOnRing(int position, int ring) {
    // Position 1024 counts as the end of side 3, the same corner as position 0.
    const int side = std::min(position / kSide, 3);
    // An offset from 128 in a byte reaches -128 but only +127, so the outermost ring is drawn in
    // on the two positive sides.
    if (ring == 128 && (side == 0 || side == 3)) ring = 127;
    const int across = ((128 - (position - side * kSide)) * ring + 64) >> 7;
    switch (side) {
        case 0: return {across, ring};
        case 1: return {-ring, across};
        case 2: return {-across, -ring};
        default: return {ring, -across};
    }
}

}  // namespace

void builtin::RGBPlanesLightnessTables(const ConstPlanes<3>& source, const Planes<3>& destination,
                                       std::span<const LookUpTable, 3> tables) {
    ForEachPixel(
        [=](uint8_t& first, uint8_t& second, uint8_t& third, uint8_t red, uint8_t green, uint8_t blue) {
            const int lightness = LightnessOf(red, green, blue);
            first = tables[0][lightness];
            second = tables[1][lightness];
            third = tables[2][lightness];
        },
        destination[0], destination[1], destination[2], source[0], source[1], source[2]);
}

void builtin::FourPlanesLightnessTables(const ConstPlanes<4>& source, const Planes<4>& destination,
                                        std::span<const LookUpTable, 4> tables) {
    CoreSuite::LoopHook();
    for (Point at; at.v < destination[0].rows; ++at.v) {
        for (at.h = 0; at.h < destination[0].columns; ++at.h) {
            const auto ink = [&](int plane) { return source[plane].Row(at.v)[at.h]; };
            // Taken before any plane of the pixel is written, so source and destination may be the
            // same planes.
            const int lightness = Product(ink(3), LightnessOf(ink(0), ink(1), ink(2)));
            for (size_t plane = 0; plane < tables.size(); ++plane)
                destination[plane].Row(at.v)[at.h] = tables[plane][lightness];
        }
    }
}

void builtin::AdjustHueSaturationRGB(const Planes<3>& planes, const HueTablesRGB& tables) {
    ForEachPixel(
        [&](uint8_t& redLevel, uint8_t& greenLevel, uint8_t& blueLevel) {
            const int red = tables.value[redLevel], green = tables.value[greenLevel],
                      blue = tables.value[blueLevel];
            const int high = std::max({red, green, blue}), low = std::min({red, green, blue});
            const int hue = HueOf(red, green, blue);

            // The shift grows with the range, so grays stay put. At saturation 256 a positive
            // shift lifts only the low component and a negative one lowers only the high: 200 and
            // 100 with shift 20 give sum 320 and range 80, hence 200 and 120.
            const int shift = (tables.lightness[hue] * (high - low) * 8 + 32768) >> 16;
            const int sum = high + low + shift;
            const int range = (tables.saturation[hue] * (high - low - std::abs(shift)) + 127) >> 8;
            // A range above sum would take the low component below 0, and one above 510 - sum
            // would take the high one past 255.
            const auto color = ColorOfHue(tables.hue[hue], sum, std::min({range, sum, 510 - sum}));
            redLevel = uint8_t(color[0]);
            greenLevel = uint8_t(color[1]);
            blueLevel = uint8_t(color[2]);
        },
        planes[0], planes[1], planes[2]);
}

void builtin::AdjustHueSaturationLab(const Planes<3>& planes, const HueTablesLab& tables) {
    ForEachPixel(
        [&](uint8_t& lightness, uint8_t& a, uint8_t& b) {
            lightness = tables.value[lightness];
            // Neutral colors get the value table alone, and ring 0 must not reach PlaceOnRing.
            if (a == 128 && b == 128) return;
            const RingPlace place = PlaceOnRing(a - 128, b - 128);
            const auto [x, y] = PointOnRing(tables.position[place.position],
                                            tables.chroma[place.side + tables.radiusIndex[place.ring]]);
            // The index is the level already mapped by the value table, within the block of the
            // side the color had before its hue moved.
            lightness = tables.lightness[place.side + lightness];
            a = ClampLevel(x + 128);
            b = ClampLevel(y + 128);
        },
        planes[0], planes[1], planes[2]);
}

}  // namespace kv::ConversionSuite
