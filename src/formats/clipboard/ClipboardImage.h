// Pixels on the clipboard, with what is needed to give them the same colours in an image of any mode.
#pragma once

#include <vector>

#include "color/model/ByteRange.h"
#include "color/model/Duotone.h"
#include "document/Layer.h"
#include "document/PageSetup.h"

namespace kv {

class TImageView;

// What the levels of an image's channels stand for.
struct ImageColors {
    ImageMode mode = kModeGrayscale;
    DisplayColorTable colorTable;
    DuotoneRecord duotone;
    ByteRange byteRange;
};

ImageColors ColorsOf(const TImageDocument& document);

using PlaneList = std::vector<Owned<TVMArray>>;

struct ClipboardImage {
    VRect Bounds() const { return planes.front()->Bounds(); }

    // One channel that is not all of an image's colour is gray, and several are multichannel.
    ImageColors colors;
    PlaneList planes;      // 8 bits deep, also for a bitmap: the colours, then any further channels
    Owned<TVMArray> mask;  // null takes every pixel
    Fixed resolution = 72 * kFixedOne;
    ResolutionUnit resolutionUnit = kPerInch;
};

// The selected pixels of the view's target channels, or the float that has those channels.
ClipboardImage CopySelectedPixels(const TImageView& view);

// New 8-bit planes with the image's bounds, one for each colour channel of the wanted mode. A bitmap is
// given as gray.
PlaneList ConvertClipboardColors(const ClipboardImage& image, const ImageColors& wanted);

// New planes for these channels of the document, at its depth.
ChannelPlanes ConvertForChannels(const ClipboardImage& image, const TImageDocument& document,
                                 ChannelSet channels);

}  // namespace kv
