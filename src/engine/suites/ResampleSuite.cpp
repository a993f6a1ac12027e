/*
 * Computes each destination pixel from source pixels by table lookup, by the mean of a run, by a
 * weighted sum of taps or by linear mixing. The weighted paths share Convolve, with the tap count
 * made a template argument before the inner loop starts. For placed lines, LineWalk first finds
 * the outputs that need sampling, so SampleRun needs no bounds tests. Nothing is kept between
 * calls, and the source must have readable margins wherever taps reach past its edge.
 */
#include "engine/suites/ResampleSuite.h"

#include <vector>

#include "engine/suites/BlendSuite.h"
#include "engine/suites/PixelLoop.h"

namespace kv {

KV_SUITE_TABLE(ResampleSuite);

namespace ResampleSuite {
namespace {

// A length shifted by 40 bits, or a 64-bit step times a column, can outgrow 64 bits.
__extension__ using Wide = __int128;

// Adding half of unity before the shift rounds to nearest. Weights 8192 and 8192 on levels 10 and
// 13 sum to 188416, and (188416 + 8192) >> 14 is 12. Negative weights can push the sum outside 0
// to 255, hence the clamp.
uint8_t LevelOfSum(int sum) {
    return ClampLevel((sum + kKernelUnity / 2) >> 14);
}

// Four taps read from one step before the position to two steps after it; two taps read the
// position and the next. A step of rowBytes runs down a column.
template <int taps>
uint8_t Convolve(const uint8_t* position, ptrdiff_t step, const int16_t* weights) {
    int sum = 0;
    for (int tap = 0; tap < taps; ++tap) sum += weights[tap] * position[(tap + 1 - taps / 2) * step];
    return LevelOfSum(sum);
}

// Calls work with the number of taps as a constant, so that its loop over them unrolls.
template <class Work>
void WithTaps(int taps, Work work) {
    // Any other count, 0 included, runs as 8 taps, so callers need a kernel that has weights.
    switch (taps) {
        case 2: return work(std::integral_constant<int, 2>());
        case 4: return work(std::integral_constant<int, 4>());
        case 6: return work(std::integral_constant<int, 6>());
        default: return work(std::integral_constant<int, 8>());
    }
}

// The place is in 1/32 pixel.
uint8_t SampleAt(const uint8_t* row, int64_t place, ResampleKernel kernel) {
    // Nearest rounds: place 47 gives pixel 1 and 48 gives pixel 2. Otherwise the shift floors,
    // also below zero: place -1 is pixel -1 at phase 31.
    if (kernel.taps == 0) return row[(place + kKernelPhases / 2) >> 5];
    const int16_t* weights = kernel.weights + (place & (kKernelPhases - 1)) * kernel.taps;
    return kernel.taps == 2 ? Convolve<2>(row + (place >> 5), 1, weights)
                            : Convolve<4>(row + (place >> 5), 1, weights);
}

// Splits a 16.16 position into a byte offset and a mixing fraction in 1/256. The axis needs at
// least one pixel, since the clamp requires ordered bounds.
struct LinearPlace {
    LinearPlace(Fixed position, SampleAxis axis, bool interpolate) {
        // With interpolation, 0x18000 becomes 0x17F80, which is pixel 1 with fraction 127.
        const int64_t biased = int64_t{position} - (interpolate ? 128 : kFixedOne / 2);
        // Holding at the last whole pixel leaves a fraction of 0 there, so nothing past the axis
        // is read.
        const int64_t held = std::clamp<int64_t>(biased, 0, int64_t{axis.count - 1} * kFixedOne);
        offset = (held >> 16) * axis.step;
        fraction = interpolate ? uint8_t(held >> 8) : 0;
        next = fraction ? axis.step : 0;
    }

    uint8_t Sample(const uint8_t* line) const { return Mix(line[offset], line[offset + next], fraction); }

