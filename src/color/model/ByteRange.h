// Ink levels as channels store them, and the same in percent times 100.
#pragma once

#include <cstdint>

#include "platform/base/Bytes.h"

namespace kv {

// The low level stands for 100 % of ink and the high level for none. Low is below high.
struct ByteRange {
    uint8_t low = 0;
    uint8_t high = 255;

    bool operator==(const ByteRange&) const = default;
};

constexpr ByteRange kDefaultByteRange;

// A narrow range has levels beyond 0 and 100 %, which count up to these limits.
constexpr int kMinHundredths = -9900;
constexpr int kMaxHundredths = 19900;

int ScaleByteToHundredths(int level, ByteRange range = kDefaultByteRange);
uint8_t ScaleHundredthsToByte(int hundredths, ByteRange range = kDefaultByteRange);

// For each level of one range, the level that holds as much ink in the other.
LookUpTable BuildByteRangeMap(ByteRange from, ByteRange to);

}  // namespace kv
