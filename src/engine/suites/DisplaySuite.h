// Turns image samples into screen pixels.
//
// Display pixels are four bytes, (unused, red, green, blue), in blocks of depth 32. A routine that takes a
// step reads every step-th byte of each source row; rows are skipped through the source's rowBytes.
#pragma once

#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"
#include "platform/toolbox/Pattern.h"
#include "platform/toolbox/PixelMap.h"

namespace kv {

// What the conversion suite's SetScreenTables and SetGrayDisplayTables leave here. All start as the identity.
struct DisplayLookUps {
    std::array<LookUpTable, 3> screen;  // the correction of the red, green and blue guns
    LookUpTable grayToScreen;           // shows the dot gain of a grayscale image
};
DisplayLookUps& SharedDisplayLookUps();

using PalettePlanes = std::array<LookUpTable, 3>;  // red, green and blue for each index

// The source gives the size of a dither's work. Each of its pixels is written `zoom` times across and down.
struct DitherPlace {
    Point phase;  // where the first pixel lies in the pattern
    int zoom = 1;
};

// The thresholds with which gray becomes black and white.
extern const uint8_t kBitDitherMatrix[8][8];

constexpr int kFirstCubeIndex = 10;  // of the 6 x 6 x 6 colours in the screen's palette

namespace DisplaySuite {

KV_SUITE("disp"_cc, 31);

KV_SLOT(0, LimitBlockSize, int());

// Slots 1, 2, 3 and 5 draw, so they are for the main thread.
KV_SLOT(1, TransferBitmap,
        void(const PixelMap& source, const PixelMap& destination, const Rect& sourceRect,
             const Rect& destinationRect, int mode, const Region* mask));
KV_SLOT(2, TransferMaskedBitmap,
        void(const PixelMap& source, const PixelMap& mask, const PixelMap& destination,
             const Rect& sourceRect, const Rect& maskRect, const Rect& destinationRect));
// Inverts the current port where the 1-bit source is set.
KV_SLOT(3, TransferBitmapPlain,
        void(const PixelMap& source, const Rect& sourceRect, const Rect& destinationRect,
             const Region* mask));
KV_SLOT(4, MaskRowsWithPattern,
        void(ConstBlock bits, Block destination, Point phase, const Pattern& pattern));
// Gives the pixels of the current port that are set in the 1-bit map the pattern: white where that is set,
// else black. With `step` it only inverts those where the pattern is set.
KV_SLOT(5, DrawPixelMapInBands, void(const PixelMap& bits, const Pattern& pattern, bool step));

KV_SLOT(6, GatherBlock, void(ConstBlock source, Block destination, int step));
// Through the gray table and then the screen table. These may work in place.
KV_SLOT(7, MapGrayForDisplay, void(ConstBlock source, Block destination, int step));
KV_SLOT(8, MapGrayForDisplay2, void(ConstBlock source, Block destination, int step));
KV_SLOT(9, MapBlockThroughScreenTable, void(ConstBlock source, Block destination, int step));
KV_SLOT(11, MapBlockThroughIndexTable,
        void(ConstBlock source, Block destination, int step, const LookUpTable& table));

// Into one of the four bytes of each pixel.
KV_SLOT(12, ChannelIntoPixels, void(ConstBlock source, Block pixels, int step, int byte));
// Through the gray table, into red, green and blue.
KV_SLOT(13, GrayToPixels, void(ConstBlock source, Block pixels, int step));
KV_SLOT(14, MappedChannelIntoPixels, void(ConstBlock source, Block pixels, int step, int byte));
KV_SLOT(16, IndexedToPixels, void(ConstBlock source, Block pixels, int step, const PalettePlanes& palette));
KV_SLOT(17, PlanesToPixels,
        void(ConstBlock first, ConstBlock second, ConstBlock third, Block pixels, int step));
KV_SLOT(18, FourPlanesToPixels,
        void(ConstBlock first, ConstBlock second, ConstBlock third, ConstBlock fourth, Block pixels,
             int step));
// Every step-th bit, into rows that start at a byte.
KV_SLOT(19, AlignBitBlock, void(ConstBlock bits, Block destination, int step));

// The first byte of each pixel looks up how much of its colour stays; the rest is the tint. It becomes 0.
KV_SLOT(21, TintPixels, void(Block pixels, const LookUpTable& weights, std::array<uint8_t, 3> tint));

KV_SLOT(22, DitherTo15Bit, void(ConstBlock pixels, Block words, DitherPlace place));
KV_SLOT(23, DitherToColorCube, void(ConstBlock pixels, Block indexes, DitherPlace place));
KV_SLOT(24, DiffuseRGBToIndexes, void(ConstBlock pixels, Block indexes, DitherPlace place));
// A row of a 16-colour screen is four bit planes, each a quarter of rowBytes long.
KV_SLOT(25, DitherRGBToPlanes, void(ConstBlock pixels, Block planes, DitherPlace place));
KV_SLOT(26, RGBPixelsToGrayDisplay, void(ConstBlock pixels, Block gray));
KV_SLOT(27, DitherGrayToPlanes, void(ConstBlock gray, Block planes, DitherPlace place));
KV_SLOT(28, DitherGrayTo16Levels, void(ConstBlock gray, Block levels, DitherPlace place));
// Here a set bit is white.
KV_SLOT(30, DitherGrayToBits, void(ConstBlock gray, Block bits, DitherPlace place));

}  // namespace DisplaySuite
}  // namespace kv
