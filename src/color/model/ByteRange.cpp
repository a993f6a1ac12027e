/*
 * Converts between stored levels and hundredths of a percent of ink, which run in opposite
 * directions, and chains both conversions into a table from one range to another.
 */
#include "color/model/ByteRange.h"

#include <algorithm>

namespace kv {
namespace {

constexpr int kFullInk = 10000;

// Halves round away from zero.
int RoundedQuotient(int dividend, int divisor) {
    // Division cuts towards zero, so the half added takes the dividend's sign: -5 / 2 becomes (-5
    // - 1) / 2 = -3.
    return (dividend + (dividend < 0 ? -divisor : divisor) / 2) / divisor;
}

}  // namespace

int ScaleByteToHundredths(int level, ByteRange range) {
    // At least 1, so that equal ends don't divide by zero.
    const int span = std::max(range.high - range.low, 1);
    // In the default range level 128 gives 10000 - 5020 = 4980, and ScaleHundredthsToByte takes
    // that back to 128.
    const int hundredths = kFullInk - RoundedQuotient((level - range.low) * kFullInk, span);
    return std::clamp(hundredths, kMinHundredths, kMaxHundredths);
}

uint8_t ScaleHundredthsToByte(int hundredths, ByteRange range) {
    const int level =
        range.low + RoundedQuotient((kFullInk - hundredths) * (range.high - range.low), kFullInk);
    return uint8_t(std::clamp(level, 0, 255));
}

LookUpTable BuildByteRangeMap(ByteRange from, ByteRange to) {
    LookUpTable map;
    // Equal ranges bypass the arithmetic, because its limits would lose levels: in the range 100
    // to 101, level 0 is held at 19900 and would come back as 99.
    for (int level = 0; level < 256; ++level)
        map[level] =
            from == to ? uint8_t(level) : ScaleHundredthsToByte(ScaleByteToHundredths(level, from), to);
    return map;
}

}  // namespace kv
