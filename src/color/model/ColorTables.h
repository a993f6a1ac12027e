// The tables that follow from the monitor and the inks together.
#pragma once

#include <array>

namespace kv {

class TWriteStream;

// The ink model, the gamut, the display of CMYK and the ink sums. The separation has to follow.
void RebuildColorTables();

// The gray, in the corner space, whose three inks have levels that add up to so much.
constexpr int kMaxInkSum = 3 * 255;
int GrayOfInkSum(int sum);

// The preferences carry a copy of the tables. Computing them is as quick as checking one would be, so it
// is never read back.
struct GammaTables;
void WriteGammaTables(TWriteStream& stream, const GammaTables& tables);
void WriteColorTables(TWriteStream& stream);

}  // namespace kv