    ptrdiff_t offset;
    ptrdiff_t next;  // 0 where the next pixel does not count, and may not exist
    uint8_t fraction;
};

}  // namespace

void builtin::PickByTables(ConstBlock source, Point origin, Block destination, const int* rows,
                           const int* columns) {
    ForEachRow(
        [&, count = destination.columns](uint8_t* to) {
            // The row table moves on by one entry a row, while the column table is reused from its
            // start.
            const uint8_t* from = source.Row(*rows++ - origin.v);
            for (int x = 0; x < count; ++x) to[x] = from[columns[x] - origin.h];
        },
        destination);
}

void builtin::PickBitsByTables(ConstBlock source, Point origin, Block destination, const int* rows,
                               const int* columns) {
    ForEachRow(
        [&](uint8_t* to) {
            const uint8_t* from = source.Row(*rows++ - origin.v);
            for (int x = 0; x < destination.columns; ++x)
                SetBit(to, destination.bitOffset + x,
                       TestBit(from, source.bitOffset + columns[x] - origin.h));
        },
        destination);
}

// A run of 0 still takes one pixel but does not advance, so the next output reads that pixel
// again. In place, runs must be at least 1, or reading falls behind writing and picks up finished
// outputs.
void builtin::AverageAlongRows(ConstBlock source, Block destination, const int* runs) {
    ForEachRow(
        [=](uint8_t* to, const uint8_t* from) {
            for (int x = 0; x < destination.columns; from += runs[x++]) {
                const int count = std::max(runs[x], 1);
                // Starting at half the count rounds the mean: 10, 11 and 11 give (1 + 32) / 3 =
                // 11.
                int sum = count / 2;
                for (int i = 0; i < count; ++i) sum += from[i];
                to[x] = uint8_t(sum / count);
            }
        },
        destination, source);
}

KV_PIXEL_LOOP void builtin::AverageAlongColumns(ConstBlock source, Block destination, const int* runs) {
    std::vector<int> memory(destination.columns);
    int first = 0;
    ForEachRow(
        [&, sums = memory.data(), columns = destination.columns](uint8_t* to) {
            const int count = std::max(*runs, 1);
            std::fill_n(sums, columns, count / 2);
            for (int row = first; row < first + count; ++row) {
                const uint8_t* from = source.Row(row);
                for (int x = 0; x < columns; ++x) sums[x] += from[x];
            }
            // Exact at these sizes, and unlike an integer division it vectorises.
            for (int x = 0; x < columns; ++x) to[x] = uint8_t(int(double(sums[x]) / count));
            // Advances by the run itself, not by count, so a run of 0 repeats its row.
            first += *runs++;
        },
        destination);
}

KV_PIXEL_LOOP void builtin::FilterAlongRows(ConstBlock source, int origin, Block destination,
                                            const int* positions, const uint8_t* phases,
                                            ResampleKernel kernel) {
    WithTaps(kernel.taps, [=](auto taps) {
        // Each output's pixels are copied beside its weights, which turns the sums into a loop that
        // vectorises.
        const int count = destination.columns;
        // Phases depend on the column alone, so the weights are gathered once for all rows, while
        // the pixels are copied anew for each.
        std::vector<int16_t> allWeights(count * taps);
        for (int x = 0; x < count; ++x)
            std::copy_n(kernel.weights + phases[x] * taps, int(taps), &allWeights[x * taps]);
        Bytes allPixels(allWeights.size());
        ForEachRow(
            [=, weights = allWeights.data(), pixels = allPixels.data()](uint8_t* to, const uint8_t* from) {
                // The copy starts at the first tap, so Convolve is pointed kBefore pixels into it.
                // With 4 taps, an output at source column 10 copies columns 9 to 12 and points at
                // the second byte.
                constexpr int kBefore = taps / 2 - 1;
                for (int x = 0; x < count; ++x)
                    std::memcpy(pixels + x * taps, from + (positions[x] - origin - kBefore), taps);
                for (int x = 0; x < count; ++x)
                    to[x] = Convolve<taps>(pixels + x * taps + kBefore, 1, weights + x * taps);
            },
            destination, source);
    });
}

KV_PIXEL_LOOP void builtin::FilterAlongColumns(ConstBlock source, int origin, Block destination,
                                               const int* positions, const uint8_t* phases,
                                               ResampleKernel kernel) {
    CoreSuite::LoopHook();
    WithTaps(kernel.taps, [=](auto taps) {
        for (int row = 0; row < destination.rows; ++row) {
            // Writes through a byte pointer could alias the weights, so a local copy and the
            // restrict pointer spare reloading them. The destination must therefore not overlap
            // the source.
            std::array<int16_t, taps> weights;
            std::copy_n(kernel.weights + phases[row] * taps, int(taps), weights.begin());
            const uint8_t* from = source.Row(positions[row] - origin);
            uint8_t* __restrict to = destination.Row(row);
            for (int x = 0; x < destination.columns; ++x)
                to[x] = Convolve<taps>(from + x, source.rowBytes, weights.data());
        }
    });
}

// Where the outputs of a placed line sample it: from `low` to `high` inside the line, stepped in 32.32 source
// pixels, and before and after that the edge pixels of the margins.
struct LineWalk {
    // The line spreads its length over extent / 256 outputs. With length 100, extent 51200 and
    // start 2560, magnitude is 2^31, half a pixel, and output 0 lies at -5 pixels; low is then 6,
    // at -2 pixels, and high 214, if count allows. The extent must not be 0. From a length of 1
    // up, magnitude is at least 512, so reach can divide by it.
    LineWalk(LinePlacement line, int length, int count) {
        const Wide magnitude = (Wide{length} << 40) / std::abs(int64_t{line.extent});
        Wide position = (magnitude * std::abs(int64_t{line.start}) + 128) >> 8;
        if ((line.start > 0) != (line.extent < 0)) position = -position;
        // The bounds match the margins: 4 taps at -2 read from pixel -3, and just below length + 2
        // they read up to pixel length + 3.
        const Wide inside = Wide{-2} << 32, beyond = Wide{length + 2} << 32;
        // Clamped while still wide, since the number of steps to a distant bound can exceed an
        // int.
        const auto clamped = [&](Wide j) { return int(std::clamp<Wide>(j, 0, count)); };
        if (line.extent > 0) {
            // The first output at or past each bound.
            const auto reach = [&](Wide bound) {
                return clamped(bound <= position ? 0 : (bound - position + magnitude - 1) / magnitude);
            };
            low = reach(inside);
            high = std::max(low, reach(beyond));
            mirrored = false;
        } else {
            // The first output below each bound.
            const auto reach = [&](Wide bound) {
                return clamped(position < bound ? 0 : (position - bound) / magnitude + 1);
            };
            low = reach(beyond);
            high = std::max(low, reach(inside));
            mirrored = true;
        }
        step = int64_t(line.extent > 0 ? magnitude : -magnitude);
        start = int64_t(position + Wide{step} * low);
    }

