// The gray of a colour: 0.30 of red, 0.59 of green and 0.11 of blue, rounded so that a gray keeps its level.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "platform/base/Bytes.h"

namespace kv {

// A table that rises by one at each of the levels.
constexpr LookUpTable StepTable(std::initializer_list<int> steps) {
    LookUpTable table{};
    for (int step : steps)
        for (int level = step; level < 256; ++level) ++table[level];
    return table;
}

inline constexpr LookUpTable kRedWeights = StepTable(
    {2,   6,   9,   12,  16,  19,  22,  26,  29,  33,  36,  39,  43,  46,  48,  53,  55,  58,  62,  65,
     70,  72,  75,  79,  82,  85,  89,  92,  95,  99,  102, 106, 109, 112, 116, 119, 122, 126, 129, 133,
     136, 139, 143, 146, 148, 153, 155, 158, 162, 165, 170, 172, 175, 179, 182, 185, 189, 192, 195, 199,
     202, 206, 209, 212, 216, 219, 222, 226, 229, 233, 236, 239, 243, 246, 248, 253, 255});

inline constexpr LookUpTable kBlueWeights =
    StepTable({4,   14,  24,  31,  41,  51,  60,  68,  77,  87,  97,  104, 114, 124,
               131, 141, 151, 160, 168, 177, 187, 197, 204, 214, 224, 231, 241, 251});

inline constexpr LookUpTable kGreenWeights = [] {
    LookUpTable table{};
    for (int level = 0; level < 256; ++level)
        table[level] = uint8_t(level - kRedWeights[level] - kBlueWeights[level]);
    return table;
}();

constexpr uint8_t Luminosity(int red, int green, int blue) {
    return uint8_t(kRedWeights[red] + kGreenWeights[green] + kBlueWeights[blue]);
}

}  // namespace kv
