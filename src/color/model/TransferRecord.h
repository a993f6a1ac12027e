// The curve of one ink: for each dot area asked for, the dot area to print.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/Bytes.h"

namespace kv {

struct TransferRecord {
    static constexpr int kPointCount = 13;
    static constexpr int16_t kUnset = -1;

    // Tenths of a percent, at TransferPointPosition. The first and the last are always set.
    std::array<int16_t, kPointCount> points{0,      kUnset, kUnset, kUnset, kUnset, kUnset, kUnset,
                                            kUnset, kUnset, kUnset, kUnset, kUnset, 1000};

    bool operator==(const TransferRecord&) const = default;
};

constexpr int TransferPointPosition(int point) {
    constexpr int kPositions[] = {0, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950, 1000};
    return kPositions[point];
}

// The curve from level to level; 255 is white.
LookUpTable BuildTransferTable(const TransferRecord& record);

}  // namespace kv
