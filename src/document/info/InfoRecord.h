// What the info palette knows, and the lines of text that it makes of that.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "color/model/ColorValue.h"
#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

// The numbers are those of the colour spaces, and are stored in the preferences.
enum ReadoutMode : int {
    kReadoutActual = -1,
    kReadoutRGB = 0,
    kReadoutHSB = 1,
    kReadoutCMYK = 2,
    kReadoutInks = 3,  // what the actual colour of a duotone resolves to
    kReadoutLab = 7,
    kReadoutGray = 8,
};

struct InfoOptions {
    bool showPosition = true;
    std::array<bool, 2> showReadout{true, true};
    std::array<ReadoutMode, 2> modes{kReadoutActual, kReadoutCMYK};
    int unit = 0;  // a RulerUnit

    bool operator==(const InfoOptions&) const = default;
};

struct InfoColor {
    ColorValue value;
    std::array<uint8_t, 4> inkLevels{};  // of a duotone

    bool operator==(const InfoColor&) const = default;
};

// Points and lengths are in 1/32 pixel of the image.
struct InfoRecord {
    ReadoutMode actualMode = kReadoutRGB;
    bool composite = true;  // a colour, and not the gray of one channel
    int inkCount = 0;
    std::optional<InfoColor> color;
    std::optional<InfoColor> adjustedColor;

    Fixed resolution = 72 << 16;
    Fixed sizeResolution = 72 << 16;
    bool finePixels = false;         // positions in pixels have two decimals
    std::optional<VPoint> position;  // from the rulers' origin, as is the anchor
    std::optional<VPoint> anchor;
    std::optional<VPoint> offset;
    std::optional<VPoint> size;
    std::optional<VPoint> percentages;  // tenths
    std::optional<int> angle;           // tenths of a degree

    bool operator==(const InfoRecord&) const = default;
};

struct InfoLine {
    std::string label;
    std::string value;

    bool operator==(const InfoLine&) const = default;
};

// Lines that share an icon.
struct InfoGroup {
    enum Kind { firstReadout, secondReadout, position, anchor, offset, angle, size, percentages };

    Kind kind = position;
    std::vector<InfoLine> lines;

    bool operator==(const InfoGroup&) const = default;
};

using InfoDisplay = std::vector<InfoGroup>;

InfoDisplay FormatInfoDisplay(const InfoRecord& record, const InfoOptions& options);

// The length is in 1/320 pixel. It has at most 9 characters: decimals go first when there are more.
std::string FormatLengthScaled(int64_t length, int unit, bool wholePixels, Fixed resolution);
std::string FormatAngle(int tenthsOfDegree);

}  // namespace kv
