/*
 * Turns the ink settings into tables, then uses them to predict the colour of an ink mixture and,
 * the other way, to find cyan, magenta and yellow for a colour. Ink bytes pass through the gamma
 * curves, CMYKToModel mixes the amounts from the measured patches in the corner space, and
 * CornerToModel leads back to the model. The search for inks starts at the nearest node of a
 * coarse grid and improves on it with slopes worked out beforehand. BuildInkModel has to run
 * before the conversions, and again after a change of settings.
 */
#include "color/model/InkModel.h"

#include <algorithm>
#include <cmath>

#include "color/model/ColorGrids.h"
#include "color/model/Gamut.h"
#include "color/model/Monitor.h"
#include "engine/suites/ConversionSuite.h"
#include "platform/base/Strings.h"

namespace kv {
namespace {

// The search for inks starts from a coarse grid of them.
constexpr int kSide = 6;
constexpr int kSpacing = 819;
// The 216 node numbers fit into eight bits, which NearestInkGridNode relies on when it packs one
// below a distance.
constexpr int kNodeCount = kSide * kSide * kSide;
constexpr int kNodeStrides[] = {kSide * kSide, kSide, 1};

using IntMatrix = std::array<std::array<int, 3>, 3>;

struct InkTables {
    InkCurves curves;
    // For X, Y and Z, by patch; with two bits more than the corner space has.
    std::array<std::array<int, kPatchBlack>, 3> corners{};
    // Three solid inks without black, in the model's components and not in the corner space.
    ModelTriple darkestPoint{};
    std::array<CornerTriple, kNodeCount> grid{};
    std::array<IntMatrix, kNodeCount> gridInverses{};  // from a step in colour to one in inks, in 1/256
    LookUpTable screenToGray{};
    LookUpTable grayToScreen{};
};

// Written only by the Build functions below and without a lock, so a rebuild must not overlap with
// conversions on workers.
constinit InkTables tables;

InkSettings& Current() {
    static InkSettings settings;
    return settings;
}

// A tint prints darker than its dot area would have it: the dots spread, and light spreads in the paper.
struct DotGainExponents {
    // Needs a dot gain from kMinDotGain to kMaxDotGain, which keeps the apparent area between 0.4
    // and 0.9. At an area of 1 the logarithm would be 0 and the division would fail.
    explicit DotGainExponents(int dotGain) {
        constexpr double kSolidReflectance = 0.025;
        const auto spread = [](double reflectance) { return std::pow(reflectance, 1 / 1.7); };
        // The power that takes this area to one half: for 0.7 it is about 1.94.
        const auto exponentOfHalfTint = [](double area) { return std::log(0.5) / std::log(area); };

        const double apparentArea = dotGain / 100.0 + 0.5;
        // Takes the spread of light in the paper out of the apparent area. A dot gain of 20 gives
        // an apparent area of 0.7 and about 0.554 here, so ofInks becomes about 0.84 and ofCorners
        // about 1.66.
        const double trueArea = (1 - spread(kSolidReflectance * apparentArea + 1 - apparentArea)) /
                                (1 - spread(kSolidReflectance));
        ofInks = exponentOfHalfTint(trueArea) / 1.4;
        ofCorners = exponentOfHalfTint(apparentArea) / exponentOfHalfTint(trueArea);
    }