    int low = 0;
    int high = 0;
    bool mirrored = false;  // the last edge pixel comes first
    int64_t start = 0;      // at low
    int64_t step = 0;
};

// The outputs of one line from low to high, each at a sample of the source taken `stride` bytes apart.
template <int taps>
void SampleRun(const uint8_t* line, ptrdiff_t stride, int64_t position, int64_t step, uint8_t* to,
               ptrdiff_t toStep, int count, const int16_t* weights) {
    for (int j = 0; j < count; ++j, position += step, to += toStep) {
        // Drops 32 fraction bits to 5: the upper part picks the pixel, the low 5 bits the phase.
        const int64_t place = position >> 27;
        if constexpr (taps == 0) {
            *to = line[((place + kKernelPhases / 2) >> 5) * stride];
        } else {
            *to = Convolve<taps>(line + (place >> 5) * stride, stride, weights + (place & 31) * taps);
        }
    }
}

void SampleLine(const uint8_t* line, ptrdiff_t stride, int length, LinePlacement placement, uint8_t* to,
                ptrdiff_t toStep, int count, ResampleKernel kernel) {
    const uint8_t first = line[-3 * stride], last = line[(length + 2) * stride];
    // Must be answered before LineWalk, which divides by the extent.
    if (placement.extent == 0) {
        for (int j = 0; j < count; ++j) to[j * toStep] = first;
        return;
    }
    const LineWalk walk(placement, length, count);
    const uint8_t before = walk.mirrored ? last : first, after = walk.mirrored ? first : last;
    for (int j = 0; j < walk.low; ++j) to[j * toStep] = before;
    for (int j = walk.high; j < count; ++j) to[j * toStep] = after;
    uint8_t* run = to + walk.low * toStep;
    const int inside = walk.high - walk.low;
    switch (kernel.taps) {
        case 0: return SampleRun<0>(line, stride, walk.start, walk.step, run, toStep, inside, nullptr);
        case 2: return SampleRun<2>(line, stride, walk.start, walk.step, run, toStep, inside, kernel.weights);
        default:
            return SampleRun<4>(line, stride, walk.start, walk.step, run, toStep, inside, kernel.weights);
    }
}

void builtin::SampleAlongPositions(ConstBlock source, Block destination, const LinePlacement* lines,
                                   ResampleKernel kernel) {
    for (int row = 0; row < destination.rows; ++row)
        SampleLine(source.Row(row), 1, source.columns, lines[row], destination.Row(row), 1,
                   destination.columns, kernel);
}

// Column by column, in strips narrow enough that the rows of a strip stay in the cache.
void builtin::SampleColumnsAlongPositions(ConstBlock source, Block destination, const LinePlacement* lines,
                                          ResampleKernel kernel) {
    for (int column = 0; column < destination.columns; ++column)
        SampleLine(source.data + column, source.rowBytes, source.rows, lines[column],
                   destination.data + column, destination.rowBytes, destination.rows, kernel);
}

void builtin::SampleAlongPositions2(ConstBlock source, Block destination, const LineProjection* lines,
                                    ResampleKernel kernel) {
    // Places at or beyond these pixels take them outright, so 4 taps stay between pixel -3 and
    // pixel columns + 2.
    const int first = -2, last = source.columns + 1;
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) {
            const LineProjection& line = *lines++;
            for (int x = 0; x < destination.columns; ++x) {
                // Computed from x each time, so no rounding builds up along the row. Numerator
                // 320, step 64 and a constant denominator of 131072 put output 3 at 512 / 2 = 256,
                // which is pixel 8.
                const Wide numerator = line.numerator + Wide{line.numeratorStep} * x;
                const int32_t divisor = int32_t((line.denominator + Wide{line.denominatorStep} * x) >> 16);
                const Wide place = divisor != 0 ? numerator / divisor : first * kKernelPhases;
                to[x] = place <= first * kKernelPhases  ? from[first]
                        : place >= last * kKernelPhases ? from[last]
                                                        : SampleAt(from, int64_t(place), kernel);
            }
        },
        destination, source);
}

void builtin::SampleRowLinear(const Fixed* positions, ConstBlock source, SampleAxis axis, Block destination,
                              int step, bool interpolate) {
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) {
            for (ptrdiff_t x = 0; x < destination.columns; ++x)
                to[x * step] = LinearPlace(*positions++, axis, interpolate).Sample(from);
        },
        destination, source);
}

void builtin::SampleBilinear(const Fixed* positions, const uint8_t* source, SampleAxis first,
                             SampleAxis second, Block destination, int step, bool interpolate) {
    ForEachRow(
        [&](uint8_t* to) {
            for (ptrdiff_t x = 0; x < destination.columns; ++x, positions += 2) {
                // The first position of a pair picks two neighbouring lines, the second a place
                // along both; the results are mixed by the first's fraction. At fraction 0 both
                // lines are the same one, so no line past the last is read.
                const LinearPlace line(positions[0], first, interpolate),
                    along(positions[1], second, interpolate);
                to[x * step] = Mix(along.Sample(source + line.offset),
                                   along.Sample(source + line.offset + line.next), line.fraction);
            }
        },
        destination);
}

}  // namespace ResampleSuite
}  // namespace kv
