// Predicts the colour that process inks print, and finds the inks for a colour. Conversions of one colour
// only read tables, so workers may call them.
//
// Inks mix linearly in the corner space: the model's components, raised to a power that depends on the dot
// gain. There kModelOne is the paper and 0 the black ink.
#pragma once

#include <string>

#include "color/model/ColorModel.h"
#include "platform/base/Bytes.h"

namespace kv {

// ---- The set-up

// As measured on the paper.
struct InkColor {
    int x = 0;  // chromaticity, in ten-thousandths
    int y = 0;
    int luminance = 0;  // hundredths of a percent

    bool operator==(const InkColor&) const = default;
};

enum InkPatch {
    kPatchCyan,
    kPatchMagenta,
    kPatchYellow,
    kPatchRed,    // magenta and yellow
    kPatchGreen,  // cyan and yellow
    kPatchBlue,   // cyan and magenta
    kPatchThreeInks,
    kPatchPaper,
    kPatchBlack,
    kInkPatchCount
};
using InkColors = std::array<InkColor, kInkPatchCount>;

struct InkValues {
    InkColors colors{};
    std::array<int, 4> grayBalance{100, 100, 100, 100};  // hundredths
    int dotGain = 20;                                    // percent, at a tint of 50 %

    bool operator==(const InkValues&) const = default;
};

struct InkSettings {
    std::string name;
    InkValues values;
    bool grayDotGain = false;  // grayscale images show the dot gain of the black ink
};

constexpr int kMaxInkLuminance = 20000;
constexpr int kMinGrayBalance = 50;
constexpr int kMaxGrayBalance = 200;
constexpr int kMinDotGain = -10;
constexpr int kMaxDotGain = 40;

const InkSettings& CurrentInkSettings();
// RebuildColorTables has to follow.
void SetCurrentInkSettings(const InkSettings& settings);
bool SameInkSettings(const InkSettings& a, const InkSettings& b);
ErrorCode ValidateInkValues(const InkValues& values);

Vector3 InkColorToXYZ(const InkColor& color);
// X, Y and Z of a patch, each from 0 at the black ink to 1 at the paper.
Vector3 RelativeInkColor(const InkColors& colors, int patch);

// ---- Single colours

using CMYKBytes = std::array<uint8_t, 4>;  // 255 is no ink
using CMYKValues = std::array<int, 4>;     // kModelOne is no ink
using CornerTriple = std::array<int, 3>;
constexpr int kBlackInk = 3;

// By the measured inks.
ModelTriple CMYKBytesToModel(const CMYKBytes& inks);
// The same, unless a table from a file takes their place. This is the one for colour values.
ModelTriple CMYKBytesToModelForDisplay(const CMYKBytes& inks);

CornerTriple ModelToCorner(const ModelTriple& color);
ModelTriple CornerToModel(const CornerTriple& color);
CornerTriple CMYKToModel(const CMYKValues& inks);
// Without black. With `clip` the colour is first brought into the printable gamut.
CMYKValues ModelToCMY(bool clip, CornerTriple target);
// Lifts the shadows, so that black becomes the darkest colour of the three inks.
CornerTriple CompressToPrintableRange(CornerTriple color);

// Between a luminance of the model and a level of a grayscale image.
uint8_t GrayByteFromValue(int luminance);
int GrayValueFromByte(uint8_t level);
// Between such levels and the monitor's grays. Both are the identity without grayDotGain.
const LookUpTable& ScreenToGrayTable();
const LookUpTable& GrayToScreenTable();

// ---- Tables

struct InkCurves {
    std::array<GammaTables, 4> inks;  // between CMYKBytes and CMYKValues
    Table12<uint16_t> cornerToModel{};
    Table12<uint16_t> modelToCorner{};
};
const InkCurves& CurrentInkCurves();

// From the current monitor and ink settings.
void BuildInkModel();

}  // namespace kv
