// Whole channels of 5000 x 5000 pixels, on all workers.
#include "Bench.h"
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/suites/SharedTables.h"

namespace kv {
namespace {

constexpr Rect kBounds{0, 0, 5000, 5000};

// The flat picture is a temporary, freed as soon as its pixels are in the tiles.
Owned<TVMArray> NewChannel() {
    Owned<TVMArray> channel = NewVMArray(kBounds, 8);
    StoreBlock(*channel, kBounds, Plane(kBounds.Size()).block);
    return channel;
}

void DuplicateChannel(benchmark::State& state) {
    const Owned<TVMArray> channel = NewChannel();
    Measure(state, kBounds.Area(), [&] { DuplicateVMArray(*channel); });
}
// By the clock, since the main thread's CPU time would miss what the workers do.
BENCHMARK(DuplicateChannel)->UseRealTime();

void MapChannel(benchmark::State& state) {
    const Owned<TVMArray> channel = NewChannel();
    // Maps in place, so each pass starts from what the last one left.
    Measure(state, kBounds.Area(), [&] { MapArrayRect(*channel, kBounds, InvertingByteTable); });
}
BENCHMARK(MapChannel)->UseRealTime();

}  // namespace
}  // namespace kv
