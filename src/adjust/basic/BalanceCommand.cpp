#include "adjust/basic/BalanceCommand.h"

#include <cmath>

#include "adjust/LevelTables.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/ScratchBlock.h"

namespace kv {
namespace {

constexpr ToneRange kToneRanges[] = {kShadows, kMidtones, kHighlights};

// One range gives way to the next around these lightnesses, over so many levels on either side.
constexpr int kEndOfShadows = 85;
constexpr int kStartOfHighlights = 170;
constexpr int kHalfTransition = 20;

// Two arcs of a parabola, which rise from 0 to 255 and meet at 127 where the distance is 0.
constexpr int Transition(int distance) {
    const int fromEnd = std::max(kHalfTransition - (distance < 0 ? -distance : distance), 0);
    const auto arc = [&](int height) {
        return int(double(height) / (kHalfTransition * kHalfTransition) * (fromEnd * fromEnd));
    };
    return distance <= 0 ? arc(127) : 255 - arc(128);
}

constexpr auto kRangeWeights = [] {
    std::array<LookUpTable, 3> weights{};
    for (int level = 0; level < 256; ++level) {
        weights[kShadows][level] = uint8_t(Transition(kEndOfShadows - level));
        weights[kMidtones][level] =
            uint8_t(std::min(Transition(level - kEndOfShadows), Transition(kStartOfHighlights - level)));
        weights[kHighlights][level] = uint8_t(Transition(level - kStartOfHighlights));
    }
    return weights;
}();

double GammaOf(int value) {
    return std::exp2(value / 100.0);
}

// Less in the shadows raises the black point, and more in the highlights lowers the white point.
LookUpTable BuildChannelMap(int shadows, int midtones, int highlights) {
    const int low = std::max(-shadows, 0), high = std::min(255 - highlights, 255);
    LookUpTable map{};
    BuildLevelsTable(map, low, high, 0, 255, GammaOf(midtones + (shadows + highlights) / 2));
    FillByteRange(map, high, 255, 255);
    return map;
}

}  // namespace

const LookUpTable& ToneRangeWeights(ToneRange range) {
    return kRangeWeights[range];
}

void TBalanceCommand::BuildMaps(bool) {
    for (int channel = 0; channel < 3; ++channel) {
        if (Mode() != kModeLab) {
            channelMaps[channel] = BuildChannelMap(values[kShadows][channel], values[kMidtones][channel],
                                                   values[kHighlights][channel]);
            continue;
        }
        channelMaps[channel] = kIdentityLevels;
        for (const ToneRange range : kToneRanges)
            labMaps[range][channel] =
                BuildGammaTable(int(std::lround(kNeutralGamma * GammaOf(values[range][channel]))));
    }
}

void TBalanceCommand::MapChannel(int channel, ConstBlock source, Block destination) const {
    if (channel < std::ssize(channelMaps))
        MemorySuite::MapBlock(source, destination, channelMaps[channel]);
    else
        MemorySuite::CopyBlock(source, destination);
}

// Each range in turn pulls a and b towards its own result, as far as the pixel's lightness belongs to it.
void TBalanceCommand::MapOtherThreeChannel(const ConstPlanes<3>& source, const Planes<3>& destination) const {
    for (const int channel : {0, 1, 2}) MemorySuite::CopyBlock(source[channel], destination[channel]);
    const ScratchBlock weights(destination[0].Size()), shifted(destination[0].Size());
    for (const ToneRange range : kToneRanges) {
        MemorySuite::MapBlock(source[0], weights.Pixels(), kRangeWeights[range]);
        for (const int channel : {1, 2}) {
            MemorySuite::MapBlock(source[channel], shifted.Pixels(), labMaps[range][channel]);
            BlendSuite::BlendThroughMask(shifted.Pixels(), destination[channel], weights.Pixels());
        }
    }
}

}  // namespace kv
