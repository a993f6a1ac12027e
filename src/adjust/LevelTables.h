// Builds tables from input levels, a gamma and output levels. Ranges include both their ends, and the
// entries outside them are left as they are.
#pragma once

#include "platform/base/Bytes.h"

namespace kv {

// Gammas are in hundredths. One above 100 lightens.
constexpr int kMinGamma = 10;
constexpr int kNeutralGamma = 100;
constexpr int kMaxGamma = 999;

constexpr LookUpTable kIdentityLevels = [] {
    LookUpTable table{};
    for (int level = 0; level < 256; ++level) table[level] = uint8_t(level);
    return table;
}();

void FillByteRange(LookUpTable& table, int low, int high, int value);
// With equal inputs it is a step: that entry gets the high output.
void BuildLinearRamp(LookUpTable& table, int inLow, int inHigh, int outLow, int outHigh);
LookUpTable BuildGammaTable(int gamma);
// Here a gamma of 1.0 changes nothing.
void BuildLevelsTable(LookUpTable& table, int inLow, int inHigh, int outLow, int outHigh, double gamma);

// The one table that does what the first and then the second do.
LookUpTable ComposeTables(const LookUpTable& first, const LookUpTable& second);

// Keeps black and white at least 64 levels apart, so that a screen mapped through the table can be read.
void WidenFlatTable(LookUpTable& table);

}  // namespace kv
