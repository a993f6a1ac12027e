/*
 * Takes single colours between RGB bytes, Lab and a three-part linear model whose second component
 * is the luminance, mostly in whole numbers through tables. RGB passes through the monitor's gamma
 * table, its matrix and a scaling by luminance, and the way back undoes these in reverse. Lab uses
 * lightness tables of its own, and gamma and power functions multiply or divide logarithms looked
 * up in another pair. Those two pairs are built at first use and then only read, while the
 * monitor's tables are fetched anew on each call.
 */
#include "color/model/ColorModel.h"

#include <algorithm>
#include <cmath>

#include "color/model/Monitor.h"
#include "engine/suites/ConversionSuite.h"

namespace kv {
namespace {

// Lightness

constexpr double kStepsPerLightness = 40.8;

// Lightness in steps of 1/40.8, so that 100 is 4080, or 255 * 16, the scale of Lab12. At the knee
// both formulas give about 8, so the curve has no jump there.
struct LightnessTables {
    static constexpr double kKnee = 0.008856;  // below it lightness is proportional to light
    static constexpr double kSlope = 903.3;

    LightnessTables() {
        for (int value = 0; value <= kModelOne; ++value) {
            const double light = double(value) / kModelOne;
            const double lightness = light > kKnee ? 116 * std::cbrt(light) - 16 : kSlope * light;
            fromLight[value] = uint16_t(std::lround(kStepsPerLightness * lightness));
        }
        for (int step = 0; step <= kLastInverseF; ++step) {
            const double lightness = step / kStepsPerLightness, root = (lightness + 16) / 116;
            const double light = root * root * root > kKnee ? root * root * root : lightness / kSlope;
            toLight[step] = uint16_t(std::lround(kModelOne * light));
        }
    }

    Table12<uint16_t> fromLight;
    std::array<uint16_t, kLastInverseF + 1> toLight;
};

// The workers that build the colour grids may get here together; the language lets one of them
// build a static while the others wait.
const LightnessTables& Lightness() {
    static const LightnessTables tables;
    return tables;
}

// Logarithms

// Both fall from kLogOfZero to 0. Those of levels are stretched, since most gammas are above 1.
struct LogTables {
    static constexpr int kLogOfZero = 65535;
    static constexpr double kUnit = 7272.96;
    static constexpr int kLevelStretch = 140;  // hundredths

    LogTables() {
        ofValue[0] = ofLevel[0] = kLogOfZero;
        for (int value = 1; value <= kModelOne; ++value)
            ofValue[value] = uint16_t(std::lround(kUnit * std::log(double(kModelOne) / value)));
        for (int level = 1; level < 256; ++level)
            ofLevel[level] = uint16_t(std::lround(kLevelStretch * kUnit / 100 * std::log(255.0 / level)));
    }

