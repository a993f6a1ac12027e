/*
 * Copies, maps and interleaves image samples into screen pixels, and draws 1-bit maps into the
 * current port. Most sample routines hand a small per-element function to ForEachSample, which
 * walks the rows and applies the source step. The look-up tables behind SharedDisplayLookUps are
 * shared state, read afresh by each call that maps through them. Calls written DisplaySuite:: or
 * with another suite's name go through the slots, so a replaced routine takes effect there too,
 * while builtin:: reaches the program's own.
 */
#include "engine/suites/DisplaySuite.h"

#include <bit>

#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/SharedTables.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {

KV_SUITE_TABLE(DisplaySuite);

namespace {

static_assert(std::endian::native == std::endian::little, "StorePixel writes a pixel as one word");

// The low byte of the word lands first in memory, which gives the order first, red, green, blue.
// Each argument must lie within 0 to 255, or its upper bits spill into the next byte.
inline void StorePixel(uint8_t* pixel, uint32_t first, uint32_t red, uint32_t green, uint32_t blue) {
    const uint32_t word = first | red << 8 | green << 16 | blue << 24;
    std::memcpy(pixel, &word, sizeof word);
}

// Calls work(start of the destination's element, sample of each source). A step of 1 gets a loop of its own,
// which the compiler can vectorise.
template <int bytesPerElement, class Work, class... Sources>
inline void ForEachSample(Work work, Block destination, int step, Sources... sources) {
    // The destination sets the count, so each source row must reach sample (columns - 1) * step.
    const int columns = destination.columns;
    ForEachRow(
        [=](uint8_t* to, auto*... from) {
            if (step == 1)
                for (int i = 0; i < columns; ++i) work(to + i * bytesPerElement, from[i]...);
            else
                for (int i = 0; i < columns; ++i) work(to + i * bytesPerElement, from[i * step]...);
        },
        destination, sources...);
}

// Can work in place within a row, since element i is written at or behind the place i * step where
// it was read.
void MapSamples(ConstBlock source, Block destination, int step, const LookUpTable& table) {
    ForEachSample<1>([&table](uint8_t* to, uint8_t from) { *to = table[from]; }, destination, step, source);
}

// Row 0 of the block is the top row of the bounds; the position of the bounds is dropped.
ConstBlock BlockOfBitMap(const PixelMap& bits) {
    return {bits.pixels, bits.bounds.Height(), bits.bounds.Width(), bits.rowBytes, 1};
}

}  // namespace

// Returns the live tables, made on the first call. Nothing locks them, so they must not be changed
// while a routine is mapping through them.
DisplayLookUps& SharedDisplayLookUps() {
    static DisplayLookUps lookUps{{IdentityByteTable, IdentityByteTable, IdentityByteTable},
                                  IdentityByteTable};
    return lookUps;
}

