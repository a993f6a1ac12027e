#pragma once

#include <cstdint>

namespace kv {

// A colour of the screen, 0 to 65535 a gun.
struct RGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    bool operator==(const RGBColor&) const = default;
};

}  // namespace kv
