// The program's one pattern, which the rubber stamp and the fills lay down in tiles.
#pragma once

#include <optional>

#include "color/model/ByteRange.h"
#include "color/model/DisplayColorTable.h"
#include "document/Layer.h"
#include "framework/utilities/ChannelMaps.h"

namespace kv {

class TKVPattern : public TObject {
public:
    // Where each of these channels of the image gets its levels from. It raises when the two do not fit.
    ChannelCodes MapOnto(const TImageDocument& document, ChannelSet channels) const;
    // The range in which the levels of its inks go into the image: the image's, where that is CMYK.
    ByteRange InkRangeIn(const TImageDocument& document) const;
    // Pixel p of each plane gets the pattern's pixel p + origin, with its inks in that range.
    void LayInto(const PlaneRefs& destination, const VRect& area, const ChannelCodes& map, VPoint origin,
                 ByteRange into) const;

    ImageMode mode = kModeGrayscale;  // what its channels amount to
    Point size;
    ChannelPlanes planes;  // 8 bits deep, from 0, 0
    Owned<TVMArray> gray;  // null where that is the first plane
    DisplayColorTable colorTable;
    ByteRange inkRange;  // of the levels of its inks, for a CMYK pattern

private:
    void Destroy() override;
};

// Null until one has been defined.
const TKVPattern* CurrentPattern();

// Widens the period, in multiples of itself, until the array repeats by it all over the area. It becomes the
// area's size on an axis along which the array does not repeat at least once in full.
Point FindPeriod(const TVMArray& array, const VRect& area, Point period);

void TilePattern(const TVMArray& cell, TVMArray& destination, const VRect& area, VPoint origin);

// For the codes of a channel map that stand for a level.
std::optional<int> ConstantLevelOfCode(int code);

}  // namespace kv
