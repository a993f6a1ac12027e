// The calculators of selection masks. Each fills all of the mask that it is given, whatever its bounds.
#pragma once

#include "document/Masks.h"
#include "framework/utilities/ChannelSets.h"
#include "platform/base/Fixed.h"

namespace kv {

class TImageDocument;
class TShape;

// The feather is a radius in pixels; 0 for none. The second only borrows the shape.
Owned<TMaskCalculator> NewShapeMaskCalculator(Owned<TShape> shape, bool antiAlias, Fixed feather);
Owned<TMaskCalculator> NewShapeMaskCalculator(const TShape& shape, bool antiAlias, Fixed feather);

// For what the toolbox can draw, such as text. It is drawn enlarged, tile by tile, and then reduced.
class TQDMaskCalculator : public TMaskCalculator {
public:
    void ComputeMask(TVMArray& mask) override;

protected:
    // Pixels of the drawing along each side of a pixel of the mask.
    virtual int GetScale() const = 0;
    // Draws in the foreground colour, with the tile's top-left corner at the port's origin.
    virtual void DrawShape(const VRect& tile) = 0;
};

struct ColorRange {
    int cutPercent = 0;  // of the sampled pixels, left out at each end of every channel's range
    int tolerance = 0;   // levels added at each end
    bool softEdges = false;
    bool contiguous = false;  // only what connects to the sampled pixels
};

// Selects the pixels that are like those of the seed in these channels, which have 8 bits.
Owned<TMaskCalculator> NewColorMaskAtPoint(TImageDocument& document, ChannelSet channels,
                                           const ColorRange& range, const VRect& seed);
// The seed is the selection, which must stay as it is until the mask has been computed.
Owned<TMaskCalculator> NewColorMaskFromSelection(TImageDocument& document, ChannelSet channels,
                                                 const ColorRange& range);

}  // namespace kv
