/*
 * Times the block routines of MemorySuite on tiles of noise made before the clock starts, with a
 * plain memcpy of a whole tile to compare them with.
 */
#include <cstring>

#include "Bench.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/SharedTables.h"

namespace kv {
namespace {

void Memcpy(benchmark::State& state) {
    Plane from, to;
    // Lets the pointer escape, so the compiler must assume that the copied bytes are read and
    // can't drop the memcpy.
    benchmark::DoNotOptimize(to.block.data);
    Measure(state, from.bytes.size(),
            [&] { std::memcpy(to.block.data, from.block.data, from.bytes.size()); });
}
BENCHMARK(Memcpy);

// Narrower than the tile, so row by row.
void CopyBlock(benchmark::State& state) {
    const Plane from, to;
    const Block part = to.block.Columns(1, 250);
    // Counts the pixels of the part, not of the tile.
    Measure(state, part.rows * part.columns, [&] { MemorySuite::CopyBlock(from.block, part); });
}
BENCHMARK(CopyBlock);

void MapBlock(benchmark::State& state) {
    const Plane from, to;
    Measure(state, to.bytes.size(), [&] { MemorySuite::MapBlock(from.block, to.block, InvertingByteTable); });
}
BENCHMARK(MapBlock);

// Takes every third byte of the 24-bit rows; the rate counts the 8-bit side.
void SeparateChannel(benchmark::State& state) {
    const Plane from(kTileSize, 256, 24), to;
    Measure(state, to.bytes.size(), [&] { MemorySuite::CopyStridedBlock(from.block, to.block, 3, 1); });
}
BENCHMARK(SeparateChannel);

void InterleaveChannel(benchmark::State& state) {
    const Plane from, to(kTileSize, 256, 24);
    Measure(state, from.bytes.size(), [&] { MemorySuite::CopyStridedBlock(from.block, to.block, 1, 3); });
}
BENCHMARK(InterleaveChannel);

}  // namespace
}  // namespace kv
