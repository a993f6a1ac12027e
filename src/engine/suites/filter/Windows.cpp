// The filter suite: its table, and the kernels that look at a small window around each pixel.
#include <cstdlib>
#include <limits>

#include "engine/suites/BlendSuite.h"
#include "engine/suites/FilterSuite.h"
#include "engine/suites/Magnitude.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/ScratchBlock.h"

namespace kv {

// Computes filters from the pixels around each pixel: fixed 3 by 3 kernels, custom kernels, minima
// and maxima, and medians of any radius. Most of the small kernels pass a formula to
// ForEachWindow, while the index filters first store which neighbour to take and then swap that
// index for the neighbour's level. Sources must be readable beyond the destination's edges by as
// far as the window reaches. Filters made of several passes therefore grow their early passes, so
// that the later ones find valid margins in the scratch blocks.
KV_SUITE_TABLE(FilterSuite);

namespace FilterSuite {
namespace {

struct Window {
    int nw, n, ne, w, center, e, sw, s, se;

    int Sides() const { return n + s + e + w; }
    int Corners() const { return nw + ne + sw + se; }
    int Sum() const { return center + Sides() + Corners(); }
    std::array<int, 9> InReadingOrder() const { return {nw, n, ne, w, center, e, sw, s, se}; }
};

constexpr int kCenterIndex = 4;

// Reads one pixel beyond the destination on every side. The result is cut to a byte without
// clamping, so a formula that can leave 0 to 255 must clamp by itself. Source and destination must
// not overlap, because neighbours are still read after a pixel is written.
template <class Result>
void ForEachWindow(ConstBlock source, Block destination, Result result) {
    ForEachRow(
        [=](uint8_t* __restrict to, const uint8_t* row) {
            const uint8_t *above = row - source.rowBytes, *below = row + source.rowBytes;
            for (int x = 0; x < destination.columns; ++x)
                to[x] = uint8_t(result(Window{above[x - 1], above[x], above[x + 1], row[x - 1], row[x],
                                              row[x + 1], below[x - 1], below[x], below[x + 1]}));
        },
        destination, source);
}

// Indexes count the window in reading order: 5 gives row 0, column +1, and 6 gives row +1, column
// -1. The index block is overwritten with the result. `center` must stay a reference, since the
// neighbours are reached from its address.
template <class Choose>
void Gather(ConstBlock source, Block indexes, Choose choose) {
    ForEachPixel(
        [=](uint8_t& index, const uint8_t& center) {
            index = choose((&center)[(index / 3 - 1) * source.rowBytes + index % 3 - 1], center);
        },
        indexes, source);
}

int Middle(int a, int b, int c) {
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

int Least(int a, int b, int c) {
    return std::min(std::min(a, b), c);
}

int Most(int a, int b, int c) {
    return std::max(std::max(a, b), c);
}

// The moved block keeps its size, so it takes in pixels outside the original on one side, and
// those must exist.
template <class Byte>
BasicBlock<Byte> Moved(BasicBlock<Byte> block, Point by) {
    return block.Part(Rect::At(by, block.Size()));
}

// Edges are measured on the unfiltered source, so the filter that ran before must have written to
// a separate destination.
void RestoreAtEdges(ConstBlock source, Block destination, const LookUpTable& strengths) {
    const ScratchBlock edges(destination.Size());
    FilterSuite::EdgeMagnitude(source, edges.Pixels(), strengths);
    BlendSuite::BlendThroughMask(source, destination, edges.Pixels());
}

// Counted twice, so that finding a rank takes at most 32 steps.
class WindowHistogram {
public:
    // A `change` of -1 takes out pixels that an earlier call put in; both tables must move
    // together for LevelOfRank to work.
    void Add(ConstBlock pixels, int change) {
        for (int row = 0; row < pixels.rows; ++row) {
            for (uint8_t level : std::span(pixels.Row(row), pixels.columns)) {
                fine[level] += change;
                coarse[level / 16] += change;
            }
        }
    }

    // Ranks count from 0 and must be below the number of pixels held, or the loops run off the
    // tables. If group 0 holds 3 pixels, rank 4 becomes rank 1 within group 1, and the search goes
    // on from level 16.
    uint8_t LevelOfRank(int rank) const {
        int group = 0;
        for (; rank >= coarse[group]; ++group) rank -= coarse[group];
        int level = 16 * group;
        for (; rank >= fine[level]; ++level) rank -= fine[level];
        return uint8_t(level);
    }

private:
    std::array<int, 256> fine{};
    std::array<int, 16> coarse{};
};

}  // namespace

KV_PIXEL_LOOP void builtin::Blur3x3(ConstBlock source, Block destination) {
    // The weights add up to 8, and adding 7 rounds any fraction up.
    ForEachWindow(source, destination, [](Window p) { return (4 * p.center + p.Sides() + 7) >> 3; });
}

// The weights add up to 14, and 4681 / 65536 is just under 1 / 14. A flat 255 gives 3577 * 4681 >>
// 16 = 255, so nothing needs clamping.
KV_PIXEL_LOOP void builtin::BlurMore3x3(ConstBlock source, Block destination) {
    ForEachWindow(source, destination,
                  [](Window p) { return (2 * (p.center + p.Sides()) + p.Corners() + 7) * 4681 >> 16; });
}

// The weights add up to 4, so flat areas keep their level. A centre of 120 among sides of 100
// becomes 562 >> 2 = 140.
KV_PIXEL_LOOP void builtin::Sharpen3x3(ConstBlock source, Block destination) {
    ForEachWindow(source, destination,
                  [](Window p) { return ClampLevel((8 * p.center - p.Sides() + 2) >> 2); });
}

KV_PIXEL_LOOP void builtin::SharpenMore3x3(ConstBlock source, Block destination) {
    ForEachWindow(source, destination,
                  [](Window p) { return ClampLevel((12 * p.center - p.Sides() - p.Corners() + 2) >> 2); });
}

void builtin::EdgeMagnitude(ConstBlock source, Block destination, const LookUpTable& strengths) {
    ForEachWindow(source, destination, [&](Window p) {
        const int across = 2 * (p.e - p.w) + p.ne - p.nw + p.se - p.sw;
        const int down = 2 * (p.n - p.s) + p.nw - p.sw + p.ne - p.se;
        // Either difference alone can reach 4 * 255 = 1020, so the index is capped before the
        // lookup.
        return strengths[std::min<int64_t>(ScaledMagnitude(std::abs(across), std::abs(down)) >> 14, 255)];
    });
}

// The rising line lies on the lighter side: at level 128, a pixel of 130 beside one of 120 is
// drawn, and the 120 is not. Corners are ignored. A risingLevel of 0 or a fallingLevel of 255
// never matches.
void builtin::TraceContour(ConstBlock source, Block destination, ContourSettings settings) {
    ForEachWindow(source, destination, [=](Window p) {
        const bool rising =
            p.center >= settings.risingLevel && std::min({p.n, p.s, p.e, p.w}) < settings.risingLevel;
        const bool falling =
            p.center <= settings.fallingLevel && std::max({p.n, p.s, p.e, p.w}) > settings.fallingLevel;
        return rising || falling ? settings.line : settings.background;
    });
}

void builtin::LocalDeviation(ConstBlock source, Block destination) {
    ForEachWindow(source, destination, [](Window p) {
        int squares = 0;
        for (int level : p.InReadingOrder()) squares += level * level;
        // The difference is 81 times the variance. It peaks at 20 * 255 * 255 when the window is
        // split four to five between black and white; divided by 21, its root stays below 249 and
        // fits a byte.
        return LONGSQRT((9 * squares - p.Sum() * p.Sum()) / 21);
    });
}

KV_PIXEL_LOOP void builtin::Mean3x3(ConstBlock source, Block destination) {
    // 7281 / 65536 is just under 1 / 9, and the 4 rounds to nearest: a flat 255 gives 2299 * 7281
    // >> 16 = 255.
    ForEachWindow(source, destination, [](Window p) { return (p.Sum() + 4) * 7281 >> 16; });
}

// Finds the median without sorting all nine. Rows 1 2 9, 3 4 5 and 6 7 8 give 6 as the largest
// minimum, 4 as the middle of the middles and 5 as the smallest maximum; the middle of these is 5,
// the true median.
KV_PIXEL_LOOP void builtin::Median3x3(ConstBlock source, Block destination) {
    ForEachWindow(source, destination, [](Window p) {
        return Middle(Most(Least(p.nw, p.n, p.ne), Least(p.w, p.center, p.e), Least(p.sw, p.s, p.se)),
                      Middle(Middle(p.nw, p.n, p.ne), Middle(p.w, p.center, p.e), Middle(p.sw, p.s, p.se)),
                      Least(Most(p.nw, p.n, p.ne), Most(p.w, p.center, p.e), Most(p.sw, p.s, p.se)));
    });
}

void builtin::SharpenThroughEdgeMask(ConstBlock source, Block destination, const LookUpTable& strengths) {
    FilterSuite::Sharpen3x3(source, destination);
    RestoreAtEdges(source, destination, strengths);
}

void builtin::BlurThroughEdgeMask(ConstBlock source, Block destination, const LookUpTable& strengths) {
    FilterSuite::BlurMore3x3(source, destination);
    RestoreAtEdges(source, destination, strengths);
}

void builtin::FlattestNeighbourIndex(ConstBlock source, Block destination) {
    ForEachWindow(source, destination, [](Window p) {
        const std::array<int, 9> levels = p.InReadingOrder();
        int best = kCenterIndex;
        // The strict comparison keeps the centre on a tie, then the earliest in this list, so
        // sides go before corners.
        for (int index : {5, 3, 1, 7, 6, 2, 8, 0})
            if (levels[index] < levels[best]) best = index;
        return best;
    });
}

// On entry the destination must hold indexes from 0 to 8, as FlattestNeighbourIndex writes them;
// on return it holds levels.
void builtin::GatherByIndex(ConstBlock source, Block destination) {
    Gather(source, destination, [](uint8_t named, uint8_t) { return named; });
}

void builtin::GatherByIndexDarken(ConstBlock source, Block destination) {
    Gather(source, destination, [](uint8_t named, uint8_t center) { return std::min(named, center); });
}

void builtin::GatherByIndexLighten(ConstBlock source, Block destination) {
    Gather(source, destination, [](uint8_t named, uint8_t center) { return std::max(named, center); });
}

// Needs two pixels of source around the destination, one for the window and one for the margin of
// the scratch block. The scratch block holds deviations first and means later, so the indexes must
// be finished before Mean3x3 overwrites it.
void builtin::FlattestNeighbourMean(ConstBlock source, Block destination) {
    constexpr Point kOne{1, 1};
    const ScratchBlock scratch(destination.Size(), kOne);
    FilterSuite::LocalDeviation(Grown(source, kOne), Grown(scratch.Pixels(), kOne));
    FilterSuite::FlattestNeighbourIndex(scratch.Pixels(), destination);
    FilterSuite::Mean3x3(Grown(source, kOne), Grown(scratch.Pixels(), kOne));
    FilterSuite::GatherByIndex(scratch.Pixels(), destination);
}

namespace {

// What the 16.16 factor makes of a sum that fits 32 bits, without a 64-bit product: the sum's high and low
// halves are scaled apart, the low one as a positive number.
struct KernelScaling {
    int32_t factor = kFixedOne;
    bool negate = false;

