// Turns colours into the four printing inks: how much black takes the place of the three others, and how
// much ink the paper can take. Single colours only read tables, so workers may separate them.
#pragma once

#include "color/model/CurveRecord.h"
#include "color/model/InkModel.h"

namespace kv {

enum class SeparationKind : uint8_t {
    UCR,  // black only in the shadows, by the sum of the three inks
    GCR,  // black by the curve, wherever a colour has a gray component
};

struct SeparationSetup {
    SeparationKind kind = SeparationKind::GCR;
    CurveRecord blackGeneration;  // from the level of a gray to that of its black ink
    // Percent:
    int blackInkLimit = 100;
    int totalInkLimit = 300;  // 0 when it is not known
    int undercolorAddition = 0;

    bool operator==(const SeparationSetup&) const = default;
};

// None, light, medium, heavy and maximum.
std::vector<CurveRecord> BlackGenerationPresets();
SeparationSetup DefaultSeparationSetup();
ErrorCode CheckSeparationSetup(const SeparationSetup& setup);

const SeparationSetup& CurrentSeparationSetup();
// RecomputeBlackTables has to follow, as it does after a change of the inks.
void SetCurrentSeparationSetup(const SeparationSetup& setup);
void RecomputeBlackTables();

CMYKBytes ComputeSeparation(const CornerTriple& color);
// By the set-up, after bringing the colour into the gamut of the inks.
InkAmounts<uint8_t> SeparateClippedColor(ModelTriple color);
// The same, unless a table from a file takes its place. This is the one for colour values.
InkAmounts<uint8_t> SeparateModelColor(const ModelTriple& color);
InkAmounts<uint8_t> SeparateRGBBytes(const ColorBytes& rgb);

}  // namespace kv
