// Color Balance shifts the colours of the shadows, the midtones and the highlights.
#pragma once

#include "adjust/AdjustCommand.h"

namespace kv {

enum ToneRange { kShadows, kMidtones, kHighlights };

// By tone range, then by channel, from -100 to 100. Lab has no use for the first channel's.
using BalanceValues = std::array<std::array<int, 3>, 3>;

class TBalanceCommand : public TAdjustCommand {
public:
    void SetValues(const BalanceValues& newValues) { ChangeSetting(values, newValues); }

    void BuildMaps(bool forScreen) override;
    void MapChannel(int channel, ConstBlock source, Block destination) const override;
    void MapOtherThreeChannel(const ConstPlanes<3>& source, const Planes<3>& destination) const override;

private:
    Owned<TPreviewCommand> NewSameCommand() override { return NewSame<TBalanceCommand>(); }

    BalanceValues values{};
    std::array<LookUpTable, 3> channelMaps{};
    std::array<std::array<LookUpTable, 3>, 3> labMaps{};  // as the values
};

// How much each lightness belongs to a range, from 0 to 255.
const LookUpTable& ToneRangeWeights(ToneRange range);

}  // namespace kv
