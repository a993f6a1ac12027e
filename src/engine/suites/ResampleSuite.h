// The inner loops of resizing, rotating and distorting. The caller supplies the margins that taps read.
#pragma once

#include <span>

#include "engine/suites/Suite.h"
#include "platform/base/Fixed.h"

namespace kv {

constexpr int kKernelPhases = 32;
constexpr int kKernelUnity = 16384;

// The weights of 2, 4, 6 or 8 taps, phase after phase. The first tap lies taps / 2 - 1 pixels before the
// position. Routines multiply by them directly, so the slots that would build and keep product tables stay
// empty.
struct ResampleKernel {
    int taps = 0;  // 0 takes the nearest pixel
    const int16_t* weights = nullptr;
};

// Where a source row lands, in 1/256 pixel. A negative extent mirrors it.
struct LinePlacement {
    int32_t start = 0;
    int32_t extent = 0;
};

// Output j of a row samples (numerator + j x its step) / ((denominator + j x its step) / 65536), in 1/32
// pixel.
struct LineProjection {
    int64_t numeratorStep = 0;
    int64_t numerator = 0;
    int64_t denominatorStep = 0;
    int64_t denominator = 0;
};

// The source pixels along one axis: so many, so many bytes apart.
struct SampleAxis {
    int count = 0;
    ptrdiff_t step = 1;
};

namespace ResampleSuite {

// The tables give each destination row and column its source, counted like `origin`, the place of the
// source block's first pixel.
using Pick = void(ConstBlock source, Point origin, Block destination, const int* rows, const int* columns);
// Each output is the mean of the next run of source pixels. May work in place.
using Average = void(ConstBlock source, Block destination, const int* runs);
// The positions count from `origin` likewise.
using Filter = void(ConstBlock source, int origin, Block destination, const int* positions,
                    const uint8_t* phases, ResampleKernel kernel);

KV_SUITE("rsmp"_cc, 12);

KV_SLOT(0, PickByTables, Pick);
KV_SLOT(1, PickBitsByTables, Pick);
KV_SLOT(2, AverageAlongRows, Average);
KV_SLOT(3, AverageAlongColumns, Average);
KV_SLOT(6, FilterAlongRows, Filter);
KV_SLOT(7, FilterAlongColumns, Filter);

// One line record a row. The source's rows have a margin of 3 pixels before them and 4 after.
KV_SLOT(8, SampleAlongPositions,
        void(ConstBlock source, Block destination, const LinePlacement* lines, ResampleKernel kernel));
// The same along columns, one line record a column: the source's columns have the margins above and below.
KV_SLOT(4, SampleColumnsAlongPositions,
        void(ConstBlock source, Block destination, const LinePlacement* lines, ResampleKernel kernel));
KV_SLOT(9, SampleAlongPositions2,
        void(ConstBlock source, Block destination, const LineProjection* lines, ResampleKernel kernel));

// One position (for the second routine a pair) for each output, row after row. The outputs lie a step apart.
KV_SLOT(10, SampleRowLinear,
        void(const Fixed* positions, ConstBlock source, SampleAxis axis, Block destination, int step,
             bool interpolate));
KV_SLOT(11, SampleBilinear,
        void(const Fixed* positions, const uint8_t* source, SampleAxis first, SampleAxis second,
             Block destination, int step, bool interpolate));

}  // namespace ResampleSuite
}  // namespace kv
