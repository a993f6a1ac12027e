/*
 * Integer routines that draw random numbers, compare bytes and products, map samples, find where a
 * curve crosses zero and work on three-axis grids. None calls another, and only Random keeps
 * state, in the seed behind RandomSeed. Fractions are fixed point, with 30, 12 or 8 fraction bits
 * depending on the routine.
 */
#include "engine/suites/LowLevelTable.h"

#include <algorithm>
#include <cstdlib>

#include "engine/suites/SharedTables.h"

namespace kv {

KV_SUITE_TABLE(LowLevelTable);
namespace builtin = LowLevelTable::builtin;

int32_t builtin::Random() {
    return RandomSeed() = RandomAfter(RandomSeed());
}

bool builtin::BytesEqual(const uint8_t* first, const uint8_t* second, int64_t count) {
    // A negative count has to stop here, because memcmp would take it as a huge unsigned size.
    return count <= 0 || std::memcmp(first, second, count) == 0;
}

void builtin::MapSamples16(const uint8_t* source, uint8_t* destination, int64_t count,
                           const LookUpTable& table) {
    for (int64_t i = 0; i < count; ++i) {
        const int sample = LoadBigEndian16(source + 2 * i);
        // Entries lie 257 apart, so 65535 lands exactly on entry 255. Sample 300 gives entry 1 and
        // remainder 43; with table values 10 and 12 there, the result is 2570 + 2 * 43 = 2656.
        const int entry = sample / 257;
        const int low = table[entry];
        const int high = table[std::min(entry + 1, 255)];
        StoreBigEndian16(destination + 2 * i, low * 257 + (high - low) * (sample - entry * 257));
    }
}

int32_t builtin::Interpolate(int32_t a, int32_t b, int32_t t) {
    return int32_t((a * (int64_t{kFractionOne} - t) + int64_t{b} * t + kFractionOne / 2) >> 30);
}

// Finds where the quadratic Bezier curve with these control values changes sign, as a 30-bit
// fraction, or -1 if it doesn't. For 1, 0, -1 the answer is 1 << 29, one half.
int32_t builtin::QuadraticSignChange(int32_t p0, int32_t p1, int32_t p2) {
    constexpr int32_t kNone = -1;
    // Turn the curve so that it leaves its start on the positive side.
    const int64_t sign = p0 < 0 || (p0 == 0 && p2 > 0) ? -1 : 1;
    const int64_t middle = sign * p1;
    const int64_t end = sign * p2;
    int64_t start = sign * p0;
    if (start == 0 ? end == 0 || middle <= 0 : end >= 0 && middle >= 0) return kNone;

    // Bisection that doubles the half it keeps, so that only the mean is rounded.
    int64_t firstDrop = start - middle;
    int64_t secondDrop = middle - end;
    int32_t parameter = 0;
    for (int bit = 0; bit < 30; ++bit) {
        const int64_t mean = (firstDrop + secondDrop) >> 1;
        parameter *= 2;
        start *= 2;
        // A control value or midpoint below zero puts the crossing in the first half, whose first
        // drop stays the same once doubled.
        if (firstDrop > start || mean + firstDrop > start) {
            secondDrop = mean;
        } else {
            start -= mean + firstDrop;
            if (mean < start && mean + secondDrop < start) return kNone;
            firstDrop = mean;
            ++parameter;
        }
    }
    return parameter;
}

int builtin::CompareProducts(int32_t a, int32_t b, int32_t c, int32_t d) {
    const int64_t left = int64_t{a} * b;
    const int64_t right = int64_t{c} * d;
    return (left > right) - (left < right);
}

GridLevels builtin::NearestGridNode(GridPoint target, std::span<const GridPoint, 216> grid) {
    const auto distance = [&](const GridPoint& node) {
        return std::abs(target[0] - node[0]) + std::abs(target[1] - node[1]) + std::abs(target[2] - node[2]);
    };
    // The index is 36a + 6b + c, and a tie goes to the lowest. Node 47 is steps 1, 1, 5, giving
    // 0x3333, 0x3333, 0xFFFF.
    const auto nearest = std::ranges::min_element(grid, {}, distance) - grid.begin();
    const auto level = [](ptrdiff_t step) { return uint16_t(step * 0x3333); };
    return {level(nearest / 36), level(nearest / 6 % 6), level(nearest % 6)};
}

GridPoint builtin::MatrixTimesVector(GridPoint vector, const std::array<int16_t, 9>& matrix) {
    GridPoint result;
    for (int row = 0; row < 3; ++row) {
        // Half of 256, so that the shift rounds to nearest; a matrix entry of 256 stands for one.
        int64_t sum = 128;
        for (int column = 0; column < 3; ++column) sum += matrix[3 * row + column] * vector[column];
        result[row] = int16_t(sum >> 8);
    }
    return result;
}

int builtin::InterpolateCell(GridPoint weights, const GridCell& cell) {
    const auto rise = [&](int axis, int difference) { return (weights[axis] * difference + 2048) >> 12; };
    const auto between = [&](int axis, int from, int to) { return from + rise(axis, to - from); };
    // Entries 6, 4, 5 and 0 are corner values, while 3, 2, 1 and 7 are already differences along
    // axis 0. Each step rounds, so changing the axis order can change results.
    const auto along = [&](int corner, int slope) { return cell[corner] + rise(0, cell[slope]); };
    return between(2, between(1, along(6, 3), along(4, 2)), between(1, along(5, 1), along(0, 7))) >> 2;
}

}  // namespace kv
