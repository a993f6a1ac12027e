// Converts between colour spaces, to palettes and to and from bits.
//
// The colour model owns the tables and hands them over through the Set routines, on the main thread and
// never while workers run. Packed pixels are four bytes, (0, red, green, blue) or four inks, and are
// converted in place. Planes may be converted in place too.
#pragma once

#include <span>
#include <vector>

#include "engine/suites/Planes.h"
#include "engine/suites/SharedTables.h"
#include "engine/suites/Suite.h"

namespace kv {

constexpr int kLinearOne = 4096;
constexpr int kGrid16Nodes = 16 * 16 * 16;  // at the multiples of 17, the first axis slowest
constexpr int kGrid33Nodes = 33 * 33 * 33;  // at the multiples of 8, and at 255
constexpr int kLastInverseF = 5200;

using ColorMatrix = std::array<int32_t, 9>;  // row by row

// What the Set routines have kept. Nothing but pixelBytes is a copy.
struct ConversionState {
    const uint16_t* linear = nullptr;     // level to light, 0 to kLinearOne
    const uint8_t* output = nullptr;      // light to level
    const uint8_t* grid16 = nullptr;      // red, green and blue of three inks, then 256 factors for black
    const ColorMatrix* matrix = nullptr;  // to X, Y and Z, in 2.14
    const ColorMatrix* inverseMatrix = nullptr;  // to red, green and blue, in 4.12
    const int32_t* whiteScale = nullptr;         // by linear Y, in 2.14
    const int32_t* inverseWhiteScale = nullptr;
    const uint16_t* inverseF = nullptr;  // sixteenths of lightness, up to kLastInverseF, to light
    const uint16_t* f = nullptr;         // the other way
    const uint8_t* inkValues = nullptr;
    std::array<const uint8_t*, 4> inkGrids{};
    std::array<const uint8_t*, 3> labGrids{};
    const uint8_t* blackLightness = nullptr;  // 255 where the ink adds no black
    std::array<const uint8_t*, 3> displayGrids{};
    const uint8_t* coarseCMYK = nullptr;  // red, green and blue, each of 64 x 64 x 32
    LookUpTable pixelBytes{};
    const uint8_t* screenToGray = nullptr;
};

const ConversionState& ConversionTables();

// Squeezes a colour that the monitor cannot show into 0 to kLinearOne, keeping its hue.
std::array<int, 3> ClipLinearRGB(std::array<int, 3> rgb);

// 256 reds, then the greens, then the blues.
using PaletteBytes = std::span<uint8_t, 768>;
using ConstPaletteBytes = std::span<const uint8_t, 768>;

// The colour cube has 32 steps an axis, red slowest.
constexpr int kCubeCells = 32 * 32 * 32;
constexpr int CubeCellOf(int red, int green, int blue) {
    return red >> 3 << 10 | green >> 3 << 5 | blue >> 3;
}
using InverseColorTable = std::array<uint8_t, kCubeCells>;
using CubeCounts = std::array<int64_t, kCubeCells>;

struct CubeBox {
    std::array<int, 3> low{};
    std::array<int, 3> high{31, 31, 31};  // inside the box
};
using CubeMarginals = std::array<std::array<int64_t, 32>, 3>;

// The colours of an image that has at most 256, as 0xRRGGBB, falling.
using ExactPalette = std::vector<int32_t>;

// The errors that diffusion carries from row to row; it starts empty.
using DiffusionErrors = std::vector<int16_t>;

constexpr int kHueSteps = 1536;

struct HueTablesRGB {
    LookUpTable value{};
    // By hue:
    std::array<int16_t, kHueSteps> hue{};
    std::array<int16_t, kHueSteps> saturation{};  // a factor in 1/256
    std::array<int16_t, kHueSteps> lightness{};
};

// The a-b plane is taken as square rings around neutral, with 256 positions a side.
struct HueTablesLab {
    LookUpTable value{};  // for L
    std::array<int16_t, 1025> position{};
    LookUpTable radiusIndex{};
    // 256 for each side:
    std::array<uint8_t, 1024> chroma{};
    std::array<uint8_t, 1024> lightness{};
};

namespace ConversionSuite {

using PackedPixels = void(uint8_t* pixels, int64_t count);

KV_SUITE("conv"_cc, 48);

KV_SLOT(0, SetLinearTables, void(const uint16_t* linear, const uint8_t* output));
KV_SLOT(1, SetGrid16, void(const uint8_t* grid));
KV_SLOT(7, SetMatrixTables,
        void(const ColorMatrix* matrix, const ColorMatrix* inverse, const int32_t* whiteScale,
             const int32_t* inverseWhiteScale));
KV_SLOT(8, SetLabTables, void(const uint16_t* inverseF, const uint16_t* f));
KV_SLOT(11, SetInkValueTable, void(const uint8_t* table));
// Also keeps the four grids node by node, so a grid that changes has to be handed over again.
KV_SLOT(12, SetGrid33Tables, void(std::array<const uint8_t*, 4> grids));
KV_SLOT(14, SetInkLabGrids, void(std::array<const uint8_t*, 3> grids, const uint8_t* blackLightness));
KV_SLOT(17, SetDisplayGrid, void(std::array<const uint8_t*, 3> grids));
KV_SLOT(19, SetCoarseCMYKTables, void(const uint8_t* tables));
KV_SLOT(21, SetPixelByteTable, void(const LookUpTable& table));
// These two copy what the display needs: 256 bytes for each gun, and the second gray table.
KV_SLOT(23, SetScreenTables, void(const uint8_t* tables));
KV_SLOT(25, SetGrayDisplayTables, void(const uint8_t* screenToGray, const uint8_t* grayToScreen));

KV_SLOT(2, CMYKPixelsToRGB, PackedPixels);
KV_SLOT(20, CMYKPixelsToRGBCoarse, PackedPixels);
KV_SLOT(3, RGBPixelsToGray, void(const uint8_t* pixels, uint8_t* destination, int64_t count));
KV_SLOT(5, HSBPixelsToRGB, PackedPixels);
KV_SLOT(6, HSLPixelsToRGB, PackedPixels);
KV_SLOT(18, MapPixelsThroughGrid, PackedPixels);
KV_SLOT(22, MapPixelBytes, PackedPixels);
KV_SLOT(24, MapPixelsThroughTables, PackedPixels);
// (a, b, c, k) becomes (0, a k, b k, c k).
KV_SLOT(43, MultiplyPixelsByFourth, PackedPixels);

// By the monitor's light, and by the plain weights (times a fourth plane).
KV_SLOT(4, RGBPlanesToGray, void(const ConstPlanes<3>& source, Block destination));
KV_SLOT(41, RGBPlanesToGrayWeighted, void(const ConstPlanes<3>& source, Block destination));
KV_SLOT(42, RGBPlanesToGrayMasked, void(const ConstPlanes<4>& source, Block destination));

KV_SLOT(9, RGBPlanesToLab, void(const ConstPlanes<3>& source, const Planes<3>& destination));
KV_SLOT(10, LabPlanesToRGB, void(const ConstPlanes<3>& source, const Planes<3>& destination));
// With the flag the inks pass through the ink value table.
KV_SLOT(13, PlanesThroughGrid33, void(const ConstPlanes<3>& source, const Planes<4>& inks, bool mapInks));
KV_SLOT(15, CMYKPlanesToLab, void(const ConstPlanes<4>& inks, const Planes<3>& destination, bool mapInks));
KV_SLOT(16, CMYKPlanesToLightness, void(const ConstPlanes<4>& inks, Block destination, bool mapInks));

KV_SLOT(26, BeginExactPalette, void(ExactPalette& palette));
// Answers the number of colours so far, or -1 when there are too many.
KV_SLOT(27, CollectExactColors, int(const ConstPlanes<3>& source, ExactPalette& palette));
KV_SLOT(28, ExactPaletteToTable, void(const ExactPalette& palette, PaletteBytes table));
KV_SLOT(29, MapToExactPalette,
        void(const ConstPlanes<3>& source, Block indexes, const ExactPalette& palette));
// Dithers to the display's colour cube. The phase is the block's place in the pattern.
KV_SLOT(30, PlanesToColorCube, void(const ConstPlanes<3>& source, Block indexes, Point phase));
KV_SLOT(31, BuildInverseTable, void(ConstPaletteBytes palette, InverseColorTable& table));
KV_SLOT(32, MapToInverseTable,
        void(const ConstPlanes<3>& source, Block indexes, const InverseColorTable& table));
// Whole rows of the image, in order, on the main thread.
KV_SLOT(33, DiffuseToPalette,
        void(const ConstPlanes<3>& source, Block indexes, int firstRow, DiffusionErrors& errors,
             ConstPaletteBytes palette, const InverseColorTable& table));
// A mask without data counts every pixel.
KV_SLOT(34, CountColorCube,
        void(const ConstPlanes<3>& source, ConstBlock mask, CubeCounts& counts, int weight));
KV_SLOT(35, CubeBoxMarginals, CubeMarginals(const CubeBox& box, const CubeCounts& counts));
// By median cut. White comes first and black last; their counts are cleared.
KV_SLOT(36, BuildAdaptivePalette, void(PaletteBytes palette, int colorCount, CubeCounts& counts));

// Each destination pixel is the gray of a square of bits with the given side.
KV_SLOT(37, BitmapToGray, void(ConstBlock bits, Block destination, int side));
// To bytes of 0 and 255. Whole rows of the image, in order, on the main thread.
KV_SLOT(38, DiffuseGrayToBinary,
        void(ConstBlock source, Block destination, int firstRow, DiffusionErrors& errors));
KV_SLOT(39, GrayToBitsByPattern, void(ConstBlock source, Block bits, Point phase));
KV_SLOT(40, GrayToBitsByScreen, void(ConstBlock source, ConstBlock cell, Block bits, Point phase));

// Each plane takes its table's entry for the pixel's lightness.
KV_SLOT(44, RGBPlanesLightnessTables,
        void(const ConstPlanes<3>& source, const Planes<3>& destination,
             std::span<const LookUpTable, 3> tables));
KV_SLOT(45, FourPlanesLightnessTables,
        void(const ConstPlanes<4>& source, const Planes<4>& destination,
             std::span<const LookUpTable, 4> tables));
KV_SLOT(46, AdjustHueSaturationRGB, void(const Planes<3>& planes, const HueTablesRGB& tables));
KV_SLOT(47, AdjustHueSaturationLab, void(const Planes<3>& planes, const HueTablesLab& tables));

}  // namespace ConversionSuite
}  // namespace kv
