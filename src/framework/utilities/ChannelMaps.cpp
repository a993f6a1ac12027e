/*
 * Works out which source channel or constant supplies the values of each channel being painted.
 * MapSourceChannels first reduces the target's channels to an effective mode with
 * ListTargetChannelCodes, then lets MapColors pick the colour sources for that mode, and last
 * deals the source's leftover codes to the target's other channels. ColorMapping carries the count
 * of codes already used from the second step to the third. Modes that do not fit raise a code from
 * the rules.
 */
#include "framework/utilities/ChannelMaps.h"

#include <algorithm>

#include "platform/base/Failure.h"

namespace kv {
namespace {

ChannelCodes NoChannels() {
    ChannelCodes codes;
    codes.fill(kChannelNone);
    return codes;
}

// The level at which a colour channel adds nothing.
int NeutralChannel(ImageMode mode) {
    // Only RGB, CMYK and Lab can lack a colour and still keep their mode, so the last case stands
    // for Lab.
    return mode == kModeRGB ? kChannelAll0 : mode == kModeCMYK ? kChannelAll255 : kChannelAll128;
}

bool IsGray(ImageMode mode) {
    return mode == kModeBitmap || mode == kModeGrayscale || mode == kModeMultichannel;
}

bool HasPalette(ImageMode mode) {
    return mode == kModeIndexed || mode == kModeDuotone;
}

// The sources of the target's colours, and how many of the source's codes they use up.
struct ColorMapping {
    std::vector<int> codes;
    // Gray uses up one code even where it feeds all three colours of RGB.
    int used = 1;
};

ColorMapping MapToIndexed(const ChannelSource& source, ByteSpan palette, const ChannelMapRules& rules) {
    if (!HasPalette(source.mode)) RaiseFailure(rules.incompatibleMode);
    if (!std::ranges::equal(source.palette, palette)) RaiseFailure(rules.paletteMismatch);
    return {{source.codes[0]}};
}

ColorMapping MapToComposite(const ChannelSource& source, ImageMode mode, const ChannelMapRules& rules) {
    if (source.mode == mode) {
        const int count = ColorChannelCount(mode);
        return {{source.codes.begin(), source.codes.begin() + count}, count};
    }
    if (IsGray(source.mode)) {
        const int gray = source.codes[0];
        if (mode == kModeRGB) return {{gray, gray, gray}};
        // Gray goes into the fourth ink alone, and the others stay at 255, where they add nothing.
        if (mode == kModeCMYK) return {{kChannelAll255, kChannelAll255, kChannelAll255, gray}};
        return {{gray, kChannelAll128, kChannelAll128}};
    }
    if (mode == kModeRGB && HasPalette(source.mode) && rules.allowIndexed)
        return {{kChannelIndexedRed, kChannelIndexedGreen, kChannelIndexedBlue}};
    RaiseFailure(rules.incompatibleMode);
}

ColorMapping MapToOneChannel(const ChannelSource& source, const ChannelMapRules& rules) {
    const int count = ColorChannelCount(source.mode);
    switch (source.mode) {
        case kModeIndexed:
            if (!rules.allowIndexed) RaiseFailure(rules.incompatibleMode);
            return {{kChannelIndexedGray}};
        // A partial RGB set such as {0, 2} is listed with a negative constant for channel 1, and
        // is refused here.
        case kModeRGB:
        case kModeCMYK:
            // Its gray is worked out from all of its colours.
            if (std::ranges::min(std::span(source.codes).first(count)) < 0)
                RaiseFailure(rules.incompatibleMode);
            return {{CompositeChannelCode(source.mode)}, count};
        // The first code alone serves as gray, but all three count as used, so that extra channels
        // start after them.
        case kModeLab: return {{source.codes[0]}, count};
        default: return {{source.codes[0]}};
    }
}

ColorMapping MapColors(const ChannelSource& source, ImageMode mode, ByteSpan palette,
                       const ChannelMapRules& rules) {
    // Indexed has a single colour channel, so without this test it would reach MapToOneChannel and
    // miss the palette check.
    if (mode == kModeIndexed) return MapToIndexed(source, palette, rules);
    if (ColorChannelCount(mode) > 1) return MapToComposite(source, mode, rules);
    return MapToOneChannel(source, rules);
}

}  // namespace

ChannelSource ListTargetChannelCodes(ImageMode mode, ChannelSet channels) {
    const ChannelSet composite = CompositeChannelSet(mode);
    const ChannelSet colors = channels & composite;
    // In RGB, channels {0, 2} keep the mode and list 0, kChannelAll0, 2; channel {1} alone becomes
    // multichannel and lists just 1.
    const bool keepsMode = colors == composite || CountChannelsInSet(colors) > 1;

    ChannelSource listed{keepsMode ? mode : kModeMultichannel, NoChannels()};
    int count = 0;
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (ChannelSetHolds(channel, channels))
            listed.codes[count++] = channel;
        else if (keepsMode && ChannelSetHolds(channel, composite))
            listed.codes[count++] = NeutralChannel(mode);
    }
    return listed;
}

ChannelCodes MapSourceChannels(const ChannelSource& source, const ChannelTarget& target,
                               const ChannelMapRules& rules) {
    ChannelCodes map = NoChannels();
    // For an empty set FirstChannelInSet gives kMaxChannels, and the first write below would land
    // past the array.
    if ((target.channels & kAllChannels) == 0) return map;

    const ImageMode mode = ListTargetChannelCodes(target.mode, target.channels).mode;
    auto [colors, used] = MapColors(source, mode, target.palette, rules);
    int channel = mode == kModeMultichannel ? FirstChannelInSet(target.channels) : 0;
    for (const int code : colors) map[channel++] = code;

    // An RGB source with codes 0, 1, 2, 3 painted into channels 0 and 1 of a gray image has used
    // three codes, so channel 0 gets kChannelRGB and channel 1 gets code 3.
    for (; channel < kMaxChannels; ++channel) {
        if (!ChannelSetHolds(channel, target.channels)) continue;
        if (used < kMaxChannels && source.codes[used] != kChannelNone)
            map[channel] = source.codes[used++];
        else
            map[channel] = ChannelSetHolds(channel, target.zeroKindChannels) ? kChannelAll0 : kChannelAll255;
    }
    return map;
}

}  // namespace kv
