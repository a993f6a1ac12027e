/*
 * Derives the tables for converting between the monitor's RGB and the model from the gamma, the
 * chromaticities and the ambient light, and hands them to ConversionSuite. ApplyMonitorSettings
 * computes the matrices first, as they can fail, then stores the settings and fills the remaining
 * tables, and last converts a grid of Lab colours with them. RebuildScreenTables works separately
 * and turns the calibration into curves for each gun and their inverses. Results sit in static
 * tables that the accessors return by reference.
 */
#include "color/model/Monitor.h"

#include <algorithm>
#include <cmath>

#include "color/model/ColorGrids.h"
#include "engine/Workers.h"
#include "engine/suites/ConversionSuite.h"
#include "platform/base/Failure.h"
#include "platform/base/Strings.h"

namespace kv {
namespace {

constexpr double kTiny = 0.000001;

MonitorSettings& Current() {
    static MonitorSettings settings;
    return settings;
}

constinit ColorModelTables tables;
constinit DisplayColorTable screenTables;
constinit DisplayColorTable inverseScreenTables;

// Leaves the calling function by a failure, which CatchFailure in CalibratedMatrices or
// TryMonitorValues can stop.
void Require(bool usable) {
    if (!usable) RaiseFailure(kErrBadMonitorValues);
}

Chromaticity RealChromaticity(int x, int y) {
    return {double(x) / kChromaticityOne, double(y) / kChromaticityOne};
}

// X, Y and Z by red, green and blue, each gun as bright as it has to be for the three to mix that white.
Matrix3 ColorantMatrix(const MonitorValues& values, Chromaticity w) {
    const Chromaticity r = RealChromaticity(values.redX, values.redY);
    const Chromaticity g = RealChromaticity(values.greenX, values.greenY);
    const Chromaticity b = RealChromaticity(values.blueX, values.blueY);
    // Twice the area of the triangle, with a sign that depends on the order of the points; the
    // sign cancels in the quotients below.
    const auto area = [](Chromaticity first, Chromaticity second, Chromaticity third) {
        return (first.x - second.x) * third.y +
               ((second.x - third.x) * first.y - (first.x - third.x) * second.y);
    };
    const double whole = area(r, g, b) * w.y;
    // Zero if the three guns lie on one line or the white has a y of 0; no mixture can then be
    // worked out.
    Require(whole != 0);

    const Chromaticity guns[] = {r, g, b};
    // A gun's share is the triangle that white forms with the other two guns. The green one lists
    // its points in the opposite order, hence the minus.
    const Vector3 luminances{area(w, g, b) * r.y / whole, area(w, r, b) * -g.y / whole,
                             area(w, r, g) * b.y / whole};
    Matrix3 matrix;
    for (int gun = 0; gun < 3; ++gun) {
        // A gun with a y of 0 yields 0 / 0 here. The resulting NaN fails the comparisons in
        // ComputeMonitorMatrices, so it does not reach the tables.
        matrix[0][gun] = luminances[gun] * guns[gun].x / guns[gun].y;
        matrix[1][gun] = luminances[gun];
        matrix[2][gun] = ((1 - guns[gun].x) / guns[gun].y - 1) * luminances[gun];
    }
    return matrix;
}

// The first entry of each row takes up the rounding, so that white stays exactly white.
ColorMatrix RoundMatrix(const Matrix3& real, int one) {
    ColorMatrix rounded;
    for (int row = 0; row < 3; ++row) {
        rounded[3 * row + 1] = int32_t(std::lround(real[row][1] * one));
        rounded[3 * row + 2] = int32_t(std::lround(real[row][2] * one));
        rounded[3 * row] = one - rounded[3 * row + 1] - rounded[3 * row + 2];
    }
    return rounded;
}

// Dividing each row by its sum makes RGB white come out as one on every axis, and the inverse of
// such a matrix has rows that sum to 1 too, as RoundMatrix needs. The table of colorants keeps the
// undivided values: white first, then the three guns.
MonitorMatrices ComputeMonitorMatrices(const MonitorValues& values, Chromaticity white) {
    // Times 0x1000 this is 32727, just within a signed number of 16 bits.
    constexpr double kLargestInverseEntry = 7.99;  // of 4.12

    const Matrix3 colorants = ColorantMatrix(values, white);
    MonitorMatrices matrices;
    for (int row = 0; row < 3; ++row) {
        const double sum = colorants[row][0] + colorants[row][1] + colorants[row][2];
        Require(sum > kTiny);
        matrices.colorantTable[row] = RoundToFixed(sum);
        for (int gun = 0; gun < 3; ++gun) {
            // A clearly negative entry means, for one, a white outside the triangle of the guns.
            // The tolerance admits a zero that rounding has pushed slightly below.
            Require(colorants[row][gun] > -kTiny);
            matrices.forwardReal[row][gun] = colorants[row][gun] / sum;
            matrices.colorantTable[3 + 3 * gun + row] = RoundToFixed(colorants[row][gun]);
        }
    }
    matrices.inverseReal = InvertMatrix3(matrices.forwardReal);
    for (const Vector3& row : matrices.inverseReal)
        for (const double entry : row) Require(std::abs(entry) <= kLargestInverseEntry);
    matrices.forward = RoundMatrix(matrices.forwardReal, 0x4000);
    matrices.inverse = RoundMatrix(matrices.inverseReal, 0x1000);
    return matrices;
}

// The calibration may have turned guns down so far that what is left of white is of no use.
MonitorMatrices CalibratedMatrices(const MonitorValues& values) {
    const Chromaticity white = RealChromaticity(values.whiteX, values.whiteY);
    MonitorMatrices matrices = ComputeMonitorMatrices(values, white);
    CatchFailure([&] { matrices = ComputeMonitorMatrices(values, AdjustedWhiteChromaticity(white)); });
    return matrices;
}

// Stores factors by luminance, with 0x4000 for 1. The largest, 5 * 0x4000 = 81920, needs more than
// 16 bits. Without an effect of ambient light the exponent is 1 and all factors are 0x4000.
void SetAmbientLight(AmbientLight ambient) {
    const double exponent = ambient == AmbientLight::high     ? 1.15
                            : ambient == AmbientLight::medium ? 1.075
                                                              : 1;
    tables.ambientExponent = exponent;
    for (int value = 0; value <= kModelOne; ++value) {
        const double luminance = double(value) / kModelOne;
        tables.ambientScale[value] = int32_t(std::lround(0x4000 * AmbientFactor(luminance, exponent)));
        tables.ambientUnscale[value] =
            int32_t(std::lround(0x4000 * InverseAmbientFactor(luminance, exponent)));
    }
}

// Every start converts the 35937 nodes, as much work as the rest of the monitor's tables together; no node
// depends on another, so each worker takes some planes of lightness.
void BuildLabDisplayGrid() {
    constexpr int kPlaneNodes = kGridSide * kGridSide;
    constexpr int kPlanesPerJob = 3;
    // Static, so the addresses passed on at the end stay valid after the return.
    static std::array<std::array<uint8_t, kGrid33Nodes>, 3> grid;
    // Eleven jobs of three planes cover the 33. Each writes only its own stretch of the grid, so
    // they need no lock.
    RunOnWorkers((kGridSide + kPlanesPerJob - 1) / kPlanesPerJob, [&](int job) {
        const int first = job * kPlanesPerJob, count = std::min(kPlanesPerJob, kGridSide - first);
        for (int node = first * kPlaneNodes; node < (first + count) * kPlaneNodes; ++node) {
            const ColorBytes lab = GridNodeLevels(node);
            for (int axis = 0; axis < 3; ++axis) grid[axis][node] = lab[axis];
        }
        const auto plane = [&](int axis) {
            return PackedBlock(grid[axis].data() + first * kPlaneNodes, {count, kPlaneNodes});
        };
        // Source and destination are the same planes: the Lab levels are replaced by their RGB.
        ConversionSuite::LabPlanesToRGB({plane(0), plane(1), plane(2)}, {plane(0), plane(1), plane(2)});
    });
    ConversionSuite::SetDisplayGrid({grid[0].data(), grid[1].data(), grid[2].data()});
}

// Of several levels with one result, the shadows keep the darkest and the highlights the lightest.
LookUpTable InvertScreenTable(const LookUpTable& forward) {
    LookUpTable inverse;
    inverse.fill(255);
    int previous = -1;
    for (int level = 0; level < 256; ++level) {
        const int shown = forward[level];
        // In the lower half a repeated result changes nothing, because the loop below finds no
        // gap; here the later level replaces the earlier one.
        if (level >= 128 && shown == previous) inverse[shown] = uint8_t(level);
        for (int skipped = previous + 1; skipped <= shown; ++skipped) inverse[skipped] = uint8_t(level);
        previous = shown;
    }
    return inverse;
}

}  // namespace

const MonitorSettings& CurrentMonitorSettings() {
    return Current();
}

MonitorValues GetMonitorValues() {
    return Current().values;
}

bool SameMonitorSettings(const MonitorSettings& a, const MonitorSettings& b) {
    return a.isDefault == b.isDefault && EqualIgnoringCase(a.name, b.name) && a.values == b.values &&
           a.ambient == b.ambient;
}

ErrorCode ValidateMonitorValues(const MonitorValues& v) {
    const bool valid = v.gamma >= kMinMonitorGamma && v.gamma <= kMaxMonitorGamma &&
                       IsChromaticityInRange(v.whiteX, v.whiteY) && IsChromaticityInRange(v.redX, v.redY) &&
                       IsChromaticityInRange(v.greenX, v.greenY) && IsChromaticityInRange(v.blueX, v.blueY);
    return valid ? kNoError : kErrValueOutOfRange;
}

// Goes through the whole computation and drops the matrices, so the current settings and tables
// stay as they are.
bool TryMonitorValues(const MonitorValues& values) {
    return ValidateMonitorValues(values) == kNoError && !CatchFailure([&] { CalibratedMatrices(values); });
}

void ApplyMonitorSettings(const MonitorSettings& settings) {
    // Comes first because it can fail; the former settings and tables are then still untouched.
    static_cast<MonitorMatrices&>(tables) = CalibratedMatrices(settings.values);
    Current() = settings;
    tables.gammaTables = BuildGammaTables(settings.values.gamma);
    // The setting is in hundredths: 180 becomes 1.8.
    tables.gamma = settings.values.gamma / 100.0;
    tables.fixedGamma = FIXRATIO(int16_t(settings.values.gamma), 100);
    SetAmbientLight(settings.ambient);

    InstallLightnessTables();
    ConversionSuite::SetLinearTables(tables.gammaTables.expand.data(), tables.gammaTables.compress.data());
    ConversionSuite::SetMatrixTables(&tables.forward, &tables.inverse, tables.ambientScale.data(),
                                     tables.ambientUnscale.data());
    // Has to be last, since it converts through the tables installed above.
    BuildLabDisplayGrid();
}

const ColorModelTables& MonitorTables() {
    return tables;
}

// Brightens the darker tones: at exponent 1.15 a luminance of 0.1 gets a factor of about 1.35 and
// becomes 0.135, and InverseAmbientFactor gives about 0.74 for that, which leads back to 0.1. The
// cap stands in at 0, where the quotient has no value.
double AmbientFactor(double luminance, double exponent) {
    constexpr double kLargest = 5;
    if (exponent == 1 || luminance >= 1) return 1;
    return luminance <= 0 ? kLargest : std::min(std::pow(luminance, 1 / exponent) / luminance, kLargest);
}

double InverseAmbientFactor(double luminance, double exponent) {
    if (exponent == 1) return 1;
    return luminance <= 0 ? 0 : std::pow(luminance, exponent) / luminance;
}

const DisplayColorTable& ScreenTables() {
    return screenTables;
}

const DisplayColorTable& InverseScreenTables() {
    return inverseScreenTables;
}

// The calibration delivers 256 bytes for each gun, red, green and blue in turn, so the pointer
// moves on by one curve per round.
void RebuildScreenTables() {
    const CorrectionCurves curves = ApplyMonitorCalibration();
    const uint8_t* curve = curves.data();
    for (const auto gun : {&DisplayColorTable::red, &DisplayColorTable::green, &DisplayColorTable::blue}) {
        std::copy_n(curve, 256, (screenTables.*gun).begin());
        inverseScreenTables.*gun = InvertScreenTable(screenTables.*gun);
        curve += 256;
    }
    ConversionSuite::SetScreenTables(curves.data());
}

void FillPlugInMonitorRecord(PlugInMonitorRecord& record) {
    const MonitorValues& v = Current().values;
    const auto ratio = [](int value) { return FIXRATIO(int16_t(value), kChromaticityOne); };
    record = {tables.fixedGamma, ratio(v.redX),  ratio(v.redY),   ratio(v.greenX), ratio(v.greenY),
              ratio(v.blueX),    ratio(v.blueY), ratio(v.whiteX), ratio(v.whiteY)};
    // Has to follow the assignment above, which replaces the whole record. The level `high` gives
    // 0, and a level two higher in the enumeration gives one in fixed point.
    record.ambient = (int(Current().ambient) - int(AmbientLight::high)) * kFixedOne / 2;
}

}  // namespace kv
