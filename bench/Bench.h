// What the benchmarks share. Each *Bench.cpp measures one suite, in bytes of pixels a second.
#pragma once

#include <benchmark/benchmark.h>

#include <random>

#include "engine/Block.h"
#include "platform/base/Bytes.h"

namespace kv {

constexpr Point kTileSize{260, 252};

// A slope under `grain` levels of noise: 256 is pure noise, and about 8 behaves like a photograph.
struct Plane {
    explicit Plane(Point size = kTileSize, int grain = 256, int depth = 8)
        : bytes(size_t(size.v) * BytesForPixels(size.h, depth)),
          block(PackedBlock(bytes.data(), size, depth)) {
        std::minstd_rand random;
        for (int v = 0; v < block.rows; ++v)
            for (int h = 0; h < block.rowBytes; ++h)
                block.Row(v)[h] = uint8_t((v + h) / 40 + (random() >> 8) % grain);
    }
    Plane(const Plane&) = delete;

    Bytes bytes;
    Block block;
};

template <class Work>
void Measure(benchmark::State& state, int64_t bytes, Work work) {
    for (auto _ : state) {
        work();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace kv
