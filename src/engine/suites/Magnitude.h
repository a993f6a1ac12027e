// The length of a vector without a square root, as the edge filter and the brush tips measure it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kv {

// In 1/16384. The two sides are not negative.
inline int64_t ScaledMagnitude(int a, int b) {
    static const std::array<uint16_t, 257> stretch = [] {
        std::array<uint16_t, 257> table;
        for (int k = 0; k <= 256; ++k) table[k] = uint16_t(std::lround(16384 * std::hypot(1.0, k / 256.0)));
        return table;
    }();
    const int longer = std::max(a, b);
    return longer == 0 ? 0 : int64_t{longer} * stretch[std::min(a, b) * 256 / longer];
}

}  // namespace kv
