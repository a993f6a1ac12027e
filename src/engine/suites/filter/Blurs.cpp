// The filter suite: Gaussian blurs by convolution and by boxes, and the filters built on a blur.
#include <bit>

#include "engine/suites/FilterSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/ScratchBlock.h"

namespace kv::FilterSuite {
namespace {

constexpr int kUnity = 255;
constexpr int kLargestBoxRadius = 127;  // a column of such a box still sums in 16 bits

// Divides numbers below 2^24 exactly, by a multiplication that vectorises.
class Divider {
public:
    explicit Divider(int divisor)
        : shift(24 + std::bit_width(unsigned(divisor - 1))),
          factor(uint32_t(((uint64_t{1} << shift) + divisor - 1) / divisor)) {}

    uint8_t operator()(uint32_t sum) const { return uint8_t(uint64_t{sum} * factor >> shift); }

private:
    int shift;
    uint32_t factor;
};

// The taps lie a step apart.
void Convolve(ConstBlock source, Block destination, ConvolutionWeights weights, ptrdiff_t step) {
    std::vector<uint32_t> memory(destination.columns);
    ForEachRow(
        [=, sums = memory.data()](uint8_t* to, const uint8_t* row) {
            std::fill_n(sums, destination.columns, 128);
            for (int tap = 0; tap < std::ssize(weights); ++tap) {
                const uint8_t* from = row + (tap - std::ssize(weights) / 2) * step;
                const uint8_t weight = uint8_t(weights[tap]);
                for (int x = 0; x < destination.columns; ++x) sums[x] += uint16_t(weight * from[x]);
            }
            for (int x = 0; x < destination.columns; ++x)
                to[x] = uint8_t(uint16_t(std::min<uint32_t>(sums[x], 255 * kUnity)) / kUnity);
        },
        destination, source);
}

// The sums of each column over a window of rows that slides down, each from `start`. Calls finish(row, sums)
// for each row.
template <class Sum = uint16_t, class Finish>
void SlideDown(ConstBlock source, int rows, int height, Finish finish, Sum start = 0) {
    CoreSuite::LoopHook();
    std::vector<Sum> memory(source.columns, start);
    Sum* __restrict sums = memory.data();
    for (int row = 0; row < height; ++row) {
        const uint8_t* entering = source.Row(row);
        for (int x = 0; x < source.columns; ++x) sums[x] += entering[x];
    }
    for (int row = 0; row < rows; ++row) {
        finish(row, sums);
        if (row + 1 == rows) break;
        const uint8_t *leaving = source.Row(row), *entering = source.Row(row + height);
        for (int x = 0; x < source.columns; ++x) sums[x] += entering[x] - leaving[x];
    }
}

// Writes (start + the sum of `width` values) / divisor for each place along a row. Only the running totals
// depend on each other; the rest vectorises.
template <class Value>
void SlideAcross(const Value* values, int width, uint32_t start, Divider divide, std::span<uint32_t> totals,
                 std::span<uint8_t> results) {
    uint32_t* __restrict total = totals.data();
    uint32_t running = total[0] = 0;
    const size_t count = totals.size();
#pragma GCC unroll 4
    for (size_t x = 1; x < count; ++x) total[x] = running += values[x - 1];
    for (size_t x = 0; x < results.size(); ++x) results[x] = divide(total[x + width] - total[x] + start);
}

// Runs the boxes of a plan one after another, each over as much as the later ones still read. The
// direction is 1 on the axes that the boxes blur along.
template <class Pass>
void RunBoxes(ConstBlock source, Block destination, const BoxPlan& plan, Point direction, Pass pass) {
    if (plan.radii.empty()) return MemorySuite::CopyBlock(source, destination);
    const auto along = [=](int pixels) { return Point{pixels * direction.v, pixels * direction.h}; };
    int left = plan.reach;
    const ScratchBlock scratch[] = {ScratchBlock(destination.Size(), along(left)),
                                    ScratchBlock(destination.Size(), along(left))};
    for (int turn = 0; int radius : plan.radii) {
        left -= radius;
        const Block result = left == 0 ? destination : scratch[turn++ % 2].Pixels();
        pass(Grown(source, along(left)), Grown(result, along(left)), radius);
        source = result;
    }
}

}  // namespace

ConvolutionLimits builtin::GetConvolutionLimits() {
    return {.largestRadius = 21, .unity = kUnity};
}

Fixed builtin::ConvolutionBandBytes() {
    return 2 * kFixedOne;
}

KV_PIXEL_LOOP void builtin::ConvolveRows(ConstBlock source, Block destination, ConvolutionWeights weights) {
    Convolve(source, destination, weights, 1);
}

KV_PIXEL_LOOP void builtin::ConvolveColumns(ConstBlock source, Block destination,
                                            ConvolutionWeights weights) {
    Convolve(source, destination, weights, source.rowBytes);
}

void builtin::ConvolveSeparable(ConstBlock source, Block destination, ConvolutionWeights weights) {
    const Point margin{int(weights.size() / 2), 0};
    const ScratchBlock scratch(destination.Size(), margin);
    FilterSuite::ConvolveRows(Grown(source, margin), Grown(scratch.Pixels(), margin), weights);
    FilterSuite::ConvolveColumns(scratch.Pixels(), destination, weights);
}

// A box of radius k has the variance k (k + 1) / 3, and variances add.
BoxPlan builtin::PlanBoxPasses(Fixed radius, bool fewPasses) {
    constexpr size_t kMostBoxes = 15;
    BoxPlan plan;
    int remaining = FIXMUL(radius, FIXMUL(radius, 3));
    for (int passesLeft = fewPasses ? 3 : 5; plan.radii.size() < kMostBoxes; --passesLeft) {
        const int share = remaining / std::max(passesLeft, 1);
        int box = 0;
        while (box < kLargestBoxRadius && (box + 1) * (box + 2) <= share) ++box;
        if (box > 0) {
            plan.radii.push_back(box);
            plan.reach += box;
            remaining -= box * (box + 1);
        } else if (passesLeft < 2) {
            break;
        }
    }
    std::ranges::sort(plan.radii, std::greater());
    return plan;
}

KV_PIXEL_LOOP void builtin::BoxBlur(ConstBlock source, Block destination, int radius) {
    if (destination.IsEmpty()) return;
    const int side = 2 * radius + 1;
    const Divider divide(side * side);
    const ConstBlock covered = source.Part(Rect::At({}, destination.Size()).Inset(-radius));
    std::vector<uint32_t> totals(covered.columns + 1);
    SlideDown(covered, destination.rows, side, [&](int row, const uint16_t* sums) {
        SlideAcross(sums, side, side * side / 2, divide, totals,
                    {destination.Row(row), size_t(destination.columns)});
    });
}

namespace {

// The means of `count` pixels along each row, with `start` added to each sum before it is divided.
KV_PIXEL_LOOP void MeanRows(ConstBlock source, Block destination, int count, uint32_t start) {
    const Divider divide(count);
    std::vector<uint32_t> totals(destination.columns + count);
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) {
            SlideAcross(from, count, start, divide, totals, {to, size_t(destination.columns)});
        },
        destination, source);
}