    double ofInks;
    double ofCorners;
};

void BuildInkCurves(const InkValues& values, const DotGainExponents& exponents) {
    constexpr double kBaseFactors[] = {0.9, 1, 1, 1};
    InkCurves& curves = tables.curves;
    // Inks of one balance, as magenta, yellow and black are by default, share their curves: each is
    // some four thousand values to work out.
    std::array<int, 4> gammas{};
    for (int ink = 0; ink < 4; ++ink) {
        const double balance = kBaseFactors[ink] * values.grayBalance[ink] / 100;
        gammas[ink] = int(std::lround(100 * exponents.ofInks / balance));
        // The search ends at this ink at the latest, because its own gamma is already stored. By
        // default the gammas are 93, 84, 84 and 84, so two sets of curves are built and two
        // copied.
        const int same = int(std::ranges::find(gammas, gammas[ink]) - gammas.begin());
        curves.inks[ink] = same < ink ? curves.inks[same] : BuildGammaTables(gammas[ink]);
    }
    const int power = int(std::lround(100 * exponents.ofCorners));
    for (int value = 0; value <= kModelOne; ++value) {
        // The two tables use reciprocal powers, so each undoes the other but for rounding.
        curves.cornerToModel[value] = uint16_t(PowerValue12(value, power, 100));
        curves.modelToCorner[value] = uint16_t(PowerValue12(value, 100, power));
    }
}

// Follows BuildInkCurves, since with grayDotGain both conversions of gray read the curves of the
// black ink. Without it the tables stay the identity.
void BuildGrayDisplayTables() {
    for (int level = 0; level < 256; ++level) {
        const auto gray = uint8_t(level);
        tables.screenToGray[level] = tables.grayToScreen[level] = gray;
        if (!Current().grayDotGain) continue;
        tables.screenToGray[level] = GrayByteFromValue(RGBBytesToModel({gray, gray, gray})[1]);
        const int luminance = GrayValueFromByte(gray);
        tables.grayToScreen[level] = ModelToRGBBytes({luminance, luminance, luminance})[1];
    }
    ConversionSuite::SetGrayDisplayTables(tables.screenToGray.data(), tables.grayToScreen.data());
}

// The black patch gets no corner: it is the zero of the scale, and CMYKToModel reaches it by
// multiplying with the black ink. The added 2 is half a unit of the two extra bits, so the later
// shift rounds to nearest: 100 and 103 are stored as 402 and 414, their middle is 408, and 408 >>
// 2 is 102.
void BuildInkCorners(const InkColors& colors, double exponent) {
    for (int patch = 0; patch < kPatchBlack; ++patch) {
        const Vector3 color = RelativeInkColor(colors, patch);
        for (int axis = 0; axis < 3; ++axis)
            tables.corners[axis][patch] =
                int(std::lround(kModelOne * std::pow(color[axis], 1 / exponent))) * 4 + 2;
    }
    // Needs the corners filled just above and the curves from BuildInkCurves.
    tables.darkestPoint = CornerToModel(CMYKToModel({0, 0, 0, kModelOne}));
}

// Takes one base-six digit from the node number, cyan being the highest: node 100 is 2 * 36 + 4 *
// 6 + 4, so its steps are 2, 4 and 4.
int NodeStep(int node, int ink) {
    return node / kNodeStrides[ink] % kSide;
}

// How the colour changes (rows) over two steps of each ink (columns), in sixteens.
IntMatrix DifferencesAtNode(int node) {
    IntMatrix differences;
    for (int ink = 0; ink < 3; ++ink) {
        const int step = NodeStep(node, ink);
        const CornerTriple& before = tables.grid[step == 0 ? node : node - kNodeStrides[ink]];
        const CornerTriple& after = tables.grid[step == kSide - 1 ? node : node + kNodeStrides[ink]];
        // A node on the border has a neighbour on one side only, so its single step is doubled to
        // count as two.
        const int factor = step == 0 || step == kSide - 1 ? 2 : 1;
        for (int axis = 0; axis < 3; ++axis)
            differences[axis][ink] = factor * (after[axis] - before[axis]) / 16;
    }
    return differences;
}

// Divides the transposed cofactors by the determinant. As the indices wrap around, the cofactors
// already carry their signs. If the colour follows each ink one to one, the diagonal holds 102, a
// cofactor is 10404, the determinant after its division by 102 is 10404 too, and the entry becomes
// 256, which stands for 1.
IntMatrix InvertDifferences(const IntMatrix& m) {
    constexpr int kTwoSteps = 2 * kSpacing / 16;
    const auto cofactor = [&](int row, int column) {
        const int r1 = (row + 1) % 3, r2 = (row + 2) % 3, c1 = (column + 1) % 3, c2 = (column + 2) % 3;
        return m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
    };
    const int determinant =
        (m[0][0] * cofactor(0, 0) + m[0][1] * cofactor(0, 1) + m[0][2] * cofactor(0, 2)) / kTwoSteps;
    // Where the colour hardly depends on some ink there is no usable inverse, and a step in colour
    // is taken over as the same step in ink.
    if (determinant == 0) return {{{256, 0, 0}, {0, 256, 0}, {0, 0, 256}}};

    IntMatrix inverse;
    for (int ink = 0; ink < 3; ++ink)
        for (int axis = 0; axis < 3; ++axis)
            inverse[ink][axis] = std::clamp(cofactor(axis, ink) * 256 / determinant, -4096, 4096);
    return inverse;
}

void BuildInkGrid() {
    for (int node = 0; node < kNodeCount; ++node) {
        // The 2 rounds the division by five to nearest.
        const auto value = [&](int ink) { return (2 + kModelOne * NodeStep(node, ink)) / (kSide - 1); };
        tables.grid[node] = CMYKToModel({value(0), value(1), value(2), kModelOne});
    }
    // A separate loop, because the differences at a node read neighbours that come later in the
    // grid.
    for (int node = 0; node < kNodeCount; ++node)
        tables.gridInverses[node] = InvertDifferences(DifferencesAtNode(node));
}

CMYKValues NearestInkGridNode(const CornerTriple& target) {
    // With the node below the distance, the least number is the first of the nearest.
    int best = INT32_MAX;
    for (int node = 0; node < kNodeCount; ++node) {
        const auto [x, y, z] = tables.grid[node];
        const int distance = std::abs(target[0] - x) + std::abs(target[1] - y) + std::abs(target[2] - z);
        // The distance sits above the node number, so one comparison orders by both: distance 3 at
        // node 43 is 3 * 256 + 43 = 811.
        best = std::min(best, distance << 8 | node);
    }
    constexpr int kValues[kSide] = {0, 819, 1638, 2457, 3277, kModelOne};
    const auto value = [&](int ink) { return kValues[NodeStep(best & 0xFF, ink)]; };
    return {value(0), value(1), value(2), kModelOne};
}

// Rounds each ink to the nearest step: 1300 gives (1300 + 409) / 819 = 2, whose node lies at 1638.
// Black is ignored.
int NodeNearInks(const CMYKValues& inks) {
    int node = 0;
    for (int ink = 0; ink < 3; ++ink) node += (inks[ink] + kSpacing / 2) / kSpacing * kNodeStrides[ink];
    return node;
}

std::array<int, 3> ApplyGridInverse(const IntMatrix& inverse, const CornerTriple& from,
                                    const CornerTriple& to) {
    std::array<int, 3> steps;
    for (int ink = 0; ink < 3; ++ink) {
        // Half of 256, so that the shift rounds to nearest for negative sums as well: -300 becomes
        // -172 and then -1, where a division would give 0.
        int sum = 128;
        for (int axis = 0; axis < 3; ++axis) sum += inverse[ink][axis] * (to[axis] - from[axis]);
        steps[ink] = sum >> 8;
    }
    return steps;
}

std::array<int, 3> LookUpEach(const Table12<uint16_t>& table, const std::array<int, 3>& color) {
    return {table[ClampValue(color[0])], table[ClampValue(color[1])], table[ClampValue(color[2])]};
}

}  // namespace

const InkSettings& CurrentInkSettings() {
    return Current();
}

// Only stores the settings. The curves keep their former values until BuildInkModel, but
// GrayByteFromValue and GrayValueFromByte look at grayDotGain directly and follow it at once.
void SetCurrentInkSettings(const InkSettings& settings) {
    Current() = settings;
}

bool SameInkSettings(const InkSettings& a, const InkSettings& b) {
    return EqualIgnoringCase(a.name, b.name) && a.values == b.values && a.grayDotGain == b.grayDotGain;
}

ErrorCode ValidateInkValues(const InkValues& values) {
    const auto validColor = [](const InkColor& color) {
        return IsChromaticityInRange(color.x, color.y) && color.luminance >= 0 &&
               color.luminance <= kMaxInkLuminance;
    };
    const auto validBalance = [](int balance) {
        return balance >= kMinGrayBalance && balance <= kMaxGrayBalance;
    };
    const bool valid = std::ranges::all_of(values.colors, validColor) &&
                       std::ranges::all_of(values.grayBalance, validBalance) &&
                       values.dotGain >= kMinDotGain && values.dotGain <= kMaxDotGain;
    return valid ? kNoError : kErrValueOutOfRange;
}

// X is x * Y / y, and Z takes what x and y leave of one: x 3000, y 4000 and luminance 8000 give
// 60, 80 and 60. A y of 0 would divide by zero, so only the luminance is kept.
Vector3 InkColorToXYZ(const InkColor& color) {
    const double luminance = color.luminance / 100.0;
    if (color.y == 0) return {0, luminance, 0};
    return {color.x * luminance / color.y, luminance,
            (kChromaticityOne - color.x - color.y) * luminance / color.y};
}

Vector3 RelativeInkColor(const InkColors& colors, int patch) {
    const Vector3 paper = InkColorToXYZ(colors[kPatchPaper]), black = InkColorToXYZ(colors[kPatchBlack]);
    Vector3 color = InkColorToXYZ(colors[patch]);
    for (int axis = 0; axis < 3; ++axis) {
        double& share = color[axis];
        // Testing against black before paper also covers an axis where the two are equal: the
        // result is then 0 or 1 and the division by their difference is never reached.
        if (black[axis] > paper[axis] || share <= black[axis]) {
            share = 0;
        } else {
            share = share >= paper[axis] ? 1 : (share - black[axis]) / (paper[axis] - black[axis]);
        }
    }
    return color;
}

ModelTriple CMYKBytesToModel(const CMYKBytes& inks) {
    CMYKValues values;
    for (int ink = 0; ink < 4; ++ink) values[ink] = tables.curves.inks[ink].expand[inks[ink]];
    return CornerToModel(CMYKToModel(values));
}

// With a table from a file the colour makes a detour through Lab bytes, so it is rounded to their
// steps.
ModelTriple CMYKBytesToModelForDisplay(const CMYKBytes& inks) {
    if (!InkTableState().fromFile) return CMYKBytesToModel(inks);
    ColorBytes lab;
    ConversionSuite::CMYKPlanesToLab(PlanesOfPixel(inks), PlanesOfPixel(lab), false);
    return LabToModel(BytesToLab(lab));
}

CornerTriple ModelToCorner(const ModelTriple& color) {
    return LookUpEach(tables.curves.modelToCorner, color);
}

ModelTriple CornerToModel(const CornerTriple& color) {
    return LookUpEach(tables.curves.cornerToModel, color);
}

// The result is in the corner space, despite the name; CornerToModel has to follow for the model.
// Cyan is mixed innermost, then magenta, then yellow, between the eight corners. An amount of 0
// selects the inked corner and kModelOne the bare one, and black finally scales the colour towards
// 0.
CornerTriple CMYKToModel(const CMYKValues& inks) {
    const auto mix = [](int inked, int bare, int value) { return inked + Times12(value, bare - inked); };
    const auto [cyan, magenta, yellow, black] = inks;
    CornerTriple color;
    for (int axis = 0; axis < 3; ++axis) {
        const auto& corner = tables.corners[axis];
        const int underYellow = mix(mix(corner[kPatchThreeInks], corner[kPatchRed], cyan),
                                    mix(corner[kPatchGreen], corner[kPatchYellow], cyan), magenta);
        const int withoutYellow = mix(mix(corner[kPatchBlue], corner[kPatchMagenta], cyan),
                                      mix(corner[kPatchCyan], corner[kPatchPaper], cyan), magenta);
        color[axis] = Times12(mix(underYellow, withoutYellow, yellow) >> 2, black);
    }
    return color;
}

// Newton's method, with the slopes of the nearest node.
CMYKValues ModelToCMY(bool clip, CornerTriple target) {
    constexpr int kRounds = 10;
    constexpr int kUndampedRounds = 5;

    if (clip) target = ClipToPrintableGamut(target);
    CMYKValues inks = NearestInkGridNode(target);
    for (int round = 0; round < kRounds; ++round) {
        const int node = NodeNearInks(inks);
        // The first inks are those of a node, whose colour the grid already holds.
        const CornerTriple reached = round == 0 ? tables.grid[node] : CMYKToModel(inks);
        const auto steps = ApplyGridInverse(tables.gridInverses[node], reached, target);
        // Late rounds halve their steps, so that a search swinging around the target settles: 6,
        // -1 and 0 become 3, 0 and 0. If no step exceeds 1 they stay whole, as halving would turn
        // them all into 0 and end the search early.
        const bool damp = round >= kUndampedRounds &&
                          std::ranges::any_of(steps, [](int step) { return std::abs(step) > 1; });
        const CMYKValues before = inks;
        for (int ink = 0; ink < 3; ++ink)
            inks[ink] = ClampValue(inks[ink] + (damp ? steps[ink] / 2 : steps[ink]));
        if (inks == before) break;
    }
    return inks;
}

// Scales in the model's components, between two conversions: 0 goes to the darkest point, and the
// paper stays where it is.
CornerTriple CompressToPrintableRange(CornerTriple color) {
    ModelTriple light = CornerToModel(color);
    for (int axis = 0; axis < 3; ++axis) {
        const int darkest = tables.darkestPoint[axis];
        light[axis] = darkest + Times12(light[axis], kModelOne - darkest);
    }
    return ModelToCorner(light);
}

// With grayDotGain a gray level is treated as an amount of black ink, so the luminance passes
// through the corner space and the black curve. GrayValueFromByte takes the same path backwards.
uint8_t GrayByteFromValue(int luminance) {
    if (!Current().grayDotGain) return ModelToRGBBytes({luminance, luminance, luminance})[1];
    return tables.curves.inks[kBlackInk].compress[tables.curves.modelToCorner[ClampValue(luminance)]];
}

int GrayValueFromByte(uint8_t level) {
    if (!Current().grayDotGain) return RGBBytesToModel({level, level, level})[1];
    return tables.curves.cornerToModel[tables.curves.inks[kBlackInk].expand[level]];
}

const LookUpTable& ScreenToGrayTable() {
    return tables.screenToGray;
}

const LookUpTable& GrayToScreenTable() {
    return tables.grayToScreen;
}

const InkCurves& CurrentInkCurves() {
    return tables.curves;
}

// The order matters: the gray tables and the darkest point read the curves, and the grid reads the
// corners. The monitor's tables must be current as well, since the gray tables convert through
// RGB.
void BuildInkModel() {
    const InkValues& values = Current().values;
    const DotGainExponents exponents(values.dotGain);
    BuildInkCurves(values, exponents);
    BuildGrayDisplayTables();
    BuildInkCorners(values.colors, exponents.ofCorners);
    BuildInkGrid();
}

}  // namespace kv
