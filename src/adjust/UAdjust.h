// What the adjustments with eyedroppers and an Auto button share, and keep between runs.
#pragma once

#include "color/model/ColorValue.h"

namespace kv {

struct AutoRangeSettings {
    static constexpr int kMaxClip = 999;

    ColorValue blackTarget = RGBColorValue(0, 0, 0);
    ColorValue grayTarget = RGBColorValue(127, 127, 127);
    ColorValue whiteTarget = RGBColorValue(255, 255, 255);
    int blackClip = 50;  // hundredths of a percent of the pixels
    int whiteClip = 50;
};

const AutoRangeSettings& CurrentAutoRangeSettings();

// Lets the user change the two clips.
void RunAutoRangeOptions();

}  // namespace kv
