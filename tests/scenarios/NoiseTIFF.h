// Test images written without the program's help.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kv {

// An uncompressed grayscale TIFF of noise, of 8 or 16 bits, written here so that tests depend on no saving of
// the program's own.
inline std::string NoiseTIFF(int width, int height, unsigned seed, int bits = 8) {
    std::string file;
    const auto put = [&](uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte) file += char(value >> 8 * byte);
    };
    constexpr uint16_t kShort = 3, kLong = 4;
    const std::vector<std::array<uint32_t, 3>> entries{{256, kLong, uint32_t(width)},
                                                       {257, kLong, uint32_t(height)},
                                                       {258, kShort, uint32_t(bits)},
                                                       {259, kShort, 1},
                                                       {262, kShort, 1},
                                                       {273, kLong, 0},
                                                       {277, kShort, 1},
                                                       {278, kLong, uint32_t(height)},
                                                       {279, kLong, uint32_t(width * height * bits / 8)},
                                                       {284, kShort, 1}};
    const uint32_t pixelsAt = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    file += "II*";
    put(0, 1);
    put(8, 4);
    put(uint32_t(entries.size()), 2);
    for (const auto& [tag, type, value] : entries) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(tag == 273 ? pixelsAt : value, 4);
    }
    put(0, 4);
    std::mt19937 random(seed);
    for (int at = 0; at < width * height * bits / 8; ++at) file += char(random());
    return file;
}

}  // namespace kv
