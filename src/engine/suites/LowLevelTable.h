// Exact arithmetic for the geometry and the ink model. It has slots like a suite, but no code, and
// extensions are not offered it.
#pragma once

#include <array>

#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"

namespace kv {

constexpr int32_t kFractionOne = 1 << 30;  // of a 2.30 fraction

using GridPoint = std::array<int16_t, 3>;
using GridLevels = std::array<uint16_t, 3>;
using GridCell = std::array<int16_t, 8>;

namespace LowLevelTable {

KV_SUITE(0, 9);

// Advances RandomSeed() and answers it. Main thread only.
KV_SLOT(0, Random, int32_t());
KV_SLOT(1, BytesEqual, bool(const uint8_t* first, const uint8_t* second, int64_t count));
// Interpolates between the table's entries, which stand for the multiples of 257. May work in place.
KV_SLOT(2, MapSamples16,
        void(const uint8_t* source, uint8_t* destination, int64_t count, const LookUpTable& table));
// From a to b by the 2.30 fraction t, rounded.
KV_SLOT(3, Interpolate, int32_t(int32_t a, int32_t b, int32_t t));
// The 2.30 parameter at which a quadratic Bezier first crosses zero inside (0, 1), or -1.
KV_SLOT(4, QuadraticSignChange, int32_t(int32_t p0, int32_t p1, int32_t p2));
// The sign of a * b - c * d.
KV_SLOT(5, CompareProducts, int(int32_t a, int32_t b, int32_t c, int32_t d));
// The levels (multiples of 0x3333) of the first of the 6 x 6 x 6 nodes that lies nearest to the target.
KV_SLOT(6, NearestGridNode, GridLevels(GridPoint target, std::span<const GridPoint, 216> grid));
// The matrix is in 1/256, row by row.
KV_SLOT(7, MatrixTimesVector, GridPoint(GridPoint vector, const std::array<int16_t, 9>& matrix));
// Weights in 1/4096. Entries 6, 4, 5, 0 of the cell are corners, 3, 2, 1, 7 their rises along the first
// axis, all four times the result's scale.
KV_SLOT(8, InterpolateCell, int(GridPoint weights, const GridCell& cell));

}  // namespace LowLevelTable

inline int32_t NextRandom() {
    return LowLevelTable::Random();
}
inline int CompareProducts(int32_t a, int32_t b, int32_t c, int32_t d) {
    return LowLevelTable::CompareProducts(a, b, c, d);
}
inline int32_t MixByFraction(int32_t a, int32_t b, int32_t t) {
    return LowLevelTable::Interpolate(a, b, t);
}
inline int32_t FindSignChange(int32_t p0, int32_t p1, int32_t p2) {
    return LowLevelTable::QuadraticSignChange(p0, p1, p2);
}
inline int InterpolateGridCell(const GridCell& cell, GridPoint weights) {
    return LowLevelTable::InterpolateCell(weights, cell);
}

}  // namespace kv
