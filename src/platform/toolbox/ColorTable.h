// Colour tables, which say how the values of indexed pixels look, and the shared standard ones.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/base/Bytes.h"
#include "platform/base/RGBColor.h"

namespace kv {

enum class DisplayKind {
    device = 0,        // the pixels were dithered for the screen's own palette
    mapped = 2,        // gray ramps and indexed images
    onBackground = 3,  // like mapped, but darkened so that white is the face colour
};

struct ColorTable {
    int id = 0;
    DisplayKind displayKind = DisplayKind::device;
    int firstValue = 0;  // the pixel value that stands for the first entry
    std::vector<RGBColor> entries;

    int Count() const { return int(entries.size()); }
};

using ColorTableRef = std::shared_ptr<ColorTable>;

// 256 red levels, then 256 green, then 256 blue.
using ColorPlanes = std::span<const uint8_t, 768>;

// 0 to 255.
constexpr int ColorLuminance(const RGBColor& color) {
    return (30 * (color.red >> 8) + 59 * (color.green >> 8) + 11 * (color.blue >> 8) + 50) / 100;
}

int NextColorTableSeed();
void PrepareColorTableForDisplay(DisplayKind kind, ColorTable& table);

enum RampKind { kGrayRamp = -1, kRedRamp, kGreenRamp, kBlueRamp };
int RampLevel(int index, int count, bool invert = false);
ColorTableRef MakeRampColorTable(int count, int kind, bool invert = false);
ColorTableRef MakeLevelCubeColorTable(int levels);  // red varies fastest

// Blue varies fastest, and six levels are followed by 18 grays. With the static colours the table has 256
// entries and the cube starts at the tenth.
ColorTableRef BuildColorCubeTable(int levels, bool withStaticColors);
// The cube of six levels, for pixels from the display suite's cube dithers.
ColorTableRef GetStandardColorTable(int id);

// Each colour of an indexed image once, white first and black last. The map takes an index of the image
// to its place in the table.
ColorTableRef BuildDisplayColorTable(ColorPlanes planes, LookUpTable& map);

// The shared tables: do not change them.
const ColorTableRef& MonochromeColorTable();  // white, then black
// Never null: 16 and 32 bits, whose pixels need no table, answer the monochrome one as depth 1 does. With
// forOutput, that one shows white as the face colour.
ColorTableRef GetColorTableForDepth(int depth, bool gray, bool forOutput = false);

}  // namespace kv
