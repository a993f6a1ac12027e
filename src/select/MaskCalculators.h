// The calculators of selection masks.
#pragma once

#include "document/Masks.h"
#include "framework/utilities/ChannelSets.h"

namespace kv {

class TImageDocument;

struct ColorRange {
    int cutPercent = 0;
    int tolerance = 0;
    bool softEdges = false;
    bool contiguous = false;
};

// Selects the pixels that are like those of the seed in these channels.
Owned<TMaskCalculator> NewColorMaskAtPoint(TImageDocument& document, ChannelSet channels,
                                           const ColorRange& range, const VRect& seed);

}  // namespace kv
