// Makes pixel maps that the screen can show, of blocks of image pixels and of the outlines of masks.
#pragma once

#include "platform/base/Errors.h"
#include "platform/base/ImageMode.h"
#include "platform/toolbox/PixelMap.h"

namespace kv {

class TVMArray;

struct OffscreenDepth {
    int depth = 32;
    bool gray = false;

    bool operator==(const OffscreenDepth&) const = default;
};

// With `deep`, anything but 1 bit becomes 8 bits of gray or 32 bits of colour.
OffscreenDepth ChooseOffscreenDepth(ImageMode mode, bool deep, OffscreenDepth screen);

// The source is a gapless block the size of the map's bounds, of gray bytes or of 4-byte pixels, and is
// overwritten. The map comes with its pixels (which may be the source), its bounds and, if wanted, its row
// bytes; the rest is filled in. Bad arguments raise `error`; with kNoError a bad mode or depth is corrected.
void ConvertPixelsForDisplay(PixelMap& map, uint8_t* source, ImageMode mode, int depth, bool gray,
                             ErrorCode error, bool allowDiffusion);

// Sets the bits of a 1-bit map that lie on the edge of the mask as a view shows it. `position` is where the
// map's coordinates (0, 0) lie in the view. The edge runs at level 127, or for a faint mask at 0.
void RenderMaskOutline(const PixelMap& destination, VPoint position, const TVMArray& mask, bool faint,
                       const VRect& maskBounds, int magnification);

}  // namespace kv
