#pragma once

#include <string>

#include "color/model/ColorValue.h"

namespace kv {

// What the colour of an alpha channel marks when it is shown over the image.
enum ChannelKind : int { kColorMarksSelected = 0, kColorMarksMasked = 1 };

struct ChannelRecord {
    static constexpr int kMaxNameLength = 31;

    std::string name;  // empty for the standard name, which follows the channel's position
    ColorValue color = RGBColorValue(255, 0, 0);
    int opacity = 50;  // percent, 1 to 100
    ChannelKind kind = kColorMarksMasked;

    bool operator==(const ChannelRecord&) const = default;
};

// What a new alpha channel starts from: the options last chosen, without a name.
ChannelRecord& DefaultChannelRecord();

}  // namespace kv
