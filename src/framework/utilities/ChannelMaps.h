// Where each channel's values come from when pixels of one mode are painted into an image of another.
#pragma once

#include <array>

#include "framework/utilities/ChannelSets.h"
#include "platform/base/Bytes.h"
#include "platform/base/Errors.h"

namespace kv {

// Channel codes, padded with kChannelNone.
using ChannelCodes = std::array<int, kMaxChannels>;

// Pixels apart from any document, such as a pattern.
struct ChannelSource {
    ImageMode mode = kModeMultichannel;
    ChannelCodes codes{};
    ByteSpan palette = {};  // of an indexed or duotone source
};

struct ChannelTarget {
    ImageMode mode = kModeMultichannel;
    ChannelSet channels = 0;
    ByteSpan palette = {};            // of an indexed image
    ChannelSet zeroKindChannels = 0;  // the alpha channels of colour kind 0, which are blank at level 0
};

struct ChannelMapRules {
    bool allowIndexed = false;  // an indexed source may be looked up in its palette
    ErrorCode paletteMismatch = kErrGeneral;
    ErrorCode incompatibleMode = kErrGeneral;
};

// What some channels of an image amount to, taken by themselves. They keep the image's mode if they hold
// its composite or several of its colours, and constants then stand for the missing colours. Otherwise they
// are multichannel. The palette is left empty.
ChannelSource ListTargetChannelCodes(ImageMode mode, ChannelSet channels);

// For each channel of the target, its source. Raises one of the rules' codes when the two do not fit.
ChannelCodes MapSourceChannels(const ChannelSource& source, const ChannelTarget& target,
                               const ChannelMapRules& rules);

}  // namespace kv
