/*
 * Builds the tables of 256 levels with which adjustments map pixels: straight ramps, gamma curves,
 * and levels that combine the two. The range builders write only the entries from inLow to inHigh,
 * so the caller has to fill the rest. The arithmetic is in integers or fixed point, rounded to the
 * nearest level.
 */
#include "adjust/LevelTables.h"

#include <algorithm>
#include <cmath>

#include "color/model/ColorModel.h"
#include "platform/base/Fixed.h"

namespace kv {
namespace {

// A lightening curve starts infinitely steep, which would blow up the noise in the shadows. A cubic with a
// finite slope takes the place of that start, and joins the curve smoothly.
void SoftenShadows(LookUpTable& table, int gamma) {
    const double exponent = double(kNeutralGamma) / gamma;
    // The exponent must be below 1, as it is for a lightening gamma. With a neutral gamma of 100,
    // a gamma of 200 gives 0.5 and a join at level 32. A join below 2 leaves no level to replace.
    const int join = int(std::lround(255 * std::exp2(1 + (1 / exponent) / (exponent - 1))));
    if (join < 2) return;
    const Fixed startSlope = RoundToFixed(std::exp2(1 / exponent));
    const Fixed endSlope = RoundToFixed(exponent * table[join] / join);
    for (int level = 1; level < join; ++level) {
        const Fixed t = FIXRATIO(int16_t(level), int16_t(join));
        const Fixed u = FIXRATIO(int16_t(join - level), int16_t(join));
        const Fixed start = FIXMUL(FIXMUL(startSlope * join, t), FIXMUL(u, u));
        // The two terms form a cubic from 0 to table[join] with the given slopes at its ends. In
        // the same example level 16 becomes 55, where the plain curve gives about 64. The entry at
        // the join is read throughout and must stay unchanged.
        const Fixed end =
            FIXMUL(table[join] * (2 * kFixedOne - t + u) - FIXMUL(endSlope * join, u), FIXMUL(t, t));
        table[level] = uint8_t(FIXROUND(start + end));
    }
}

}  // namespace

void FillByteRange(LookUpTable& table, int low, int high, int value) {
    for (int level = low; level <= high; ++level) table[level] = uint8_t(value);
}

void BuildLinearRamp(LookUpTable& table, int inLow, int inHigh, int outLow, int outHigh) {
    const int span = inHigh - inLow;
    if (span == 0) return FillByteRange(table, inLow, inHigh, outHigh);
    // The half takes the sign of the slope, because integer division rounds towards zero. From 10
    // down to 3 over a span of 4, the second level is 8.25 and becomes 8; a positive half would
    // give 9.
    const int half = outHigh >= outLow ? span / 2 : -(span / 2);
    for (int level = inLow; level <= inHigh; ++level)
        table[level] = uint8_t(outLow + ((outHigh - outLow) * (level - inLow) + half) / span);
}

LookUpTable BuildGammaTable(int gamma) {
    LookUpTable table = kIdentityLevels;
    if (gamma == kNeutralGamma) return table;
    for (uint8_t& level : table) level = PowerLevel8(level, kNeutralGamma, gamma);
    if (gamma > kNeutralGamma) SoftenShadows(table, gamma);
    return table;
}

void BuildLevelsTable(LookUpTable& table, int inLow, int inHigh, int outLow, int outHigh, double gamma) {
    const int hundredths = int(std::lround(gamma * 100));
    const int inSpan = inHigh - inLow;
    const int outSpan = outHigh - outLow;
    if (hundredths == kNeutralGamma || inSpan <= 1 || outSpan == 0)
        return BuildLinearRamp(table, inLow, inHigh, outLow, outHigh);

    const LookUpTable curve = BuildGammaTable(hundredths);
    const int half = outSpan >= 0 ? 127 : -127;
    for (int level = inLow; level <= inHigh; ++level) {
        // The input range is stretched over the whole curve: for inputs 50 to 150, level 75 reads
        // the curve at 64.
        const int stretched = ((level - inLow) * 255 + inSpan / 2) / inSpan;
        table[level] = uint8_t(outLow + (curve[stretched] * outSpan + half) / 255);
    }
}

LookUpTable ComposeTables(const LookUpTable& first, const LookUpTable& second) {
    LookUpTable table = first;
    for (uint8_t& level : table) level = second[level];
    return table;
}

void WidenFlatTable(LookUpTable& table) {
    constexpr int kHalfGap = 32;
    const int first = table.front();
    const int last = table.back();
    if (std::abs(last - first) >= 2 * kHalfGap) return;
    // The clamp leaves room for both ends: a table that is 250 throughout gets 191 and 255. Only
    // the first and last entries change, and a falling table stays falling.
    const int middle = std::clamp((first + last) / 2, kHalfGap, 255 - kHalfGap);
    const int rise = last < first ? -kHalfGap : kHalfGap;
    table.front() = uint8_t(middle - rise);
    table.back() = uint8_t(middle + rise);
}

}  // namespace kv
