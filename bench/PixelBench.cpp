// Blending, filtering, resampling and colour grids, on one tile.
#include "Bench.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/FilterSuite.h"
#include "engine/suites/ResampleSuite.h"

namespace kv {
namespace {

// 260 x 252 = 65,520 bytes. The padded benchmarks count this too, leaving out their margins.
constexpr int64_t kTileBytes = kTileSize.v * kTileSize.h;

// A tile with enough around it for any of the kernels here.
struct PaddedPlane {
    static constexpr Point kMargin{40, 40};
    // Comes to 340 x 332 pixels. It must stay declared before `block`, which is initialised from
    // it and points into its bytes.
    Plane all{kTileSize + kMargin + kMargin};
    Block block = all.block.Part(Rect::At(kMargin, kTileSize));
};

void BlendThroughMask(benchmark::State& state) {
    const Plane source, destination, mask;
    Measure(state, kTileBytes,
            [&] { BlendSuite::BlendThroughMask(source.block, destination.block, mask.block); });
}
BENCHMARK(BlendThroughMask);

void Blur3x3(benchmark::State& state) {
    const PaddedPlane source, destination;
    Measure(state, kTileBytes, [&] { FilterSuite::Blur3x3(source.block, destination.block); });
}
BENCHMARK(Blur3x3);

void BoxBlur(benchmark::State& state) {
    const PaddedPlane source, destination;
    Measure(state, kTileBytes, [&] { FilterSuite::BoxBlur(source.block, destination.block, 7); });
}
BENCHMARK(BoxBlur);

// Four taps, to 90 % of the size.
void Resample(benchmark::State& state, Stub<ResampleSuite::Filter> filter) {
    const PaddedPlane source, destination;
    // Each phase gets four equal weights of a quarter of unity, so the filter averages its taps.
    // The time doesn't hang on the values.
    const std::vector<int16_t> weights(4 * kKernelPhases, kKernelUnity / 4);
    std::vector<int> positions;
    Bytes phases;
    // Runs to 260, the longer side, so the same lists serve rows and columns.
    for (int index = 0; index < kTileSize.v; ++index) {
        // Position and phase are the whole and fractional parts of index x 10/9: index 5 gives
        // 5.56, so position 5 and a phase five ninths of the way through kKernelPhases. The last
        // index, 259, gives 287, which is past the tile but inside the margin of 40, with room for
        // four taps.
        positions.push_back(index * 10 / 9);
        phases.push_back(uint8_t(index * kKernelPhases * 10 / 9 % kKernelPhases));
    }
    Measure(state, kTileBytes, [&] {
        filter(source.block, 0, destination.block, positions.data(), phases.data(), {4, weights.data()});
    });
}
BENCHMARK_CAPTURE(Resample, Rows, ResampleSuite::FilterAlongRows);
BENCHMARK_CAPTURE(Resample, Columns, ResampleSuite::FilterAlongColumns);

void ThreePlanesToFourInks(benchmark::State& state) {
    // Each of the four rows of `grids` is the whole grid of one ink, filled with noise.
    const Plane grids({4, kGrid33Nodes}), colors[3], inks[4];
    // The tables are set once, outside the timing; the conversion below takes no grid of its own
    // and uses these.
    ConversionSuite::SetGrid33Tables(
        {grids.block.Row(0), grids.block.Row(1), grids.block.Row(2), grids.block.Row(3)});
    Measure(state, 3 * kTileBytes, [&] {
        ConversionSuite::PlanesThroughGrid33({colors[0].block, colors[1].block, colors[2].block},
                                             {inks[0].block, inks[1].block, inks[2].block, inks[3].block},
                                             false);
    });
}
BENCHMARK(ThreePlanesToFourInks);

}  // namespace
}  // namespace kv
