// The kernels of the built-in filters, on 8-bit blocks.
//
// The source block starts at the pixel that lies over the destination's first, and the kernel reads its
// radius beyond the destination's size on every side. Parameters are arguments and kernels find their own
// scratch memory, so that workers can run them side by side; the slots that would hold such state stay
// empty.
#pragma once

#include <span>
#include <vector>

#include "engine/suites/Planes.h"
#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"
#include "platform/base/Fixed.h"

namespace kv {

// An odd number of weights that add up to ConvolutionLimits::unity.
using ConvolutionWeights = std::span<const int>;

struct ConvolutionLimits {
    int largestRadius = 0;
    int unity = 0;
};

// Box blurs that, one after another, come close to a Gaussian.
struct BoxPlan {
    std::vector<int> radii;  // falling
    int reach = 0;           // their sum
};

struct UnsharpSettings {
    int percent = 100;
    int threshold = 0;
};

// A negative level is not traced.
struct ContourSettings {
    int risingLevel = -1;
    int fallingLevel = -1;
    uint8_t background = 255;
    uint8_t line = 0;
};

struct CustomKernelRecord {
    struct Entry {
        Point offset;
        int weight = 0;
    };
    std::vector<Entry> entries;
    int scale = 1;
    int offset = 0;
    int shift = -1;  // when not negative, the scale is plus or minus 2 to this power
};

enum class Extreme { minimum, maximum };

namespace FilterSuite {

using Kernel = void(ConstBlock source, Block destination);
// The table maps an edge's strength to the result, or to how much of the source stays.
using EdgeKernel = void(ConstBlock source, Block destination, const LookUpTable& strengths);
using Convolution = void(ConstBlock source, Block destination, ConvolutionWeights weights);
using Boxes = void(ConstBlock source, Block destination, const BoxPlan& plan);

KV_SUITE("filt"_cc, 56);

// Of radius 1
KV_SLOT(5, Blur3x3, Kernel);
KV_SLOT(6, BlurMore3x3, Kernel);
KV_SLOT(7, Sharpen3x3, Kernel);
KV_SLOT(8, SharpenMore3x3, Kernel);
KV_SLOT(9, EdgeMagnitude, EdgeKernel);
KV_SLOT(10, TraceContour, void(ConstBlock source, Block destination, ContourSettings settings));
KV_SLOT(12, LocalDeviation, Kernel);
KV_SLOT(14, Mean3x3, Kernel);
KV_SLOT(16, SharpenThroughEdgeMask, EdgeKernel);
KV_SLOT(17, BlurThroughEdgeMask, EdgeKernel);
KV_SLOT(23, Median3x3, Kernel);

// An index names a pixel of the 3 x 3 window, 0 to 8 in reading order. Gathering replaces the indexes in the
// destination by the pixels they name.
KV_SLOT(13, FlattestNeighbourIndex, Kernel);
KV_SLOT(15, GatherByIndex, Kernel);
KV_SLOT(46, GatherByIndexDarken, Kernel);
KV_SLOT(47, GatherByIndexLighten, Kernel);
KV_SLOT(18, FlattestNeighbourMean, Kernel);  // of radius 2

KV_SLOT(11, CustomKernel, void(ConstBlock source, Block destination, const CustomKernelRecord& kernel));

KV_SLOT(19, MinMaxOfThree, void(const ConstPlanes<3>& sources, Block destination, Extreme extreme));
// Over the square, or over the five pixels of a plus.
KV_SLOT(20, MinMax3x3, void(ConstBlock source, Block destination, Extreme extreme, bool square));
// Taking square and plus by turns gives a rounder shape.
KV_SLOT(21, MinMaxRadius,
        void(ConstBlock source, Block destination, Extreme extreme, int radius, bool alternate));
KV_SLOT(22, MedianRadius, void(ConstBlock source, Block destination, int radius));

KV_SLOT(24, GetConvolutionLimits, ConvolutionLimits());
// The largest Gaussian radius that is to be convolved and not built from boxes.
KV_SLOT(26, ConvolutionBandBytes, Fixed());
KV_SLOT(27, ConvolveRows, Convolution);
KV_SLOT(28, ConvolveColumns, Convolution);
KV_SLOT(29, ConvolveSeparable, Convolution);

KV_SLOT(30, PlanBoxPasses, BoxPlan(Fixed radius, bool fewPasses));
KV_SLOT(31, BoxBlur, void(ConstBlock source, Block destination, int radius));
KV_SLOT(32, GaussianBlur, Boxes);
// The mean, rounded down, of the pixel and those after it.
KV_SLOT(33, BoxMeanRows, void(ConstBlock source, Block destination, int count));
KV_SLOT(34, BoxMeanColumns, void(ConstBlock source, Block destination, int count));
// These read beyond the destination along their own direction only, and round each box to the nearest level.
KV_SLOT(35, GaussianRows, Boxes);
KV_SLOT(36, GaussianColumns, Boxes);

// Combining finds the blurred source in the destination.
KV_SLOT(37, HighPassCombine, Kernel);
KV_SLOT(38, HighPassSeparable, Convolution);
KV_SLOT(39, HighPassGaussian, Boxes);
KV_SLOT(40, UnsharpCombine, void(ConstBlock source, Block destination, UnsharpSettings settings));
KV_SLOT(41, UnsharpSeparable,
        void(ConstBlock source, Block destination, ConvolutionWeights weights, UnsharpSettings settings));
KV_SLOT(42, UnsharpGaussian,
        void(ConstBlock source, Block destination, const BoxPlan& plan, UnsharpSettings settings));
// destination = level + source - destination
KV_SLOT(54, AddDifference, void(ConstBlock source, Block destination, int level));

// These four draw random numbers, and so are for the main thread.
KV_SLOT(43, RandomNeighbourIndexes, void(std::span<uint8_t> indexes));
KV_SLOT(44, RandomRowOffsets, void(std::span<int16_t> offsets, int mask, int leastStep));
KV_SLOT(48, UniformNoise, void(std::span<int16_t> noise, int amount));
KV_SLOT(49, GaussianNoise, void(std::span<int16_t> noise, int amount));
// Each row starts at its own offset into the bytes, or into the noise.
KV_SLOT(45, GatherRows, void(const uint8_t* bytes, const int16_t* rowOffsets, Block destination));
KV_SLOT(50, AddNoiseRows,
        void(ConstBlock source, Block destination, const int16_t* noise, const int16_t* rowOffsets));

// The destination is a whole number of cells; for Mosaic it may end in smaller ones.
KV_SLOT(51, MosaicCells, void(ConstBlock source, Block destination, Point cell));
KV_SLOT(52, Mosaic, void(ConstBlock source, Block destination, int cellSize));

// For trapping, along the rows, or down the columns when the reach is vertical: raises each amount to how
// much lighter the dominant ink gets and how much heavier the spreading ink gets within the reach, whichever
// is less. Levels are bytes of ink, 255 for none. The two sources have the reach as a margin.
KV_SLOT(53, SpreadCompare, void(ConstBlock dominant, ConstBlock spreading, Block amounts, Point reach));
// Turns the amounts into the trapped ink: the ink grows by what the amount exceeds the base by, the base
// being what most pixels get anyway. A pixel whose amount is less keeps its ink.
KV_SLOT(55, AddTrapAmounts, void(ConstBlock ink, Block amounts, int base));

}  // namespace FilterSuite
}  // namespace kv