    Table12<uint16_t> ofValue;
    std::array<uint16_t, 256> ofLevel;
};

const LogTables& Logs() {
    static const LogTables tables;
    return tables;
}

// The index whose entry is nearest, by halving; `tieToHigh` decides between two that are equally near.
int NearestEntry(std::span<const uint16_t> falling, int target, int low, bool tieToHigh) {
    // The target must lie below the first entry and above the last. The search keeps falling[low]
    // above it and falling[high] below it until the two are neighbours, then compares the
    // distances.
    int high = int(falling.size()) - 1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (falling[middle] == target) return middle;
        (falling[middle] < target ? high : low) = middle;
    }
    const int aboveBy = falling[low] - target, belowBy = target - falling[high];
    return aboveBy < belowBy || (aboveBy == belowBy && !tieToHigh) ? low : high;
}

int ValueOfLog(int64_t log) {
    const auto& table = Logs().ofValue;
    // The ends are settled before the search. Powers can push a logarithm far past the table,
    // which means 0, and any that lies between the entry of 1 and that limit counts as 1.
    if (log > LogTables::kLogOfZero) return 0;
    if (log >= table[1]) return 1;
    return log <= 1 ? kModelOne : NearestEntry(table, int(log), 0, true);
}

// The monitor

ModelTriple Transform(const ColorMatrix& matrix, const ColorTriple& color, int fractionBits) {
    ModelTriple result;
    for (int row = 0; row < 3; ++row) {
        const int32_t* factors = &matrix[3 * row];
        const int sum = factors[0] * color[0] + factors[1] * color[1] + factors[2] * color[2];
        // The factors have this many fraction bits. Adding half a unit before the shift rounds to
        // the nearest: 50.5 becomes 51.
        result[row] = (sum + (1 << (fractionBits - 1))) >> fractionBits;
    }
    return result;
}

ModelTriple LightOf(const ColorBytes& rgb) {
    const ColorModelTables& tables = MonitorTables();
    const auto& expand = tables.gammaTables.expand;
    return Transform(tables.forward, {expand[rgb[0]], expand[rgb[1]], expand[rgb[2]]}, 14);
}

ModelTriple ScaleByLuminance(ModelTriple color, const Table12<int32_t>& factors) {
    // Read before the loop, which changes the luminance itself. One factor for all three, in
    // 1/16384, alters the brightness but keeps the proportions.
    const int factor = factors[ClampValue(color[1])];
    for (int& component : color) component = (component * factor + 0x2000) >> 14;
    return color;
}

}  // namespace

// Sixteenths of a level, with a and b centred on 128: level 130 becomes 32, and LabToBytes makes
// (32 + 8) >> 4 = 2 and so 130 again.
Lab12 BytesToLab(const ColorBytes& levels) {
    return {levels[0] * 16, (levels[1] - 128) * 16, (levels[2] - 128) * 16};
}

ColorBytes LabToBytes(const Lab12& lab) {
    const auto whole = [](int sixteenths) { return (sixteenths + 8) >> 4; };
    return {ClampLevel(whole(lab.lightness)), ClampLevel(whole(lab.a) + 128), ClampLevel(whole(lab.b) + 128)};
}

ModelTriple RGBBytesToModel(const ColorBytes& rgb) {
    const auto [x, y, z] = ScaleByLuminance(LightOf(rgb), MonitorTables().ambientScale);
    return {std::min(x, kModelOne), y, std::min(z, kModelOne)};
}

ColorBytes ModelToRGBBytes(const ModelTriple& color) {
    const ColorModelTables& tables = MonitorTables();
    // The ambient scaling comes off first, being the last step in RGBBytesToModel. The clipping
    // has to precede the lookup, since its results index the compress table directly.
    const auto [red, green, blue] =
        ClipLinearRGB(Transform(tables.inverse, ScaleByLuminance(color, tables.ambientUnscale), 12));
    const auto& compress = tables.gammaTables.compress;
    return {compress[red], compress[green], compress[blue]};
}

uint8_t RGBBytesToGrayByte(const ColorBytes& rgb) {
    return MonitorTables().gammaTables.compress[ClampValue(LightOf(rgb)[1])];
}

Lab12 ModelToLab(const ModelTriple& color) {
    const auto& table = Lightness().fromLight;
    const int x = table[ClampValue(color[0])], y = table[ClampValue(color[1])],
              z = table[ClampValue(color[2])];
    // The usual 500 and 200 of Lab, divided by the 116 of lightness and converted from 40.8 steps
    // to sixteenths: 500 / 116 * 16 / 40.8 = 2500 / 1479. A difference of 148 steps gives an a of
    // 250.
    return {y, (x - y) * 2500 / 1479, (y - z) * 1000 / 1479};
}

ModelTriple LabToModel(const Lab12& lab) {
    const auto light = [&table = Lightness().toLight](int step) -> int {
        return table[std::clamp(step, 0, kLastInverseF)];
    };
    ModelTriple color{light(lab.lightness + lab.a * 1479 / 2500), light(lab.lightness),
                      light(lab.lightness - lab.b * 1479 / 1000)};
    // A strong a or b can carry the first or third component past the top. All three shrink by the
    // same ratio, so the colour gets darker but keeps its proportions, which clamping one
    // component would not do.
    if (const int most = std::max(color[0], color[2]); most > kModelOne)
        for (int& component : color) component = component * kModelOne / most;
    return color;
}