namespace DisplaySuite::builtin {

int LimitBlockSize() {
    return 4096;
}

void TransferBitmap(const PixelMap& source, const PixelMap& destination, const Rect& sourceRect,
                    const Rect& destinationRect, int mode, const Region* mask) {
    // The qualifier is needed: from in here, the bare name finds this slot routine itself.
    kv::TransferBitmap(source, destination, sourceRect, destinationRect, mode, mask);
}

void TransferMaskedBitmap(const PixelMap& source, const PixelMap& mask, const PixelMap& destination,
                          const Rect& sourceRect, const Rect& maskRect, const Rect& destinationRect) {
    kv::TransferMaskedBitmap(source, mask, destination, sourceRect, maskRect, destinationRect);
}

void TransferBitmapPlain(const PixelMap& source, const Rect& sourceRect, const Rect& destinationRect,
                         const Region* mask) {
    // An exclusive-or transfer, so drawing the same bits a second time brings back the old pixels.
    DisplaySuite::TransferBitmap(source, GetCurrentDrawPort().pixelMap, sourceRect, destinationRect,
                                 kTransferXor, mask);
}

KV_PIXEL_LOOP void MaskRowsWithPattern(ConstBlock bits, Block destination, Point phase,
                                       const Pattern& pattern) {
    for (int row = 0; row < destination.rows; ++row) {
        // The pattern is eight pixels wide, so one byte serves the whole row. Rotating by phase.h
        // brings the pattern's column for the first pixel to the high bit, which ties the pattern
        // to coordinates and not to the block's edge.
        const uint8_t mask = std::rotl(pattern[(phase.v + row) & 7], phase.h & 7);
        // Works on bytes, eight pixels at a time, and on one row per call because the mask changes
        // with each row.
        ForEachPixel([mask](uint8_t& to, uint8_t from) { to = from & mask; },
                     destination.Rows(row, 1).AsBytes(), bits.Rows(row, 1));
    }
}

void DrawPixelMapInBands(const PixelMap& bits, const Pattern& pattern, bool step) {
    constexpr int kBandRows = 16;
    const PixelMap& port = GetCurrentDrawPort().pixelMap;
    // One band's worth of rows at the map's own rowBytes, used again for every band.
    Bytes masked(size_t(kBandRows) * bits.rowBytes);

    for (int top = 0; top < bits.bounds.Height(); top += kBandRows) {
        const ConstBlock source =
            BlockOfBitMap(bits).Rows(top, std::min(kBandRows, bits.bounds.Height() - top));
        // A band without a set bit would change nothing on the screen.
        if (MemorySuite::BlockAllEqual(source.AsBytes(), 0)) continue;

        PixelMap band = bits;
        band.pixels = masked.data();
        // Keeps the map's coordinates. The band is drawn in its place, and its top left corner,
        // passed on as the phase, makes the pattern run on from band to band.
        band.bounds = Rect::At(bits.bounds.TopLeft() + Point{top, 0}, source.Size());
        DisplaySuite::MaskRowsWithPattern(source,
                                          {band.pixels, source.rows, source.columns, band.rowBytes, 1},
                                          band.bounds.TopLeft(), pattern);
        // Clears with the unmasked bits first, which makes every set pixel black; the transfer
        // below then inverts those in the pattern to white. The other order would wipe out the
        // pattern.
        if (!step)
            DisplaySuite::TransferBitmap(bits, port, band.bounds, band.bounds, kTransferClear, nullptr);
        DisplaySuite::TransferBitmap(band, port, band.bounds, band.bounds, kTransferXor, nullptr);
    }
}

// With a step of 4 this pulls one channel out of four-byte pixels; where the source starts decides
// which.
KV_PIXEL_LOOP void GatherBlock(ConstBlock source, Block destination, int step) {
    ForEachSample<1>([](uint8_t* to, uint8_t from) { *to = from; }, destination, step, source);
}

void MapGrayForDisplay(ConstBlock source, Block destination, int step) {
    const DisplayLookUps& lookUps = SharedDisplayLookUps();
    LookUpTable table;
    // Joins both tables into one, gray table first, so each sample costs a single look-up. The
    // screen table of the red gun stands for all three.
    for (int level = 0; level < 256; ++level) table[level] = lookUps.screen[0][lookUps.grayToScreen[level]];
    MapSamples(source, destination, step, table);
}

void MapGrayForDisplay2(ConstBlock source, Block destination, int step) {
    // Goes straight to the program's own routine, so replacing slot 7 leaves this slot as it was.
    builtin::MapGrayForDisplay(source, destination, step);
}

void MapBlockThroughScreenTable(ConstBlock source, Block destination, int step) {
    MapSamples(source, destination, step, SharedDisplayLookUps().screen[0]);
}

void MapBlockThroughIndexTable(ConstBlock source, Block destination, int step, const LookUpTable& table) {
    MapSamples(source, destination, step, table);
}

// The other three bytes stay as they are, so calls with bytes 1, 2 and 3 can fill in a colour one
// plane at a time.
void ChannelIntoPixels(ConstBlock source, Block pixels, int step, int byte) {
    ForEachSample<4>([byte](uint8_t* pixel, uint8_t level) { pixel[byte] = level; }, pixels, step, source);
}

void GrayToPixels(ConstBlock source, Block pixels, int step) {
    const LookUpTable& table = SharedDisplayLookUps().grayToScreen;
    ForEachSample<4>(
        [&table](uint8_t* pixel, uint8_t level) {
            // Passing pixel[0] back in keeps the first byte, which IndexedToPixels and
            // PlanesToPixels set to 0.
            StorePixel(pixel, pixel[0], table[level], table[level], table[level]);
        },
        pixels, step, source);
}

void MappedChannelIntoPixels(ConstBlock source, Block pixels, int step, int byte) {
    const LookUpTable& table = SharedDisplayLookUps().grayToScreen;
    ForEachSample<4>([&table, byte](uint8_t* pixel, uint8_t level) { pixel[byte] = table[level]; }, pixels,
                     step, source);
}

void IndexedToPixels(ConstBlock source, Block pixels, int step, const PalettePlanes& palette) {
    ForEachSample<4>(
        [&palette](uint8_t* pixel, uint8_t index) {
            StorePixel(pixel, 0, palette[0][index], palette[1][index], palette[2][index]);
        },
        pixels, step, source);
}

KV_PIXEL_LOOP void PlanesToPixels(ConstBlock first, ConstBlock second, ConstBlock third, Block pixels,
                                  int step) {
    ForEachSample<4>([](uint8_t* pixel, uint8_t a, uint8_t b, uint8_t c) { StorePixel(pixel, 0, a, b, c); },
                     pixels, step, first, second, third);
}

KV_PIXEL_LOOP void FourPlanesToPixels(ConstBlock first, ConstBlock second, ConstBlock third,
                                      ConstBlock fourth, Block pixels, int step) {
    // StorePixel is itself the work here: the first plane goes into the byte that PlanesToPixels
    // clears.
    ForEachSample<4>(StorePixel, pixels, step, first, second, third, fourth);
}

void AlignBitBlock(ConstBlock bits, Block destination, int step) {
    if (step == 1) return MemorySuite::CopyBitBlock(bits, destination);
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) {
            // Goes bit by bit, as the bits wanted are not adjacent. With a bitOffset of 3 and a
            // step of 2 it reads bits 3, 5 and 7 into bits 0, 1 and 2.
            for (int i = 0; i < destination.columns; ++i)
                SetBit(to, i, TestBit(from, bits.bitOffset + i * step));
        },
        destination, bits);
}

KV_PIXEL_LOOP void TintPixels(Block pixels, const LookUpTable& weights, std::array<uint8_t, 3> tint) {
    ForEachSample<4>(
        [&weights, tint](uint8_t* pixel) {
            // A weight of 255 leaves a share of 0 and keeps the colour. The first byte is
            // overwritten with 0 below, so a second pass would look up weights[0] for every pixel.
            const int share = 255 - weights[pixel[0]];
            const auto toward = [share](int from, int to) {
                // Subtracts the smaller from the larger, so Product is never given a negative
                // difference.
                return to >= from ? from + Product(share, to - from) : from - Product(share, from - to);
            };
            StorePixel(pixel, 0, toward(pixel[1], tint[0]), toward(pixel[2], tint[1]),
                       toward(pixel[3], tint[2]));
        },
        pixels, 1);
}

// Hands each row to the conversion suite's slot, with the width of the gray block.
void RGBPixelsToGrayDisplay(ConstBlock pixels, Block gray) {
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) { ConversionSuite::RGBPixelsToGray(from, to, gray.columns); },
        gray, pixels);
}

}  // namespace DisplaySuite::builtin
}  // namespace kv