// The sums start from `start`, so that each mean only divides; sums that may pass 16 bits take 32.
KV_PIXEL_LOOP void MeanColumns(ConstBlock source, Block destination, int count, uint32_t start) {
    if (destination.IsEmpty()) return;
    const auto finish = [=, divide = Divider(count)](int row, const auto* sums) {
        uint8_t* to = destination.Row(row);
        for (int x = 0; x < destination.columns; ++x) to[x] = divide(sums[x]);
    };
    const ConstBlock columns = source.Columns(0, destination.columns);
    if (int64_t{count} * 255 + start <= UINT16_MAX)
        return SlideDown(columns, destination.rows, count, finish, uint16_t(start));
    SlideDown<uint32_t>(columns, destination.rows, count, finish, start);
}

}  // namespace

void builtin::BoxMeanRows(ConstBlock source, Block destination, int count) {
    MeanRows(source, destination, count, 0);
}

void builtin::BoxMeanColumns(ConstBlock source, Block destination, int count) {
    MeanColumns(source, destination, count, 0);
}

void builtin::GaussianBlur(ConstBlock source, Block destination, const BoxPlan& plan) {
    RunBoxes(source, destination, plan, {1, 1}, FilterSuite::BoxBlur);
}

// Each box's mean is rounded to the nearest level, as the square boxes' are: rounded down, it would take
// half a level off the picture on average at each of the many passes of a wide blur.
void builtin::GaussianRows(ConstBlock source, Block destination, const BoxPlan& plan) {
    RunBoxes(source, destination, plan, {0, 1}, [](ConstBlock from, Block to, int radius) {
        MeanRows(Grown(from, {0, radius}), to, 2 * radius + 1, radius);
    });
}

void builtin::GaussianColumns(ConstBlock source, Block destination, const BoxPlan& plan) {
    RunBoxes(source, destination, plan, {1, 0}, [](ConstBlock from, Block to, int radius) {
        MeanColumns(Grown(from, {radius, 0}), to, 2 * radius + 1, radius);
    });
}

KV_PIXEL_LOOP void builtin::AddDifference(ConstBlock source, Block destination, int level) {
    ForEachPixel([=](uint8_t& to, uint8_t from) { to = ClampLevel(level + from - to); }, destination, source);
}

void builtin::HighPassCombine(ConstBlock source, Block destination) {
    FilterSuite::AddDifference(source, destination, 128);
}

void builtin::HighPassSeparable(ConstBlock source, Block destination, ConvolutionWeights weights) {
    FilterSuite::ConvolveSeparable(source, destination, weights);
    FilterSuite::HighPassCombine(source, destination);
}

void builtin::HighPassGaussian(ConstBlock source, Block destination, const BoxPlan& plan) {
    FilterSuite::GaussianBlur(source, destination, plan);
    FilterSuite::HighPassCombine(source, destination);
}

// The threshold comes off the correction, so that there is no step where sharpening sets in.
KV_PIXEL_LOOP void builtin::UnsharpCombine(ConstBlock source, Block destination, UnsharpSettings settings) {
    const int amount = int(int64_t{settings.percent} * 2684354 >> 16);  // in 1/4096
    ForEachPixel(
        [=](uint8_t& blurred, uint8_t level) {
            const int correction = ((blurred - level) * amount + 2048) >> 12;
            blurred = ClampLevel(level - correction +
                                 std::clamp(correction, -settings.threshold, settings.threshold));
        },
        destination, source);
}

void builtin::UnsharpSeparable(ConstBlock source, Block destination, ConvolutionWeights weights,
                               UnsharpSettings settings) {
    FilterSuite::ConvolveSeparable(source, destination, weights);
    FilterSuite::UnsharpCombine(source, destination, settings);
}

void builtin::UnsharpGaussian(ConstBlock source, Block destination, const BoxPlan& plan,
                              UnsharpSettings settings) {
    FilterSuite::GaussianBlur(source, destination, plan);
    FilterSuite::UnsharpCombine(source, destination, settings);
}

}  // namespace kv::FilterSuite