    // Equals sum * factor >> 16, rounded down for negative sums too. For -3 and a factor of one
    // half the halves are -1 and 65533, giving -32768 + 32766 = -2. The sign sits in `negate`
    // because the low product is unsigned.
    int32_t operator()(int32_t sum) const {
        if (negate) sum = -sum;
        if (factor == kFixedOne) return sum;
        return (sum >> 16) * factor + int32_t(uint32_t(sum & 0xFFFF) * uint32_t(factor) >> 16);
    }
};

// Sums in 16 bits when they fit, which doubles what each instruction does.
template <class Sum>
void WeighRowsIn(ConstBlock source, Block destination, const CustomKernelRecord& kernel,
                 KernelScaling scaling) {
    std::vector<Sum> sums(destination.columns);
    ForEachRow(
        [&](uint8_t* __restrict to, const uint8_t* row) {
            Sum* __restrict sum = sums.data();
            std::fill_n(sum, destination.columns, Sum{0});
            for (const auto& [offset, weight] : kernel.entries) {
                const uint8_t* from = row + ptrdiff_t{offset.v} * source.rowBytes + offset.h;
                // In 16 bits the weight fits, since CustomKernel picks that width only if 255
                // times all the weights' sizes stays within 32767.
                const Sum factor = Sum(weight);
                for (int x = 0; x < destination.columns; ++x) sum[x] = Sum(sum[x] + factor * from[x]);
            }
            // The inner clamp leaves room to add the offset in 32 bits. Its limit is far above
            // 0xFFFF + 255, so a clamped sum still ends at 0 or 255.
            for (int x = 0; x < destination.columns; ++x)
                to[x] = uint8_t(
                    std::clamp(std::clamp(scaling(sum[x]), -0x100000, 0x100000) + kernel.offset, 0, 255));
        },
        destination, source);
}

KV_PIXEL_LOOP void WeighRows(ConstBlock source, Block destination, const CustomKernelRecord& kernel,
                             KernelScaling scaling, bool narrow) {
    narrow ? WeighRowsIn<int16_t>(source, destination, kernel, scaling)
           : WeighRowsIn<int32_t>(source, destination, kernel, scaling);
}

}  // namespace

// A shift of 0 or more wins over the scale, of which only the sign then counts: shift 3 gives
// 8192, which turns a sum of 800 into 100. Otherwise the factor is 1 / scale, or 1 when the scale
// is 0.
void builtin::CustomKernel(ConstBlock source, Block destination, const CustomKernelRecord& kernel) {
    int64_t factor = kFixedOne;
    if (kernel.shift >= 0) {
        factor = (kernel.scale < 0 ? -1 : 1) * (kFixedOne >> kernel.shift);
    } else if (kernel.scale != 0) {
        factor = kFixedOne / kernel.scale;
    }
    // Bounds every partial sum as well, whatever the signs and order of the weights. Weights whose
    // sizes total 128 reach 32640 and still sum in 16 bits.
    int64_t largest = 0;  // of a sum
    for (const auto& entry : kernel.entries) largest += 255 * int64_t{std::abs(entry.weight)};
    if (largest <= std::numeric_limits<int32_t>::max() && std::abs(kernel.offset) <= 0xFFFF) {
        return WeighRows(source, destination, kernel, {int32_t(std::abs(factor)), factor < 0},
                         largest <= std::numeric_limits<int16_t>::max());
    }
    // Takes the kernels whose sums or offset are too large for the 32-bit path.
    ForEachPixel(
        [&](uint8_t& to, const uint8_t& center) {
            int64_t sum = 0;
            for (const auto& [offset, weight] : kernel.entries)
                sum += int64_t{weight} * (&center)[offset.v * source.rowBytes + offset.h];
            to = uint8_t(std::clamp<int64_t>((sum * factor >> 16) + kernel.offset, 0, 255));
        },
        destination, source);
}

KV_PIXEL_LOOP void builtin::MinMaxOfThree(const ConstPlanes<3>& sources, Block destination, Extreme extreme) {
    // The maximum is the minimum of the inverses, inverted.
    const uint8_t flip = extreme == Extreme::maximum ? 255 : 0;
    ForEachPixel([=](uint8_t& to, uint8_t a, uint8_t b,
                     uint8_t c) { to = uint8_t(Least(a ^ flip, b ^ flip, c ^ flip) ^ flip); },
                 destination, sources[0], sources[1], sources[2]);
}

void builtin::MinMax3x3(ConstBlock source, Block destination, Extreme extreme, bool square) {
    const Point margin{square ? 1 : 0, 0};
    const ScratchBlock scratch(destination.Size(), margin);
    const ConstBlock rows = Grown(source, margin), across = scratch.Pixels();
    FilterSuite::MinMaxOfThree({Moved(rows, {0, -1}), rows, Moved(rows, {0, 1})},
                               Grown(scratch.Pixels(), margin), extreme);
    // With `across` above and below, the window is the full square; with the plain source it is a
    // cross of five pixels. Only the square needs the scratch rows above and below.
    const ConstBlock outer = square ? across : source;
    FilterSuite::MinMaxOfThree({Moved(outer, {-1, 0}), across, Moved(outer, {1, 0})}, destination, extreme);
}

void builtin::MinMaxRadius(ConstBlock source, Block destination, Extreme extreme, int radius,
                           bool alternate) {
    if (radius <= 0) return MemorySuite::CopyBlock(source, destination);
    const ScratchBlock scratch[] = {ScratchBlock(destination.Size(), {radius - 1, radius - 1}),
                                    ScratchBlock(destination.Size(), {radius - 1, radius - 1})};
    // Alternating squares and crosses rounds off the corners that squares alone would give a wide
    // radius.
    bool square = !alternate || extreme == Extreme::maximum;
    // Each pass reaches one pixel further, so it covers the `left` pixels that later passes still
    // read. For radius 3 the results go to scratch 0, scratch 1 and the destination, so no pass
    // reads the block it writes.
    for (int left = radius - 1; left >= 0; --left, square ^= alternate) {
        const Block result = left == 0 ? destination : scratch[left % 2].Pixels();
        FilterSuite::MinMax3x3(Grown(source, {left, left}), Grown(result, {left, left}), extreme, square);
        source = result;
    }
}

void builtin::MedianRadius(ConstBlock source, Block destination, int radius) {
    if (destination.IsEmpty()) return;
    const int side = 2 * radius + 1;
    // Shifting by the radius makes `at` the top left corner of the window around that pixel.
    const auto part = [&](Point at, Point size) {
        return source.Part(Rect::At(at - Point{radius, radius}, size));
    };
    WindowHistogram rowStart;
    // Holds all but the last row of the first window; each turn below adds the bottom row before
    // use and removes the top row afterwards.
    rowStart.Add(part({}, {side - 1, side}), 1);
    for (int row = 0; row < destination.rows; ++row) {
        CoreSuite::PollFromLoop();
        rowStart.Add(part({row + side - 1, 0}, {1, side}), 1);
        // Sliding works on a copy, so rowStart stays at column 0 for the next row.
        WindowHistogram window = rowStart;
        for (int column = 0; column < destination.columns; ++column) {
            if (column > 0) {
                window.Add(part({row, column - 1}, {side, 1}), -1);
                window.Add(part({row, column + side - 1}, {side, 1}), 1);
            }
            // For radius 1 this is rank 9 / 2 = 4, the fifth of nine.
            destination.Row(row)[column] = window.LevelOfRank(side * side / 2);
        }
        rowStart.Add(part({row, 0}, {1, side}), -1);
    }
}

}  // namespace FilterSuite
}  // namespace kv
