// How a float is composited with the pixels under it. Fills and painting use the same record.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/base/Geometry.h"

namespace kv {

enum BlendMode : int {
    kBlendNormal = 0,
    kBlendDarken = 1,
    kBlendLighten = 2,
    kBlendHue = 3,
    kBlendSaturation = 4,
    kBlendColor = 5,
    kBlendLuminosity = 6,
    kBlendMultiply = 7,
    kBlendScreen = 8,
    kBlendDissolve = 9,
    kBlendBlackMatte = 10,  // the float's pixels are premultiplied by its mask, against black
    kBlendWhiteMatte = 11,
    kBlendPaintedColor = 12,  // normal, as the painting tools ask for it

    // Dodging and burning. Where the float is not of one level, these are normal.
    kBlendScreenHalf = 13,
    kBlendLightenByCurve = 14,
    kBlendLightenByMultiplier = 15,
    kBlendDarkenByMultiplier = 16,
    kBlendDarkenByCurve = 17,
    kBlendMultiplyHalf = 18,
};

// The levels at which the float shows: it fades in over the low end and out over the high end.
struct BlendRange {
    int lowStart = 0;
    int lowEnd = 0;
    int highStart = 255;
    int highEnd = 255;

    bool operator==(const BlendRange&) const = default;
};

constexpr bool IsFullRange(const BlendRange& range) {
    return range == BlendRange{};
}

// A band is a pair of ranges: the one at its index tests the float, the next the pixels under it.
constexpr int ChannelBand(int channel) {
    return 2 * channel;
}
constexpr int kCompositeBand = 32;   // the gray value of the colour channels
constexpr int kIndexedRedBand = 34;  // these three read an indexed image through its colour table
constexpr int kIndexedGreenBand = 36;
constexpr int kIndexedBlueBand = 38;
constexpr int kBlendRangeCount = 40;

struct PasteControls {
    BlendMode blendMode = kBlendNormal;
    uint8_t opacity = 255;
    Point dissolveOffset;
    std::array<BlendRange, kBlendRangeCount> ranges;

    bool operator==(const PasteControls&) const = default;
};

inline bool PasteControlsAreDefault(const PasteControls& controls) {
    return controls.blendMode == kBlendNormal && controls.opacity == 255 &&
           std::ranges::all_of(controls.ranges, IsFullRange);
}

constexpr uint8_t OpacityFromPercent(int percent) {
    return uint8_t((percent * 255 + 50) / 100);
}

constexpr int OpacityToPercent(uint8_t opacity) {
    return (opacity * 100 + 128) / 255;
}

}  // namespace kv
