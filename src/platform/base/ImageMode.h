// The image modes, by the numbers that files and plug-ins know.
#pragma once

namespace kv {

enum ImageMode : int {
    kModeBitmap = 0,
    kModeGrayscale = 1,
    kModeIndexed = 2,
    kModeRGB = 3,
    kModeCMYK = 4,
    kModeHSL = 5,  // only while a file is read
    kModeHSB = 6,  // likewise
    kModeMultichannel = 7,
    kModeDuotone = 8,
    kModeLab = 9,
};

constexpr int kMaxChannels = 16;
constexpr int kMaxImageSide = 30000;  // pixels

}  // namespace kv