Vector3 LinearRGBToModelReal(const Vector3& rgb) {
    const ColorModelTables& tables = MonitorTables();
    Vector3 color = MultiplyMatrixVector3(tables.forwardReal, rgb);
    // Taken from the luminance before the loop scales it. This is the unrounded counterpart of the
    // table route, with the factor computed from the exponent.
    const double factor = AmbientFactor(color[1], tables.ambientExponent);
    for (double& component : color) component = std::clamp(component * factor, 0.0, 1.0);
    return color;
}

Vector3 ModelToLinearRGBReal(const Vector3& color) {
    const ColorModelTables& tables = MonitorTables();
    const double factor = InverseAmbientFactor(color[1], tables.ambientExponent);
    // Not clipped, so a colour that the monitor can't show comes out with components below 0 or
    // above 1.
    return MultiplyMatrixVector3(tables.inverseReal,
                                 {color[0] * factor, color[1] * factor, color[2] * factor});
}

// Raises level / 255 to the power gamma / 100 by multiplying its logarithm; dividing by the
// stretch takes out both the hundredths and the stretching. Level 128 at gamma 220 has the
// logarithm 7018, which becomes 11028, about 0.22 of kModelOne.
int GammaExpand(int gamma, uint8_t level) {
    constexpr int kStretch = LogTables::kLevelStretch;
    if (gamma == 0 || level == 0) return 0;
    return ValueOfLog((int64_t{Logs().ofLevel[level]} * gamma + kStretch / 2) / kStretch);
}

uint8_t GammaCompress(int gamma, int value) {
    // The logarithms of the levels 0.5 and 254.5.
    constexpr int kRoundsToBlack = 63480;
    constexpr int kRoundsToWhite = 20;

    // A gamma of 0 has to leave here, as it is the divisor below.
    if (gamma == 0 || value <= 0) return 0;
    const LogTables& logs = Logs();
    const int log = (logs.ofValue[ClampValue(value)] * LogTables::kLevelStretch + gamma / 2) / gamma;
    if (log >= kRoundsToBlack) return 0;
    if (log >= logs.ofLevel[1]) return 1;
    // The search may start at -1 because that place is never read: entry 0 is above every
    // logarithm that gets this far, so low has moved to 0 or more by the end.
    return log <= kRoundsToWhite ? 255 : uint8_t(NearestEntry(logs.ofLevel, log, -1, false));
}

int PowerValue12(int value, int numerator, int denominator) {
    if (value <= 0) return 0;
    // A quarter of kModelOne to the power 1/2 has a logarithm near 10082; half of that, 5041, is
    // the logarithm of one half.
    return ValueOfLog((int64_t{Logs().ofValue[ClampValue(value)]} * numerator + denominator / 2) /
                      denominator);
}

uint8_t PowerLevel8(uint8_t level, int numerator, int denominator) {
    return uint8_t(Times12(PowerValue12((level * kModelOne + 127) / 255, numerator, denominator), 255));
}

GammaTables BuildGammaTables(int gamma) {
    GammaTables tables;
    // The two limits keep the darkest levels apart. At gamma 220, level 1 would expand to 0 and
    // value 1 would compress to 6; with them, 1 becomes 1 both ways.
    for (int level = 0; level < 256; ++level)
        tables.expand[level] = uint16_t(std::max(level, GammaExpand(gamma, uint8_t(level))));
    for (int value = 0; value <= kModelOne; ++value)
        tables.compress[value] = uint8_t(std::min<int>(value, GammaCompress(gamma, value)));
    return tables;
}

void InstallLightnessTables() {
    // The suite receives bare pointers, which stay good because the static tables never move.
    ConversionSuite::SetLabTables(Lightness().toLight.data(), Lightness().fromLight.data());
}

}  // namespace kv
