/*
 * Builds tables of integer filter weights and picks one by method. A WeightTable samples a shape
 * function at each phase, scales the samples to add up to kKernelUnity and stores the phases one
 * after another. KernelOf keeps one static table for each combination of shape, taps and
 * reduction, made at its first call, and the kernels handed out point into it.
 */
#include "engine/geometry/ResampleKernels.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace kv {
namespace {

double Triangle(double x) {
    return std::max(1 - x, 0.0);
}

// Cubic convolution with a = -0.75.
double Cubic(double x) {
    // Expects x not negative, which the caller's std::abs ensures. Between 1 and 2 the result is
    // negative, so weights can be too.
    if (x < 1) return 1.25 * x * x * x - 2.25 * x * x + 1;
    return x < 2 ? -0.75 * (x * x * x - 5 * x * x + 8 * x - 4) : 0;
}

class WeightTable {
public:
    // The shape is a function of the distance; each quarter octave of reduction widens it by as much.
    WeightTable(int taps, double (*shape)(double), int quarterOctaves = 0) : taps(taps) {
        // Four quarter octaves give 0.5, so Cubic reaches 4 samples to each side instead of 2,
        // which takes 8 taps.
        const double scale = std::exp2(-quarterOctaves / 4.0);
        for (int phase = 0; phase < kKernelPhases; ++phase) {
            std::vector<double> raw;
            for (int tap = 0; tap < taps; ++tap) {
                // Tap taps / 2 - 1 lies at or just before the sampled position. Halfway between
                // two samples, 4 taps have distances -1.5, -0.5, 0.5 and 1.5, where Cubic gives
                // -0.09375, 0.59375, 0.59375 and -0.09375.
                const double distance = tap - (taps / 2 - 1) - double(phase) / kKernelPhases;
                raw.push_back(scale * shape(std::abs(scale * distance)));
            }
            AppendPhase(raw);
        }
    }

    ResampleKernel Kernel() const { return {taps, weights.data()}; }

private:
    // The largest weight takes up the rounding errors, so that a flat area keeps its level.
    void AppendPhase(const std::vector<double>& raw) {
        const double sum = std::accumulate(raw.begin(), raw.end(), 0.0);
        for (const double weight : raw) weights.push_back(int16_t(std::lround(weight / sum * kKernelUnity)));
        // Taken only after the pushes, because a growing vector may move its contents and leave an
        // earlier span dangling.
        const std::span row = std::span(weights).last(taps);
        *std::ranges::max_element(row) += int16_t(kKernelUnity - std::accumulate(row.begin(), row.end(), 0));
    }

    int taps;
    std::vector<int16_t> weights;
};

template <int taps, double (*shape)(double), int quarterOctaves = 0>
ResampleKernel KernelOf() {
    static const WeightTable table(taps, shape, quarterOctaves);
    return table.Kernel();
}

}  // namespace

ResampleKernel LinearKernel2() {
    return KernelOf<2, Triangle>();
}

ResampleKernel CubicKernel4() {
    return KernelOf<4, Cubic>();
}

ResampleKernel ReduceKernel84() {
    return KernelOf<6, Cubic, 1>();
}

ResampleKernel ReduceKernel71() {
    return KernelOf<6, Cubic, 2>();
}

ResampleKernel ReduceKernel59() {
    return KernelOf<8, Cubic, 3>();
}

ResampleKernel ReduceKernel50() {
    return KernelOf<8, Cubic, 4>();
}

ResampleKernel InterpolationKernel(int method) {
    switch (method) {
        case 0: return {};
        case 1: return LinearKernel2();
        // Any method but 0 and 1 ends here, negative ones included.
        default: return CubicKernel4();
    }
}

}  // namespace kv
