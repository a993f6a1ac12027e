// Test images written without the program's help.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kv {

// An uncompressed grayscale TIFF of noise, of 8 or 16 bits, written here so that tests depend on no saving of
// the program's own. A resolution, in thousandths of a pixel per inch, is stored when it is not 0.
inline std::string NoiseTIFF(int width, int height, unsigned seed, int bits = 8, uint32_t milliPerInch = 0) {
    std::string file;
    const auto put = [&](uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte) file += char(value >> 8 * byte);
    };
    constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;
    constexpr uint16_t kResolutionTags[] = {282, 283};
    std::vector<std::array<uint32_t, 3>> entries{{256, kLong, uint32_t(width)},
                                                 {257, kLong, uint32_t(height)},
                                                 {258, kShort, uint32_t(bits)},
                                                 {259, kShort, 1},
                                                 {262, kShort, 1},
                                                 {273, kLong, 0},
                                                 {277, kShort, 1},
                                                 {278, kLong, uint32_t(height)},
                                                 {279, kLong, uint32_t(width * height * bits / 8)}};
    if (milliPerInch != 0)
        for (const uint16_t tag : kResolutionTags) entries.push_back({tag, kRational, 0});
    entries.push_back({284, kShort, 1});
    if (milliPerInch != 0) entries.push_back({296, kShort, 2});

    // Both resolutions share one fraction, after the directory.
    const uint32_t fractionAt = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    const uint32_t pixelsAt = fractionAt + (milliPerInch != 0 ? 8 : 0);
    file += "II*";
    put(0, 1);
    put(8, 4);
    put(uint32_t(entries.size()), 2);
    for (const auto& [tag, type, value] : entries) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(tag == 273 ? pixelsAt : type == kRational ? fractionAt : value, 4);
    }
    put(0, 4);
    if (milliPerInch != 0) {
        put(milliPerInch, 4);
        put(1000, 4);
    }
    std::mt19937 random(seed);
    for (int at = 0; at < width * height * bits / 8; ++at) file += char(random());
    return file;
}

}  // namespace kv
