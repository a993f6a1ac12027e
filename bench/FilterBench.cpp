// Blurring and resizing three channels of 5000 x 5000 pixels, on all workers.
#include "Bench.h"
#include "engine/ForkJoin.h"
#include "engine/GaussianBlur.h"
#include "engine/VMArray.h"
#include "transform/Resample.h"

namespace kv {
namespace {

constexpr Rect kImage{0, 0, 5000, 5000};
constexpr int kChannels = 3;

// Calls `work` once a channel, with one shared source and a new result that has the given bounds.
template <class Work>
void MeasureChannels(benchmark::State& state, const Rect& resultBounds, Work work) {
    const Plane picture(kImage.Size(), 8);
    const Owned<TVMArray> source = NewVMArray(kImage, 8);
    StoreBlock(*source, kImage, picture.block);
    // The rate counts source pixels, 3 x 25,000,000 bytes, whatever the size of the result.
    Measure(state, kChannels * kImage.Area(), [&] {
        // All three results live until the iteration ends, so making and freeing them is timed
        // too.
        std::array<Owned<TVMArray>, kChannels> results;
        for (Owned<TVMArray>& result : results) work(*source, *(result = NewVMArray(resultBounds, 8)));
    });
}

void BlurImage(benchmark::State& state) {
    MeasureChannels(state, kImage, [&](const TVMArray& source, TVMArray& result) {
        GaussianBlur(source, result, kImage, Fixed(state.range() * kFixedOne), false, kRepeatEdges);
    });
}
// The work is spread over threads, so CPU time is taken for the whole process and the rate from
// the clock.
BENCHMARK(BlurImage)->Arg(1)->Arg(10)->Arg(30)->Arg(250)->MeasureProcessCPUTime()->UseRealTime()->Unit(
    benchmark::kMillisecond);

// To so many percent.
void ResizeImage(benchmark::State& state) {
    // For example, 30 gives a side of 1500 and 150 one of 7500.
    const int side = int(kImage.Width() * state.range() / 100);
    MeasureChannels(state, {0, 0, side, side}, [](const TVMArray& source, TVMArray& result) {
        ResampleArrayRect(source, result, kImage, result.Bounds());
    });
}
BENCHMARK(ResizeImage)
    ->Arg(2)
    ->Arg(30)
    ->Arg(90)
    ->Arg(150)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
