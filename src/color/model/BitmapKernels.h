// Moves images between 8-bit channels and the two reduced forms: 1-bit channels, and channels of palette
// indexes. The mode conversions, raster printing and the previews of saved files share these.
//
//     ConvertToBitmap(gray, *bits, gray.Bounds(), kBitmapByDiffusion);
//
// Every kernel reports progress and can be cancelled, which leaves the destination partly written. Error
// diffusion runs in row order on the main thread, so that the result does not depend on the workers; the
// other methods run on all of them.
#pragma once

#include "color/model/ConversionKernels.h"
#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

enum BitmapMethod : int {
    kBitmapByThreshold = 1,  // black below 128
    kBitmapByPattern,        // the 8 x 8 ordered dither
    kBitmapByDiffusion,
    kBitmapByScreen,  // these two need a threshold cell
    kBitmapByCustomPattern,
};

// Fills the whole of `bits` (1 bit deep) from the source rectangle of `gray`, each destination pixel taking
// its nearest source pixel. The level map, when given, changes the levels before the method. A threshold
// cell is an 8-bit array from (0, 0) that repeats from the destination's top-left corner: a pixel is black
// where its level plus the cell's value is at most 255.
void ConvertToBitmap(const TVMArray& gray, TVMArray& bits, const Rect& sourceRect, int method,
                     const TVMArray* cell = nullptr, const LookUpTable* levelMap = nullptr);

// The threshold cell that lays the pattern's levels out evenly: a level takes the middle of its share of
// the pattern's pixels, so a flat pattern becomes a cell of 128.
Owned<TVMArray> MakePatternThresholdCell(const TVMArray& patternGray);

// Each gray pixel is the share of white bits in a square of factor x factor bits (factor 1 to 16),
// counted from the top-left corners of both arrays.
void ConvertBitmapToGray(const TVMArray& bits, TVMArray& gray, int factor);

// Palette indexes by error diffusion; the rows of the three planes and the destination line up.
void ConvertToIndexed(const SourcePlanes<3>& rgb, TVMArray& indexes, const DisplayColorTable& palette);

// The palette in the order that the palette routines take it.
std::array<uint8_t, 768> PaletteBytesOf(const DisplayColorTable& table);
DisplayColorTable ColorTableOf(std::span<const uint8_t, 768> bytes);

}  // namespace kv
