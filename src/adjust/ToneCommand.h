// What the commands of Levels and Curves share: a map for each channel.
#pragma once

#include "adjust/AdjustCommand.h"

namespace kv {

// Settings and maps go by a tone index. 0 is the master, which acts on all the colour channels; then come the
// channels, of which the indexes of an indexed image take three: red, green and blue.
constexpr int kToneCount = 19;
constexpr int kMasterTone = 0;

using ToneTables = std::array<LookUpTable, kToneCount>;

constexpr int ToneOfChannel(int channel, ImageMode mode) {
    return channel + (mode == kModeIndexed ? 3 : 1);
}

// The tones after the master that it is offered for.
constexpr int CompositeToneCount(ImageMode mode) {
    return mode == kModeCMYK ? 4 : mode == kModeRGB || mode == kModeIndexed ? 3 : 0;
}

class TToneCommand : public TAdjustCommand {
public:
    void MapChannel(int channel, ConstBlock source, Block destination) const override;
    void MapChannel16(int channel, ConstBlock source, Block destination) const override;
    void MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const override;

protected:
    void WidenFlatMaps();

    ToneTables maps{};  // the master's is never applied by itself
};

}  // namespace kv
