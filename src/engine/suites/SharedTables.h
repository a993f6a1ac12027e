// The tables that routines of several suites read. All are constants of the executable.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/Bytes.h"

namespace kv {

// a * b / 255, rounded, for levels 0 to 255. In a loop that vectorises this beats the table.
constexpr uint8_t Product(int a, int b) {
    const auto scaled = uint16_t(a * b + 128);
    return uint8_t(uint16_t(scaled + (scaled >> 8)) >> 8);
}

extern const std::array<LookUpTable, 256> ProductTable;  // [a][b] is Product(a, b)
extern const LookUpTable IdentityByteTable;
extern const LookUpTable InvertingByteTable;

constexpr int kNoiseTableSize = 16384;  // 128 rows of 128 for those that index it
constexpr int kNoiseWrapLength = 12281;

// A place in the ring of noise bytes.
struct NoiseCursor {
    const uint8_t* table = nullptr;
    int wrapLength = kNoiseWrapLength;
    int position = 0;

    uint8_t Next() {
        const uint8_t value = table[position];
        if (++position >= wrapLength) position = 0;
        return value;
    }
    void Skip(int64_t count) { position = int((position + count) % wrapLength); }
};

// The program's one noise sequence, which goes on from call to call. Main thread only. A routine works on
// a copy and stores it back when it ends.
NoiseCursor& SharedNoise();

// A cursor for the next `count` bytes of the sequence, which the shared one skips: for work on workers.
NoiseCursor TakeNoise(int64_t count);

// All kNoiseTableSize bytes. Workers may read them.
inline const uint8_t* NoiseTable() {
    return SharedNoise().table;
}

// The state of LowLevelTable::Random. It starts where making the noise table left it.
int32_t& RandomSeed();

constexpr int32_t RandomAfter(int32_t seed) {
    return int32_t(uint64_t(uint32_t(seed)) * 16807 % 2147483647);
}

}  // namespace kv
