/*
 * Builds the product, identity, inverting and noise tables at compile time, and holds the noise
 * cursor and the random seed, which change as the program runs. The generator that fills the noise
 * bytes leaves its last state as the first seed, so a change to the table's making also changes
 * the random numbers.
 */
#include "engine/suites/SharedTables.h"

namespace kv {
namespace {

template <class Rule>
constexpr LookUpTable Tabulate(Rule rule) {
    LookUpTable table{};
    for (int level = 0; level < 256; ++level) table[level] = uint8_t(rule(level));
    return table;
}

constexpr std::array<LookUpTable, 256> BuildProductTable() {
    std::array<LookUpTable, 256> table{};
    for (int a = 0; a < 256; ++a) table[a] = Tabulate([a](int b) { return Product(a, b); });
    return table;
}

struct Noise {
    std::array<uint8_t, kNoiseTableSize> bytes{};
    int32_t lastSeed = 0;
};

constexpr Noise BuildNoiseTable() {
    Noise noise;
    noise.lastSeed = RandomAfter(RandomAfter(4));
    for (uint8_t& byte : noise.bytes) {
        noise.lastSeed = RandomAfter(noise.lastSeed);
        byte = uint8_t(noise.lastSeed >> 8);
    }
    return noise;
}

constexpr Noise kNoise = BuildNoiseTable();

constinit NoiseCursor sharedNoise{kNoise.bytes.data()};
constinit int32_t randomSeed = kNoise.lastSeed;

}  // namespace

constinit const std::array<LookUpTable, 256> ProductTable = BuildProductTable();
constinit const LookUpTable IdentityByteTable = Tabulate([](int level) { return level; });
constinit const LookUpTable InvertingByteTable = Tabulate([](int level) { return 255 - level; });

NoiseCursor& SharedNoise() {
    return sharedNoise;
}

// The copy is taken before the skip. With the shared cursor at 12280 of 12281, a count of 3
// answers a cursor at 12280 and leaves the shared one at 2.
NoiseCursor TakeNoise(int64_t count) {
    const NoiseCursor taken = sharedNoise;
    sharedNoise.Skip(count);
    return taken;
}

int32_t& RandomSeed() {
    return randomSeed;
}

}  // namespace kv
