// The device-independent colour space through which every colour travels between modes, and the arithmetic
// that joins it to the monitor and to Lab. These functions only read tables, so workers may call them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "color/model/ColorValue.h"
#include "platform/base/Matrix3.h"

namespace kv {

// X, Y and Z relative to the monitor's white, which is kModelOne in all three. Y is the luminance.
using ModelTriple = std::array<int, 3>;
constexpr int kModelOne = 4096;
constexpr ModelTriple kModelWhite{kModelOne, kModelOne, kModelOne};

constexpr int ClampValue(int value) {
    return std::clamp(value, 0, kModelOne);
}

// Rounded; the factor has kModelOne for 1.
constexpr int Times12(int value, int factor) {
    return (value * factor + kModelOne / 2) >> 12;
}

// A table with an entry for each value from 0 to kModelOne.
template <class Entry>
using Table12 = std::array<Entry, kModelOne + 1>;

// Sixteen times what the channels of a Lab image hold, with a and b signed.
struct Lab12 {
    static constexpr int kWhite = 4080;

    int lightness = 0;
    int a = 0;
    int b = 0;

    bool operator==(const Lab12&) const = default;
};

Lab12 BytesToLab(const ColorBytes& levels);
ColorBytes LabToBytes(const Lab12& lab);

ModelTriple RGBBytesToModel(const ColorBytes& rgb);
ColorBytes ModelToRGBBytes(const ModelTriple& color);
// The monitor's gray of the same luminance.
uint8_t RGBBytesToGrayByte(const ColorBytes& rgb);

Lab12 ModelToLab(const ModelTriple& color);
ModelTriple LabToModel(const Lab12& lab);

// On a scale of 0 to 1. The first clips its result and the second does not.
Vector3 LinearRGBToModelReal(const Vector3& rgb);
Vector3 ModelToLinearRGBReal(const Vector3& color);

// Powers, through tables of logarithms. Gammas are in hundredths, values run from 0 to kModelOne.
int GammaExpand(int gamma, uint8_t level);
uint8_t GammaCompress(int gamma, int value);
int PowerValue12(int value, int numerator, int denominator);
uint8_t PowerLevel8(uint8_t level, int numerator, int denominator);

// A gamma as a pair of tables. Near black neither is flatter than one step for each level.
struct GammaTables {
    std::array<uint16_t, 256> expand{};
    Table12<uint8_t> compress{};
};
GammaTables BuildGammaTables(int gamma);

// Gives the conversion suite the two fixed tables between light and lightness.
void InstallLightnessTables();

}  // namespace kv
