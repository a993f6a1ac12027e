#include "color/model/Separation.h"

#include <algorithm>

#include "color/model/ColorGrids.h"
#include "color/model/ColorTables.h"
#include "color/model/Gamut.h"
#include "engine/suites/ConversionSuite.h"
#include "platform/base/Resources.h"

// A level here is a value of the corner space, and the level of a colour is its second component.

namespace kv {
namespace {

constexpr int kBlackGenerationPresets = 1000;
constexpr int kDefaultPreset = 2;

// GCR looks its tables up by the level of a gray, UCR by the sum of the three inks' bytes.
struct BlackTables {
    Table12<int> black{};         // GCR: the level of the black ink. UCR: its byte
    Table12<int> blackInverse{};  // GCR: the darkest gray whose black is at least so light
    Table12<int> removal{};       // GCR: by how much the gray is lightened. UCR: the least sum allowed
    int inkFloor = 0;             // the least sum of all four bytes
    bool mapGrays = false;        // the three inks cannot reach the darkest gray that is asked of them
};

constinit BlackTables tables;

SeparationSetup& Current() {
    static SeparationSetup setup;
    return setup;
}

int ByteOfPercent(int percent) {
    return (percent * 255 + 50) / 100;
}

const GammaTables& BlackCurve() {
    return CurrentInkCurves().inks[kBlackInk];
}

CMYKBytes ThreeInksFor(const CornerTriple& color, uint8_t black = 255) {
    const CMYKValues values = ModelToCMY(true, color);
    const auto& inks = CurrentInkCurves().inks;
    return {inks[0].compress[values[0]], inks[1].compress[values[1]], inks[2].compress[values[2]], black};
}

int SumOfThree(const CMYKBytes& inks) {
    return inks[0] + inks[1] + inks[2];
}

bool GrayNeedsSolidInk(int level) {
    const CMYKValues values = ModelToCMY(false, {level, level, level});
    return std::ranges::count(values, 0) > 0;
}

// The tables

// Three passes of a moving average. Beyond its ends the table goes on point-symmetrically, so they stay.
void SmoothTable(std::span<int> table, int radius) {
    const int last = int(table.size()) - 1, width = 2 * radius + 1;
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<int> old(table.begin(), table.end());
        const auto at = [&](int i) {
            return i < 0 ? 2 * old[0] - old[-i] : i > last ? 2 * old[last] - old[2 * last - i] : old[i];
        };
        int sum = width * old[0] + radius;
        for (int i = 0; i <= last; ++i) {
            table[i] = sum / width;
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}

void BuildBlackByLevel(const SeparationSetup& setup) {
    const LookUpTable curve = BuildCurveTable(setup.blackGeneration);
    const int darkestPercent = 100 - (curve[0] * 100 + 127) / 255;
    const int scale =
        darkestPercent > setup.blackInkLimit ? (setup.blackInkLimit << 14) / darkestPercent : 1 << 14;
    const auto& levels = BlackCurve().expand;
    const auto blackAt = [&](int gray) -> int {
        return levels[255 - (((255 - curve[gray]) * scale + 8192) >> 14)];
    };

    for (int gray = 254; gray >= 0; --gray) {
        const int span = levels[gray + 1] - levels[gray], from = blackAt(gray),
                  rise = blackAt(gray + 1) - from;
        for (int step = 0; step <= span; ++step)
            tables.black[levels[gray] + step] = span == 0 ? from : from + (rise * step + span / 2) / span;
    }
    SmoothTable(tables.black, 16);
    // Black is never darker than the gray it stands for.
    for (int level = 0; level <= kModelOne; ++level)
        tables.black[level] = std::clamp(tables.black[level], level, kModelOne);
}

void BuildBlackInverse() {
    tables.blackInverse.fill(kModelOne);
    for (int level = 0; level < kModelOne; ++level)
        for (int black = tables.black[level]; black >= 0 && tables.blackInverse[black] == kModelOne; --black)
            tables.blackInverse[black] = level;
}

void BuildRemovalByLevel(int undercolorAddition) {
    constexpr int kHalf = kModelOne / 2;
    // What the three inks have to let through. Under heavy black that is ill defined, so it changes slowly.
    int64_t share = kFixedOne;
    for (int level = kModelOne; level >= 0; --level) {
        const int64_t black = tables.black[level];
        if (black > 0) {
            const int64_t weight = black * black >> 10, exact = ((level << 16) + black / 2) / black;
            share = (exact * weight + share * (16384 - weight) + 8192) >> 14;
        }
        const int shadow = std::max(kHalf - level, 0);
        const Fixed kept = kFixedOne - shadow * shadow * undercolorAddition / 6400;
        int& removal = tables.removal[level];
        removal = FIXROUND(FixedMultiply(Fixed(share * (kModelOne - black)), kept));
        if (level < kModelOne) removal = std::min(removal, tables.removal[level + 1] + 1);
    }
    const int darkestAllowed = GrayOfInkSum(tables.inkFloor - BlackCurve().compress[tables.black[0]]);
    for (int level = 0; level <= kModelOne; ++level)
        tables.removal[level] = std::max(tables.removal[level], darkestAllowed - level);
}

void BuildGCRTables(const SeparationSetup& setup) {
    BuildBlackByLevel(setup);
    BuildBlackInverse();
    BuildRemovalByLevel(setup.undercolorAddition);
    tables.mapGrays = GrayNeedsSolidInk(tables.removal[0]);
}

void BuildUCRTables(const SeparationSetup& setup) {
    constexpr int kSmoothing = 64;
    constexpr int kLeastBlackStart = 200;

    const int darkestBlack = 255 - ByteOfPercent(setup.blackInkLimit);
    int leastSum = std::max(tables.inkFloor - darkestBlack, 0);
    for (int sum = 0; sum <= kMaxInkSum; ++sum) tables.removal[sum] = std::max(sum, leastSum);
    SmoothTable(std::span(tables.removal).first(kMaxInkSum + 1), kSmoothing);

    const int gray = GrayOfInkSum(leastSum);
    tables.mapGrays = GrayNeedsSolidInk(gray);
    if (!tables.mapGrays) leastSum = SumOfThree(ThreeInksFor(CompressToPrintableRange({gray, gray, gray})));

    const int start = std::max(leastSum, kLeastBlackStart);
    for (int sum = 0; sum <= kMaxInkSum; ++sum)
        tables.black[sum] =
            sum < start ? darkestBlack + ((255 - darkestBlack) * sum + start / 2) / start : 255;
    SmoothTable(std::span(tables.black).first(kMaxInkSum + 1), kSmoothing);
}

// One colour

int ColorGrayLevel(const CornerTriple& color) {
    return ClampValue(LONGSQRT((color[0] * color[0] + color[1] * color[1] + color[2] * color[2]) / 3));
}

// The gray by which the colour's black is chosen. Near the surface of the gamut there is no room for much.
int GrayForBlack(const CornerTriple& color) {
    const int saturation = UpperSurfaceLevel(color);
    const int darkest = ClampValue(saturation * (kModelOne - saturation + tables.black[saturation]) >> 12);
    const int gray = ColorGrayLevel(color);
    return tables.black[gray] < darkest ? tables.blackInverse[darkest] : gray;
}

// The gray rises by the removal, and the distance from it grows in step, to twice as much at most.
CornerTriple RemoveGray(CornerTriple color, int gray, int removal) {
    const int before = std::max(gray, 400), after = std::min(before + removal, 2 * before);
    for (int& component : color) component = gray + removal + (component - gray) * after / before;
    return color;
}

// More black, if with this much the lightened colour would print lighter than was asked.
int BlackToReach(int wantedLevel, int lightenedLevel, int black) {
    const int darkest = tables.black[0], range = kModelOne - darkest;
    const int passed = range == 0 ? 0 : ((std::max(black - darkest, 0) << 12) + range / 2) / range;
    const int printed = lightenedLevel * passed >> 12;
    return printed > wantedLevel ? darkest + Times12(passed * wantedLevel / printed, range) : black;
}

struct Separation {
    CornerTriple color;  // that the three inks print
    CMYKBytes inks;
    int leastSum;  // of their bytes
};

Separation SeparateByGCR(CornerTriple color) {
    const int gray = GrayForBlack(color);
    int black = tables.black[gray];
    if (const int removal = tables.removal[gray]; removal != 0) {
        const int wantedLevel = color[1];
        color = RemoveGray(color, gray, removal);
        black = BlackToReach(wantedLevel, color[1], black);
    }
    if (tables.mapGrays) color = CompressToPrintableRange(color);
    const uint8_t blackByte = BlackCurve().compress[ClampValue(black)];
    return {color, ThreeInksFor(color, blackByte), tables.inkFloor - blackByte};
}

Separation SeparateByUCR(const CornerTriple& color) {
    const CornerTriple mapped = CompressToPrintableRange(color);
    CMYKBytes inks = ThreeInksFor(mapped);
    inks[kBlackInk] = ClampLevel(tables.black[SumOfThree(inks)]);
    if (!tables.mapGrays) inks = ThreeInksFor(color, inks[kBlackInk]);
    return {tables.mapGrays ? mapped : color, inks, tables.removal[SumOfThree(inks)]};
}

// Lightens the colour as much as a gray would have to be, keeping the ratios of its components.
CMYKBytes LightenToLeastSum(const Separation& separation) {
    const auto& [color, inks, leastSum] = separation;
    const auto [x, y, z] = color;
    int level = GrayOfInkSum(leastSum);
    if (x != y || y != z) {
        const auto& curves = CurrentInkCurves().inks;
        const CornerTriple printed = CMYKToModel(
            {curves[0].expand[inks[0]], curves[1].expand[inks[1]], curves[2].expand[inks[2]], kModelOne});
        level += printed[1] - GrayOfInkSum(SumOfThree(inks));
    }
    const Fixed ratio =
        y <= 0 ? kFixedOne : std::clamp(FIXRATIO(int16_t(level), int16_t(y)), 0, 2 * kFixedOne);
    return ThreeInksFor({level + FIXROUND(ratio * (x - y)), level, level + FIXROUND(ratio * (z - y))},
                        inks[kBlackInk]);
}

// Lightening only estimates the inks. What they are still over the limit comes off all three alike.
CMYKBytes HoldInkLimit(CMYKBytes inks) {
    const int used = kMaxInkSum - SumOfThree(inks),
              allowed = kMaxInkSum - (tables.inkFloor - inks[kBlackInk]);
    if (used <= allowed) return inks;
    for (int ink = 0; ink < 3; ++ink) inks[ink] = uint8_t(255 - (255 - inks[ink]) * allowed / used);
    return inks;
}

InkAmounts<uint8_t> SeparateThroughGrid(const ModelTriple& color) {
    const Lab12 wanted = ModelToLab(color);
    const ColorBytes lab = LabToBytes(wanted);
    CMYKBytes inks;
    ConversionSuite::PlanesThroughGrid33(PlanesOfPixel(lab), PlanesOfPixel(inks), false);
    // Only a table that belongs to the grid can tell what these inks print.
    return {inks,
            !InkTableState().fromFile || LabClose(wanted, ModelToLab(CMYKBytesToModelForDisplay(inks)))};
}

}  // namespace

std::vector<CurveRecord> BlackGenerationPresets() {
    std::vector<CurveRecord> presets;
    for (const ResourceNode& line : GetResource("KGen", kBlackGenerationPresets).children) {
        CurveRecord& curve = presets.emplace_back(CurveRecord{{}});
        for (size_t word = 1; word < line.words.size(); word += 2)
            curve.points.push_back({line.Integer(word + 1), line.Integer(word)});
    }
    return presets;
}

SeparationSetup DefaultSeparationSetup() {
    return {.blackGeneration = BlackGenerationPresets().at(kDefaultPreset)};
}

ErrorCode CheckSeparationSetup(const SeparationSetup& setup) {
    const bool valid = setup.blackInkLimit >= 0 && setup.blackInkLimit <= 100 && setup.totalInkLimit >= 200 &&
                       setup.totalInkLimit <= 400 && setup.undercolorAddition <= 100 &&
                       (setup.undercolorAddition >= 0 || setup.kind == SeparationKind::UCR);
    return valid ? CheckCurveRecord(setup.blackGeneration) : kErrValueOutOfRange;
}

const SeparationSetup& CurrentSeparationSetup() {
    return Current();
}

void SetCurrentSeparationSetup(const SeparationSetup& setup) {
    Current() = setup;
}

void RecomputeBlackTables() {
    const SeparationSetup& setup = Current();
    tables.inkFloor = setup.totalInkLimit == 0 ? 0 : 4 * 255 - ByteOfPercent(setup.totalInkLimit);
    if (setup.kind == SeparationKind::GCR) {
        BuildGCRTables(setup);
    } else {
        BuildUCRTables(setup);
    }
}

CMYKBytes ComputeSeparation(const CornerTriple& color) {
    const Separation separation =
        Current().kind == SeparationKind::GCR ? SeparateByGCR(color) : SeparateByUCR(color);
    const bool tooMuchInk = SumOfThree(separation.inks) < separation.leastSum;
    return HoldInkLimit(tooMuchInk ? LightenToLeastSum(separation) : separation.inks);
}

InkAmounts<uint8_t> SeparateClippedColor(ModelTriple color) {
    const bool printable = MapModelIntoGamut(color);
    return {ComputeSeparation(ModelToCorner(color)), printable};
}

InkAmounts<uint8_t> SeparateModelColor(const ModelTriple& color) {
    return SeparationTablesFromFile() ? SeparateThroughGrid(color) : SeparateClippedColor(color);
}

InkAmounts<uint8_t> SeparateRGBBytes(const ColorBytes& rgb) {
    return SeparateModelColor(RGBBytesToModel(rgb));
}

}  // namespace kv
